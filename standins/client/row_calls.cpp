// CT-Library's entry points that describe, bind and read the rows of the current result.
#include <algorithm>
#include <cstring>

#include "standins/client/conversion.h"
#include "standins/client/entry.h"
#include "standins/client/reading.h"

using namespace standin;

namespace {

using Outcome = Written::Outcome;

Reading& current_result(CS_COMMAND& command) {
  require(command.reading && command.reading->current, "there is no current result");
  return *command.reading;
}

Reading& fetchable_result(CS_COMMAND& command) {
  Reading& reading = current_result(command);
  require(reading.fetchable, "the current result has no rows left to fetch");
  return reading;
}

const Column& column_of(const Reading& reading, CS_INT item) {
  require(item >= 1 && item <= std::ssize(reading.current->columns), "the result has no such column");
  return reading.current->columns[item - 1];
}

const Value& value_of(const Reading& reading, CS_INT item) {
  const Row& row = reading.current->rows[reading.row];
  require(item <= std::ssize(row), "the server's row has fewer values than columns");
  return row[item - 1];
}

Origin origin_of(const CS_COMMAND& command, CS_INT item) {
  return {column_of(*command.reading, item), command.connection->code_page, command.reading->text_limit};
}

// A caller's memory need not be aligned.
template <class Integer>
void put(Integer* address, size_t value) {
  const auto narrowed = static_cast<Integer>(value);
  if (address) std::memcpy(address, &narrowed, sizeof narrowed);
}

void tell_loss(CS_COMMAND& command, CS_INT item, Outcome outcome) {
  const auto tell = [&](CS_INT number, const char* loss) {
    Audience(command).tell_client_message(number,
                                          "ct_fetch: the value of column " + std::to_string(item) + loss);
  };
  switch (outcome) {
    case Outcome::cut: return tell(client_message::cut, " was truncated");
    case Outcome::overflow: return tell(client_message::overflow, " overflows its bound type");
    default: return tell(client_message::not_converted, " cannot be converted to its bound type");
  }
}

bool fill(CS_COMMAND& command, CS_INT item, const Binding& binding) {
  const Value& value = value_of(*command.reading, item);
  const Written written = write_value(value, origin_of(command, item), binding.format, binding.buffer);
  const size_t cut_length =
      written.outcome == Outcome::cut ? std::min<size_t>(written.full_length, INT16_MAX) : 0;
  put(binding.copied, value.is_null() ? 0 : written.copied);
  put(binding.indicator, value.is_null() ? CS_NULLDATA : cut_length);
  if (written.outcome != Outcome::whole) tell_loss(command, item, written.outcome);
  return written.outcome == Outcome::whole;
}

CS_RETCODE deliver_row(CS_COMMAND& command, CS_INT* rows) {
  Reading& reading = *command.reading;
  reading.stream.item = 0;
  bool whole = true;
  for (CS_INT item = 1; item <= std::ssize(reading.bindings); ++item) {
    const Binding& binding = reading.bindings[item - 1];
    if (binding.buffer && !fill(command, item, binding)) whole = false;
  }
  put(rows, 1);
  return whole ? CS_SUCCEED : CS_ROW_FAIL;
}

ptrdiff_t scrolled(const Reading& reading, CS_INT direction) {
  const ptrdiff_t count = std::ssize(reading.current->rows);
  switch (direction) {
    case CS_FIRST: return 0;
    case CS_LAST: return count - 1;
    case CS_NEXT: return std::min(reading.row + 1, count);
    case CS_PREV: return std::max<ptrdiff_t>(reading.row - 1, -1);
    default: throw Failure{client_message::misuse, "the direction is unknown"};
  }
}

Bytes text_pointer_of(const Reading& reading, CS_INT item) {
  if (reading.current->text_pointer) return reading.current->text_pointer(reading.row, item - 1);
  if (value_of(reading, item).is_null()) return {};
  const CS_INT place[] = {reading.row + 1, item};
  Bytes pointer(sizeof(CS_IODESC::textptr));
  std::memcpy(pointer.data(), place, sizeof place);
  return pointer;
}

}  // namespace

CS_IODESC standin::streamed_descriptor(CS_COMMAND& command, CS_INT item) {
  const Reading& reading = fetchable_result(command);
  const Column& column = column_of(reading, item);
  require(reading.has_row() && reading.stream.item == item, "ct_get_data has not been called for the column");
  refuse_unless(is_text_or_image(column.datatype), "the column is neither text nor image");

  CS_IODESC descriptor{};
  descriptor.iotype = CS_IODATA;
  descriptor.datatype = column.datatype;
  descriptor.usertype = column.usertype;
  descriptor.total_txtlen = std::ssize(reading.stream.bytes);
  descriptor.namelen = fill_field(descriptor.name, column.name.encoded(command.connection->code_page));
  const Bytes pointer = text_pointer_of(reading, item);
  descriptor.textptrlen = std::min(std::ssize(pointer), std::ssize(descriptor.textptr));
  std::copy_n(pointer.begin(), descriptor.textptrlen, descriptor.textptr);
  descriptor.timestamplen = pointer.empty() ? 0 : sizeof descriptor.timestamp;
  return descriptor;
}

CS_RETCODE CS_PUBLIC ct_describe(CS_COMMAND* command, CS_INT item, CS_DATAFMT* format) {
  return enter({"ct_describe", item}, command, [&] {
    require(format, "there is no format");
    const Column& column = column_of(current_result(*command), item);
    *format = {};
    format->namelen = fill_field(format->name, column.name.encoded(command->connection->code_page));
    format->datatype = column.datatype;
    format->maxlength = column.maxlength;
    format->scale = column.scale;
    format->precision = column.precision;
    format->status = column.status;
    format->count = 1;
    format->usertype = column.usertype;
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_bind(CS_COMMAND* command, CS_INT item, const CS_DATAFMT* format, void* buffer,
                             CS_INT* copied, CS_SMALLINT* indicator) {
  return enter({"ct_bind", item}, command, [&] {
    Reading& reading = fetchable_result(*command);
    // A result scripted without rows may leave its columns unsaid.
    if (reading.current->columns.empty() && reading.current->rows.empty()) return CS_SUCCEED;

    const Column& column = column_of(reading, item);
    if (buffer) {
      require(format && is_valid_destination(*format), "the format is missing or invalid");
      require(format->count == 0 || format->count == 1, "array binding is not provided");
      require(is_convertible(column.datatype, format->datatype),
              "the column does not convert to the datatype");
    }
    if (item > std::ssize(reading.bindings)) reading.bindings.resize(item);
    reading.bindings[item - 1] = buffer ? Binding{*format, buffer, copied, indicator} : Binding{};
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_fetch(CS_COMMAND* command, CS_INT kind, CS_INT offset, CS_INT option, CS_INT* rows) {
  return enter({"ct_fetch"}, command, [&]() -> CS_RETCODE {
    require(kind == CS_UNUSED && offset == CS_UNUSED && option == CS_UNUSED, "an argument is not CS_UNUSED");
    put(rows, 0);
    if (command->attention) {
      command->cancel();
      return CS_CANCELED;
    }
    Reading& reading = fetchable_result(*command);
    if (reading.current->fails_over_in_fetch) {
      command->connection->cancel_commands();
      return CS_RET_HAFAILOVER;
    }
    ++reading.row;
    if (reading.has_row()) return deliver_row(*command, rows);
    reading.fetchable = false;
    return CS_END_DATA;
  });
}

CS_RETCODE CS_PUBLIC ct_scroll_fetch(CS_COMMAND* command, CS_INT direction, CS_INT, CS_INT option,
                                     CS_INT* rows) {
  return enter({"ct_scroll_fetch", direction}, command, [&]() -> CS_RETCODE {
    Reading& reading = fetchable_result(*command);
    require(reading.has_cursor_rows() && command->cursor && is_scroll_option(command->cursor->option),
            "the current result is no scrollable cursor's");
    put(rows, 0);
    if (reading.current->fails_over_in_fetch) {
      command->connection->cancel_commands();
      return CS_RET_HAFAILOVER;
    }
    if (option == CS_FALSE) {
      reading.fetchable = false;
      return CS_SCROLL_CURSOR_ENDS;
    }
    reading.row = scrolled(reading, direction);
    if (reading.has_row()) return deliver_row(*command, rows);
    return reading.row < 0 ? CS_CURSOR_BEFORE_FIRST : CS_CURSOR_AFTER_LAST;
  });
}

CS_RETCODE CS_PUBLIC ct_get_data(CS_COMMAND* command, CS_INT item, void* buffer, CS_INT size,
                                 CS_INT* length) {
  return enter({"ct_get_data", item}, command, [&]() -> CS_RETCODE {
    Reading& reading = fetchable_result(*command);
    const Origin origin = origin_of(*command, item);
    ColumnStream& stream = reading.stream;
    require(buffer && size >= 0, "there is no buffer, or its size is invalid");
    require(reading.has_row(), "no row has been fetched");
    require(item >= stream.item, "a later column has been read already");
    for (CS_INT later = item; later <= std::ssize(reading.bindings); ++later) {
      require(!reading.bindings[later - 1].buffer, "the column, or a later one, is bound");
    }

    if (item != stream.item) {
      stream.bytes = bytes_of(value_of(reading, item), origin, stream.storage);
      stream.item = item;
      stream.position = 0;
    }
    const size_t copied = stream.bytes.copy(static_cast<char*>(buffer), size, stream.position);
    stream.position += copied;
    put(length, copied);
    if (stream.position < stream.bytes.size()) return CS_SUCCEED;
    return item == std::ssize(reading.current->columns) ? CS_END_DATA : CS_END_ITEM;
  });
}
