#include "standins/client/embedded/embedded_server.h"

// The server is never destroyed, because the client library may use it until the process ends.
extern "C" __declspec(dllexport) standin::Server* standin_default_server() {
  try {
    static standin::Server* const server = standin::make_embedded_server().release();
    return server;
  } catch (const std::exception&) {
    return nullptr;
  }
}
