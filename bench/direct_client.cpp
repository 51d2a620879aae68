/*
 * Opens a connection through entry points looked up at run time, and drives one command on it. The
 * entry points are resolved as the members are initialized, before the constructor's body calls
 * the first of them. A statement started with select must have its rows fetched to the end before
 * finish takes the remaining results, and only then is the command free for the next one.
 */
#include "bench/direct_client.h"

#include "host/module.h"

namespace bench {

CS_DATAFMT format_of(CS_INT datatype, size_t max_length, CS_INT format) {
  CS_DATAFMT described{};
  described.datatype = datatype;
  described.maxlength = static_cast<CS_INT>(max_length);
  described.format = format;
  return described;
}

// GetModuleHandleW finds only a library that is already loaded, so a rig, which loads the client
// library, has to exist first.
void* client_entry_point(const char* name) {
  const wchar_t* library = std::string_view{name}.starts_with("cs_") ? L"libsybcs.dll" : L"libsybct.dll";
  void* entry_point = find_export<void>(GetModuleHandleW(library), name);
  ensure(entry_point, "The client library lacks an entry point");
  return entry_point;
}

DirectClient::DirectClient() {
  check(cs_ctx_alloc(CS_VERSION_150, &context));
  check(ct_init(context, CS_VERSION_150));
  check(ct_con_alloc(context, &connection));
  check(ct_connect(connection, "ASE1", CS_NULLTERM));
  check(ct_cmd_alloc(connection, &command));
}

// The forced exit closes the connection even with results pending, and must precede the release of
// the context. Return codes are ignored, as a destructor must not throw.
DirectClient::~DirectClient() {
  ct_exit(context, CS_FORCE_EXIT);
  cs_ctx_drop(context);
}

void DirectClient::select(const char* sql) {
  check(ct_command(command, CS_LANG_CMD, sql, CS_NULLTERM, CS_UNUSED));
  check(ct_send(command));
  CS_INT type;
  check(ct_results(command, &type));
  ensure(type == CS_ROW_RESULT, "A select has no rows");
}

// Parameter results are cancelled, since ct_results cannot go on while they are unread. The count
// is taken at each CS_CMD_DONE, so a later command overwrites an earlier one's, and it stays 0
// when there is none.
CS_INT DirectClient::finish() {
  CS_INT row_count = 0;
  CS_RETCODE code;
  for (CS_INT type; (code = ct_results(command, &type)) == CS_SUCCEED;) {
    ensure(type != CS_CMD_FAIL, "The server refused a command");
    if (type == CS_PARAM_RESULT) check(ct_cancel(nullptr, command, CS_CANCEL_CURRENT));
    if (type == CS_CMD_DONE) check(ct_res_info(command, CS_ROW_COUNT, &row_count, CS_UNUSED, nullptr));
  }
  ensure(code == CS_END_RESULTS, "The results broke off");
  return row_count;
}

}  // namespace bench
