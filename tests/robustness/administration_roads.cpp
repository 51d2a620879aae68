/*
 * Scripts a server's answers about users, groups and logins, and builds three roads that each
 * request one of these lists. One function makes the traveller for all three from the request
 * code. It joins the names, frees the records, and only then has the outcome checked and the names
 * noted.
 */
#include "host/account_records.h"
#include "tests/robustness/road.h"

namespace tav {
namespace {

void script(TestServer& server) {
  server.on("exec sp_helpuser")
      .returns({{"ann", 3, "sales", "ann"}, {"bob", 4, "public", "robert"}})
      .status(0);
  server.on("exec sp_helpgroup").returns({{"public", 0}, {"sales", 16390}}).status(0);
  server.on("select name from master.dbo.syslogins").returns({{"ann"}, {"robert"}});
}

// Every kind of record begins with its name. What was read before a failure is the host's to free as well.
auto list(Request code) {
  return [=](Trip& trip) {
    // The outcome is kept whole instead of being checked at once, so that a partial list from a
    // failed request is still at hand.
    const Outcome outcome = trip.transaction.request(code, {.arg2 = L"archive"});
    const std::vector elements = records<TavListElement>(outcome.result.as<ZnList>());
    const std::wstring names = Trip::joined(
        elements, [](const TavListElement* element) { return static_cast<const wchar_t*>(element->Key); });
    // The names must be joined before this loop, because it frees the keys they are read from.
    // Each key is a block of its own and goes before the element that points to it.
    for (TavListElement* element : elements) {
      ZnShrMemFree(element->Key);
      ZnShrMemFree(element);
    }
    trip.need(outcome);
    trip.note(names);
  };
}

}  // namespace

Roads administration_roads() {
  return scripted_by(script, {
                                 {"Users", list(DBI_LIST_USERS), {L"ann,bob"}},
                                 {"Groups", list(DBI_LIST_GROUPS), {L"public,sales"}},
                                 {"Logins", list(DBI_LIST_LOGINS), {L"ann,robert"}},
                             });
}

}  // namespace tav
