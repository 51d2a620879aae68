#include "command/field_memos.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "host/lock.h"
#include "host/pool.h"

namespace tav {
namespace {

constexpr size_t most_memos = 1024;

struct FieldMemo {
  wchar_t* const* field = nullptr;  // the block's field, by its address
  ZnPool* pool = nullptr;           // that the text is the block of
  const wchar_t* put = nullptr;     // as the driver left the field
  std::wstring text;                // that the field held then
  std::wstring name;                // that the text stands for

  bool is_of(const TransactionBlock& block, wchar_t* const& field_now) const {
    return field == &field_now && pool == block.Pool;
  }
  bool is_still_in(const wchar_t* field_now) const {
    return field_now && field_now == put && text == field_now;
  }
};

// Blocks of several host threads may put and read memos at once.
class FieldMemos {
 public:
  void put(FieldMemo memo) {
    const std::scoped_lock locked{lock_};
    erase(*memo.field);
    if (memos_.size() == most_memos) memos_.pop_front();
    memos_.push_back(std::move(memo));
  }

  void forget(wchar_t* const& field) {
    const std::scoped_lock locked{lock_};
    erase(field);
  }

  std::optional<std::wstring> name_in(const TransactionBlock& block, wchar_t* const& field) {
    const std::scoped_lock locked{lock_};
    const auto memo =
        std::ranges::find_if(memos_, [&](const FieldMemo& kept) { return kept.is_of(block, field); });
    if (memo == memos_.end()) return std::nullopt;
    if (!memo->is_still_in(field)) {
      memos_.erase(memo);
      return std::nullopt;
    }
    // A field that is still read stays, so that the memos of blocks that are gone go first.
    FieldMemo used = std::move(*memo);
    memos_.erase(memo);
    memos_.push_back(std::move(used));
    return memos_.back().name;
  }

 private:
  void erase(wchar_t* const& field) {
    std::erase_if(memos_, [&](const FieldMemo& memo) { return memo.field == &field; });
  }

  Lock lock_;
  std::deque<FieldMemo> memos_;
};

FieldMemos& memos() {
  static FieldMemos kept;
  return kept;
}

}  // namespace

void put_field_text(TransactionBlock& block, wchar_t*& field, std::wstring_view text,
                    std::optional<std::wstring_view> name) {
  replace_pool_text(block.Pool, field, text);
  if (!name) return memos().forget(field);
  memos().put({&field, block.Pool, field, std::wstring{text}, std::wstring{*name}});
}

std::optional<std::wstring> field_memo(const TransactionBlock& block, wchar_t* const& field) {
  return memos().name_in(block, field);
}

}  // namespace tav
