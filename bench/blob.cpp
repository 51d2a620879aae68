// A large image value, written from a blob of the host and read back into one.
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "bench/direct_client.h"
#include "bench/figures.h"
#include "bench/timing.h"
#include "host/pool.h"

namespace bench {
namespace {

constexpr int32_t value_size = 16 << 20;
constexpr char select_for_writing[] = "select pictures.content from pictures where id = 1";
constexpr char select_for_reading[] = "select content from pictures where id = 1";

using Blob = PoolPtr<ZnBlob>;

// Length counts only the bytes of the value, while the allocation adds the header's size. The
// returned pointer carries the pool, because the block has to go back to the pool it came from.
Blob new_blob(ZnPool* pool, int32_t length) {
  Blob blob{static_cast<ZnBlob*>(ZnShrPoolAlloc(pool, sizeof(ZnBlob) + length, 0)), {pool}};
  ensure(blob != nullptr, "There is no memory for a blob");
  blob->Length = length;
  return blob;
}

// The generator has its default seed, so every run serves the same bytes. Both selects get the
// same scripted answer, which means that a read does not prove what a write sent. The written
// bytes are compared apart, through write.data in Rig::ensure_same_commands.
Blob serve_picture(Rig& rig) {
  Bytes bytes(value_size);
  std::ranges::generate(bytes,
                        [random = std::minstd_rand{}]() mutable { return static_cast<uint8_t>(random()); });
  for (const char* sql : {select_for_writing, select_for_reading})
    rig.server.on(sql).returns({column::image("content")}, {{bytes}});

  Blob blob = new_blob(rig.block.Pool, value_size);
  std::memcpy(blob->Data(), bytes.data(), bytes.size());
  return blob;
}

Blob round_trip_with_driver(Rig& rig, const ZnBlob& value) {
  TransactionBlock& block = rig.block;
  rig.transaction.set(&TransactionBlock::SqlText, L"from pictures where id = 1");
  block.Arg2 = &value;
  block.Arg3 = L"content";
  block.Arg4 = L"pictures";
  block.Arg5 = block.Pool;
  rig.request(DBI_WRITE_BLOB);
  rig.request(DBI_READ_BLOB);
  // The result becomes the caller's to release. A null result is not caught here but in
  // ensure_equal.
  return {block.Result.as<ZnBlob>(), {block.Pool}};
}

// Stops in the row, with the value unread.
CS_IODESC select_descriptor(DirectClient& client, const char* sql) {
  client.select(sql);
  check(client.fetch());
  char unused;
  // A read of zero bytes moves no data, but it makes the column current, and only then can
  // ct_data_info give its descriptor.
  check(client.ct_get_data(client.command, 1, &unused, 0, nullptr));
  CS_IODESC descriptor;
  check(client.ct_data_info(client.command, CS_GET, 1, &descriptor));
  return descriptor;
}

void finish_select(DirectClient& client) {
  ensure(client.fetch() == CS_END_DATA, "There is more than one row");
  client.finish();
}

// The value goes each way in one piece.
Blob round_trip_by_hand(DirectClient& client, ZnPool* pool, const ZnBlob& value) {
  // Without this option the server may cut a long value to its default text size.
  CS_INT text_size = std::numeric_limits<CS_INT>::max();
  check(client.ct_options(client.connection, CS_SET, CS_OPT_TEXTSIZE, &text_size, CS_UNUSED, nullptr));

  CS_IODESC descriptor = select_descriptor(client, select_for_writing);
  // The command must be free of the select's results before it can take the send-data command.
  finish_select(client);
  // The descriptor still names the place of the old value. Its length must be that of the new one,
  // since the server expects exactly so many bytes.
  descriptor.total_txtlen = value.Length;
  check(client.ct_command(client.command, CS_SEND_DATA_CMD, nullptr, CS_UNUSED, CS_COLUMN_DATA));
  check(client.ct_data_info(client.command, CS_SET, CS_UNUSED, &descriptor));
  check(client.ct_send_data(client.command, value.Data(), value.Length));
  check(client.ct_send(client.command));
  client.finish();

  // The descriptor tells the length before any data is read, so the blob is allocated once at its
  // full size.
  Blob blob = new_blob(pool, select_descriptor(client, select_for_reading).total_txtlen);
  // CS_END_DATA means that the last column has been read whole. CS_SUCCEED would mean that bytes
  // are left, and counts as a failure here.
  ensure(client.ct_get_data(client.command, 1, blob->Data(), blob->Length, nullptr) == CS_END_DATA,
         "The value cannot be read");
  finish_select(client);
  return blob;
}

void ensure_equal(const Blob& read, const ZnBlob& value) {
  ensure(read && read->Length == value.Length && std::memcmp(read->Data(), value.Data(), value.Length) == 0,
         "The value that was read is not the server's");
}

}  // namespace

double blob_ratio() {
  // The rig comes first, because the client connects to the server of the latest rig. The value
  // comes after it, so that it is released while the rig's pool still exists.
  Rig rig;
  DirectClient client;
  const Blob value = serve_picture(rig);

  const auto driver = [&] { return round_trip_with_driver(rig, *value); };
  const auto loop = [&] { return round_trip_by_hand(client, rig.block.Pool, *value); };
  // The values are compared in this untimed pass only. In the timed runs each returned blob is
  // dropped inside the measured work, so both sides pay for its release.
  rig.ensure_same_commands([&] { ensure_equal(driver(), *value); }, [&] { ensure_equal(loop(), *value); });
  return time_ratio([&] { return time_of(driver); }, [&] { return time_of(loop); });
}

}  // namespace bench
