/*
 * Builds and refills the parameter records that a host passes with a statement. A Variable holds a
 * value as raw bytes, parameter_list() makes one empty record per variable, and refill() copies
 * bytes, type and indicator into the records, so a test can reuse one list for several executions.
 * Buffers come from the transaction's pool, which is also asked how large an existing buffer is.
 */
#include "tests/exec/parameter_list.h"

#include <algorithm>

#include "host/pool.h"

namespace tav {
namespace {

// Gives the bytes a buffer needs, which can exceed the value's own: empty text is just a
// terminator, yet gets room for a blank and a terminator.
size_t room_for(const Variable& variable) {
  switch (variable.type) {
    case ZnHostType::Decimal:
    case ZnHostType::Money: return 39;
    case ZnHostType::Time: return 13;
    case ZnHostType::DateTime: return 24;
    case ZnHostType::Char:
    case ZnHostType::VarChar: return std::max(variable.bytes.size(), sizeof L" ");
    default: return variable.bytes.size();
  }
}

size_t size_of(ZnPool* pool, const void* block) {
  for (const std::span live : live_blocks(pool)) {
    if (live.data() == block) return live.size();
  }
  // An unknown block counts as empty, so a record without a buffer gets its first one in refill().
  return 0;
}

}  // namespace

Variable Variable::text(std::wstring_view text, ZnHostType type) {
  // The view need not end in a terminator, so a copy supplies one. It is counted in the bytes:
  // apples takes seven characters.
  const std::wstring terminated{text};
  return {type, {reinterpret_cast<const char*>(terminated.c_str()), (text.size() + 1) * sizeof(wchar_t)}};
}

Variable Variable::decimal(const wchar_t* text, int32_t precision, int32_t scale) {
  ZnDecimal value;
  EXPECT_TRUE(ZnShrTextToDecimal(&value, text));
  Variable variable = of(ZnHostType::Decimal, value);
  // Precision and scale only describe the parameter; the value is not rounded to them.
  variable.precision = precision;
  variable.scale = scale;
  return variable;
}

Variable Variable::moment(ZnHostType type, int year, int month, int day, int hour, int minute, int second,
                          int microsecond) {
  const auto byte = [](int number) { return static_cast<uint8_t>(number); };
  // Years are stored relative to 1900 and months from 0, so 5 February 2024 becomes 124, 1, 5.
  // Year 1 gives -1899, hence the signed type.
  const auto years = static_cast<int16_t>(year - 1900);
  return of(
      type,
      ZnDateTime{microsecond, years, byte(month - 1), byte(day), byte(hour), byte(minute), byte(second), {}});
}

ZnList* parameter_list(TestTransaction& transaction, const std::vector<Variable>& variables) {
  ZnList* list = transaction.list();
  for (size_t i = 0; i < variables.size(); ++i) ZnShrListAppend(list, transaction.make<ZnParam>());
  refill(transaction, list, variables);
  return list;
}

void refill(TestTransaction& transaction, ZnList* list, const std::vector<Variable>& variables) {
  ZnPool* pool = transaction.block.Pool;
  // Records and variables are walked in step, so the list must not hold more records than there
  // are variables.
  auto variable = variables.begin();
  for (ZnParam* param : records<ZnParam>(list)) {
    if (!variable->is_null && size_of(pool, param->Value) < room_for(*variable)) {
      pool_free(pool, std::exchange(param->Value, transaction.zeroed(room_for(*variable))));
    }
    // A reused buffer is not cleared, so bytes of a longer earlier value may remain behind the new
    // one.
    std::ranges::copy(variable->bytes, static_cast<char*>(param->Value));
    param->HostType = variable->type;
    param->Indicator = variable->is_null ? -1 : 0;
    // The host gives no other length, and the driver must not rely on what it left there itself.
    param->Length = variable->type == ZnHostType::LongBinary ? std::ssize(variable->bytes) : 12345;
    param->Precision = variable->precision;
    param->Scale = variable->scale;
    param->MaxLength = variable->max_length;
    ++variable;
  }
}

}  // namespace tav
