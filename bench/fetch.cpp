// Rows of eight mixed columns, fetched into the host's variables.
#include <algorithm>
#include <array>

#include "bench/direct_client.h"
#include "bench/figures.h"
#include "bench/timing.h"
#include "exec/date_time.h"

namespace bench {
namespace {

constexpr int row_count = 200'000;
// Memory is first measured after this many rows, so that buffers the driver sets up once do not
// count as growth.
constexpr int settling_rows = 1000;
constexpr char select_orders[] = "select * from orders";

// The order is that of the served columns. Each place is an index into the arrays of columns,
// lengths and indicators, and column_count, being last, is their size.
enum Place { id, quantity, weight, customer, remark, price, total, placed, column_count };
constexpr int text_length = 40;

struct HostRow {
  int32_t id;
  int16_t quantity;
  double weight;
  wchar_t customer[text_length + 1];
  wchar_t remark[text_length + 1];
  ZnDecimal price;
  ZnDecimal total;
  ZnDateTime placed;
  std::array<int32_t, column_count> indicators;
};

using OnRow = std::function<void(const HostRow&)>;

// One customer in ten has a letter beyond ASCII, one total in eight is a credit, and one remark in four is
// NULL. Some texts end in blanks, which the host does not get.
void serve_orders(ScriptedServer& server) {
  Rows rows;
  for (int i = 0; i < row_count; ++i) {
    rows.push_back({i, i % 500, i * 0.125,
                    (i % 10 == 0 ? "Caf\xe9 customer " : "Customer number ") + std::to_string(i) +
                        std::string(i % 3, ' '),
                    i % 4 == 0
                        ? Value{}
                        : L"Gr\u00fc\u00dfe " + std::to_wstring(i % 997) + std::wstring(i % 3 / 2, L' '),
                    Numeric{std::to_string(i) + ".95"}, Money{int64_t{i} * (i % 8 == 0 ? -12'345 : 12'345)},
                    DateTime{45'000 + i % 1000, i * 101}});
  }
  server.on(select_orders)
      .returns({column::integer("id"), column::smallint("quantity"), column::double_precision("weight"),
                column::varchar("customer", text_length), column::univarchar("remark", text_length),
                column::numeric("price", 12, 2), column::money("total"), column::datetime("placed")},
               std::move(rows));
}

// Runs the select, has its columns described, binds the variables and fetches until the return
// code is no longer ok. A real failure does not end the loop quietly, because Rig::request throws
// when SqlCode is negative.
void fetch_with_driver(Rig& rig, const OnRow& on_row) {
  TransactionBlock& block = rig.block;
  rig.transaction.set(&TransactionBlock::SqlText, decode(select_orders, CodePage::ansi));
  block.Arg1 = TRUE;  // run it, not only describe it
  rig.request(DBI_EXECUTE);

  std::array<TavSelectColumn, column_count> columns{};
  block.SelectColumns = columns.data();
  block.SelectColumnCount = column_count;
  rig.request(DBI_GET_SELECT_INFO);

  // The variables need not be pool blocks: every text fits, so the driver replaces none.
  HostRow row{};
  // The variable is taken by reference so that sizeof sees the whole array. A text of 41 wide
  // characters gives a length of 82 bytes, not the size of a pointer.
  const auto attach = [&](Place place, auto& variable) {
    columns[place].Data = &variable;
    columns[place].Length = sizeof variable;
    columns[place].Indicator = &row.indicators[place];
  };
  attach(id, row.id);
  attach(quantity, row.quantity);
  attach(weight, row.weight);
  attach(customer, row.customer);
  attach(remark, row.remark);
  attach(price, row.price);
  attach(total, row.total);
  attach(placed, row.placed);
  rig.request(DBI_BIND_SELECT_BUFFER);

  while (rig.request(DBI_RT_FETCH_NEXT), block.ReturnCode == rc::ok) on_row(row);
  // The columns are local to this function, so the block must not keep pointing to them.
  block.SelectColumns = nullptr;
  block.SelectColumnCount = 0;
}

// The length leaves out the terminator, and the buffer needs room for one more character. "ab"
// with two blanks comes in as 4 and ends at 2; a text of blanks alone becomes empty.
void end_text(wchar_t* text, size_t length) {
  while (length > 0 && text[length - 1] == L' ') --length;
  text[length] = L'\0';
}

// Columns that the client library can deliver in the host's form are bound straight to their variables.
class FetchLoop {
 public:
  explicit FetchLoop(DirectClient& client) : client_(client) {}

  // Binds once, then converts after each fetch what could not be delivered in the host's form. The
  // same row is reused throughout, so a callback that wants to keep anything must copy it.
  void run(const OnRow& on_row) {
    client_.select(select_orders);
    bind(id, CS_INT_TYPE, row_.id);
    bind(quantity, CS_SMALLINT_TYPE, row_.quantity);
    bind(weight, CS_FLOAT_TYPE, row_.weight);
    // The customer arrives in the ANSI code page and needs a buffer of its own. The remark is
    // UTF-16, as wchar_t is on Windows, and goes straight into the row.
    bind(customer, CS_CHAR_TYPE, customer_, CS_FMT_NULLTERM);
    bind(remark, CS_UNICHAR_TYPE, row_.remark, CS_FMT_NULLTERM);
    bind(price, CS_CHAR_TYPE, price_, CS_FMT_NULLTERM);
    bind(total, CS_MONEY_TYPE, total_);
    bind(placed, CS_DATETIME_TYPE, placed_);

    CS_RETCODE code;
    while ((code = client_.fetch()) == CS_SUCCEED) {
      // The client library writes 16-bit indicators and the host has 32-bit ones, so they are
      // widened one by one.
      std::ranges::copy(indicators_, row_.indicators.begin());
      if (indicators_[customer] == 0) convert_customer();
      // The length is in bytes and includes the terminator. A remark of 8 characters has 18 bytes,
      // and 18 / 2 - 1 gives 8 again. A NULL is skipped, and leaves the variable as the row before
      // left it.
      if (indicators_[remark] == 0) end_text(row_.remark, lengths_[remark] / sizeof(wchar_t) - 1);
      if (indicators_[price] == 0) convert_price();
      if (indicators_[total] == 0) convert_total();
      if (indicators_[placed] == 0) convert_placed();
      on_row(row_);
    }
    // Any code but CS_END_DATA means that rows may be missing, which would make the loop look
    // faster than it is.
    ensure(code == CS_END_DATA, "A fetch failed");
    client_.finish();
  }

 private:
  // The client library counts columns from 1. It keeps the addresses of the buffer, the length and
  // the indicator and writes to them at every fetch, so this object must stay where it is until
  // run ends.
  void bind(Place place, CS_INT datatype, auto& buffer, CS_INT format = CS_FMT_UNUSED) {
    const CS_DATAFMT described = format_of(datatype, sizeof buffer, format);
    check(client_.ct_bind(client_.command, place + 1, &described, &buffer, &lengths_[place],
                          &indicators_[place]));
  }

  void convert_customer() {
    // The last byte, the terminator, is not converted, so the result is the bare number of
    // characters and end_text has to terminate the text. The limit of text_length keeps a place
    // free for that.
    end_text(row_.customer,
             MultiByteToWideChar(CP_ACP, 0, customer_, lengths_[customer] - 1, row_.customer, text_length));
  }

  void convert_price() {
    wchar_t digits[text_length + 1];
    // The length includes the terminator, so "7.95" copies 5 characters and digits is terminated.
    // Plain widening is enough for digits, a point and a sign.
    std::copy_n(price_, lengths_[price], digits);
    ensure(ZnShrTextToDecimal(&row_.price, digits), "A number is no decimal");
  }

  void convert_total() {
    constexpr uint16_t valid_decimal = 0x0200;
    constexpr int32_t money_scale = 4;
    // The high half is signed and the low half is not. An amount of -98,760 comes as -1 and
    // 4,294,868,536; it is stored as 98,760 with a scale of 4 and the sign set, which is -9.8760.
    const int64_t amount = int64_t{total_.mnyhigh} << 32 | total_.mnylow;
    row_.total = {static_cast<uint64_t>(std::abs(amount)), {}, valid_decimal};
    ZnShrDecimalSetScale(&row_.total, money_scale);
    if (amount < 0) ZnShrDecimalSetSign(&row_.total, TRUE);
  }

  void convert_placed() {
    CS_DATEREC parts;
    check(client_.cs_dt_crack(client_.context, CS_DATETIME_TYPE, &placed_, &parts));
    // Milliseconds become microseconds, and the year is counted from the host's base year. The
    // month is taken over unchanged, because both forms count it from 0.
    row_.placed = {parts.datemsecond * 1000,
                   static_cast<int16_t>(parts.dateyear - host_base_year),
                   static_cast<uint8_t>(parts.datemonth),
                   static_cast<uint8_t>(parts.datedmonth),
                   static_cast<uint8_t>(parts.datehour),
                   static_cast<uint8_t>(parts.dateminute),
                   static_cast<uint8_t>(parts.datesecond),
                   {}};
  }

  DirectClient& client_;
  HostRow row_{};
  char customer_[text_length + 1];
  char price_[text_length + 1];
  CS_MONEY total_;
  CS_DATETIME placed_;
  CS_INT lengths_[column_count];
  CS_SMALLINT indicators_[column_count];
};

// What lies behind the end of a text, or in the variable of a NULL, is no part of the row.
std::string content_of(const HostRow& row) {
  std::string bytes;
  const auto add = [&](const auto&... values) {
    (bytes.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
  };
  add(row.indicators, row.id, row.quantity, row.weight, row.price, row.total, row.placed);
  bytes += encode(row.customer, CodePage::utf8);
  // Only the remark is ever NULL in the served rows, so it is the only one that needs the test.
  if (row.indicators[remark] == 0) bytes += encode(row.remark, CodePage::utf8);
  return bytes;
}

size_t bytes_held(const Rig& rig) { return usage(global_allocator()).bytes + usage(rig.block.Pool).bytes; }

}  // namespace

double fetch_ratio() {
  Rig rig;
  DirectClient client;
  serve_orders(rig.server);

  std::vector<std::string> of_driver, of_loop;
  rig.ensure_same_commands(
      [&] { fetch_with_driver(rig, [&](const HostRow& row) { of_driver.push_back(content_of(row)); }); },
      [&] { FetchLoop{client}.run([&](const HostRow& row) { of_loop.push_back(content_of(row)); }); });
  // The size is checked too, because two empty lists would also be equal.
  ensure(of_driver.size() == row_count && of_driver == of_loop,
         "The driver and the loop fetch different rows");

  // Called for every row on both sides, so the cost of the callback is in both times.
  const OnRow ignore = [](const HostRow&) {};
  return time_ratio([&] { return time_of([&] { fetch_with_driver(rig, ignore); }); },
                    [&] { return time_of([&] { FetchLoop{client}.run(ignore); }); });
}

double fetch_memory_growth() {
  Rig rig;
  serve_orders(rig.server);

  int fetched = 0;
  size_t settled = 0, at_end = 0;
  // Both readings are taken inside the callback, while the fetch is still open, so what the driver
  // frees at the end cannot hide growth.
  fetch_with_driver(rig, [&](const HostRow&) {
    if (++fetched == settling_rows) settled = bytes_held(rig);
    if (fetched == row_count) at_end = bytes_held(rig);
  });
  ensure(fetched == row_count, "The driver has not delivered every row");
  // The subtraction is done in double, since a size_t would wrap round to a huge number if memory
  // had shrunk.
  return static_cast<double>(at_end) - static_cast<double>(settled);
}

}  // namespace bench
