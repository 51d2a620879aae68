#include "host/outcome.h"

#include "host/text.h"

namespace tav {

void fail(TransactionBlock& block, std::wstring_view text, int32_t code) {
  copy_text(block.MessageText, text);
  block.ReturnCode = code;
}

void fail_for_lack_of(TransactionBlock& block, std::wstring_view what) {
  fail(block, format_text(L"The request needs %s.", {what}));
}

SavedOutcome::SavedOutcome(const TransactionBlock& block) : code_(block.ReturnCode) {
  copy_text(text_, field_text(block.MessageText));
}

void SavedOutcome::restore(TransactionBlock& block) const {
  block.ReturnCode = code_;
  copy_text(block.MessageText, text_);
}

}  // namespace tav
