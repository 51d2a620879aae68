// The driver, connected as sa to the sample database of a fresh embedded server.
#pragma once

#include "standins/client/embedded/embedded_server.h"
#include "tests/support/fixture.h"

namespace tav {

using Texts = std::vector<std::wstring>;

// A base of its own, so that the server outlives the connection.
struct WithEmbeddedServer {
  std::unique_ptr<Server> embedded = make_embedded_server();
};

class Shop : private WithEmbeddedServer, public Loaded {
 protected:
  void SetUp() override;

  Outcome log_in(std::wstring_view login, std::wstring_view password = L"",
                 std::wstring_view dbparm = L"Release='15',UTF8=1,DelimitIdentifier='Yes'");

  Outcome execute(const std::wstring& sql) { return request(DBI_EXECUTE, {.sql = sql, .arg1 = 1}); }

  // The rows of a select, with | between their values; or the text of its failure.
  Texts rows(const std::wstring& select);

  // Has the driver write a script, and runs that as the host would.
  void run_script(Request code, HostWord arg2, HostWord arg5 = 0);

  // The table as the driver describes it, with its columns and their attributes, and its indexes.
  TavTableRecord& describe(const std::wstring& table);
};

}  // namespace tav
