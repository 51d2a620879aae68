// An insert with five parameters, prepared once and run with new values each time.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "bench/direct_client.h"
#include "bench/figures.h"
#include "bench/timing.h"
#include "exec/date_time.h"

namespace bench {
namespace {

constexpr int execution_count = 50'000;
constexpr char insert_order[] = "insert orders values (@Parm1, @Parm2, @Parm3, @Parm4, @Parm5)";

constexpr int text_length = 40;
constexpr int price_precision = 12;
constexpr int price_scale = 2;

// In the host's forms.
struct Order {
  int32_t id;
  double weight;
  wchar_t customer[text_length + 1];
  ZnDecimal price;
  ZnDateTime placed;
};

using Orders = std::vector<Order>;

Orders make_orders() {
  // The orders start zeroed, which terminates each customer: the copy below writes the characters
  // alone.
  Orders orders(execution_count);
  for (int i = 0; i < execution_count; ++i) {
    // Runs from first to last and starts again. cycle(90, 130) has 41 values: order 0 gets 90,
    // order 40 gets 130 and order 41 gets 90.
    const auto cycle = [i](int first, int last) {
      return static_cast<uint8_t>(first + i % (last - first + 1));
    };
    Order& order = orders[i];
    order.id = i;
    order.weight = i * 0.125;
    (L"Customer number " + std::to_wstring(i)).copy(order.customer, text_length);
    ZnShrTextToDecimal(&order.price, (std::to_wstring(i) + L".95").c_str());
    // Days stop at 28, so every month has them. The microseconds are whole milliseconds, from 0 to
    // 999,000, so the three decimals that InsertLoop writes lose nothing.
    order.placed = {i % 1000 * 1000, cycle(90, 130), cycle(0, 11), cycle(1, 28),
                    cycle(0, 23),    cycle(0, 59),   cycle(0, 58), {}};
  }
  return orders;
}

// The driver converts a value where it lies, so each has more room than its host form takes.
class HostParameters {
 public:
  explicit HostParameters(Transaction& transaction) : list(transaction.list()) {
    const auto add = [&](ZnHostType type) {
      auto* parameter = transaction.make<ZnParam>();
      // The customer is the largest member, with 41 wide characters or 82 bytes, and every
      // parameter gets that much.
      parameter->Value = transaction.zeroed(sizeof(Order::customer));
      parameter->HostType = type;
      ZnShrListAppend(list, parameter);
      return parameter;
    };
    // The list is in the order of @Parm1 to @Parm5, so these calls must not change places.
    id_ = add(ZnHostType::Long);
    weight_ = add(ZnHostType::Double);
    customer_ = add(ZnHostType::VarChar);
    price_ = add(ZnHostType::Decimal);
    placed_ = add(ZnHostType::DateTime);
    customer_->MaxLength = text_length;
    price_->Precision = price_precision;
    price_->Scale = price_scale;
  }

  // Every value is written anew before each execution, even one that has not changed, because the
  // driver may have left its converted form in the buffer. The customer is copied as a whole
  // array, terminator included.
  void assign(const Order& order) {
    std::memcpy(id_->Value, &order.id, sizeof order.id);
    std::memcpy(weight_->Value, &order.weight, sizeof order.weight);
    std::memcpy(customer_->Value, &order.customer, sizeof order.customer);
    std::memcpy(price_->Value, &order.price, sizeof order.price);
    std::memcpy(placed_->Value, &order.placed, sizeof order.placed);
  }

  ZnList* const list;

 private:
  ZnParam *id_, *weight_, *customer_, *price_, *placed_;
};

// Prepares once, then sets the parameters and executes for each order. The values must be in the
// list's buffers before DBI_SET_PARAMS, and the statement is closed at the end so that the next
// run can prepare it again.
void insert_with_driver(Rig& rig, HostParameters& parameters, const Orders& orders) {
  rig.transaction.set(&TransactionBlock::SqlText, decode(insert_order, CodePage::ansi));
  rig.block.Arg2 = parameters.list;
  rig.request(DBI_PREPARE);
  for (const Order& order : orders) {
    parameters.assign(order);
    rig.request(DBI_SET_PARAMS);
    rig.request(DBI_EXECUTE_PREPARED);
  }
  rig.request(DBI_CLOSE_PREPARED);
}

// The parameters are described once, and the client library reads their buffers at every send.
class InsertLoop {
 public:
  explicit InsertLoop(DirectClient& client) : client_(client) {
    // The same format describes the parameter and is the target of cs_convert, so the converted
    // price matches what was announced.
    price_format_.precision = price_precision;
    price_format_.scale = price_scale;
  }

  // The command and its parameters are set up once and sent again for each order. The results of
  // one send must be read to their end before the next, which finish does while it also gives the
  // row count.
  void run(const Orders& orders) {
    check(client_.ct_command(client_.command, CS_LANG_CMD, insert_order, CS_NULLTERM, CS_UNUSED));
    describe("@Parm1", format_of(CS_INT_TYPE, sizeof id_), &id_);
    describe("@Parm2", format_of(CS_FLOAT_TYPE, sizeof weight_), &weight_);
    // The two texts vary in length, so they pass the address of a length that is renewed for each
    // order. The other types have a fixed size and pass none.
    describe("@Parm3", format_of(CS_CHAR_TYPE, sizeof customer_), customer_, &customer_length_);
    describe("@Parm4", price_format_, &price_);
    describe("@Parm5", format_of(CS_CHAR_TYPE, sizeof placed_), placed_, &placed_length_);

    for (const Order& order : orders) {
      id_ = order.id;
      weight_ = order.weight;
      convert_customer(order.customer);
      convert_price(order.price);
      convert_placed(order.placed);
      check(client_.ct_send(client_.command));
      ensure(client_.finish() == 1, "An insert added no row");
    }
  }

 private:
  void describe(std::string_view name, CS_DATAFMT format, const void* data, const CS_INT* length = nullptr) {
    // The copy adds no terminator, so namelen has to tell where the name ends.
    format.namelen = static_cast<CS_INT>(name.copy(format.name, sizeof format.name));
    format.status = CS_INPUTVALUE;
    check(client_.ct_setparam(client_.command, &format, data, length, nullptr));
  }

  void convert_customer(std::wstring_view text) {
    // The view ends before the terminator, so none is written and customer_length_ alone marks the
    // end. The call gives 0 for an empty text or one that needs more than 40 bytes, and both are
    // refused below.
    customer_length_ = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), customer_,
                                           sizeof customer_, nullptr, nullptr);
    ensure(customer_length_ > 0, "A text cannot be narrowed");
  }

  void convert_price(const ZnDecimal& price) {
    wchar_t wide[text_length];
    ZnShrDecimalToText(wide, &price);
    char digits[text_length];
    // maxlength is itself the counter: it starts at 0 and ends as the number of digits and signs
    // copied. "7.95" leaves 4, which is the exact length that cs_convert reads, as digits has no
    // terminator.
    for (digits_format_.maxlength = 0; const wchar_t digit = wide[digits_format_.maxlength];)
      digits[digits_format_.maxlength++] = static_cast<char>(digit);
    check(client_.cs_convert(client_.context, &digits_format_, digits, &price_format_, &price_, nullptr));
  }

  // Numbers get no leading zeros, so the length varies and is taken anew each time. Month 0, day 1
  // and midnight give "1-1 0:0:0.000" after the year.
  void convert_placed(const ZnDateTime& moment) {
    char* end = placed_;
    const auto put = [&](uint8_t number, char separator) {
      end = std::to_chars(end, end + 2, number).ptr;
      *end++ = separator;
    };
    end = std::to_chars(end, end + 4, moment.Year + host_base_year).ptr;
    *end++ = '-';
    put(moment.Month + 1, '-');
    put(moment.Day, ' ');
    put(moment.Hour, ':');
    put(moment.Minute, ':');
    put(moment.Second, '.');
    // Takes the three digits of the milliseconds from the left, with their zeros: 7000
    // microseconds give 0, 0 and 7.
    for (const int unit : {100'000, 10'000, 1000})
      *end++ = static_cast<char>('0' + moment.Microsecond / unit % 10);
    placed_length_ = end - placed_;
  }

  DirectClient& client_;
  CS_DATAFMT digits_format_ = format_of(CS_CHAR_TYPE, 0);
  CS_DATAFMT price_format_ = format_of(CS_DECIMAL_TYPE, sizeof(CS_DECIMAL));

  // ct_setparam is given the addresses of these members, so the object must not move between
  // describe and the last send.
  CS_INT id_;
  double weight_;
  char customer_[text_length];
  CS_DECIMAL price_;
  char placed_[sizeof "9999-12-31 23:59:59.999"];
  CS_INT customer_length_, placed_length_;
};

}  // namespace

double prepared_ratio() {
  Rig rig;
  DirectClient client;
  // Each insert is answered with one affected row, which InsertLoop::run insists on.
  rig.server.on_match([](const Command& command) { return command.text == insert_order; }).affects(1);

  const Orders orders = make_orders();
  // The parameter list is built once, outside the timed work, and serves all runs of the driver.
  HostParameters parameters{rig.transaction};
  const auto driver = [&] { insert_with_driver(rig, parameters, orders); };
  const auto loop = [&] { InsertLoop{client}.run(orders); };
  rig.ensure_same_commands(driver, loop);
  return time_ratio([&] { return time_of(driver); }, [&] { return time_of(loop); });
}

}  // namespace bench
