// The Open Client libraries, loaded at run time into one table of entry points.
#pragma once

#include "client/open_client.h"
#include "host/module.h"

namespace tav {

// DBParm Release.
enum class Release { v10 = 0, v11 = 1, v11_5 = 2, v12 = 3, v12_5 = 4, v12_5_1 = 5, v15 = 7 };

class TavClientLib {
 public:
  // Loads the pair of libraries for that release; for an older one, failing that, the newest pair.
  explicit TavClientLib(Release release);

  Release ReleaseLevel;  // v15 when it fell back
  bool Loaded = false;

  decltype(::cs_convert)* cs_convert = nullptr;
  decltype(::cs_ctx_alloc)* cs_ctx_alloc = nullptr;
  decltype(::cs_ctx_drop)* cs_ctx_drop = nullptr;
  decltype(::cs_loc_alloc)* cs_loc_alloc = nullptr;
  decltype(::cs_loc_drop)* cs_loc_drop = nullptr;
  decltype(::cs_locale)* cs_locale = nullptr;
  decltype(::cs_dt_crack)* cs_dt_crack = nullptr;
  decltype(::ct_bind)* ct_bind = nullptr;
  decltype(::ct_callback)* ct_callback = nullptr;
  decltype(::ct_cancel)* ct_cancel = nullptr;
  decltype(::ct_capability)* ct_capability = nullptr;
  decltype(::ct_close)* ct_close = nullptr;
  decltype(::ct_cmd_alloc)* ct_cmd_alloc = nullptr;
  decltype(::ct_cmd_drop)* ct_cmd_drop = nullptr;
  decltype(::ct_command)* ct_command = nullptr;
  decltype(::ct_con_alloc)* ct_con_alloc = nullptr;
  decltype(::ct_con_drop)* ct_con_drop = nullptr;
  decltype(::ct_con_props)* ct_con_props = nullptr;
  decltype(::ct_config)* ct_config = nullptr;
  decltype(::ct_connect)* ct_connect = nullptr;
  decltype(::ct_cursor)* ct_cursor = nullptr;
  decltype(::ct_data_info)* ct_data_info = nullptr;
  decltype(::ct_describe)* ct_describe = nullptr;
  decltype(::ct_exit)* ct_exit = nullptr;
  decltype(::ct_fetch)* ct_fetch = nullptr;
  decltype(::ct_get_data)* ct_get_data = nullptr;
  decltype(::ct_init)* ct_init = nullptr;
  decltype(::ct_options)* ct_options = nullptr;
  decltype(::ct_param)* ct_param = nullptr;
  decltype(::ct_setparam)* ct_setparam = nullptr;
  decltype(::ct_poll)* ct_poll = nullptr;
  decltype(::ct_res_info)* ct_res_info = nullptr;
  decltype(::ct_results)* ct_results = nullptr;
  decltype(::ct_send)* ct_send = nullptr;
  decltype(::ct_send_data)* ct_send_data = nullptr;
  decltype(::ct_scroll_fetch)* ct_scroll_fetch = nullptr;  // stays null before release 15

 private:
  bool resolve_entry_points();

  // In this order, so that CS-Library is freed first.
  Library CtModule;
  Library CsModule;
};

// The table of the process. It exists from the first connect on, so wherever there is a connection handle.
const TavClientLib& client();

// Makes the table unless it exists; false when the libraries cannot be had. The caller holds the context
// lock.
bool load_client(Release release);

void unload_client();

}  // namespace tav
