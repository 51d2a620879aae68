// The system tables. Those that describe objects are filled from what SQLite itself knows of them.
#pragma once

#include "standins/client/embedded/database.h"

namespace standin::embedded {

void create_system_tables(Database& database);

// After every change of a definition, and in the same transaction.
void describe_objects(Database& database);

// SQLite keeps these comments in a definition, and with them what it has no notion of.
constexpr char clustered_mark[] = " /*clustered*/ ";
constexpr char nonclustered_mark[] = " /*nonclustered*/ ";
constexpr char primary_key_mark[] = " /*primary key*/ ";

}  // namespace standin::embedded
