// The host's settings and records, and the operations that only read or add to them.
#include "standins/host/control.h"

#include <mutex>

#include "standins/host/internal.h"

namespace standin {
namespace {

std::mutex records_lock;
std::vector<std::string> faults;

void fill(wchar_t* buffer, size_t capacity, const std::wstring& text) {
  buffer[text.copy(buffer, capacity - 1)] = L'\0';
}

}  // namespace

Host& host() {
  // Never destroyed: its callbacks belong to a program that has ended by the time this library is unloaded.
  static Host& instance = *new Host;
  return instance;
}

void reset_host() {
  host() = {};
  call_off_allocation_failure(global_allocator());
}

void record_fault(std::string text) {
  std::lock_guard lock(records_lock);
  faults.push_back(std::move(text));
}

std::vector<std::string> take_host_faults() {
  audit_script_writers();
  audit_second_transactions();
  audit_memory();
  std::lock_guard lock(records_lock);
  return std::exchange(faults, {});
}

}  // namespace standin

using namespace standin;

void WINAPI tav::ZnShrTraceWrite(TransactionBlock* block) {
  if (block->RequestCode != DBI_TRACE_LINE || !block->Arg2) {
    record_fault("ZnShrTraceWrite: the block does not hold a trace line");
    return;
  }
  std::lock_guard lock(records_lock);
  host().trace.emplace_back(block->Arg2.text());
}

int32_t WINAPI tav::ZnShrGetProfileInt(const wchar_t* section, const wchar_t* key, int32_t fallback) {
  const auto found = host().profile_ints.find({section, key});
  return found == host().profile_ints.end() ? fallback : found->second;
}

void WINAPI tav::ZnShrGetConnectValues(void* profile, wchar_t* dbms, wchar_t* database, wchar_t* dbparm,
                                       wchar_t* database_password, wchar_t* lock, wchar_t* login,
                                       wchar_t* password, wchar_t* server, wchar_t* user) {
  constexpr size_t value_capacity = 260;
  constexpr size_t dbparm_capacity = 7800;
  if (!profile) return;

  const auto& values = *static_cast<const LoginProfile*>(profile);
  fill(dbms, value_capacity, values.dbms);
  fill(database, value_capacity, values.database);
  fill(dbparm, dbparm_capacity, values.dbparm);
  fill(database_password, value_capacity, values.database_password);
  fill(lock, value_capacity, values.lock);
  fill(login, value_capacity, values.login);
  fill(password, value_capacity, values.password);
  fill(server, value_capacity, values.server);
  fill(user, value_capacity, values.user);
}

void WINAPI tav::ZnShrBuildOuterJoin(TransactionBlock*, int32_t first_setting, int32_t second_setting) {
  std::lock_guard lock(records_lock);
  host().outer_joins.emplace_back(first_setting, second_setting);
}

HRESULT WINAPI tav::ZnShrInterfaceRegister(const wchar_t* code, const wchar_t* description) {
  if (SUCCEEDED(host().registration_result)) host().registrations[code] = description;
  return host().registration_result;
}

HRESULT WINAPI tav::ZnShrInterfaceUnregister(const wchar_t* code) {
  if (SUCCEEDED(host().registration_result)) host().registrations.erase(code);
  return host().registration_result;
}
