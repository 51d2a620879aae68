// What the hand-written loops stand on: the client library's entry points and a connection. None of the
// driver's code is in it.
#pragma once

#include "bench/rig.h"
#include "client/open_client.h"

namespace bench {

inline void check(CS_RETCODE code) { ensure(code == CS_SUCCEED, "A call of the client library failed"); }

CS_DATAFMT format_of(CS_INT datatype, size_t max_length, CS_INT format = CS_FMT_UNUSED);

// Throws when neither of the two libraries has it.
void* client_entry_point(const char* name);

// A connection to the server of the latest rig, with one command.
class DirectClient {
 public:
  DirectClient();
  DirectClient(const DirectClient&) = delete;
  ~DirectClient();

  // Sends the statement, and goes to its rows.
  void select(const char* sql);

  // Reads the results that are left, and gives the last row count.
  CS_INT finish();

  CS_RETCODE fetch() { return ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, nullptr); }

  CS_CONTEXT* context = nullptr;
  CS_CONNECTION* connection = nullptr;
  CS_COMMAND* command = nullptr;

#define ENTRY_POINT(name) \
  decltype(::name)* const name = reinterpret_cast<decltype(::name)*>(client_entry_point(#name))
  ENTRY_POINT(cs_convert);
  ENTRY_POINT(cs_ctx_alloc);
  ENTRY_POINT(cs_ctx_drop);
  ENTRY_POINT(cs_dt_crack);
  ENTRY_POINT(ct_bind);
  ENTRY_POINT(ct_cancel);
  ENTRY_POINT(ct_cmd_alloc);
  ENTRY_POINT(ct_command);
  ENTRY_POINT(ct_con_alloc);
  ENTRY_POINT(ct_connect);
  ENTRY_POINT(ct_data_info);
  ENTRY_POINT(ct_exit);
  ENTRY_POINT(ct_fetch);
  ENTRY_POINT(ct_get_data);
  ENTRY_POINT(ct_init);
  ENTRY_POINT(ct_options);
  ENTRY_POINT(ct_res_info);
  ENTRY_POINT(ct_results);
  ENTRY_POINT(ct_send);
  ENTRY_POINT(ct_send_data);
  ENTRY_POINT(ct_setparam);
#undef ENTRY_POINT
};

}  // namespace bench
