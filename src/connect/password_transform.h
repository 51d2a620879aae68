// The host's transform of a stored password into the one that the server knows.
#pragma once

#include <optional>
#include <string_view>

#include "client/converter.h"
#include "host/secret.h"

namespace tav {

// The host's password, which the host may have stored transformed, narrowed by the login's converter. Nothing
// when the password stands as it is, or the host's library for this is missing or refused.
std::optional<NarrowSecret> unwrap_password(std::wstring_view password, const TavStringConverter& converter);

}  // namespace tav
