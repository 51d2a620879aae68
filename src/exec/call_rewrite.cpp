#include "exec/call_rewrite.h"

#include <algorithm>
#include <span>
#include <utility>

#include "host/text.h"
#include "sql/scanning.h"

namespace tav {
namespace {

using Tokens = std::span<const std::wstring_view>;
using Pieces = std::initializer_list<std::wstring_view>;

bool is_quote(wchar_t character) { return character == L'\'' || character == L'"'; }

// The length of the token with which the text begins, or npos for a string that is never closed. Only a
// space, an equals sign or a comma ends a word, and none of them does inside quotes.
size_t Sys2_NextToken(std::wstring_view text) {
  constexpr std::wstring_view separators = L"=, ";
  size_t length = 0;
  while (length < text.size() && separators.find(text[length]) == separators.npos) {
    const size_t step = is_quote(text[length]) ? quoted_length(text.substr(length)) : 1;
    if (step == text.npos && length == 0) return text.npos;
    length += step == text.npos ? 1 : step;
  }
  return std::max<size_t>(length, 1);
}

// False when it stopped at a string that is never closed.
bool split(std::wstring_view text, std::vector<std::wstring_view>& tokens) {
  while (!(text = Sys2_SkipBlanks(text)).empty()) {
    const size_t length = Sys2_NextToken(text);
    if (length == text.npos) return false;
    tokens.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return true;
}

bool is_variable(std::wstring_view token) { return token.starts_with(L'@'); }

bool is_output_keyword(std::wstring_view token) {
  return equals_ignoring_case(token, L"output") || equals_ignoring_case(token, L"out");
}

// Put together with single blanks, the tokens could lose the line break that ends such a comment.
bool has_line_comment(std::wstring_view token) {
  return token.substr(0, token.find_first_of(L"'\"")).find(L"--") != token.npos;
}

std::wstring numbered_variable(size_t number) { return L"@P" + zero_padded(number, 3); }

class Rewrite {
 public:
  // `head` runs from the exec word to the procedure's name.
  Rewrite(Tokens head, const ProcParamLookup& look_up) : procedure_(head.back()), look_up_(look_up) {
    for (const std::wstring_view token : head) append(token);
    if (!is_variable(head[1])) return;
    ++variables_;
    declare(head[1], L"int");
  }

  void keep_arguments(std::wstring_view as_typed) { call_ += as_typed; }

  // False when they cannot be followed.
  bool rewrite_arguments(Tokens arguments) {
    for (rest_ = arguments; !rest_.empty();) {
      ++variables_;
      const std::wstring_view token = append(take());
      if (is_variable(token) && !rewrite_named_argument(token)) return false;
    }
    return true;
  }

  std::optional<Secret> Sys2_BuildProcBatch() const {
    if (declarations_.view().empty()) return std::nullopt;
    Secret batch;
    add(batch, {L"DECLARE ", declarations_.view(), L" "});
    if (!assignments_.view().empty()) add(batch, {L"SELECT ", assignments_.view(), L" "});
    batch += call_.view();
    return batch;
  }

 private:
  // Empty at the end.
  std::wstring_view take() {
    if (rest_.empty()) return {};
    return std::exchange(rest_, rest_.subspan(1)).front();
  }

  std::wstring_view append(std::wstring_view token) {
    if (!token.empty()) add(call_, {token, L" "});
    return token;
  }

  static void add(Secret& text, Pieces pieces) {
    for (const std::wstring_view piece : pieces) text += piece;
  }

  static void add_entry(Secret& list, Pieces entry) {
    if (!list.view().empty()) list += L", ";
    add(list, entry);
  }

  void declare(std::wstring_view variable, std::wstring_view type) {
    add_entry(declarations_, {variable, L" ", type});
  }

  static bool ends_argument(std::wstring_view token) { return token.empty() || token == L","; }

  // What follows the name, up to and with the comma.
  bool rewrite_named_argument(std::wstring_view name) {
    if (const std::wstring_view sign = append(take()); sign != L"=") return ends_argument(sign);

    const std::wstring_view value = take();
    const std::wstring_view next = take();
    if (is_output_keyword(next)) return pass_as_output(name, value) && ends_argument(append(take()));
    if (is_variable(value) || !ends_argument(next)) return false;
    if (!value.empty()) add(call_, {value, next, L" "});
    return true;
  }

  bool pass_as_output(std::wstring_view name, std::wstring_view value) {
    if (!parameters_) parameters_ = look_up_(procedure_);
    const auto parameter = std::ranges::find_if(
        *parameters_, [&](const ProcParam& known) { return equals_ignoring_case(known.name, name); });
    if (parameter == parameters_->end() || parameter->type.empty()) return false;

    const std::wstring variable = is_variable(value) ? std::wstring{value} : numbered_variable(variables_);
    if (!is_variable(value)) add_entry(assignments_, {variable, L" = ", value});
    declare(variable, parameter->type);
    append(variable);
    append(L"output");
    return true;
  }

  std::wstring_view procedure_;
  const ProcParamLookup& look_up_;
  std::optional<std::vector<ProcParam>> parameters_;
  Tokens rest_;
  size_t variables_ = 0;  // a new one is numbered by this, which also counts arguments without a name
  Secret declarations_, assignments_, call_;  // an argument may be a password
};

}  // namespace

RewrittenCall Sys2_RewriteProcCall(std::wstring_view call, const ProcParamLookup& look_up) {
  std::vector<std::wstring_view> all;
  const bool is_well_formed = split(call, all);
  const Tokens tokens = all;
  if (tokens.size() < 2) return {};

  const bool wants_status = is_variable(tokens[1]);
  const bool may_have_outputs = std::ranges::any_of(
      tokens.subspan(2), [](std::wstring_view token) { return starts_ignoring_case(token, L"out"); });
  const Tokens head = tokens.first(std::min<size_t>(wants_status ? 4 : 2, tokens.size()));
  const Tokens arguments = tokens.subspan(head.size());
  if (!is_well_formed || std::ranges::any_of(may_have_outputs ? tokens : head, has_line_comment))
    return {wants_status, std::nullopt};

  Rewrite rewrite{head, look_up};
  if (may_have_outputs) {
    if (!rewrite.rewrite_arguments(arguments)) return {wants_status, std::nullopt};
  } else if (!arguments.empty()) {
    rewrite.keep_arguments({arguments[0].data(), call.data() + call.size()});
  }
  return {wants_status, rewrite.Sys2_BuildProcBatch()};
}

}  // namespace tav
