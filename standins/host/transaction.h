// A transaction object as the host keeps it: a block, its pool, and the driver that it is given to.
#pragma once

#include <initializer_list>
#include <string_view>
#include <unordered_set>

#include "host/znshr.h"

namespace standin {

using DriverEntry = int32_t(WINAPI*)(tav::TransactionBlock* block);  // ZN_DB_Rout

// It does not disconnect by itself. Whatever is left in the pool goes with it.
class Transaction {
 public:
  explicit Transaction(DriverEntry entry);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  tav::TransactionBlock block{};

  // Gives the return code.
  int32_t request(tav::Request code);

  // Points one of the block's texts to a pool copy, and frees the pool text that was there.
  using TextField = wchar_t* tav::TransactionBlock::*;
  void set(TextField field, std::wstring_view text);
  void clear(TextField field);
  void set_dbms(std::wstring_view name);

  // Each of these lies in the pool.
  wchar_t* copy(std::wstring_view text);
  void* zeroed(size_t size);
  tav::ZnList* list(std::initializer_list<void*> elements = {});
  template <class Record>
  Record* make() {
    return static_cast<Record*>(zeroed(sizeof(Record)));
  }

 protected:
  std::unordered_set<const void*> own_blocks_;  // all that the functions above have made

 private:
  DriverEntry entry_;
};

}  // namespace standin
