#include "admin/editors/editors.h"

namespace tav {

void Tav7_CreateEditor(TransactionBlock& block) {
  switch (EditorKind{block.Arg2.number()}) {
    case EditorKind::user: block.Result = new_user_editor(block); break;
    case EditorKind::group: block.Result = new_group_editor(block); break;
    case EditorKind::login: block.Result = new_login_editor(block); break;
  }
}

}  // namespace tav
