// The check that a library of the host is signed by the host's publisher, when the host's VM asks for it.
#pragma once

#include <optional>
#include <string>

namespace tav {

// What to load for the library of that name: the very file that was checked, or the name itself when no check
// is due. Nothing for a refused library, which the user has then been told about.
std::optional<std::wstring> Sys2_VerifyHostDllBeforeLoad(const wchar_t* name);

}  // namespace tav
