// What the driver put into one of the block's text fields, and the name that the text stands for where the
// field cannot say it: the whole of a name that the field takes cut, or a name that the server gave and that
// the host's rule would read otherwise.
//
// A memo holds while the field holds the very text that the driver put there, which is as long as the host
// leaves it: across a disconnect and a connect again, as much as within one connection. Once the host has
// replaced or rewritten the field, the field speaks for itself, and the memo is let go. The host frees its
// blocks unseen, so memos are kept for a bounded number of fields; the one read least lately goes first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/transaction_block.h"

namespace tav {

// Replaces the field's text with a pool copy of text that stands for name, or, without one, for itself.
void put_field_text(TransactionBlock& block, wchar_t*& field, std::wstring_view text,
                    std::optional<std::wstring_view> name = std::nullopt);

// The name that the field's text stands for, while it is the text that put_field_text put there with one.
std::optional<std::wstring> field_memo(const TransactionBlock& block, wchar_t* const& field);

}  // namespace tav
