// Between the host's one date-and-time value and the server's day numbers and ticks.
#pragma once

#include "client/open_client.h"
#include "host/transaction_block.h"
#include "host/values.h"

namespace tav {

constexpr int host_base_year = 1900;

// Splits a value of CS_DATETIME_TYPE, CS_DATETIME4_TYPE, CS_DATE_TYPE or CS_TIME_TYPE into a value of the
// host, whose last byte is the host's own. After a failure, which is then in the block, it is unchanged.
bool Sys2_CrackDateTime(TransactionBlock& block, const void* value, CS_INT datatype, ZnDateTime& host_value);

// Times are rounded to the nearest tick. Where that is the end of the day, a date-time moves on to the next
// midnight, and a time alone stays at the last tick.
CS_DATETIME Sys2_HostToCsDateTime(const ZnDateTime& value);
CS_DATE Sys2_HostToCsDate(const ZnDateTime& value);
CS_TIME Sys2_HostToCsTime(const ZnDateTime& value);

// The value at Arg2 as a literal in the session's date order.
void Sys2_DateLiteral(TransactionBlock& block);

}  // namespace tav
