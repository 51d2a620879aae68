// The statements that create, alter and drop tables, views, indexes and keys.
#pragma once

#include "standins/client/embedded/database.h"
#include "standins/client/embedded/tokens.h"

namespace standin::embedded {

// A statement that begins with create, alter or drop.
void define(Tokens statement, Database& database);

// sp_rename, of a table or of a column as 'table.column'.
void rename(const std::string& old_name, const std::string& new_name, Database& database);

// SQLite does not tell the names of constraints. This finds one in a table's definition: that of the
// constraint with the keyword, counted from 0 and from the end as SQLite counts foreign keys. Null for none.
Value constraint_name(const std::string& definition, std::string_view keyword, int64_t place);

}  // namespace standin::embedded
