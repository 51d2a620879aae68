// The inside of the host's properties, for a program that plays the host: it shows them, and edits `value`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/editor_objects.h"

namespace standin {

struct Property : tav::ZnProperty {
  tav::PropertyKind kind;
  std::wstring name;
  std::wstring descriptor;
  std::optional<std::wstring> value{};    // of a choice, what is selected
  std::optional<int32_t> choice_count{};  // none until choices are set
  std::optional<std::wstring> choices{};
};

}  // namespace standin

struct tav::ZnPropertyCollection {
  std::vector<Reference<standin::Property>> properties;
};
