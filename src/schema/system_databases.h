// The databases that hold the server's own procedures.
#pragma once

#include <string>
#include <string_view>

#include "host/schema_records.h"

namespace tav {

struct SystemDatabase {
  ObjectLocation location;
  std::wstring_view name;
};

// In the order in which a call searches them.
constexpr SystemDatabase system_databases[] = {
    {ObjectLocation::sybsystemprocs, L"sybsystemprocs"},
    {ObjectLocation::master, L"master"},
};

// What qualifies the system tables of that place. Any that is not a system database is the current one.
inline std::wstring system_tables_of(ObjectLocation location) {
  for (const SystemDatabase& database : system_databases) {
    if (database.location == location) return std::wstring{database.name} + L".dbo";
  }
  return L"dbo";
}

}  // namespace tav
