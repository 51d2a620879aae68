#include "standins/client/library.h"

namespace standin {
namespace {

bool matches(const Fault& fault, const Call& call) {
  return (fault.call.empty() || fault.call == call.name) &&
         fault.detail.value_or(call.detail) == call.detail &&
         fault.action.value_or(call.action) == call.action;
}

Server* load_default_server() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     default_server_library, &self);
  const HMODULE module = LoadLibraryW((folder_of(self) + L'\\' + default_server_library).c_str());
  const FARPROC factory = module ? GetProcAddress(module, "standin_default_server") : nullptr;
  if (!factory) return nullptr;
  return reinterpret_cast<decltype(&standin_default_server)>(reinterpret_cast<void*>(factory))();
}

}  // namespace

Library& Library::instance() {
  // Never destroyed: when the process ends, the code behind a session may be gone already.
  static Library& library = *new Library;
  return library;
}

void Library::install(Server* server) {
  locked([&] { state_.server = server; });
}

void Library::reset() {
  const std::lock_guard lock(mutex_);
  std::apply([](auto&... handles) { (handles.drop_all(), ...); }, handles_);
  state_ = {};
}

void Library::fail(Fault fault) {
  locked([&] { state_.faults.push_back(std::move(fault)); });
}

void Library::disarm_faults() {
  locked([&] { state_.faults.clear(); });
}

std::vector<std::string> Library::failed_calls() const {
  return locked([&] { return state_.record.failed_calls; });
}

void Library::set_unsupported(CS_INT property) {
  locked([&] { state_.unsupported.insert(property); });
}

void Library::set_read_back(CS_INT property, Value value) {
  locked([&] { state_.read_back[property] = std::move(value); });
}

void Library::set_capability(CS_INT capability, bool granted) {
  locked([&] { state_.capabilities[capability] = granted; });
}

std::vector<std::string> Library::calls() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const Call& call : state_.record.calls) names.push_back(call.name);
  return names;
}

std::vector<CS_INT> Library::details_of(const std::string& name) const {
  const std::lock_guard lock(mutex_);
  std::vector<CS_INT> details;
  for (const Call& call : state_.record.calls) {
    if (call.name == name) details.push_back(call.detail);
  }
  return details;
}

std::vector<CS_INT> Library::context_versions() const {
  return locked([&] { return state_.record.context_versions; });
}

std::vector<Setting> Library::context_properties() const {
  return locked([&] { return state_.record.context_properties; });
}

std::vector<Setting> Library::locale_items() const {
  return locked([&] { return state_.record.locale_items; });
}

std::vector<Setting> Library::options() const {
  return locked([&] { return state_.record.options; });
}

std::vector<Setting> Library::properties(std::optional<size_t> connection) const {
  const std::lock_guard lock(mutex_);
  const auto found = state_.record.properties.find(connection.value_or(state_.connections_allocated - 1));
  return found == state_.record.properties.end() ? std::vector<Setting>{} : found->second;
}

void Library::forget() {
  locked([&] { state_.record = {}; });
}

void Library::set_recording(bool on) {
  locked([&] { state_.recording = on; });
}

LiveHandles Library::live() const {
  const std::lock_guard lock(mutex_);
  const auto& [contexts, connections, commands, locales] = handles_;
  return {contexts.size(), connections.size(), commands.size(), locales.size()};
}

std::vector<std::string> Library::violations() const {
  return locked([&] { return state_.violations; });
}

void Library::forget_violations() {
  locked([&] { state_.violations.clear(); });
}

CS_CONTEXT* Library::allocate_context(CS_INT version) {
  CS_CONTEXT* context = allocate<CS_CONTEXT>();
  context->version = version;
  note([&](Record& record) { record.context_versions.push_back(version); });
  return context;
}

CS_CONNECTION* Library::allocate_connection(CS_CONTEXT& context) {
  const std::lock_guard lock(mutex_);
  CS_CONNECTION* connection = std::get<Handles<CS_CONNECTION>>(handles_).add();
  connection->context = &context;
  connection->number = state_.connections_allocated++;
  return connection;
}

std::vector<CS_CONNECTION*> Library::connections_of(const CS_CONTEXT& context) const {
  const std::lock_guard lock(mutex_);
  std::vector<CS_CONNECTION*> connections = std::get<Handles<CS_CONNECTION>>(handles_).all();
  std::erase_if(connections,
                [&](const CS_CONNECTION* connection) { return connection->context != &context; });
  return connections;
}

std::optional<Fault> Library::begin(const Call& call) {
  const std::lock_guard lock(mutex_);
  if (state_.recording) state_.record.calls.push_back(call);
  if (state_.faults.empty()) return std::nullopt;

  std::optional<Fault> met;
  for (Fault& fault : state_.faults) {
    if (matches(fault, call) && --fault.nth <= 0 && !met) met = fault;
  }
  if (!met) return std::nullopt;
  std::erase_if(state_.faults, [](const Fault& fault) { return fault.nth <= 0 && !fault.lasting; });
  state_.record.failed_calls.push_back(call.name);
  return met;
}

void Library::note_violation(std::string text) {
  locked([&] { state_.violations.push_back(std::move(text)); });
}

void Library::note_context_property(Setting setting) {
  note([&](Record& record) { record.context_properties.push_back(std::move(setting)); });
}

void Library::note_locale_item(Setting setting) {
  note([&](Record& record) { record.locale_items.push_back(std::move(setting)); });
}

void Library::note_option(Setting setting) {
  note([&](Record& record) { record.options.push_back(std::move(setting)); });
}

void Library::note_property(const CS_CONNECTION& connection, Setting setting) {
  note([&](Record& record) { record.properties[connection.number].push_back(std::move(setting)); });
}

Server* Library::server() const {
  Server* installed = locked([&] { return state_.server; });
  if (installed) return installed;
  static Server* const default_server = load_default_server();
  return default_server;
}

bool Library::supports(CS_INT property) const {
  return locked([&] { return !state_.unsupported.contains(property); });
}

std::optional<Value> Library::read_back(CS_INT property) const {
  const std::lock_guard lock(mutex_);
  const auto found = state_.read_back.find(property);
  return found == state_.read_back.end() ? std::nullopt : std::optional(found->second);
}

bool Library::grants(CS_INT capability) const {
  const std::lock_guard lock(mutex_);
  const auto found = state_.capabilities.find(capability);
  return found == state_.capabilities.end() || found->second;
}

}  // namespace standin

extern "C" standin::ClientControl* standin_client_control() { return &standin::Library::instance(); }
