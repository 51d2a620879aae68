// A window with the driver's administration menu, whose commands open the driver's dialogs.
#pragma once

#include "standins/console/connection.h"

namespace standin {

// Returns when the user has closed it.
void run_admin_window(Connection& connection);

}  // namespace standin
