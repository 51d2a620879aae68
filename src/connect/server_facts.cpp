/*
 * Asks a connected server for its version, character set, date order and kind, and keeps the
 * answers in the block's connection record. Each query hands its rows to a small handler that
 * copies one column into the record or into a local. Defaults are in place before or after the
 * query, so a missing row still leaves a usable record. Order matters in one place:
 * Sys2_SetTypeCount works from the version class, so Sys2_GetServerVersion has to run before it.
 */
#include "connect/server_facts.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <utility>

#include "client/texts.h"
#include "command/query.h"
#include "exec/date_time.h"
#include "host/outcome.h"
#include "host/reentry.h"

namespace tav {
namespace {

constexpr int32_t utf8_charset_id = 190;

struct Charset {
  const char* name;
  int32_t id;
  int32_t factor;  // by which the server's byte lengths grow on their way to UTF-8
};

// Searched by id alone. An id that is not listed leaves the record's factor as it was.
constexpr Charset charsets[] = {
    {"BIG55", 161, 2},
    {"BIG5HK", 168, 2},
    {"CP936", 171, 2},
    {"CP950", 165, 2},
    {"DECKANJI", 142, 2},
    {"EUCCNS", 160, 2},
    {"EUCGB", 170, 2},
    {"EUCJIS", 140, 2},
    {"EUCKSC", 150, 2},
    {"GB18030", 173, 2},
    {"GREEK8", 71, 2},
    {"ISO88592", 20, 2},
    {"ISO88596", 60, 2},
    {"ISO88599", 90, 2},
    {"ISO_1", 1, 2},
    {"CP437", 3, 3},
    {"CP850", 2, 3},
    {"CP852", 21, 3},
    {"CP855", 51, 3},
    {"CP857", 93, 3},
    {"CP858", 197, 3},
    {"CP860", 9, 3},
    {"CP864", 66, 3},
    {"CP866", 52, 3},
    {"CP869", 72, 3},
    {"CP874", 101, 3},
    {"CP932", 144, 3},
    {"CP1250", 22, 3},
    {"CP1251", 53, 3},
    {"CP1252", 13, 3},
    {"CP1253", 73, 3},
    {"CP1254", 92, 3},
    {"CP1255", 81, 3},
    {"CP1256", 62, 3},
    {"CP1257", 30, 3},
    {"CP1258", 120, 3},
    {"ISO15", 14, 3},
    {"ISO88595", 50, 3},
    {"ISO88597", 70, 3},
    {"ISO88598", 80, 3},
    {"KOI8", 55, 3},
    {"MAC", 5, 3},
    {"MAC_CYR", 56, 3},
    {"MAC_EE", 23, 3},
    {"MAC_EURO", 198, 3},
    {"MACGRK2", 74, 3},
    {"MACTURK", 94, 3},
    {"ROMAN8", 4, 3},
    {"ROMAN9", 218, 3},
    {"SJIS", 141, 3},
    {"TIS620", 100, 3},
    {"TURKISH8", 91, 3},
    {"UTF8", utf8_charset_id, 1},
};

// What an Open Server application answers to a procedure that it does not know.
constexpr int32_t open_server_refusal = 176;

// The column of sp_configure that holds the configured value.
constexpr CS_INT configured_value = 4;

Query fact_query(TransactionBlock& block, std::wstring sql) {
  return Query::language(block, std::move(sql)).status(Status::discard);
}

// The text starts at the dot after the major number, so the minor digit is at 1 and the
// maintenance digit at 3. ".5.0.3/EBF" gives 5 and 0, hence v12_5; ".5.1" gives v12_5_1; ".0.0.8"
// gives v12. A digit that is missing counts as 0, so ".5" is v12_5 too.
ServerVersion class_of_version_12(std::string_view after_major) {
  const auto digit_at = [&](size_t at) {
    return at < after_major.size() && after_major[at] >= '0' && after_major[at] <= '9' ? after_major[at] - '0'
                                                                                       : 0;
  };
  const int minor = digit_at(1), maintenance = digit_at(3);
  if (minor != 5) return minor < 5 ? ServerVersion::v12 : ServerVersion::v12_5_2;
  if (maintenance == 0) return ServerVersion::v12_5;
  return maintenance == 1 ? ServerVersion::v12_5_1 : ServerVersion::v12_5_2;
}

// The release follows the first slash: "Adaptive Server Enterprise/12.5.0.3/EBF 11449/P/...".
std::optional<ServerVersion> class_of(std::string_view version) {
  const size_t slash = version.find('/');
  if (slash == version.npos) return std::nullopt;
  const char* end = version.data() + version.size();
  unsigned major = 0;
  const auto [rest, error] = std::from_chars(version.data() + slash + 1, end, major);
  if (error != std::errc{}) return std::nullopt;

  if (major >= 15) return ServerVersion::v15;
  // Releases 13 and 14 are treated as the last class of 12.5, and those below 11 as v10.
  if (major >= 13) return ServerVersion::v12_5_2;
  if (major == 12) return class_of_version_12({rest, end});
  return major == 11 ? ServerVersion::v11 : ServerVersion::v10;
}

// Relies on the enumerators of ServerVersion standing in ascending order of release. v12_5_2, for
// one, falls to the second test and gives 35.
int32_t type_row_count(ServerVersion version) {
  if (version >= ServerVersion::v15) return 49;
  if (version >= ServerVersion::v12_5_1) return 35;
  if (version >= ServerVersion::v12_5) return 31;
  return version >= ServerVersion::v12 ? 29 : 28;
}

// Nothing after a failure.
std::optional<int32_t> Sys2_GetServerConfigValue(TransactionBlock& block, std::wstring_view option) {
  // Stays 0 when the procedure succeeds without a row, so callers cannot tell that from a
  // configured 0. With several rows the last one counts.
  int32_t value = 0;
  IntColumn column{configured_value};
  const QueryOutcome outcome = Query::procedure(block, L"sp_configure")
                                   .text_argument(option, 0)
                                   .messages(Messages::always)
                                   .for_each_row({column}, [&] { value = column.value(); });
  return outcome.succeeded ? std::optional{value} : std::nullopt;
}

}  // namespace

// The cast assigns only the ServerFacts part, so the other settings in the record survive.
// OpenServerDetected is set where the probe itself turned OpenServer on, and only then is
// OpenServer turned off again.
void forget_server_facts(ConnectInfo& info) {
  static_cast<ServerFacts&>(info) = {};
  info.ComponentServer = false;
  if (std::exchange(info.OpenServerDetected, false)) info.OpenServer = false;
}

void Sys2_GetDecimalPoint(TransactionBlock& block) {
  // This comes from the C locale of the process; the server is not asked.
  block.Connect->DecimalPoint = *std::localeconv()->decimal_point;
}

bool Sys2_GetDateFormat(TransactionBlock& block) {
  // Set first, so that a failed query or a language without a row leaves this order in effect.
  block.Connect->DateOrder = L"MDY";
  constexpr CS_SMALLINT no_language = 999;
  // Goes into the second query when the first returns no row.
  CS_SMALLINT language = no_language;
  SmallIntColumn id{1};
  if (!fact_query(block, L"select @@langid").for_each_row({id}, [&] { language = id.value(); }).succeeded)
    return false;

  TextColumn<4> order{1};
  return fact_query(block, L"select dateformat from master.dbo.syslanguages where langid = " +
                               std::to_wstring(static_cast<uint32_t>(language)))
      .failed_rows(FailedRows::skip)
      .for_each_row({order}, [&] { block.Connect->DateOrder = upper_case(order.wide()); })
      .succeeded;
}

bool Sys2_GetDefaultCharset(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  IntColumn id{configured_value};
  const QueryOutcome outcome =
      fact_query(block, L"sp_configure 'default character set id'").for_each_row({id}, [&] {
        info.ServerCharsetId = id.value();
      });
  // The search runs after a failed query too, on the id that the record then holds. Id 190 gives
  // factor 1, id 1 gives 2 and id 141 gives 3.
  const auto charset = std::ranges::find(charsets, info.ServerCharsetId, &Charset::id);
  if (charset != std::end(charsets)) info.CharsetFactor = charset->factor;
  return outcome.succeeded;
}

bool Sys2_GetServerVersion(TransactionBlock& block) {
  std::optional<ServerVersion> found;
  TextColumn<300> version{1};
  const QueryOutcome outcome =
      fact_query(block, L"select @@version").failed_rows(FailedRows::fail).for_each_row({version}, [&] {
        // The first row that can be parsed wins, and later rows do not replace it.
        if (!found) found = class_of(version.narrow());
      });
  // A version text that cannot be parsed is no failure: the class becomes v11 and the result is
  // still true.
  block.Connect->ServerVersionClass = found.value_or(ServerVersion::v11);
  return outcome.succeeded;
}

void Sys2_SetTypeCount(TransactionBlock& block) {
  block.Connect->TypeRowCount = type_row_count(block.Connect->ServerVersionClass);
}

bool Sys2_ProbeServerType(TransactionBlock& block) {
  ConnectInfo& info = *block.Connect;
  TextColumn<256> product{3};
  Query::language(block, L"sp_server_info 1").for_each_row({product}, [&] {
    info.ComponentServer = product.wide().find(L"Jaguar") != std::wstring::npos;
  });
  // This one refusal is an answer, not an error. It is cleared so that the connect can go on,
  // while any other failure stays in the block and makes the result false. The test reads the
  // block's return code, which is why the block must hold no failure beforehand.
  if (block.ReturnCode == open_server_refusal) {
    clear_outcome(block);
    info.ComponentServer = false;
    info.OpenServer = info.OpenServerDetected = true;
  }
  return succeeded(block);
}

bool Sys2_CheckUnicodeServerConfig(TransactionBlock& block, HWND owner) {
  const std::optional<int32_t> converts = Sys2_GetServerConfigValue(block, L"enable unicode conversions");
  // An empty optional also differs from 0, so this line settles two cases: a failed read returns
  // false, and a setting other than 0 returns true. Only a 0 goes on to the character set.
  if (converts != 0) return converts.has_value();
  const std::optional<int32_t> charset = Sys2_GetServerConfigValue(block, L"default character set id");
  // Built the same way: a failed read returns false, and a server whose own character set is UTF-8
  // needs no conversion and returns true.
  if (!charset || charset == utf8_charset_id) return charset.has_value();

  {
    // The braces end `box` as soon as the user has closed the message, before the failure is
    // recorded.
    const ModalBox box{block};
    MessageBoxW(owner, message_text(L"IDS_CONFIGURE_SERVER").c_str(), product_caption, MB_ICONSTOP);
  }
  fail_with_key(block, L"IDS_CONNECTION_FAILED");
  return false;
}

void Sys2_GetServerDate(TransactionBlock& block) {
  auto* answer = block.Arg2.as<ZnDateTime>();
  if (!answer) return;

  std::optional<CS_DATETIME> now;
  DateTimeColumn column{1};
  fact_query(block, L"select getdate()").failed_rows(FailedRows::fail).for_each_row({column}, [&] {
    // Only the first row counts.
    if (!now) now = column.value();
  });
  // Without a row, or after a failure, Result is left untouched. It is set only once the value at
  // Arg2 has been converted.
  if (!now || !succeeded(block)) return;
  if (Sys2_CrackDateTime(block, &*now, CS_DATETIME_TYPE, *answer)) block.Result = answer;
}

}  // namespace tav
