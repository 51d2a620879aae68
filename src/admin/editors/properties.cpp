#include "admin/editors/properties.h"

#include <functional>
#include <ranges>

#include "client/texts.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {
namespace {

constexpr wchar_t choice_separator = L'|';

// Calls an operation of the host whose last argument receives an object.
template <class Object>
Reference<Object> obtain(auto* operation, auto... arguments) {
  Object* object = nullptr;
  return Reference<Object>{SUCCEEDED(operation(arguments..., &object)) ? object : nullptr};
}

std::wstring_view style_text(PropertyStyle style) {
  switch (style) {
    case PropertyStyle::editable: return L"EditText";
    case PropertyStyle::read_only: return L"EditText\tReadOnly=true";
    case PropertyStyle::password: return L"EditText\tPassword=true";
    case PropertyStyle::single_choice: return L"SingleChoice\tSort=true";
    case PropertyStyle::multiple_choice: return L"MultiChoice";
  }
  return {};
}

PropertyKind kind_of(PropertyStyle style) {
  const bool is_choice = style == PropertyStyle::single_choice || style == PropertyStyle::multiple_choice;
  return is_choice ? PropertyKind::choice : PropertyKind::text;
}

std::wstring descriptor_of(const PropertyDefinition& definition) {
  constexpr size_t longest_label = 49;
  return format_text(L"DataType=String\tGroup=%s\tOrder=0\tStyle=%s\tLabel=%s:",
                     {cut(message_text(L"IDS_PROPERTIES"), longest_label), style_text(definition.style),
                      cut(message_text(definition.label_key), longest_label)});
}

Reference<ZnHostString> string_or_null(const std::optional<std::wstring>& text) {
  return text ? host_string(*text) : nullptr;
}

void set_choices(ZnProperty& property, std::vector<std::wstring> names,
                 const std::optional<std::wstring>& selected) {
  std::erase_if(names, std::not_fn(can_be_choice));
  if (names.empty() && !selected) return;
  property.slots->SetChoices(&property, static_cast<int32_t>(names.size()),
                             string_or_null(join_choices(names)).get(), string_or_null(selected).get());
}

}  // namespace

Reference<ZnHostString> host_string(const std::wstring& text) {
  return obtain<ZnHostString>(ZnShrStringCreate, text.c_str());
}

Reference<ZnProperty> make_property(const PropertyDefinition& definition) {
  const PropertyKind kind = kind_of(definition.style);
  auto property =
      obtain<ZnProperty>(ZnShrPropertyCreate, kind, definition.name, descriptor_of(definition).c_str());
  if (!property) return nullptr;
  if (kind == PropertyKind::choice) {
    set_choices(*property, definition.choices, definition.value);
  } else if (definition.value) {
    property->slots->SetValue(property.get(), host_string(*definition.value).get());
  }
  return property;
}

std::optional<Secret> current_text(ZnProperty& property) {
  const auto value = obtain<ZnPropertyValue>(property.slots->GetValue, &property);
  const auto string = value ? obtain<ZnHostString>(value->slots->GetString, value.get()) : nullptr;
  const wchar_t* text = nullptr;
  if (!string || FAILED(string->slots->GetText(string.get(), &text)) || !text) return std::nullopt;
  return Secret{text};
}

bool can_be_choice(std::wstring_view name) { return name.find(choice_separator) == name.npos; }

std::optional<std::wstring> join_choices(const std::vector<std::wstring>& names) {
  std::optional<std::wstring> text;
  for (const std::wstring& name : names) text = text ? std::move(*text) + choice_separator + name : name;
  return text;
}

std::vector<std::wstring> split_choices(std::wstring_view text) {
  std::vector<std::wstring> names;
  for (const auto piece : std::views::split(text, choice_separator)) {
    if (!piece.empty()) names.emplace_back(piece.begin(), piece.end());
  }
  return names;
}

}  // namespace tav
