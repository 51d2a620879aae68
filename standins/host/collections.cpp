// Lists and keyed tables. They live in their pool, so that a forgotten one shows in its usage.
#include <algorithm>
#include <new>

#include "standins/host/internal.h"

struct tav::ZnList {
  ZnPool* pool;
  void** slots = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  size_t cursor = 0;

  std::span<void*> items() const { return {slots, count}; }
  void* current() const { return cursor < count ? slots[cursor] : nullptr; }

  bool insert(size_t position, void* element) {
    if (count == capacity) {
      const size_t larger = std::max<size_t>(8, 2 * capacity);
      auto* moved = static_cast<void**>(ZnShrPoolAlloc(pool, larger * sizeof(void*), 0));
      if (!moved) return false;
      std::ranges::copy(items(), moved);
      ZnShrPoolFree(pool, slots);
      slots = moved;
      capacity = larger;
    }
    std::copy_backward(slots + position, slots + count, slots + count + 1);
    slots[position] = element;
    ++count;
    return true;
  }
};

// Sorted by key. Elements with the same key stay in the order in which they came.
struct tav::ZnKeyedTable {
  ZnList sorted;
  ZnKeyOfElement key;
  bool unique;

  // The positions from the first element with the key to just past the last.
  std::pair<size_t, size_t> range_of(std::wstring_view sought) const {
    const auto items = sorted.items();
    const auto range =
        std::ranges::equal_range(items, sought, {}, [&](void* item) { return std::wstring_view(key(item)); });
    return {range.begin() - items.begin(), range.end() - items.begin()};
  }

  void* find_from(size_t position, std::wstring_view sought) {
    const auto [first, last] = range_of(sought);
    sorted.cursor = std::max(position, first);
    return sorted.cursor < last ? sorted.current() : nullptr;
  }
};

namespace standin {

std::vector<void*> elements(tav::ZnList* list) {
  if (!check_live(list, __func__)) return {};
  return {list->items().begin(), list->items().end()};
}

std::vector<void*> elements(tav::ZnKeyedTable* table) {
  if (!check_live(table, __func__)) return {};
  return {table->sorted.items().begin(), table->sorted.items().end()};
}

void destroy_keyed_table(tav::ZnKeyedTable* table) {
  if (!check_live(table, __func__)) return;
  tav::ZnShrPoolFree(table->sorted.pool, table->sorted.slots);
  tav::ZnShrPoolFree(table->sorted.pool, table);
}

}  // namespace standin

using namespace standin;

tav::ZnList* WINAPI tav::ZnShrListCreate(ZnPool* pool, uint32_t flags) {
  void* place = ZnShrPoolAlloc(pool, sizeof(ZnList), flags);
  return place ? new (place) ZnList{pool} : nullptr;
}

BOOL WINAPI tav::ZnShrListAppend(ZnList* list, void* element) {
  return check_live(list, __func__) && list->insert(list->count, element);
}

void* WINAPI tav::ZnShrListFirst(ZnList* list) {
  if (!check_live(list, __func__)) return nullptr;
  list->cursor = 0;
  return list->current();
}

void* WINAPI tav::ZnShrListNext(ZnList* list) {
  if (!check_live(list, __func__)) return nullptr;
  if (list->cursor < list->count) ++list->cursor;
  return list->current();
}

int32_t WINAPI tav::ZnShrListCount(ZnList* list) {
  return check_live(list, __func__) ? static_cast<int32_t>(list->count) : 0;
}

void WINAPI tav::ZnShrListDestroy(ZnList* list) {
  if (!check_live(list, __func__)) return;
  ZnShrPoolFree(list->pool, list->slots);
  ZnShrPoolFree(list->pool, list);
}

tav::ZnKeyedTable* WINAPI tav::ZnShrTableCreate(int32_t kind, ZnKeyOfElement key, BOOL unique, int32_t,
                                                ZnPool* pool, uint32_t flags) {
  constexpr int32_t keyed_by_text = 0x103;
  if (kind != keyed_by_text) record_fault("ZnShrTableCreate: unknown kind " + std::to_string(kind));
  void* place = ZnShrPoolAlloc(pool, sizeof(ZnKeyedTable), flags);
  return place ? new (place) ZnKeyedTable{{pool}, key, unique != FALSE} : nullptr;
}

BOOL WINAPI tav::ZnShrTableInsert(ZnKeyedTable* table, void* element) {
  if (!check_live(table, __func__)) return FALSE;
  const auto [first, last] = table->range_of(table->key(element));
  return !(table->unique && first != last) && table->sorted.insert(last, element);
}

void* WINAPI tav::ZnShrTableFind(ZnKeyedTable* table, const wchar_t* key) {
  return check_live(table, __func__) ? table->find_from(0, key) : nullptr;
}

void* WINAPI tav::ZnShrTableFindNext(ZnKeyedTable* table, const wchar_t* key) {
  return check_live(table, __func__) ? table->find_from(table->sorted.cursor + 1, key) : nullptr;
}
