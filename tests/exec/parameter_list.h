// The host's side of parameters: its variables, and the list of a statement's parameters.
//
//   parameter_list(transaction, {Variable::integer(7), Variable::text(L"apples")})
#pragma once

#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace tav {

struct Variable {
  ZnHostType type;
  std::string bytes{};  // none for NULL
  bool is_null = false;
  int32_t precision = 0;
  int32_t scale = 0;
  int32_t max_length = 0;

  template <class T>
  static Variable of(ZnHostType type, const T& value) {
    return {type, {reinterpret_cast<const char*>(&value), sizeof value}};
  }
  static Variable null(ZnHostType type) { return {.type = type, .is_null = true}; }
  static Variable integer(int32_t value) { return of(ZnHostType::Int, value); }
  static Variable text(std::wstring_view text, ZnHostType type = ZnHostType::VarChar);
  static Variable decimal(const wchar_t* text, int32_t precision, int32_t scale);
  // Months and days count from 1.
  static Variable moment(ZnHostType type, int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0, int microsecond = 0);
};

// Each value's buffer is just as large as the driver may expect.
ZnList* parameter_list(TestTransaction& transaction, const std::vector<Variable>& variables);

// Gives the list's records new values. A buffer is replaced only when it is too small.
void refill(TestTransaction& transaction, ZnList* list, const std::vector<Variable>& variables);

}  // namespace tav
