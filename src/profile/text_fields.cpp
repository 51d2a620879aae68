// The profile's application name and time limits.
#include <algorithm>
#include <cwctype>

#include "host/transaction_block.h"
#include "profile/edited_row.h"
#include "profile/row_callbacks.h"
#include "sql/quoting.h"

namespace tav {
namespace {

struct ProductNames {
  uint32_t flags;
  const wchar_t* in_new_profile;
  const wchar_t* in_stored_profile;  // that has no name of its own
};

constexpr ProductNames products[] = {
    {product::corvanta, L"Corvanta", L"Corvanta12"},
    {product::report_wright, L"ReportWright", L"Reportwright"},
    {product::grid_pane_designer, L"GridPane Designer", L"GridPane Designer"},
};
constexpr ProductNames unknown_product{0, L"Corvanta", L""};

const ProductNames& product_of(const EditedRow& row) {
  for (const ProductNames& names : products) {
    if (row.product_flags() & names.flags) return names;
  }
  return unknown_product;
}

void show_application_name(const EditedRow& row) {
  row.control().set_text(std::wstring{row.value().empty() ? product_of(row).in_stored_profile : row.value()});
}

// The host writes a number's value into DBParm bare, so any other text has to bring its own quotes.
int32_t store_time_limit(EditedRow& row) {
  const std::wstring typed = row.control().text();
  const bool is_number = std::ranges::all_of(typed, [](wchar_t c) { return std::iswdigit(c) != 0; });
  row.set_value(is_number ? typed : literal(typed));
  return typed.empty() ? profile_answer::no_value : profile_answer::has_value;
}

}  // namespace

int32_t WINAPI ProfileAppNameProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return with_row(block, [&](EditedRow& row) {
    if (request == ProfileRequest::prepare) row.control().set_text(product_of(row).in_new_profile);
    if (request == ProfileRequest::show) show_application_name(row);
    if (request == ProfileRequest::store) row.store(row.control().text());
    return profile_answer::has_value;  // even for an empty name
  });
}

int32_t WINAPI ProfileTimeLimitProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return with_row(block, [&](EditedRow& row) {
    if (request == ProfileRequest::show) row.control().set_text(std::wstring{row.value()});
    return request == ProfileRequest::store ? store_time_limit(row) : profile_answer::no_value;
  });
}

}  // namespace tav
