// The tables and views of the current database, and the connection's temporary tables.
#pragma once

#include "schema/table_list.h"

namespace tav {

// Those that match SqlText, a pattern that may follow an owner and a dot; without that, OwnerName is the
// owner. With no SqlText, all that DBParm's TableCriteria let through. After a failure, those read so far.
TableList read_tables(TransactionBlock& block);

// A temporary table's name as it was given. The server stores it filled up with underscores, and followed by
// digits.
std::wstring_view given_temporary_name(std::wstring_view stored);

void Sys2_GetTableList(TransactionBlock& block);
void list_all_tables(TransactionBlock& block);

// The list with the catalog's attributes in its first table, or nothing after a failure.
void Sys2_GetTableExtAttrs(TransactionBlock& block);

}  // namespace tav
