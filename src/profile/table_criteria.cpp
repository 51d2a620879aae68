// The profile's TableCriteria value: name,owner,,"''TABLE'', ''VIEW''". The third field is always empty. The
// host puts the whole value between single quotes, which is why those inside it are doubled.
#include <algorithm>
#include <optional>

#include "profile/edited_row.h"
#include "profile/row_callbacks.h"
#include "res/profile_ids.h"
#include "sql/quoting.h"

namespace tav {
namespace {

constexpr size_t max_value_length = 254;

struct ObjectType {
  int check_box;
  std::wstring_view written;
  std::wstring_view recognised_by;
};

constexpr ObjectType object_types[] = {
    {IDC_PROFILE_TABLES, L"''TABLE''", L"'TABLE"},  // the quote tells it from SYSTEM TABLE
    {IDC_PROFILE_VIEWS, L"''VIEW''", L"VIEW"},
    {IDC_PROFILE_SYSTEM_TABLES, L"''SYSTEM TABLE''", L"SYSTEM TABLE"},
};

// What is left of a value; nothing once its last field is taken.
using Rest = std::optional<std::wstring_view>;

std::wstring_view take_field(Rest& rest) {
  if (!rest) return {};
  const std::wstring_view field = rest->substr(0, rest->find(L','));
  rest = field.size() < rest->size() ? Rest{rest->substr(field.size() + 1)} : std::nullopt;
  return field;
}

void show_name(const Control& edit, std::wstring_view field) {
  std::wstring name{field};
  std::erase(name, L'\'');
  if (!name.empty()) edit.set_text(std::wstring{cut(name, max_value_length)});
}

void show_criteria(const Dialog& page, std::wstring_view value) {
  Rest rest = value;
  show_name(page.control(IDC_PROFILE_TABLE_NAME), take_field(rest));
  show_name(page.control(IDC_PROFILE_TABLE_OWNER), take_field(rest));
  take_field(rest);
  for (const ObjectType& type : object_types) {
    page.control(type.check_box).check(!rest || rest->find(type.recognised_by) != std::wstring_view::npos);
  }
}

// The last two fields with their commas; empty when all of the types or none are ticked.
std::wstring type_fields(const Dialog& page) {
  std::wstring list;
  size_t ticked = 0;
  for (const ObjectType& type : object_types) {
    if (!page.control(type.check_box).is_checked()) continue;
    if (ticked++ > 0) list += L", ";
    list += type.written;
  }
  return ticked == 0 || ticked == std::size(object_types) ? L"" : L",,\"" + list + L'"';
}

// What is typed, with its quotes doubled: a lone one would end the value, and what follows would be keywords.
std::wstring typed_name(const Control& edit) {
  const std::wstring quoted = literal(edit.text());
  return quoted.substr(1, quoted.size() - 2);
}

// It leaves no half of a doubled quote.
std::wstring_view cut_name(std::wstring_view name, size_t max_length) {
  const std::wstring_view kept = cut(name, max_length);
  return kept.substr(0, kept.size() - std::ranges::count(kept, L'\'') % 2);
}

// A value that would be too long keeps its types, and loses the end of its name or its owner.
std::wstring compose_criteria(const Dialog& page) {
  const std::wstring name = typed_name(page.control(IDC_PROFILE_TABLE_NAME));
  const std::wstring owner = typed_name(page.control(IDC_PROFILE_TABLE_OWNER));
  const std::wstring types = type_fields(page);
  const std::wstring_view comma = owner.empty() && types.empty() ? L"" : L",";

  const size_t room = max_value_length - comma.size() - types.size();
  std::wstring value{cut_name(name, room - std::min(owner.size(), room / 2))};
  const std::wstring_view kept_owner = cut_name(owner, room - value.size());
  return value.append(comma).append(kept_owner).append(types);
}

int32_t store_criteria(EditedRow& row) {
  const std::wstring value = compose_criteria(row.page());
  if (value.empty() && !row.has_value()) return profile_answer::no_value;
  row.set_value(value);
  return profile_answer::has_value;
}

}  // namespace

int32_t WINAPI ProfileTableCriteriaProc(ProfileRequest request, ProfileControlInfoBlock* block) {
  return with_row(block, [&](EditedRow& row) {
    if (request == ProfileRequest::prepare) show_criteria(row.page(), L"");
    if (request == ProfileRequest::show) show_criteria(row.page(), row.value());
    return request == ProfileRequest::store ? store_criteria(row) : profile_answer::no_value;
  });
}

}  // namespace tav
