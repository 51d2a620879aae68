// The profile's application name and time limits.
#include <algorithm>
#include <cwctype>

#include "host/products.h"
#include "profile/edited_row.h"
#include "profile/row_callbacks.h"
#include "sql/quoting.h"

namespace tav {
namespace {

void propose_application_name(const EditedRow& row) {
  const Product host = product_of(row.product_flags());
  row.control().set_text(host.flags ? host.name : product_of(product::corvanta).name);
}

void show_application_name(const EditedRow& row) {
  const Product host = product_of(row.product_flags());
  row.control().set_text(std::wstring{row.value().empty() ? host.name_in_stored_profile : row.value()});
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
    if (request == ProfileRequest::prepare) propose_application_name(row);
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
