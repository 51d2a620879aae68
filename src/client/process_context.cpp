#include "client/process_context.h"

#include "client/message_queue.h"
#include "client/texts.h"
#include "host/lock.h"
#include "host/pool.h"

namespace tav {
namespace {

struct TavProcessContext {
  CS_CONTEXT* Context = nullptr;
  bool CtInitDone = false;
  CS_INT CsVersion = 0;
  int RefCount = 0;  // connections
};

// Guards the record and the loading of the libraries. The message callbacks take the queue lock inside it.
Lock context_lock;
TavProcessContext process;

CS_INT version_for(Release release) {
  if (release >= Release::v15) return CS_VERSION_150;
  if (release >= Release::v12_5) return CS_VERSION_125;
  return release >= Release::v11 ? CS_VERSION_110 : CS_VERSION_100;
}

void Sys2_DropProcessContext() {
  if (!process.Context) return;
  const bool ended = !process.CtInitDone || client().ct_exit(process.Context, CS_UNUSED) == CS_SUCCEED ||
                     client().ct_exit(process.Context, CS_FORCE_EXIT) == CS_SUCCEED;
  // A drop that fails harms no connection, and is only tried once more.
  if (ended && client().cs_ctx_drop(process.Context) != CS_SUCCEED) client().cs_ctx_drop(process.Context);
  process = {};
}

bool set_callback(CS_INT kind, auto* handler) {
  return client().ct_callback(process.Context, nullptr, CS_SET, kind, reinterpret_cast<void*>(handler)) ==
         CS_SUCCEED;
}

// A context is made whole or not at all: one without its callbacks would lose every message.
bool make_context(CS_INT version) {
  CS_CONTEXT* context = nullptr;
  if (client().cs_ctx_alloc(version, &context) != CS_SUCCEED) return false;
  process = {.Context = context,
             .CtInitDone = client().ct_init(context, version) == CS_SUCCEED,
             .CsVersion = version};

  CS_INT mode = CS_SYNC_IO;
  const bool made = process.CtInitDone && set_callback(CS_SERVERMSG_CB, Tav0_ServerHandler) &&
                    set_callback(CS_CLIENTMSG_CB, Tav0_ClientHandler) &&
                    client().ct_config(context, CS_SET, CS_NETIO, &mode, CS_UNUSED, nullptr) == CS_SUCCEED;
  if (!made) Sys2_DropProcessContext();
  return made;
}

TavConnUserData* Sys2_AllocConnectionUserData(TransactionBlock& block) {
  PoolPtr<TavConnUserData> user_data = pool_new<TavConnUserData>(block.Pool);
  user_data->Context = process.Context;
  user_data->Request = &block;
  if (client().ct_con_alloc(process.Context, &user_data->Connection) != CS_SUCCEED) return nullptr;

  TavConnUserData* address = user_data.get();
  if (client().ct_con_props(address->Connection, CS_SET, CS_USERDATA, &address, sizeof address, nullptr) !=
      CS_SUCCEED) {
    client().ct_con_drop(address->Connection);
    discard_messages(address->Connection);
    return nullptr;
  }
  ++process.RefCount;
  return user_data.release();
}

TavConnUserData* refuse(TransactionBlock& block, const wchar_t* key) {
  fail_with_key(block, key);
  return nullptr;
}

}  // namespace

TavConnUserData* Sys2_AllocContextAndConnection(TransactionBlock& block, Release release) {
  const std::scoped_lock locked{context_lock};
  if (!load_client(release)) return refuse(block, L"IDS_CS_LOAD_ERROR");

  const CS_INT version = version_for(release);
  if (process.RefCount == 0 && version != process.CsVersion) Sys2_DropProcessContext();
  if (!process.Context && !make_context(version)) return refuse(block, L"TAV_NO_CONTEXT");
  if (version > process.CsVersion) return refuse(block, L"IDS_CS_RELEASE_MISMATCH");

  TavConnUserData* user_data = Sys2_AllocConnectionUserData(block);
  return user_data ? user_data : refuse(block, L"TAV_NO_CONTEXT");
}

TavConnUserData* Sys2_GetConnectionUserData(CS_CONNECTION* connection) {
  TavConnUserData* user_data = nullptr;
  CS_INT length = 0;
  const CS_RETCODE code =
      client().ct_con_props(connection, CS_GET, CS_USERDATA, &user_data, sizeof user_data, &length);
  return code == CS_SUCCEED ? user_data : nullptr;
}

void Sys2_FreeConnectionUserData(TavConnUserData* user_data) {
  if (!user_data) return;
  const std::scoped_lock locked{context_lock};
  pool_free(user_data->Request->Pool, user_data);
  --process.RefCount;
}

}  // namespace tav
