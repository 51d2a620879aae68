#include "admin/painter/database_dialog.h"

#include "admin/painter/painter_dialog.h"
#include "catalog/creation.h"
#include "client/texts.h"
#include "command/field_memos.h"
#include "connect/connect.h"
#include "res/dialogs.h"
#include "schema/databases.h"

namespace tav {
namespace {

class ChangeDatabase : public PainterDialog {
 public:
  using PainterDialog::PainterDialog;

  bool open() {
    if (!take_request()) return true;
    Tav5_FillDatabaseList();
    ZnShrDialogInit(window());
    return true;
  }

  bool command(int id, int notification) {
    switch (id) {
      case IDC_DATABASE_CHOICES:
        if (notification == LBN_SELCHANGE) control(IDOK).enable();
        if (notification == LBN_DBLCLK) use_chosen();
        break;
      case IDOK: use_chosen(); break;
      case IDCANCEL: give_up(); break;
    }
    return true;
  }

 private:
  void Tav5_FillDatabaseList() {
    if (!require(block_, block_.Connect, L"a connection")) return give_up();
    const std::vector<std::wstring> names = database_names(block_);
    if (!succeeded(block_)) return give_up();
    databases_.fill(names);

    const std::wstring profile_database{text_of(block_.DatabaseName)};
    const std::optional<int> index =
        profile_database.empty() ? std::nullopt : databases_.find(profile_database);
    databases_.select(index);
    control(IDOK).enable(index.has_value());
  }

  void use_chosen() {
    const std::optional<std::wstring> database = databases_.selected_text();
    if (!database) return;

    const WaitCursor waiting;
    put_field_text(block_, block_.DatabaseName, *database, *database);
    clear_outcome(block_);
    use_database(block_, *database);
    if (!succeeded(block_)) return show_failure();
    ensure_catalog(block_, window(), request());
    end(TRUE);
  }

  // The last message stays.
  void give_up() {
    block_.ReturnCode = rc::failure;
    end(FALSE);
  }

  const ListBox databases_ = list(IDC_DATABASE_CHOICES);
};

}  // namespace

extern "C" INT_PTR CALLBACK Tav5_DatabaseProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return main_dialog_procedure<ChangeDatabase>(window, message, wparam, lparam);
}

bool Tav5_RunDatabaseDialog(TransactionBlock& block, const TavDialogRequest& request) {
  return run_painter_dialog(block, request, IDD_CHANGE_DATABASE, Tav5_DatabaseProc);
}

void ensure_catalog(TransactionBlock& block, HWND owner, const TavDialogRequest& request) {
  if (block.CatalogUnavailable) return;
  Sys2_CreateExtCatalog(block);
  if (succeeded(block)) return;

  show_failure(owner, block, message_text(L"TAV_EXTEND_ZNCAT"));
  show_error(owner, message_text(L"IDS_CATALOG_NOT_SUPPORTED"), caption_of(request));
  block.CatalogUnavailable = true;
  clear_outcome(block);
}

}  // namespace tav
