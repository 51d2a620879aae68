// The host variables in which the console takes a column's values, and those values as text.
#pragma once

#include <string>

#include "host/values.h"

namespace standin {

// Changes the driver's proposal for a column where that could not hold every value, or is needlessly large.
void choose_variable(tav::TavSelectColumn& column);

// The value that was fetched last, with nothing rounded.
std::wstring value_text(const tav::TavSelectColumn& column);

}  // namespace standin
