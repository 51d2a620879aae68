// The names that a script is made from. Whatever is missing fails the request, so a generator
// builds its statements to the end and hands them over only if the block still shows success.
#pragma once

#include <string>
#include <string_view>

#include "host/schema_records.h"
#include "host/transaction_block.h"
#include "sql/script.h"

namespace tav {

// A name that is always delimited under DBParm DelimitIdentifier. `what` is for the failure's text.
std::wstring script_name(TransactionBlock& block, std::wstring_view name, const wchar_t* what);

// A name that is delimited only when it could not stand bare, whatever DBParm says.
std::wstring bare_name(TransactionBlock& block, std::wstring_view name, const wchar_t* what);

// owner.table, or the table alone when there is no owner.
std::wstring table_name(TransactionBlock& block, std::wstring_view owner, std::wstring_view table);
std::wstring table_name(TransactionBlock& block, const TavTableRecord& table);

std::wstring column_name(TransactionBlock& block, const TavColumnRecord& column);

// Appends what `text_of_item` gives for each item, with the separator and a break point between two.
void write_list(Statement& statement, auto&& items, std::wstring_view separator, auto&& text_of_item) {
  bool first = true;
  for (auto&& item : items) {
    if (!first) statement << separator << break_point;
    statement << text_of_item(item);
    first = false;
  }
}

}  // namespace tav
