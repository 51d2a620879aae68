// The server's built-in functions that SQLite lacks, and those on which our own statements rely.
#pragma once

#include "standins/client/embedded/database.h"

namespace standin::embedded {

void add_functions(Database& database);

}  // namespace standin::embedded
