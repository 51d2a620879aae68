#include "connect/record.h"

#include <utility>

#include "connect/dbparm.h"
#include "host/pool.h"

namespace tav {
namespace {

// A record is linked only when it is complete, so that no later connect finds half of its settings.
ConnectInfo& link(TransactionBlock& block, ConnectInfo&& info) {
  block.Connect = new (pool_alloc(block.Pool, sizeof info)) ConnectInfo(std::move(info));
  return *block.Connect;
}

}  // namespace

ConnectInfo& Sys2_NewConnectInfo(TransactionBlock& block) {
  ConnectInfo info;
  info.ShowTempTables = block.RequestCode == DBI_PAINTER_CONNECT;
  read_dbparm(block, info);
  return link(block, std::move(info));
}

void new_sharing_record(TransactionBlock& block, const ConnectInfo& owner) {
  ConnectInfo info;
  static_cast<SharedFields&>(info) = owner;
  info.SharedConnection = true;
  // What is not taken over is off, whatever DBParm's default is.
  info.KeepAlive = info.PWEncrypt = info.SystemProcs = false;
  link(block, std::move(info));
}

void Sys2_FreeConnectInfo(TransactionBlock& block) {
  ConnectInfo* info = std::exchange(block.Connect, nullptr);
  if (!info) return;
  std::destroy_at(info);
  pool_free(block.Pool, info);
}

}  // namespace tav
