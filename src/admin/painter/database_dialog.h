// The Change Database dialog, which makes the chosen database current and sees to its catalog.
#pragma once

#include "host/dialog_request.h"

namespace tav {

// Whether a database was chosen. DatabaseName is the last one that was tried either way.
bool Tav5_RunDatabaseDialog(TransactionBlock& block, const TavDialogRequest& request);

// Creates the catalog where it is missing. A failure is shown, and then only marks the catalog as
// unavailable.
void ensure_catalog(TransactionBlock& block, HWND owner, const TavDialogRequest& request);

}  // namespace tav
