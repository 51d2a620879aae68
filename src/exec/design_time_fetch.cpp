#include "exec/design_time_fetch.h"

#include <algorithm>
#include <utility>

#include "client/texts.h"
#include "command/non_select.h"
#include "exec/datatypes.h"
#include "exec/describe.h"
#include "exec/fetch.h"
#include "exec/language_command.h"
#include "host/list.h"

namespace tav {
namespace {

using ColumnList = HostList<TavColumnRecord>;

constexpr int32_t described_mark = 4;
constexpr int32_t server_column_mark = 6;

Nulls nulls_of(const CS_DATAFMT& format) {
  return format.status & CS_CANBENULL ? Nulls::allowed : Nulls::forbidden;
}

TavColumnRecord& append_record(TransactionBlock& block, ColumnList& list, std::wstring_view name) {
  TavColumnRecord& record = list.append();
  record.Name = pool_text(block.Pool, name);
  record.Position = list.count();
  record.DescribedMark = described_mark;
  return record;
}

void append_return_value(TransactionBlock& block, ColumnList& list) {
  TavColumnRecord& record = append_record(block, list, L"@ReturnValue");
  record.NullFlag = Nulls::allowed;
  record.QualifiedName = 1;
  record.HostType = ZnHostType::Int;
  record.TypeId = TypeId::Int;
  record.Precision = 10;
  record.Length = sizeof(int32_t);
}

Take append_columns(TransactionBlock& block, Command& command, ColumnList& list) {
  const std::optional<size_t> count = count_columns(command);
  if (!count) return Take::fail_command;

  for (size_t index = 0; index < *count; ++index) {
    const std::optional<CS_DATAFMT> format = format_of_column(command, index);
    if (!format) return Take::fail_command;
    const std::wstring name = converter_of(block).ToWide({format->name, strnlen(format->name, CS_MAX_NAME)});
    TavColumnRecord& record = append_record(block, list, cut(name, max_name_length));
    record.QualifiedName = name.find(L'.') != name.npos;
    record.ServerColumnMark = server_column_mark;
    record.NullFlag = nulls_of(*format);
    describe_type(*block.Connect, *format, record);
  }
  return *count > 0 ? Take::hold : Take::discard;
}

// Describes the first result that has columns, from the current one on. False when the command was lost.
bool describe_result(TransactionBlock& block, ColumnList& list) {
  ConnectInfo& info = *block.Connect;
  Command command = Command::pending(block);
  const auto rule = [&](CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT:
      case CS_CURSOR_RESULT:
      case CS_PARAM_RESULT:
      case CS_COMPUTE_RESULT: return append_columns(block, command, list);
      case CS_STATUS_RESULT: return Sys2_GetStatus(block, command, info.ReturnStatus);
      case CS_CMD_DONE:
      case CS_CMD_SUCCEED: return Take::next;
      default: return Take::fail_command;
    }
  };
  const Walk walk = is_at_rows(info) ? command.resume(rule) : command.walk(rule);
  command.leave_pending();
  if (walk == Walk::held) info.ResultType = CS_ROW_RESULT;
  return walk != Walk::aborted;
}

// A record's length counts wide characters, except that of a blob.
HostVariable variable_of(const TavColumnRecord& record) {
  const size_t unit = record.HostType == ZnHostType::LongBinary ? 1 : sizeof(wchar_t);
  const size_t size = static_cast<size_t>(std::max(record.Length, 0)) * unit;
  return {.path = FetchPath::design_time,
          .type = record.HostType,
          .server_type = record.TypeId,
          .data = record.HostData,
          .size = std::min<size_t>(size, INT32_MAX),
          .length = record.Length,
          .indicator = record.HostIndicator,
          .precision = record.Precision,
          .scale = record.Scale};
}

void learn_decimal_type(const ConnectInfo& info, const CS_DATAFMT& format, TavColumnRecord& record) {
  const DecimalSource source = decimal_source(format);
  record.TypeId = format.datatype == CS_FLOAT_TYPE && info.DecimalPoint == ',' ? TypeId::Float : source.id;
  if (source.id == TypeId::Decimal) return;
  record.Precision = source.precision;
  record.Scale = source.scale;
}

void learn_string_type(const CS_DATAFMT& format, TavColumnRecord& record) {
  const UserType user_type{format.usertype};
  if (format.datatype == CS_TEXT_TYPE) {
    record.TypeId = TypeId::Text;
  } else if (user_type == UserType::Binary || user_type == UserType::VarBinary) {
    record.TypeId = user_type == UserType::Binary ? TypeId::Binary : TypeId::VarBinary;
    record.Precision = format.maxlength;
    record.NullFlag = nulls_of(format);
  } else if (record.TypeId == TypeId::None) {
    if (format.datatype == CS_UNICHAR_TYPE) record.TypeId = TypeId::UniChar;
    if (format.datatype == CS_UNITEXT_TYPE) record.TypeId = TypeId::UniText;
  }
}

// The host may bind records of its own making, which do not say what the column is on the server. Where the
// server cannot say either, a decimal arrives as text and a string as the record has it.
void learn_type(TransactionBlock& block, const Command& command, size_t index, TavColumnRecord& record) {
  const TypeId id = record.TypeId;
  const bool is_decimal = is_decimal_type(record.HostType);
  if (is_decimal && id != TypeId::None) {
    if (id != TypeId::Money && id != TypeId::SmallMoney && id != TypeId::Float)
      record.TypeId = TypeId::Decimal;
    return;
  }
  const bool is_vague = id == TypeId::None || id == TypeId::Binary || id == TypeId::VarBinary;
  if (!is_vague || !(is_decimal || is_string_type(record.HostType))) return;

  const std::optional<CS_DATAFMT> format = format_if_described(block, command, index);
  if (!format) {
    if (is_decimal) record.TypeId = TypeId::Decimal;
    return;
  }
  is_decimal ? learn_decimal_type(*block.Connect, *format, record) : learn_string_type(*format, record);
}

// Calls `visit` with the index and the record of each of the server's columns, until it answers false.
bool for_each_column(TransactionBlock& block, auto&& visit) {
  ConnectInfo& info = *block.Connect;
  info.Row.follows_status |= info.StatusPending;
  bool skips = info.Row.follows_status;
  size_t index = 0;
  for (TavColumnRecord& record : Elements<TavColumnRecord>{block.ColumnList}) {
    if (!std::exchange(skips, false) && !visit(index++, record)) return false;
  }
  return true;
}

bool Sys2_MoveRowToHost(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  bool is_whole = true;
  if (info.StatusPending) {
    const TavColumnRecord* first = Elements<TavColumnRecord>{block.ColumnList}.first();
    is_whole = require(block, first, L"a place for the return status");
    if (is_whole) {
      HostVariable status = variable_of(*first);
      is_whole = deliver_status(block, status);
    }
  }
  if (!is_at_rows(info)) return is_whole;

  // The fetch binds nothing that the host has bound already, so a record that the host added after its bind
  // has nothing to take.
  for_each_column(block, [&](size_t index, const TavColumnRecord& record) {
    HostVariable variable = variable_of(record);
    is_whole &= has_bound_column(block, index) && deliver_column(block, index, variable);
    return true;
  });
  return is_whole;
}

void deliver_row(TransactionBlock& block, CS_RETCODE code) {
  take_row(block, code, [&] { return Sys2_MoveRowToHost(block); });
}

}  // namespace

void DESCRIBE(TransactionBlock& block) {
  ZnShrColumnListFree(&block);
  if (!require_command(block, L"DESCRIBE", rc::failure)) return;

  const ConnectInfo& info = *block.Connect;
  ColumnList list{block.Pool};
  if (info.StatusPending) append_return_value(block, list);
  const bool is_status_alone = info.StatusPending && is_at_status(info);
  const bool is_lost = !is_status_alone && !describe_result(block, list);
  block.ColumnList = list.release();
  if (is_lost || block.Arg1 == 0) close_statement(block);
}

void Sys2_BindSelectBuffers(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  Command command = Command::pending(block);
  if (!command || !is_at_rows(info)) return;
  info.Row.is_bound = for_each_column(block, [&](size_t index, TavColumnRecord& record) {
    learn_type(block, command, index, record);
    return bind_variable(block, command, index, variable_of(record));
  });
}

void FETCHNEXT(TransactionBlock& block) {
  if (!require_command(block, L"FETCHNEXT", rc::not_found)) return;

  ConnectInfo& info = *block.Connect;
  if (is_at_rows(info)) {
    // The host binds what it changes. A new result has let go of what the host takes to be still bound.
    Command command = Command::pending(block);
    const auto bind = [&](size_t index, const TavColumnRecord& record) {
      return bind_variable(block, command, index, variable_of(record));
    };
    if (!info.Row.is_bound) info.Row.is_bound = for_each_column(block, bind);
    if (!info.Row.is_bound) return;
    if (const CS_RETCODE code = command.fetch(); code != CS_END_DATA) return deliver_row(block, code);
  } else if (!is_at_status(info)) {
    return fail_with_key(block, L"TAV_FETCHNEXT_RESULT", {std::to_wstring(info.ResultType)});
  } else if (is_status_due(info)) {
    return deliver_row(block, CS_SUCCEED);
  }
  end_rows(block, FetchPath::design_time);
}

}  // namespace tav
