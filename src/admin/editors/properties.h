// Making and reading the host's properties, which are the fields of an editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/editor_objects.h"
#include "host/secret.h"

namespace tav {

enum class PropertyStyle { editable, read_only, password, single_choice, multiple_choice };

struct PropertyDefinition {
  const wchar_t* name;
  const wchar_t* label_key;
  PropertyStyle style;
  std::optional<std::wstring> value{};  // of a choice, what is selected
  std::vector<std::wstring> choices{};
};

// Null when the host cannot make it.
Reference<ZnHostString> host_string(const std::wstring& text);
Reference<ZnProperty> make_property(const PropertyDefinition& definition);

// What the property holds now, which may be a password. An empty text is not the same as none.
std::optional<Secret> current_text(ZnProperty& property);

// Several names as the one text that the host takes and gives; no text for no name. A name that has the
// separator in it would come back as other names, so it cannot be a choice.
bool can_be_choice(std::wstring_view name);
std::optional<std::wstring> join_choices(const std::vector<std::wstring>& names);
std::vector<std::wstring> split_choices(std::wstring_view text);

}  // namespace tav
