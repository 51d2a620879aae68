#include "exec/blob_read.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "command/session.h"
#include "command/trace.h"
#include "exec/blob_transfer.h"
#include "exec/describe.h"
#include "host/outcome.h"
#include "host/pool.h"

namespace tav {
namespace {

constexpr CS_INT largest_text_size = std::numeric_limits<CS_INT>::max();
constexpr size_t text_piece_size = 25000;  // bytes

struct TransactionDeleter {
  void operator()(TransactionBlock* block) const { ZnShrTransactionDestroy(block); }
};
using SecondTransaction = std::unique_ptr<TransactionBlock, TransactionDeleter>;

// Null after a failure, which is then in the block.
SecondTransaction open_second_transaction(TransactionBlock& block) {
  TransactionBlock* created = nullptr;
  ZnShrTransactionCreate(block.Pool, block.DbmsName, block.ServerName, block.LoginId, block.LoginPassword,
                         block.DBParmText, block.ProductFlags, &created);
  SecondTransaction second{created};
  if (!second) {
    fail(block, L"Second connect failure");
    return nullptr;
  }
  // The host reads the database by its own rule.
  const std::wstring database = profile_database(block);
  if (succeeded(*second))
    ZnShrTransactionConnect(created, block.DatabaseName ? database.c_str() : nullptr, block.UserName,
                            block.DatabasePassword, block.LockText);
  if (succeeded(*second)) return second;
  SavedOutcome{*second}.restore(block);
  return nullptr;
}

// The bytes behind the length are not cleared.
PoolPtr<ZnBlob> new_blob(ZnPool* pool, uint32_t flags, uint64_t room) {
  if (room > std::numeric_limits<int32_t>::max() - sizeof(ZnBlob)) throw std::bad_alloc{};
  return {static_cast<ZnBlob*>(pool_alloc(pool, sizeof(ZnBlob) + static_cast<size_t>(room), flags)), {pool}};
}

// Column 1 of the fetched row, which is known to be no longer than a given size.
class ValueStream {
 public:
  ValueStream(TransactionBlock& block, Command& command, size_t size)
      : block_(block), command_(command), left_(size) {}

  bool ended() const { return ended_; }

  // The length read. Nothing after a failure, which is then in the block.
  std::optional<size_t> read(void* buffer, size_t room) {
    const std::optional<Piece> piece = read_piece(command_, buffer, std::min(room, left_));
    if (!piece) return std::nullopt;
    if (piece->length == 0 && !piece->is_last) {
      fail(block_, L"The value is longer than the server announced.");
      return std::nullopt;
    }
    left_ -= piece->length;
    ended_ = piece->is_last;
    return piece->length;
  }

 private:
  TransactionBlock& block_;
  Command& command_;
  size_t left_;
  bool ended_ = false;
};

class BlobRead {
 public:
  // The reader is the block whose connection is used. It receives the outcome.
  BlobRead(const TransactionBlock& request, TransactionBlock& reader) : request_(request), reader_(reader) {}

  // Null for an empty value, for no row, and after a failure.
  PoolPtr<ZnBlob> run(std::wstring_view sql) {
    select(sql);
    if (succeeded(reader_) && met_result_ && !met_row_) reader_.ReturnCode = rc::not_found;
    return succeeded(reader_) ? std::move(blob_) : nullptr;
  }

  // Bytes, as the server has them.
  size_t size() const { return size_; }

 private:
  void select(std::wstring_view sql) {
    const std::optional<CS_INT> earlier = text_size(reader_);
    if (!earlier) return;
    const SessionOption unlimited{reader_, CS_OPT_TEXTSIZE, largest_text_size,
                                  *earlier != 0 ? *earlier : largest_text_size};
    if (!unlimited) return;

    Command command{reader_};
    if (!command.send_language(sql)) return;
    command.drain([&](CS_INT type) { return take(command, type); });
  }

  Take take(Command& command, CS_INT type) {
    switch (type) {
      case CS_ROW_RESULT: return take_rows(command);
      case CS_CMD_DONE: return command.take_row_count();
      case CS_CMD_FAIL: return Take::fail_command;
      default: return Take::discard;
    }
  }

  // Of several rows the last counts, but an empty text or image value ends the reading.
  Take take_rows(Command& command) {
    met_result_ = true;
    const std::optional<CS_DATAFMT> column = format_of_column(command, 0);
    if (!column) return Take::fail_command;

    for (CS_RETCODE code; (code = command.fetch()) != CS_END_DATA;) {
      if (code != CS_SUCCEED) return Take::fail_command;
      met_row_ = true;
      if (is_binary(column->datatype)) {
        if (!read_binary(command, static_cast<size_t>(column->maxlength))) return Take::fail_command;
        continue;
      }
      CS_IODESC descriptor{};
      if (!read_descriptor(command, descriptor)) return Take::fail_command;
      if (descriptor.total_txtlen == 0) return Take::discard;
      if (!Sys2_ReadColumnData(command, descriptor)) return Take::fail_command;
    }
    return Take::next;
  }

  bool read_binary(Command& command, size_t max_length) {
    PoolPtr<ZnBlob> blob = new_blob(request_.Pool, 0, max_length);
    if (!read_bytes(command, *blob, max_length)) return false;
    if (blob->Length == 0) return true;
    size_ = static_cast<size_t>(blob->Length);
    blob_ = std::move(blob);
    return true;
  }

  bool Sys2_ReadColumnData(Command& command, const CS_IODESC& descriptor) {
    size_ = static_cast<size_t>(descriptor.total_txtlen);
    const bool as_text = moves_as_text(*request_.Connect, descriptor);
    // No byte gives more than one unit of wide text, which has a terminator.
    const uint64_t room = as_text ? (uint64_t{size_} + 1) * sizeof(wchar_t) : size_;
    blob_ = new_blob(request_.Arg5.as<ZnPool>(), request_.Arg7, room);
    return as_text ? read_text(command, *blob_, size_) : read_bytes(command, *blob_, size_);
  }

  bool read_bytes(Command& command, ZnBlob& blob, size_t size) {
    ValueStream stream{reader_, command, size};
    for (blob.Length = 0; !stream.ended();) {
      const std::optional<size_t> length = stream.read(blob.Data() + blob.Length, size);
      if (!length) return false;
      blob.Length += static_cast<int32_t>(*length);
    }
    return true;
  }

  // The incomplete character in which a piece may end is carried over to the next.
  bool read_text(Command& command, ZnBlob& blob, size_t size) {
    const TavStringConverter converter = converter_of(reader_);
    const std::span text{reinterpret_cast<wchar_t*>(blob.Data()), size + 1};
    std::string bytes(text_piece_size, '\0');
    size_t units = 0, carried = 0;
    for (ValueStream stream{reader_, command, size}; !stream.ended();) {
      const std::optional<size_t> length = stream.read(&bytes[carried], bytes.size() - carried);
      if (!length) return false;
      const std::string_view piece{bytes.data(), carried + *length};
      const std::string_view whole = stream.ended() ? piece : converter.whole_characters(piece);
      units += converter.ToWideBuffer(text.subspan(units), whole);
      carried = piece.size() - whole.size();
      std::memmove(bytes.data(), bytes.data() + whole.size(), carried);
    }
    blob.Length = static_cast<int32_t>(units * sizeof(wchar_t));
    return true;
  }

  const TransactionBlock& request_;
  TransactionBlock& reader_;
  PoolPtr<ZnBlob> blob_;
  size_t size_ = 0;
  bool met_result_ = false;
  bool met_row_ = false;
};

// For the trace.
struct Measures {
  size_t size = 0;
  DWORD milliseconds = 0;
};

Measures read_with(TransactionBlock& block, TransactionBlock& reader) {
  const DWORD start = GetTickCount();
  clear_outcome(reader);
  BlobRead read{block, reader};
  block.Result = read.run(format_text(L"select %s %s", {block.Arg3.text(), block.SqlText})).release();
  SavedOutcome{reader}.restore(block);
  block.Connect->RowsAffected = succeeded(block) ? reader.Connect->RowsAffected : 0;
  return {read.size(), GetTickCount() - start};
}

// Another block on the same connection may have rows pending at any time, whichever of the two is its owner.
Measures read_with_free_connection(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  if (!info.Command && info.ShareCount <= 0 && !info.SharedConnection) return read_with(block, block);
  if (block.BlobBlock) return read_with(block, *block.BlobBlock);
  const SecondTransaction second = open_second_transaction(block);
  return second ? read_with(block, *second) : Measures{};
}

}  // namespace

void Sys2_ReadBlob(TransactionBlock& block) {
  if (!require(block, block.Arg3.text(), L"a column") || !require(block, block.SqlText, L"a FROM clause") ||
      !require(block, block.Arg5.as<ZnPool>(), L"a pool")) {
    return;
  }
  const DWORD start = GetTickCount();
  const Measures read = read_with_free_connection(block);
  if (block.Connect->ErrTrace) {
    trace_line(block,
               format_text(L"ReadBlob %s. Size: %lu   ReadTicks: %lu  Read&Connect: %lu",
                           {block.Arg3.text(), std::to_wstring(read.size), std::to_wstring(read.milliseconds),
                            std::to_wstring(GetTickCount() - start)}));
  }
}

}  // namespace tav
