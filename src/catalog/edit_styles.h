// Saving and deleting an edit style, which has a row in zncatedt for each of its lines.
#pragma once

#include "host/transaction_block.h"

namespace tav {

// Writes the script that replaces the style's lines in StoredEditStyles by those in the list at Arg2. Every
// statement is handed over, even after one has failed.
void Sys2_SaveEditStyle(TransactionBlock& block);

// Deletes the style named by SqlText at once, without a script.
void Sys2_DeleteEditStyle(TransactionBlock& block);

}  // namespace tav
