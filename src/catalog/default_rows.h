// The display formats and edit masks with which a new catalog starts.
#pragma once

#include <string>
#include <vector>

#include "catalog/tables.h"

namespace tav {

// For each row of a newly created table, its values as an insert lists them.
std::vector<std::wstring> default_rows(const CatalogTable& table);

}  // namespace tav
