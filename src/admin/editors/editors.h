// The editors that the host can ask for. They have no window: the host shows their properties itself.
#pragma once

#include "host/editor_objects.h"
#include "host/transaction_block.h"

namespace tav {

// Arg2 is the EditorKind, and Result the editor. It is null for another kind, and when memory is short.
void Tav7_CreateEditor(TransactionBlock& block);

// The editor goes on using the block.
IZN_DBNoUIObjectEditor* new_user_editor(TransactionBlock& block);
IZN_DBNoUIObjectEditor* new_group_editor(TransactionBlock& block);
IZN_DBNoUIObjectEditor* new_login_editor(TransactionBlock& block);

}  // namespace tav
