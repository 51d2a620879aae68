#include "client/client_lib.h"

#include "client/load_notices.h"
#include "host/services.h"
#include "host/text.h"

namespace tav {
namespace {

struct LibraryPair {
  const wchar_t* cs;
  const wchar_t* ct;
};
constexpr LibraryPair older_pair{L"libcs.dll", L"libct.dll"};
constexpr LibraryPair newer_pair{L"libsybcs.dll", L"libsybct.dll"};

std::unique_ptr<TavClientLib> table;

void notify_if_strict(bool has_cs, bool has_ct) {
  auto* is_strict = find_vm_export<decltype(FN_IsStrictMode)>("FN_IsStrictMode");
  if (!is_strict || !is_strict()) return;
  if (has_cs || has_ct) return Sys2_ShowStrictModeMissingDll(has_cs ? newer_pair.ct : newer_pair.cs);
  Sys2_ShowStrictModeMissingDll(format_text(L"%s,%s", {newer_pair.cs, newer_pair.ct}));
}

template <class Function>
bool resolve(const Library& library, const char* name, Function*& slot) {
  slot = find_export<Function>(library.get(), name);
  return slot != nullptr;
}

}  // namespace

TavClientLib::TavClientLib(Release release) : ReleaseLevel(release) {
  const auto load = [this](const LibraryPair& pair) {
    CsModule.reset(LoadLibraryW(pair.cs));
    CtModule.reset(LoadLibraryW(pair.ct));
    return CsModule && CtModule;
  };
  if (release >= Release::v15 || !load(older_pair)) {
    if (!load(newer_pair)) {
      notify_if_strict(CsModule != nullptr, CtModule != nullptr);
      return;
    }
    ReleaseLevel = Release::v15;
  }
  Loaded = resolve_entry_points();
}

bool TavClientLib::resolve_entry_points() {
#define CS(name) resolve(CsModule, #name, name)
#define CT(name) resolve(CtModule, #name, name)
  return CS(cs_convert) && CS(cs_ctx_alloc) && CS(cs_ctx_drop) && CS(cs_loc_alloc) && CS(cs_loc_drop) &&
         CS(cs_locale) && CS(cs_dt_crack) && CT(ct_bind) && CT(ct_callback) && CT(ct_cancel) &&
         CT(ct_capability) && CT(ct_close) && CT(ct_cmd_alloc) && CT(ct_cmd_drop) && CT(ct_command) &&
         CT(ct_con_alloc) && CT(ct_con_drop) && CT(ct_con_props) && CT(ct_config) && CT(ct_connect) &&
         CT(ct_cursor) && CT(ct_data_info) && CT(ct_describe) && CT(ct_exit) && CT(ct_fetch) &&
         CT(ct_get_data) && CT(ct_init) && CT(ct_options) && CT(ct_param) && CT(ct_setparam) && CT(ct_poll) &&
         CT(ct_res_info) && CT(ct_results) && CT(ct_send) && CT(ct_send_data) &&
         (ReleaseLevel < Release::v15 || CT(ct_scroll_fetch));
#undef CS
#undef CT
}

const TavClientLib& client() { return *table; }

bool load_client(Release release) {
  if (table) return true;
  auto loaded = std::make_unique<TavClientLib>(release);
  if (loaded->Loaded) table = std::move(loaded);
  return table != nullptr;
}

void unload_client() { table.reset(); }

}  // namespace tav
