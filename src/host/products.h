// The host's products, and the names under which they connect.
#pragma once

#include <cstdint>

namespace tav {

// The bits of ProductFlags.
namespace product {
constexpr uint32_t corvanta = 0x31;
constexpr uint32_t report_wright = 0x06;
constexpr uint32_t grid_pane_designer = 0x08;
constexpr uint32_t unfiltered_tables = 0x8000;
}  // namespace product

struct Product {
  uint32_t flags;
  const wchar_t* name;
  const wchar_t* name_in_stored_profile;  // that has no application name of its own
};

inline constexpr Product products[] = {
    {product::corvanta, L"Corvanta", L"Corvanta12"},
    {product::report_wright, L"ReportWright", L"Reportwright"},
    {product::grid_pane_designer, L"GridPane Designer", L"GridPane Designer"},
};

// The first with one of the flags. An unknown product has empty names.
constexpr Product product_of(uint32_t flags) {
  for (const Product& product : products) {
    if (flags & product.flags) return product;
  }
  return {0, L"", L""};
}

}  // namespace tav
