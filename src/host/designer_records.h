// The records that the host's query designer and the driver exchange.
#pragma once

#include "host/layout.h"

namespace tav {

// Which side of a comparison keeps all its rows: *= is left, and =* is right.
enum class OuterJoin : uint16_t { none = 0, left = 1, right = 2 };

#pragma pack(push, 1)

// One row of a WHERE or HAVING clause. The record and each of its texts is a block of the request's pool.
struct TavWherePredicate {
  static constexpr size_t connective_capacity = 4;
  static constexpr size_t operator_capacity = 12;

  wchar_t* Column;      // with any opening parentheses
  wchar_t* Value;       // with any closing parentheses
  wchar_t* Connective;  // to the next row: "and", "or" or empty
  wchar_t* Operator;
  tav::OuterJoin OuterJoin;
};
HOST_OFFSET(TavWherePredicate, Column, 0);
HOST_OFFSET(TavWherePredicate, Value, 4);
HOST_OFFSET(TavWherePredicate, Connective, 8);
HOST_OFFSET(TavWherePredicate, Operator, 12);
HOST_OFFSET(TavWherePredicate, OuterJoin, 16);
static_assert(sizeof(TavWherePredicate) == 18);

#pragma pack(pop)

// The host owns it, and passes it in place of the block's SqlText.
struct ZnOuterJoinRequest {
  const wchar_t* Left;
  const wchar_t* Right;
  const wchar_t* Operator;
  const wchar_t* OuterSide;  // the operand whose rows are all kept
  wchar_t* Output;           // of no stated size, but large enough for the condition
};
HOST_OFFSET(ZnOuterJoinRequest, Left, 0);
HOST_OFFSET(ZnOuterJoinRequest, Right, 4);
HOST_OFFSET(ZnOuterJoinRequest, Operator, 8);
HOST_OFFSET(ZnOuterJoinRequest, OuterSide, 12);
HOST_OFFSET(ZnOuterJoinRequest, Output, 16);
static_assert(sizeof(ZnOuterJoinRequest) == 20);

}  // namespace tav
