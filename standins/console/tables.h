// The commands that tell about tables. A table is named as NAME or as OWNER.NAME.
#pragma once

#include "standins/console/connection.h"

namespace standin {

// The tables and views, without the system's own.
void list_tables(Connection& connection);

void describe_table(Connection& connection, const std::wstring& name);

// The statements that create the table with its keys and indexes, as the driver writes them.
void script_table(Connection& connection, const std::wstring& name);

}  // namespace standin
