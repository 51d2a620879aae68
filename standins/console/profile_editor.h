// The driver's profile pages in a tabbed window.
#pragma once

#include "standins/console/connection.h"

namespace standin {

// Starts from the connection's settings, and on OK prints the DBParm that results. The connection stays as it
// is.
void run_profile_editor(const Connection& connection);

}  // namespace standin
