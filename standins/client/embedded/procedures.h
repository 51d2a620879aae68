// The system procedures.
#pragma once

#include "standins/client/embedded/result_set.h"

namespace standin::embedded {

// The arguments go by position, and those that are left out are null.
ResultSet call_procedure(const std::string& name, const Row& arguments, Database& database);

}  // namespace standin::embedded
