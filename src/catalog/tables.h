// The five tables of the extended attribute catalog, and how statements name them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "host/schema_records.h"
#include "host/transaction_block.h"

namespace tav {

struct CatalogColumn {
  std::wstring_view name;
  std::wstring_view type;
  Nulls nulls = Nulls::allowed;
};

struct CatalogTable {
  std::wstring_view name;
  std::span<const CatalogColumn> columns;
  std::wstring_view key;  // the columns of its unique index
  bool clustered = false;
};

extern const CatalogTable zncattbl;  // a row for each table
extern const CatalogTable zncatcol;  // a row for each column
extern const CatalogTable zncatfmt;  // display formats
extern const CatalogTable zncatvld;  // validation rules
extern const CatalogTable zncatedt;  // a row for each line of an edit style

// In the order of their creation.
inline constexpr std::array catalog_tables = {&zncattbl, &zncatcol, &zncatfmt, &zncatvld, &zncatedt};

// The names of the table's columns from `first` to `last`, separated by commas.
std::wstring column_names(const CatalogTable& table, std::wstring_view first, std::wstring_view last);

// The catalog's owner as statements hold it. A block without a connection record has the default one.
std::wstring owner_qualifier(const TransactionBlock& block);

inline std::wstring catalog_name(const TransactionBlock& block, const CatalogTable& table) {
  return owner_qualifier(block).append(L".").append(table.name);
}

}  // namespace tav
