// Running a statement whose results are known only at run time.
#pragma once

#include "standins/console/connection.h"

namespace standin {

// Prints a line for each row, with tabs between the values and an empty line between result sets.
void run_statement(Connection& connection, std::wstring sql);

}  // namespace standin
