// How one column of a result gets into a variable of the host: the form in which the client library is asked
// for it, and its conversion from there. Nothing is allocated for a value that fits its variable.
#pragma once

#include <algorithm>
#include <span>

#include "command/command.h"
#include "host/values.h"

namespace tav {

// Applications fetch at run time, into TavSelectColumn; the host's tools at design time, into
// TavColumnRecord.
enum class FetchPath { run_time, design_time };

constexpr bool is_decimal_type(ZnHostType type) {
  return type == ZnHostType::Decimal || type == ZnHostType::Money;
}

constexpr bool is_string_type(ZnHostType type) {
  return type == ZnHostType::Char || type == ZnHostType::VarChar || type == ZnHostType::LongText;
}

struct HostVariable {
  FetchPath path;
  ZnHostType type;
  TypeId server_type;  // where the describe knows it
  void* data;          // at run time a pool block, which a longer text replaces
  size_t size;         // bytes at data
  int32_t length;      // the size in the host's own unit, by which the indicator marks a cut
  int32_t* indicator;
  int32_t precision = 0;  // of a decimal, at design time
  int32_t scale = 0;
};

inline HostVariable variable_of(const TavSelectColumn& column) {
  return {.path = FetchPath::run_time,
          .type = column.HostType,
          .server_type = column.SubType,
          .data = column.Data,
          .size = static_cast<size_t>(std::max(column.Length, 0)),
          .length = column.Length,
          .indicator = column.Indicator};
}

// Binds column `index` of the current result, counted from 0, unless it is bound in that form already. False
// after a failure, which is in the block.
bool bind_variable(TransactionBlock& block, Command& command, size_t index, const HostVariable& variable);

// Binds each column from `count` on that a value is bound straight into a variable of the host to memory of
// the driver's instead, since the host may free a variable that has left its list. False after a failure,
// which is in the block.
bool let_go_of_variables(Command& command, BoundRow& row, size_t count);

// Whether column `index` is bound to the current result for a design-time fetch; the request fails if not.
bool has_bound_column(TransactionBlock& block, size_t index);

// Notes which of the first `count` columns, each bound, are bound straight into a variable of the host.
void note_places(BoundRow& row, size_t count);

// Whether each variable that a value is bound straight into is still where it was, as large and of the same
// type. Until it is bound again, a fetch into a variable that the host has replaced would miss it. Every
// fetch asks, so this is here to be inlined.
inline bool holds_variables(const BoundRow& row, std::span<const TavSelectColumn> columns) {
  return std::ranges::all_of(row.places, [&](const BoundPlace& place) {
    const TavSelectColumn& column = columns[place.index];
    return column.Data == place.data && column.HostType == place.type && column.Length >= 0 &&
           static_cast<size_t>(column.Length) >= place.size;
  });
}

// These fill each variable and its indicator, and tell whether every value arrived uncut. A conversion that
// fails is in the block. Each column is bound already, as a run-time fetch sees to for each of the host's.
bool deliver_column(TransactionBlock& block, size_t index, HostVariable& variable);
bool deliver_columns(TransactionBlock& block, std::span<TavSelectColumn> columns);
// The return status, when it is due, as a fetched integer column would be. At run time a text that does not
// fit replaces the variable's data.
bool deliver_status(TransactionBlock& block, HostVariable& variable);

// Holds any number of the server as text.
constexpr size_t number_text_size = 100;

// False for a text that the host cannot hold as a decimal, and then the request has failed. The host's parse
// writes the value, which may be in the host's own memory.
bool parse_decimal(TransactionBlock& block, std::string_view text, ZnDecimal& decimal);

}  // namespace tav
