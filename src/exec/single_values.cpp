#include "exec/single_values.h"

#include <utility>

#include "command/non_select.h"
#include "command/query.h"
#include "exec/describe.h"
#include "exec/host_variable.h"
#include "host/outcome.h"
#include "host/pool.h"

namespace tav {
namespace {

class TextQuery {
 public:
  explicit TextQuery(TransactionBlock& block) : block_(block) {}

  std::wstring run(std::wstring_view sql) {
    Command command{block_};
    if (!command.send_language(sql)) return {};
    command.walk([&](CS_INT type) {
      switch (type) {
        case CS_ROW_RESULT: return read_rows(command);
        case CS_STATUS_RESULT: return skip_status(block_, command);
        case CS_CMD_DONE:
        case CS_CMD_SUCCEED: return Take::next;
        default: return Take::fail_command;
      }
    });
    if (!has_rows_ || has_failed_row_) Sys2_ReportError(block_);
    return text_;
  }

 private:
  static constexpr size_t value_size = 32588;                               // bytes
  static constexpr size_t value_length = value_size / sizeof(wchar_t) - 1;  // characters, in either form

  Take read_rows(Command& command) {
    const std::optional<CS_DATAFMT> column = format_of_column(command, 0);
    if (!column) return Take::fail_command;
    is_wide_ |= column->datatype == CS_UNICHAR_TYPE || column->datatype == CS_UNITEXT_TYPE;

    const CS_DATAFMT format =
        data_format(is_wide_ ? CS_UNICHAR_TYPE : CS_CHAR_TYPE, value_size, CS_FMT_NULLTERM);
    if (!command.call(client().ct_bind, 1, &format, value_.data(), nullptr, nullptr))
      return Take::fail_command;
    // A value that the client library cut is taken as it came, and its notice would fail the next request.
    return command.fetch_rows([&](bool whole) {
      has_rows_ = true;
      if (!whole) has_failed_row_ |= !drop_message_if(block_, is_cut_notice);
      append_value();
      return true;
    });
  }

  void append_value() {
    if (is_wide_) {
      ZnShrTrimBlanks(value_.data(), Trim::both_ends);
      text_ += whole_characters(value_.data());
    } else {
      const TavStringConverter converter = converter_of(block_);
      const std::wstring wide =
          converter.ToWide(converter.whole_characters(reinterpret_cast<const char*>(value_.data())));
      text_ += cut(wide, value_length);
    }
    value_[0] = L'\0';
  }

  TransactionBlock& block_;
  std::vector<wchar_t> value_ = std::vector<wchar_t>(value_size / sizeof(wchar_t));
  std::wstring text_;
  bool is_wide_ = false;  // from the first wide column on
  bool has_rows_ = false;
  bool has_failed_row_ = false;
};

void select_identity(TransactionBlock& block, Column& column, const std::function<void()>& on_row) {
  Query::language(block, L"select @@identity ").failed_rows(FailedRows::fail).for_each_row({column}, on_row);
}

}  // namespace

void Sys2_ExecTextQuery(TransactionBlock& block) {
  if (!is_connected(block) || !require(block, block.Arg2.text(), L"a query")) return;
  const std::wstring text = TextQuery{block}.run(block.Arg2.text());
  if (!text.empty()) block.Result = pool_text(block.Pool, text);
}

void Sys2_GetIdentityValue(TransactionBlock& block) {
  block.Result = 1;
  if (!is_connected(block) || !require(block, block.Arg2.as<void>(), L"a buffer")) return;

  if (ZnHostType{block.Arg6} != ZnHostType::Decimal) {
    IntColumn number{1};
    select_identity(block, number, [&] { *block.Arg2.as<int32_t>() = number.value(); });
  } else if (require(block, std::cmp_greater_equal(block.Arg5.number(), sizeof(ZnDecimal)),
                     L"room for a decimal")) {
    TextColumn<number_text_size> digits{1};
    select_identity(block, digits, [&] {
      if (ZnDecimal value{}; parse_decimal(block, digits.narrow(), value))
        *block.Arg2.as<ZnDecimal>() = value;
    });
  }
}

void Sys2_BinaryLiteral(TransactionBlock& block) {
  if (block.Arg1 != 0 || !block.SqlText || !block.Arg2) return fail(block);
  const std::wstring_view text = *block.SqlText ? block.SqlText : L"0x00";
  copy_text({block.Arg2.as<wchar_t>(), text.size() + 1}, text);
  block.Result = block.Arg2;
}

}  // namespace tav
