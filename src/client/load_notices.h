// The boxes that tell the user why a library was not loaded. Their texts are built in, in the language of the
// user's interface, because the library that holds all other texts may be the one concerned.
#pragma once

#include <string_view>

namespace tav {

void show_signature_failure(std::wstring_view path);

void Sys2_ShowStrictModeMissingDll(std::wstring_view names);

}  // namespace tav
