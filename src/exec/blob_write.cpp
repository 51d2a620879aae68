/*
 * Writes one value by first selecting the target column, which yields its datatype, the number of
 * rows and, for text and image, the descriptor that the server needs to find the value. A binary
 * value then goes as a hex literal inside an update statement; text and image values are streamed
 * as pieces under that descriptor. The descriptor must be read before the data is sent, and read
 * again after an update that creates the text pointer. Failures collect in the block, and the
 * steps report them as false or an empty optional.
 */
#include "exec/blob_write.h"

#include <algorithm>
#include <vector>

#include "client/texts.h"
#include "command/non_select.h"
#include "command/session.h"
#include "command/trace.h"
#include "exec/blob_transfer.h"
#include "exec/describe.h"
#include "host/outcome.h"
#include "host/values.h"
#include "sql/scanning.h"

namespace tav {
namespace {

using Bytes = std::span<const std::byte>;

constexpr size_t longest_binary = 255;       // bytes
constexpr size_t longest_unsplit = 62999;    // bytes
constexpr size_t raw_piece_size = 32000;     // bytes
constexpr size_t text_chunk_length = 16000;  // UTF-16 units
constexpr wchar_t byte_order_mark = 0xfeff;

// The column, in the row that is to be written. Both names are ready for a statement.
struct Target {
  std::wstring table;
  std::wstring column;
  std::wstring_view from_where;

  std::wstring select_statement() const {
    return format_text(L"select %s.%s %s", {table, column, from_where});
  }

  std::wstring update_statement(std::wstring_view value) const {
    // Without a WHERE the search gives npos, which substr would reject with an exception, so it is
    // clamped to the end and the clause is empty. From "from t where id = 1" it takes "where id =
    // 1".
    const std::wstring_view where =
        from_where.substr(std::min(find_keyword(from_where, L"where"), from_where.size()));
    return format_text(L"update %s set %s = %s %s", {table, column, value, where});
  }
};

struct ColumnState {
  // Stays empty when the select brings no row result; write_value then writes nothing.
  std::optional<CS_INT> datatype;
  size_t rows = 0;
  CS_IODESC descriptor{};  // of the last row, in a text or image column
};

bool is_text_or_image(CS_INT datatype) {
  return datatype == CS_TEXT_TYPE || datatype == CS_IMAGE_TYPE || datatype == CS_UNITEXT_TYPE;
}

// The host finds FROM and the first WHERE in lower case afterwards.
void lower_keywords(wchar_t* from_where) {
  const std::wstring_view text = from_where;
  const auto lower = [&](size_t at, std::wstring_view keyword) {
    if (text.substr(at).starts_with(keyword)) CharLowerBuffW(from_where + at, keyword.size());
  };
  constexpr std::wstring_view from = L"FROM", where = L"WHERE";
  // FROM is looked for only before the first WHERE, so later text is untouched. In "FROM t WHERE
  // id = 1" tables is "FROM t ", and its size, 7, is also where WHERE begins. Without a WHERE that
  // position is the end of the text, and nothing matches there. The comparison is exact, so a
  // mixed-case "From" stays as it is.
  const std::wstring_view tables = text.substr(0, find_keyword(text, where));
  for (size_t at = 0, skip; (skip = find_keyword(tables.substr(at), from)) != text.npos;
       at += skip + from.size()) {
    lower(at + skip, from);
  }
  lower(tables.size(), where);
}

// The format is read before the rows because it decides whether a row has a descriptor to read.
// With several rows each descriptor overwrites the one before.
Take take_column_state(Command& command, ColumnState& state) {
  const std::optional<CS_DATAFMT> column = format_of_column(command, 0);
  if (!column) return Take::fail_command;
  state.datatype = column->datatype;
  return command.fetch_rows([&](bool) {
    ++state.rows;
    return !is_text_or_image(column->datatype) || read_descriptor(command, state.descriptor);
  });
}

// Nothing after a failure, which is then in the block.
std::optional<ColumnState> Sys2_GetColumnIoDesc(TransactionBlock& block, const Target& target) {
  ColumnState state;
  Command command{block};
  if (!command.send_language(target.select_statement())) return std::nullopt;
  command.drain([&](CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT: return take_column_state(command, state);
      case CS_STATUS_RESULT: return skip_status(block, command);
      case CS_CMD_FAIL: return Take::fail_command;
      default: return Take::discard;
    }
  });
  command.drop();
  return succeeded(block) ? std::optional{state} : std::nullopt;
}

bool Sys2_UpdateBinaryColumn(TransactionBlock& block, const Target& target, Bytes value) {
  // The limit counts bytes of the value, not hex digits: 255 bytes pass, 256 fail.
  if (value.size() <= longest_binary)
    return Sys2_NonSelEx(block, target.update_statement(Sys2_BinaryToHexLiteral(value) + L' '));
  fail_with_key(block, L"ID_TAV_BAD_BINARY_LENGTH");
  return false;
}

// `pieces` is a range of contiguous ranges of bytes.
bool send_data(TransactionBlock& block, CS_IODESC descriptor, const auto& pieces) {
  // The descriptor is the caller's copy by value, so these changes stay local. The total must
  // match the bytes sent below, hence it is summed from the same pieces.
  descriptor.log_on_update = block.Connect->Log;
  descriptor.total_txtlen = 0;
  for (const auto& piece : pieces) descriptor.total_txtlen += std::ssize(piece);

  const std::optional<CS_INT> earlier = text_size(block);
  if (!earlier) return false;
  // Raises the text limit to the size of this value, given the earlier limit read above. Being
  // declared before the command, it is destroyed after it.
  const SessionOption whole_value{block, CS_OPT_TEXTSIZE, descriptor.total_txtlen, *earlier};
  if (!whole_value) return false;

  Command command{block};
  const auto send_piece = [&](const auto& piece) {
    return command.call(client().ct_send_data, piece.data(), std::ssize(piece));
  };
  // The order is fixed: start the command, set the descriptor, hand over the pieces, then send.
  // The first call that fails stops the rest.
  if (!command.call(client().ct_command, CS_SEND_DATA_CMD, nullptr, CS_UNUSED, CS_COLUMN_DATA) ||
      !command.call(client().ct_data_info, CS_SET, CS_UNUSED, &descriptor) ||
      !std::ranges::all_of(pieces, send_piece) || !command.send()) {
    return false;
  }
  command.drain([&](CS_INT type) {
    if (type == CS_STATUS_RESULT) return skip_status(block, command);
    return discard_unless_failed(type);
  });
  return succeeded(block);
}

bool Sys2_SendRawBlob(TransactionBlock& block, const CS_IODESC& descriptor, Bytes value) {
  // Up to 62999 bytes go as one piece. A value of 70000 bytes becomes pieces of 32000, 32000 and
  // 6000. The loop tests at its end, so an empty value still yields one empty piece.
  const size_t piece_size = value.size() <= longest_unsplit ? longest_unsplit : raw_piece_size;
  std::vector<Bytes> pieces;
  do {
    pieces.push_back(value.first(std::min(piece_size, value.size())));
    value = value.subspan(pieces.back().size());
  } while (!value.empty());
  return send_data(block, descriptor, pieces);
}

// The server must be told the whole length first, so all chunks are converted before one is sent.
bool Sys2_SendUnicodeText(TransactionBlock& block, const CS_IODESC& descriptor, Bytes value) {
  // The division drops an odd last byte: 5 bytes give 2 units. A leading byte order mark is not
  // part of the text and is not sent.
  std::wstring_view text{reinterpret_cast<const wchar_t*>(value.data()), value.size() / sizeof(wchar_t)};
  if (text.starts_with(byte_order_mark)) text.remove_prefix(1);

  const TavStringConverter converter = converter_of(block);
  std::vector<std::string> chunks;
  for (std::wstring_view chunk; !(chunk = cut(text, text_chunk_length)).empty();
       text.remove_prefix(chunk.size())) {
    chunks.push_back(converter.ToNarrow(chunk));
  }
  return send_data(block, descriptor, chunks);
}

// Whether a row was written.
bool write_value(TransactionBlock& block, const Target& target, Bytes value) {
  std::optional<ColumnState> state = Sys2_GetColumnIoDesc(block, target);
  if (!state || !state->datatype) return false;
  // The update runs even if the select found no row, so its errors still reach the block; the row
  // count then decides the result.
  if (is_binary(*state->datatype)) return Sys2_UpdateBinaryColumn(block, target, value) && state->rows > 0;
  if (!require(block, is_text_or_image(*state->datatype), L"a text, image or binary column")) return false;

  // A value that was never written has no text pointer. Any update gives it one.
  if (state->rows > 0 && state->descriptor.textptrlen == 0) {
    // That update would wipe the value of every other row that the text picks.
    if (!require(block, state->rows == 1, L"a WHERE clause that picks one row")) return false;
    if (!Sys2_NonSelEx(block, target.update_statement(L"null"))) return false;
    // The first descriptor has no text pointer, so it is useless for sending. The row may also
    // have gone since, hence the checks that follow.
    state = Sys2_GetColumnIoDesc(block, target);
  }
  if (!state || state->rows == 0) return false;
  const CS_IODESC& descriptor = state->descriptor;
  if (!require(block, descriptor.textptrlen > 0, L"a row with a text pointer")) return false;
  return moves_as_text(*block.Connect, descriptor) ? Sys2_SendUnicodeText(block, descriptor, value)
                                                   : Sys2_SendRawBlob(block, descriptor, value);
}

}  // namespace

void Sys2_WriteBlob(TransactionBlock& block) {
  const auto* blob = block.Arg2.as<const ZnBlob>();
  const wchar_t* column = block.Arg3.text();
  const wchar_t* table = block.Arg4.text();
  if (!require(block, blob, L"a value") || !require(block, column, L"a column") ||
      !require(block, table, L"a table") || !require(block, block.SqlText, L"a FROM clause")) {
    return;
  }
  // Must come before the cast to size_t below, which would turn a negative length into a huge one.
  if (blob->Length < 0) return fail_with_key(block, L"ID_TAV_BAD_BINARY");

  // The ticks cover the select and any extra update as well as the sending. Unsigned subtraction
  // stays right if the counter wraps once in between.
  const DWORD start = GetTickCount();
  // Target keeps a view of this same buffer, so the text must stay in place until the write is
  // over.
  lower_keywords(block.SqlText);
  const Target target{dotted_identifier(table), identifier(column), block.SqlText};
  const bool written = write_value(block, target, {blob->Data(), static_cast<size_t>(blob->Length)});
  // A failed write also sets 0, but the early returns above leave the old count.
  block.Connect->RowsAffected = written ? 1 : 0;
  if (block.Connect->ErrTrace) {
    trace_line(block,
               format_text(L"WriteBlob %s. Length: %lu  Ticks: %lu ",
                           {column, std::to_wstring(blob->Length), std::to_wstring(GetTickCount() - start)}));
  }
}

}  // namespace tav
