// The sample database.
#pragma once

namespace standin::embedded {

// A batch in the server's dialect, for sa to run on a new server.
extern const char sample_script[];

}  // namespace standin::embedded
