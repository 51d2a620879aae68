/*
 * Keeps one transaction block alive for a test and passes it to the driver's entry function. The
 * constructor makes the pool that later calls allocate from, and the destructor gives it up.
 */
#include "standins/host/transaction.h"

#include <cstring>
#include <iterator>
#include <new>

#include "standins/host/control.h"

namespace standin {

Transaction::Transaction(DriverEntry entry) : entry_(entry) { block.Pool = create_pool(); }

Transaction::~Transaction() { destroy_pool(block.Pool); }

int32_t Transaction::request(tav::Request code) {
  block.RequestCode = code;
  entry_(&block);
  return block.ReturnCode;
}

void Transaction::set(TextField field, std::wstring_view text) {
  // Copied before the old text is freed, because the new text may be a view of it.
  wchar_t* fresh = copy(text);
  clear(field);
  block.*field = fresh;
}

void Transaction::clear(TextField field) {
  if (pool_owns(block.Pool, block.*field)) tav::ZnShrPoolFree(block.Pool, block.*field);
  block.*field = nullptr;
}

void Transaction::set_dbms(std::wstring_view name) {
  // The copied count is also the terminator's index; a longer name is cut to leave room for it.
  block.DbmsName[name.copy(block.DbmsName, std::size(block.DbmsName) - 1)] = L'\0';
}

wchar_t* Transaction::copy(std::wstring_view text) {
  auto* result = static_cast<wchar_t*>(zeroed((text.size() + 1) * sizeof(wchar_t)));
  text.copy(result, text.size());
  return result;
}

void* Transaction::zeroed(size_t size) {
  void* result = tav::ZnShrPoolAlloc(block.Pool, size, 0);
  if (!result) throw std::bad_alloc();
  own_blocks_.insert(result);
  return std::memset(result, 0, size);
}

tav::ZnList* Transaction::list(std::initializer_list<void*> elements) {
  tav::ZnList* result = tav::ZnShrListCreate(block.Pool, 0);
  own_blocks_.insert(result);
  for (void* element : elements) tav::ZnShrListAppend(result, element);
  return result;
}

}  // namespace standin
