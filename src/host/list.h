// Reading the host's lists, and building lists of records for it.
#pragma once

#include <iterator>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "host/designer_records.h"
#include "host/pool.h"
#include "host/schema_records.h"

namespace tav {

// The records of a list, for a range-based for. It moves the list's one cursor, so two walks over the same
// list cannot nest. A null list is empty.
template <class Record>
class Elements {
 public:
  struct Iterator {
    ZnList* list;
    Record* current;

    Record& operator*() const { return *current; }
    void operator++() { current = static_cast<Record*>(ZnShrListNext(list)); }
    bool operator==(std::default_sentinel_t) const { return !current; }
  };

  explicit Elements(ZnList* list) : list_(list) {}

  Record* first() const { return list_ ? static_cast<Record*>(ZnShrListFirst(list_)) : nullptr; }
  int32_t count() const { return list_ ? ZnShrListCount(list_) : 0; }
  Iterator begin() const { return {list_, first()}; }
  std::default_sentinel_t end() const { return {}; }

  // For access by position, and for walks that nest.
  std::vector<Record*> addresses() const {
    std::vector<Record*> all;
    for (Record& record : *this) all.push_back(&record);
    return all;
  }

 private:
  ZnList* list_;
};

// Frees the texts that the driver hangs on a record. A record type without an overload has none.
void free_texts(ZnPool* pool, TavTableRecord& table);
void free_texts(ZnPool* pool, TavColumnRecord& column);
void free_texts(ZnPool* pool, TavObjectDesc& object);
void free_texts(ZnPool* pool, TavIndexRecord& index);
void free_texts(ZnPool* pool, TavWherePredicate& row);
void free_texts(ZnPool*, const auto&) {}

// Appends a zeroed record, for the caller to fill.
template <class Record>
Record& append_record(ZnList* list, ZnPool* pool, uint32_t flags = 0, size_t size = sizeof(Record)) {
  PoolPtr<Record> record = pool_new<Record>(pool, flags, size);
  if (!ZnShrListAppend(list, record.get())) throw std::bad_alloc{};
  return *record.release();
}

// A list of pool records. Unless it is handed over, it goes with its records and their texts.
template <class Record>
class HostList {
 public:
  explicit HostList(ZnPool* pool, uint32_t flags = 0) : HostList(pool, flags, ZnShrListCreate(pool, flags)) {
    if (!list_) throw std::bad_alloc{};
  }
  // For an answer that is no list at all when the host cannot make one.
  static std::optional<HostList> if_created(ZnPool* pool, uint32_t flags = 0) {
    ZnList* list = ZnShrListCreate(pool, flags);
    if (!list) return std::nullopt;
    return HostList{pool, flags, list};
  }
  HostList(HostList&& other) noexcept : pool_(other.pool_), flags_(other.flags_), list_(other.release()) {}
  ~HostList() {
    if (!list_) return;
    for (Record& record : elements()) {
      free_texts(pool_, record);
      ZnShrPoolFree(pool_, &record);
    }
    ZnShrListDestroy(list_);
  }

  Record& append(size_t size = sizeof(Record)) { return append_record<Record>(list_, pool_, flags_, size); }

  Elements<Record> elements() const { return Elements<Record>{list_}; }
  int32_t count() const { return elements().count(); }

  // The host expects null in place of an empty list.
  ZnList* hand_over() { return count() > 0 ? release() : nullptr; }
  ZnList* release() { return std::exchange(list_, nullptr); }

 private:
  HostList(ZnPool* pool, uint32_t flags, ZnList* list) : pool_(pool), flags_(flags), list_(list) {}

  ZnPool* pool_;
  uint32_t flags_;
  ZnList* list_;
};

}  // namespace tav
