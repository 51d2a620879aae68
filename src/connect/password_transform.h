// The host's transform of a stored password into the one that the server knows.
#pragma once

#include <optional>
#include <string_view>

#include "host/secret.h"

namespace tav {

// Nothing when the password stands as it is, or the host's library for this is missing or refused.
std::optional<NarrowSecret> unwrap_password(std::string_view password);

}  // namespace tav
