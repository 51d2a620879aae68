// Pools and the global allocator, made to show misuse: every block lies between guard bytes, starts out
// dirty, and is poisoned and held back for a while when it is freed.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "standins/host/internal.h"

// Serves each pool, and the global allocator as one more pool, from a single process-wide Heap. An
// allocation is entered both in the heap's map of live blocks and in its pool's own set. Freeing
// looks the address up, takes it out of both, checks its guards and moves the block into a
// quarantine, from which the oldest blocks go back to malloc. Misuse is recorded as a fault
// instead of stopping the program. Damage to a block's surroundings shows when the block is freed,
// when it leaves the quarantine, or when audit_memory runs.
struct tav::ZnPool {
  standin::MemoryUsage usage;
  std::unordered_set<const void*> blocks;
  std::optional<size_t> allocations_until_failure;
};

namespace standin {
namespace {

using tav::ZnPool;

// The caller's address is malloc's plus 16, which keeps the alignment that malloc gave. A stray
// write that lands further than 16 bytes from the block is not noticed.
constexpr size_t guard_size = 16;
// Larger requests get null before the guards are added to the size, so that sum cannot overflow.
constexpr size_t largest_block = size_t{1} << 30;
constexpr size_t quarantine_blocks = 1024;
constexpr size_t quarantine_bytes = size_t{4} << 20;

constexpr int guard_byte = 0xfd;
constexpr int fresh_byte = 0xcd;
constexpr int freed_byte = 0xdd;

// Comparing the range with itself shifted by one byte proves that each byte equals the next, so
// checking the first against the value settles them all. An empty range passes before bytes[0] is
// read.
bool filled_with(const std::byte* bytes, size_t size, int value) {
  return size == 0 ||
         (bytes[0] == static_cast<std::byte>(value) && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

struct Block {
  std::byte* data;
  size_t size;
  ZnPool* pool;

  std::string description() const { return "a block of " + std::to_string(size) + " bytes"; }

  void set_guards() const {
    std::memset(data - guard_size, guard_byte, guard_size);
    std::memset(data + size, guard_byte, guard_size);
  }

  // Both checks repair what they find, so that each fault is recorded once.
  void check_guards() const {
    // A damaged front guard is reported alone, even if the back one is damaged too, and set_guards
    // then restores both.
    const bool front = filled_with(data - guard_size, guard_size, guard_byte);
    if (front && filled_with(data + size, guard_size, guard_byte)) return;
    record_fault((front ? "overrun past the end of " : "write before the start of ") + description());
    set_guards();
  }

  void check_poison() const {
    if (filled_with(data, size, freed_byte)) return;
    record_fault("write to " + description() + " after it was freed");
    std::memset(data, freed_byte, size);
  }
};

class Heap {
 public:
  // The global pool is a member, not made by create_pool, so it has to be registered here for
  // check_pool to accept it.
  Heap() { pools_.insert(&global); }

  ZnPool global;

  ZnPool* create_pool() {
    std::lock_guard lock(mutex_);
    return *pools_.insert(new ZnPool).first;
  }

  void destroy_pool(ZnPool* pool) {
    std::lock_guard lock(mutex_);
    if (!check_pool(pool)) return;
    // extract takes the entry out of live_, and its node handle lasts to the end of the statement,
    // so retire can take the block by reference. Blocks still live at this point are no fault, and
    // on_free is not called for them.
    for (const void* data : pool->blocks) retire(live_.extract(data).mapped());
    pools_.erase(pool);
    delete pool;
  }

  void* allocate(ZnPool* pool, size_t size) {
    std::lock_guard lock(mutex_);
    if (!check_pool(pool) || size > largest_block) return nullptr;
    // A planned failure strikes once: with 2 set, two allocations succeed while the count goes 2,
    // 1, 0, the third returns null, and the reset lets later ones through. Requests turned down
    // above do not use up the count.
    if (auto& countdown = pool->allocations_until_failure; countdown && (*countdown)-- == 0) {
      countdown.reset();
      return nullptr;
    }
    auto* raw = static_cast<std::byte*>(std::malloc(size + 2 * guard_size));
    if (!raw) return nullptr;

    const Block block{raw + guard_size, size, pool};
    block.set_guards();
    if (host().poisons_memory) std::memset(block.data, fresh_byte, size);
    live_.emplace(block.data, block);
    pool->blocks.insert(block.data);
    pool->usage.blocks += 1;
    pool->usage.bytes += size;
    // Unlike blocks and bytes, this count is not lowered by a release.
    pool->usage.allocations += 1;
    return block.data;
  }

  // Nothing, with a fault recorded, when the address is no live block of the pool.
  std::optional<Block> find(ZnPool* pool, const void* data) {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(data);
    if (found != live_.end() && found->second.pool == pool) return found->second;

    // Quarantined memory is not yet back with malloc, so no address is live and quarantined at
    // once. A second free that comes after the block has left the quarantine gets the last message
    // instead.
    const auto freed = std::ranges::find(quarantine_, data, &Block::data);
    if (found != live_.end()) {
      record_fault(found->second.description() + " was given back to a pool that it does not come from");
    } else if (freed != quarantine_.end()) {
      record_fault("double free of " + freed->description());
    } else {
      record_fault("free of an address that is no live block");
    }
    return std::nullopt;
  }

  void release(ZnPool* pool, void* data) {
    std::lock_guard lock(mutex_);
    const auto block = find(pool, data);
    if (!block) return;
    // The hook runs while the block is still registered and its contents are intact, before retire
    // overwrites them. `block` is a copy, so it outlasts the erase below.
    if (host().on_free) host().on_free({block->data, block->size});
    live_.erase(data);
    pool->blocks.erase(data);
    pool->usage.blocks -= 1;
    pool->usage.bytes -= block->size;
    retire(*block);
  }

  ZnPool* owner(const void* data) {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(data);
    return found == live_.end() ? nullptr : found->second.pool;
  }

  MemoryUsage usage(ZnPool* pool) {
    std::lock_guard lock(mutex_);
    return check_pool(pool) ? pool->usage : MemoryUsage{};
  }

  std::vector<std::span<const std::byte>> live_blocks(ZnPool* pool) {
    std::lock_guard lock(mutex_);
    std::vector<std::span<const std::byte>> blocks;
    // The spans point into the blocks themselves and end with them. Their order is that of a hash
    // set.
    for (const void* data : pool->blocks) blocks.emplace_back(live_.at(data).data, live_.at(data).size);
    return blocks;
  }

  void plan_failure(ZnPool* pool, std::optional<size_t> after) {
    std::lock_guard lock(mutex_);
    if (check_pool(pool)) pool->allocations_until_failure = after;
  }

  void audit() {
    std::lock_guard lock(mutex_);
    for (const auto& [data, block] : live_) block.check_guards();
    for (const Block& block : quarantine_) block.check_poison();
  }

 private:
  // Compares the address without reading through it, so a pointer to a destroyed pool can be
  // tested.
  bool check_pool(ZnPool* pool) {
    if (pools_.contains(pool)) return true;
    record_fault("use of a pool that does not exist");
    return false;
  }

  // The caller must have taken the block out of live_ first, or audit would go on to check guards
  // in freed memory.
  void retire(const Block& block) {
    block.check_guards();
    if (!host().poisons_memory) return std::free(block.data - guard_size);
    std::memset(block.data, freed_byte, block.size);
    quarantine_.push_back(block);
    quarantined_bytes_ += block.size;
    // Either limit evicts from the oldest end. A block above 4 MiB pushes out everything before it
    // and then itself, so the loop ends with an empty queue.
    while (quarantine_.size() > quarantine_blocks || quarantined_bytes_ > quarantine_bytes) {
      const Block oldest = quarantine_.front();
      quarantine_.pop_front();
      quarantined_bytes_ -= oldest.size;
      oldest.check_poison();
      std::free(oldest.data - guard_size);
    }
  }

  // Recursive, because release calls find, which locks again on the same thread.
  std::recursive_mutex mutex_;
  std::unordered_set<ZnPool*> pools_;
  std::unordered_map<const void*, Block> live_;
  std::deque<Block> quarantine_;
  size_t quarantined_bytes_ = 0;
};

Heap& heap() {
  // Never destroyed: the driver's static objects are freed as the process ends.
  static Heap& instance = *new Heap;
  return instance;
}

}  // namespace

ZnPool* create_pool() { return heap().create_pool(); }
void destroy_pool(ZnPool* pool) { heap().destroy_pool(pool); }
ZnPool* global_allocator() { return &heap().global; }
MemoryUsage usage(ZnPool* pool) { return heap().usage(pool); }
std::vector<std::span<const std::byte>> live_blocks(ZnPool* pool) { return heap().live_blocks(pool); }
// owner returns null for an unknown address, so without the first test a null pool would seem to
// own it.
bool pool_owns(ZnPool* pool, const void* block) { return pool && heap().owner(block) == pool; }
void fail_allocation(ZnPool* pool, size_t after) { heap().plan_failure(pool, after); }
void call_off_allocation_failure(ZnPool* pool) { heap().plan_failure(pool, std::nullopt); }
void audit_memory() { heap().audit(); }

bool check_live(const void* object, const char* operation) {
  // With checks_objects off, a null object is the one thing caught here.
  if (object && (!host().checks_objects || heap().owner(object))) return true;
  record_fault(std::string(operation) + ": the object is null, or was destroyed");
  return false;
}

wchar_t* pool_copy(ZnPool* pool, std::wstring_view text) {
  auto* copy = static_cast<wchar_t*>(heap().allocate(pool, (text.size() + 1) * sizeof(wchar_t)));
  // copy returns the number of characters written, which is the terminator's place: for "abc",
  // four characters are allocated and index 3 gets the zero.
  if (copy) copy[text.copy(copy, text.size())] = L'\0';
  return copy;
}

}  // namespace standin

using namespace standin;

void* WINAPI tav::ZnShrPoolAlloc(ZnPool* pool, uint32_t size, uint32_t) {
  return heap().allocate(pool, size);
}

void WINAPI tav::ZnShrPoolFree(ZnPool* pool, void* block) {
  // Null is dropped here, before find could record it as a fault, so callers may free optional
  // fields untested.
  if (block) heap().release(pool, block);
}

void* WINAPI tav::ZnShrMemAlloc(uint32_t size) { return ZnShrPoolAlloc(global_allocator(), size, 0); }
void WINAPI tav::ZnShrMemFree(void* block) { ZnShrPoolFree(global_allocator(), block); }
