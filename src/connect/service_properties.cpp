/*
 * Turns a DBParm setting into the value for its connection property, by following the member
 * pointer in `field` to the value_of overload for that member's type.
 */
#include "connect/service_properties.h"

namespace tav {
namespace {

using Wanted = std::optional<PropertyValue>;

// The view points into the settings, which must outlive the wanted value.
Wanted value_of(const OptionalText& text) { return text ? Wanted{std::wstring_view{*text}} : std::nullopt; }
Wanted value_of(const std::optional<Secret>& secret) {
  return secret ? Wanted{secret->view()} : std::nullopt;
}
Wanted value_of(OptionalFlag flag) { return flag ? Wanted{*flag} : std::nullopt; }
// Here 0 means that no limit was given, so wanted() must return the directory's own 0 before it
// gets this far.
Wanted value_of(CS_INT time_limit) { return time_limit != 0 ? Wanted{time_limit} : std::nullopt; }

}  // namespace

std::optional<PropertyValue> ServiceProperty::wanted(const ServiceSettings& settings) const {
  // The directory has a number of its own for "no limit".
  if (id == CS_DS_TIMELIMIT && settings.DsTimeLimit == CS_NO_LIMIT) return CS_INT{0};
  return std::visit([&](auto member) { return value_of(settings.*member); }, field);
}

}  // namespace tav
