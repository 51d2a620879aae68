// A statement's rows as the server would send them.
#pragma once

#include "standins/client/columns.h"
#include "standins/client/embedded/database.h"

namespace standin::embedded {

struct ResultSet {
  Columns columns;  // none when the statement gives no rows
  Rows rows;
};

// Runs the statement. A table's column is described by its declaration, a computed one by its values.
ResultSet result_of(Prepared& statement, Database& database);

}  // namespace standin::embedded
