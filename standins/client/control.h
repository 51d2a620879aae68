// A test's hold on the client library: its server, its failures, and what it has seen.
//
//   ClientControl& client = load_client_library();
//   client.install(&server);
//   client.fail({.call = "ct_con_props", .detail = CS_PASSWORD});
#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/open_client.h"
#include "standins/client/server.h"

namespace standin {

// Numbers of client messages. They arrive in the low byte of a layered message number.
namespace client_message {
constexpr CS_INT misuse = 16;         // a broken calling rule
constexpr CS_INT refused = 17;        // a call that may be tried, but cannot succeed as things stand
constexpr CS_INT not_converted = 24;  // a fetched value that its bound type cannot express
constexpr CS_INT login_failed = 44;   // also when there is no server, or CS_MAX_CONNECT is reached
constexpr CS_INT timed_out = 63;      // a synchronous call gave up on an answer that is held back
constexpr CS_INT injected = 99;       // a Fault
constexpr CS_INT cut = 132;           // a fetched value that did not fit
constexpr CS_INT overflow = 139;      // a fetched number beyond its bound type
}  // namespace client_message

// A call that is to fail. It has no other effect, so ct_cancel(CS_CANCEL_ALL) recovers from it, and a handle
// whose drop failed stays alive.
struct Fault {
  std::string call{};  // an entry point's name; empty for any of them

  // The property, option, locale item, capability, column, or kind of callback, command, cursor command,
  // cancel, scroll or result information that the call names.
  std::optional<CS_INT> detail{};
  std::optional<CS_INT> action{};  // CS_SET, CS_GET or CS_SUPPORTED

  int nth = 1;           // of the matching calls, counted from now
  bool lasting = false;  // every later matching call fails too
  CS_RETCODE code = CS_FAIL;
  bool takes_effect = false;  // the call does its work all the same, as one whose answer was lost

  // The client message has severity 1 and the text "CALL: injected failure". CS-Library has a message
  // callback of its own, so a cs_ call raises none.
  bool message = true;
  CS_INT number = client_message::injected;
};

// A property, locale item or option with the integer or narrow text that it was set to.
struct Setting {
  CS_INT id;
  Value value;
  bool operator==(const Setting&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Setting& setting) {
  return out << setting.id << " = " << setting.value;
}

struct LiveHandles {
  size_t contexts = 0, connections = 0, commands = 0, locales = 0;
};

class ClientControl {
 public:
  // The server must outlive its connections, or the next reset.
  virtual void install(Server* server) = 0;

  // Back to the state after loading: no server, fault, record or handle. No callback is called, then or
  // later. A driver keeps its context, so unload it first.
  virtual void reset() = 0;

  // Several faults may wait at once.
  virtual void fail(Fault fault) = 0;
  virtual void disarm_faults() = 0;
  // The calls in which a fault has fired.
  virtual std::vector<std::string> failed_calls() const = 0;

  // CS_SUPPORTED answers no for the property. Setting it still succeeds, unless a fault says otherwise.
  virtual void set_unsupported(CS_INT property) = 0;
  // CS_GET answers this integer or narrow text, whatever was set.
  virtual void set_read_back(CS_INT property, Value value) = 0;
  // Every capability is granted until it is denied here.
  virtual void set_capability(CS_INT capability, bool granted) = 0;

  // The record, oldest first. Settings are those that succeeded.
  virtual std::vector<std::string> calls() const = 0;
  // The detail (see Fault) of each call of one entry point: the kinds of all cancels, say.
  virtual std::vector<CS_INT> details_of(const std::string& call) const = 0;
  virtual std::vector<CS_INT> context_versions() const = 0;
  virtual std::vector<Setting> context_properties() const = 0;
  virtual std::vector<Setting> locale_items() const = 0;
  virtual std::vector<Setting> options() const = 0;
  // Of the connection allocated last, or of the n-th (from 0) since the reset, dropped or not. CS_USERDATA is
  // left out, and CS_LOC_PROP has the value NULL.
  virtual std::vector<Setting> properties(std::optional<size_t> connection = {}) const = 0;
  // Empties the record and the list of failed calls.
  virtual void forget() = 0;
  // On after a reset. With it off, the library's memory does not grow with the calls.
  virtual void set_recording(bool on) = 0;

  virtual LiveHandles live() const = 0;

  // Each broken calling rule, as "CALL: what was wrong". The call also failed, with a client message.
  virtual std::vector<std::string> violations() const = 0;
  virtual void forget_violations() = 0;

 protected:
  ~ClientControl() = default;
};

inline std::wstring folder_of(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), MAX_PATH));
  return path.substr(0, path.rfind(L'\\'));
}

// Where the build puts the two libraries: in "client", beside the folder of the running program.
inline std::wstring client_library_folder() {
  const std::wstring programs = folder_of(nullptr);
  return programs.substr(0, programs.rfind(L'\\')) + L"\\client";
}

// Loads both libraries for the rest of the process, after which a driver finds them by their names.
inline ClientControl& load_client_library(const std::wstring& folder = client_library_folder()) {
  const HMODULE ct = LoadLibraryW((folder + L"\\libsybct.dll").c_str());
  const HMODULE cs = LoadLibraryW((folder + L"\\libsybcs.dll").c_str());
  const FARPROC control = ct && cs ? GetProcAddress(ct, "standin_client_control") : nullptr;
  if (!control) throw std::runtime_error("The client library stand-in cannot be loaded");
  return *reinterpret_cast<ClientControl* (*)()>(reinterpret_cast<void*>(control))();
}

}  // namespace standin
