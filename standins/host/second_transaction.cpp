// The transactions that the host opens at the driver's wish, and connects through the driver itself.
#include <memory>
#include <mutex>

#include "standins/host/internal.h"
#include "standins/host/transaction.h"

namespace standin {
namespace {

using tav::TransactionBlock;

// Keeps the second transactions in a map, from creation until they are destroyed or the audit
// clears them. Creation fills a Transaction with the login data around the loaded driver's entry
// point, connecting adds the database fields and sends the requests, and destroying disconnects
// first. The caller holds just the address of the block, which find_open turns back into its
// Transaction. The lock guards the map, not the transactions in it.
std::mutex open_lock;
// The key is the address of a block inside the Transaction that the entry owns. Holding that by
// unique_ptr keeps the address fixed while the map changes.
std::map<TransactionBlock*, std::unique_ptr<Transaction>> open_transactions;

DriverEntry loaded_driver() {
  // This finds the driver only if the process has already loaded it, and takes no reference to it.
  const HMODULE driver = GetModuleHandleW(L"zntav.dll");
  if (!driver) return nullptr;
  return reinterpret_cast<DriverEntry>(reinterpret_cast<void*>(GetProcAddress(driver, "ZN_DB_Rout")));
}

// The pointer is used after the lock is gone, so nobody may destroy the same block meanwhile.
Transaction* find_open(TransactionBlock* block, const std::string& operation) {
  std::lock_guard lock(open_lock);
  const auto found = open_transactions.find(block);
  if (found != open_transactions.end()) return found->second.get();
  record_fault(operation + ": the block is no open second transaction");
  return nullptr;
}

void set_given(Transaction& transaction, Transaction::TextField field, const wchar_t* text) {
  // Null leaves the field as it was.
  if (text) transaction.set(field, text);
}

}  // namespace

void audit_second_transactions() {
  std::lock_guard lock(open_lock);
  // One fault stands for however many are left.
  if (!open_transactions.empty()) record_fault("a second transaction was left open");
  open_transactions.clear();
}

}  // namespace standin

using namespace standin;

void WINAPI tav::ZnShrTransactionCreate(ZnPool*, const wchar_t* dbms, const wchar_t* server,
                                        const wchar_t* login, const wchar_t* password, const wchar_t* dbparm,
                                        uint32_t product_flags, TransactionBlock** block) {
  *block = nullptr;
  const DriverEntry driver = loaded_driver();
  if (!driver) return;

  auto transaction = std::make_unique<Transaction>(driver);
  transaction->set_dbms(dbms);
  set_given(*transaction, &TransactionBlock::ServerName, server);
  set_given(*transaction, &TransactionBlock::LoginId, login);
  set_given(*transaction, &TransactionBlock::LoginPassword, password);
  set_given(*transaction, &TransactionBlock::DBParmText, dbparm);
  transaction->block.ProductFlags = product_flags;

  auto& settings = host().second_transactions;
  // When the hook refuses, the new transaction is dropped, the caller keeps the null set above,
  // and `created` does not count it.
  if (settings.on_create && !settings.on_create(transaction->block)) return;

  std::lock_guard lock(open_lock);
  ++settings.created;
  *block = &transaction->block;
  // The address was stored first because `transaction` is empty after the move.
  open_transactions[*block] = std::move(transaction);
}

void WINAPI tav::ZnShrTransactionConnect(TransactionBlock* block, const wchar_t* database,
                                         const wchar_t* user, const wchar_t* database_password,
                                         const wchar_t* lock) {
  Transaction* transaction = find_open(block, __func__);
  if (!transaction) return;
  set_given(*transaction, &TransactionBlock::DatabaseName, database);
  set_given(*transaction, &TransactionBlock::UserName, user);
  set_given(*transaction, &TransactionBlock::DatabasePassword, database_password);
  set_given(*transaction, &TransactionBlock::LockText, lock);
  // The database is selected only once the connection stands. After a failed connect the
  // transaction stays in the map and still has to be destroyed.
  if (transaction->request(DBI_CONNECT) == rc::ok) transaction->request(DBI_USE_DATABASE);
}

void WINAPI tav::ZnShrTransactionDestroy(TransactionBlock* block) {
  Transaction* transaction = find_open(block, __func__);
  if (!transaction) return;
  // Sent before the lock is taken: the mutex is not recursive, so a driver that called back into
  // these functions during the request would block itself.
  if (block->Connect) transaction->request(DBI_DISCONNECT);
  std::lock_guard lock(open_lock);
  // This destroys the block too, so the caller's pointer is dead from here on.
  open_transactions.erase(block);
}
