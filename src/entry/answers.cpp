/*
 * Answers the host's questions about the driver without a handler for each. A code that has no
 * route in the dispatch table ends in answer_to, which first tries the answers that depend on the
 * block or its connection, then the fixed lists, then the capabilities table, and otherwise gives
 * 0. The other public functions have routes of their own and write to the block or to a buffer of
 * the host. None of those routes demands a connection record, so Connect is tested wherever it is
 * read.
 */
#include "entry/answers.h"

#include <algorithm>
#include <initializer_list>

#include "command/connect_info.h"
#include "designer/outer_join.h"
#include "host/outcome.h"

namespace tav {
namespace {

struct Capability {
  int32_t answer;
  // Aggregate initialisation keeps each list's array alive as long as the static table. With a
  // constructor in between, the array could end with the initialiser and leave the list dangling.
  std::initializer_list<Request> queries;
};

// Every other query is answered with 0.
const Capability capabilities[] = {
    {1,
     {DBI_QUERY_77,  DBI_QUERY_78,  DBI_QUERY_79,  DBI_QUERY_80,  DBI_QUERY_81,  DBI_QUERY_82,  DBI_QUERY_83,
      DBI_QUERY_86,  DBI_QUERY_87,  DBI_QUERY_95,  DBI_QUERY_100, DBI_QUERY_101, DBI_QUERY_103, DBI_QUERY_112,
      DBI_QUERY_115, DBI_QUERY_127, DBI_QUERY_128, DBI_QUERY_135, DBI_QUERY_136, DBI_QUERY_137, DBI_QUERY_156,
      DBI_QUERY_157, DBI_QUERY_158, DBI_QUERY_159, DBI_QUERY_163, DBI_QUERY_173, DBI_QUERY_192, DBI_QUERY_193,
      DBI_QUERY_195, DBI_QUERY_196, DBI_QUERY_197, DBI_QUERY_198, DBI_QUERY_203, DBI_QUERY_212, DBI_QUERY_240,
      DBI_QUERY_277, DBI_QUERY_279, DBI_QUERY_280, DBI_QUERY_281, DBI_QUERY_282, DBI_QUERY_311, DBI_QUERY_335,
      DBI_QUERY_344, DBI_QUERY_354, DBI_QUERY_357, DBI_QUERY_378, DBI_QUERY_385}},
    {30, {DBI_QUERY_122, DBI_QUERY_123}},
    {38, {DBI_QUERY_125}},
    {16, {DBI_QUERY_126}},
    {4, {DBI_QUERY_225}},
};

// The host reads these lists in place, up to the empty text.
constexpr const wchar_t* aggregate_functions[] = {L"avg( )",   L"max( )",   L"min( )", L"sum( )",
                                                  L"count(*)", L"count( )", L""};
constexpr const wchar_t* scalar_functions[] = {L"ascii( )",       L"char( )",       L"charindex( )",
                                               L"char_length( )", L"difference( )", L"lower( )",
                                               L"ltrim( )",       L"replicate( )",  L"right( )",
                                               L"reverse( )",     L"rtrim( )",      L"soundex( )",
                                               L"space( )",       L"str( )",        L"stuff( )",
                                               L"substring( )",   L"upper( )",      L"dateadd( )",
                                               L"datediff( )",    L"datename( )",   L"datepart( )",
                                               L"getdate( )",     L"patindex( )",   L"textptr( )",
                                               L"textvalid( )",   L"abs( )",        L"acos( )",
                                               L"asin( )",        L"atan( )",       L"atn2( )",
                                               L"ceiling( )",     L"cos( )",        L"cot( )",
                                               L"degrees( )",     L"exp( )",        L"floor( )",
                                               L"log( )",         L"log10( )",      L"pi( )",
                                               L"power( )",       L"radians( )",    L"rand( )",
                                               L"round( )",       L"sign( )",       L"sin( )",
                                               L"sqrt( )",        L"tan( )",        L"convert( )",
                                               L"hextoint( )",    L"inttohex( )",   L""};
// Even a single keyword needs the closing empty text, since the host gets only a pointer and no
// count.
constexpr const wchar_t* compute_keyword[] = {L"compute", L""};
constexpr const wchar_t* holdlock_keyword[] = {L"holdlock", L""};

// The server's answers to a commit and to a rollback outside a transaction.
constexpr int32_t commit_without_begin = 3902;
constexpr int32_t rollback_without_begin = 3903;

// Used without a record and also for a DBTextLimit of 0, which counts as not set.
constexpr int32_t default_text_limit = 32768;
constexpr int32_t binding_enabled = 3;

// The lists go out as pointers to their first entry, which stay valid because the arrays are
// static. Numbers come from the table: DBI_QUERY_122 has no case label, matches the second row and
// yields 30.
HostWord fixed_answer(Request request) {
  switch (request) {
    case DBI_AGGREGATE_FUNCTIONS: return aggregate_functions;
    case DBI_SCALAR_FUNCTIONS: return scalar_functions;
    case DBI_COMPUTE_KEYWORD: return compute_keyword;
    case DBI_HOLDLOCK_KEYWORD: return holdlock_keyword;
    default: break;
  }
  for (const auto& [answer, queries] : capabilities) {
    // The first row that holds the code decides, so a code belongs in one row only.
    if (std::ranges::count(queries, request) > 0) return answer;
  }
  return 0;
}

}  // namespace

// Sys2_SecondaryDispatch calls this without asking for a record, so info may be null. A case here
// hides an entry for the same code in capabilities.
HostWord answer_to(const TransactionBlock& block) {
  const ConnectInfo* info = block.Connect;
  switch (block.RequestCode) {
    case DBI_ECHO_ARG: return block.Arg2;
    // The pointer leads into the record's own string, so it is good only until that string changes
    // or the record goes.
    case DBI_CATALOG_OWNER: return info ? info->CatalogOwner.c_str() : default_catalog_owner;
    case DBI_TYPE_COUNT: return info ? info->TypeRowCount : 0;
    case DBI_TEXT_LIMIT: return info && info->DBTextLimit ? info->DBTextLimit : default_text_limit;
    case DBI_STATIC_BIND: return info && info->StaticBind;
    case DBI_FORMAT_ARGS_AS_EXP: return info && info->FormatArgsAsExp;
    case DBI_SHOW_TEMP_TABLES: return info && info->ShowTempTables;
    case DBI_ANSI_OUTER_JOIN:
    case DBI_ANSI_OUTER_JOIN_207: return has_ansi_outer_joins(block);
    case DBI_BIND_ENABLED:
    case DBI_BIND_ENABLED_242:
    // The whole && expression is the test of the conditional: the answer is 3 with a record whose
    // DisableBind is unset, otherwise 0.
    case DBI_BIND_ENABLED_253: return info && !info->DisableBind ? binding_enabled : 0;
    case DBI_USER_IS_DBO:
    case DBI_USER_IS_DBO_303:
    case DBI_USER_IS_DBO_307:
    // Goes by the user name in the block, whatever its case: DBO gives 1 too.
    case DBI_USER_IS_DBO_313: return equals_ignoring_case(text_of(block.UserName), L"dbo");
    case DBI_QUERY_348:
      return info && info->ReleaseLevel >= Release::v12_5_1 &&
             info->ServerVersionClass >= ServerVersion::v12_5_2;
    default: return fixed_answer(block.RequestCode);
  }
}

// Elements 6 and 7 are the host's.
void fill_capability_array(TransactionBlock& block) {
  auto* elements = block.Arg2.as<int16_t>();
  if (!require(block, elements, L"an array to fill")) return;
  std::ranges::copy(std::initializer_list<int16_t>{0, 0, 0, 1, 1, 1}, elements);
  std::ranges::copy(std::initializer_list<int16_t>{32767, 0, 4, 4}, elements + 8);
  block.Result = 1;
}

// The host does not tell the size of the buffer at Arg2, but makes it large enough for the quoted name.
void Sys2_QuoteName(TransactionBlock& block) {
  auto* buffer = block.Arg2.as<wchar_t>();
  if (!require(block, block.SqlText && buffer, L"a name and a buffer")) return;

  std::wstring_view rest = block.SqlText;
  std::wstring name;
  if (delimiting_of(block) == Delimit::always) {
    // Each part is delimited on its own, so that the dots remain separators. For dbo.orders the
    // loop adds the delimited dbo and a dot, and leaves orders for the line after it. A name
    // without a dot skips the loop.
    for (size_t dot; (dot = rest.find(L'.')) != rest.npos; rest.remove_prefix(dot + 1)) {
      name += delimited(rest.substr(0, dot)) + L'.';
    }
    name += delimited(rest);
  } else {
    name = rest;
  }
  // The extra unit is for the terminator. The name is complete before the first write, so SqlText
  // is no longer needed even if the buffer overlaps it.
  copy_text({buffer, name.size() + 1}, name);
}

// The result is the reverse of the function's name: 1 when DateTimeAllowed is unset or there is no
// record, otherwise 0.
void Sys2_DateTimeAllowed(TransactionBlock& block) {
  block.Result = !(block.Connect && block.Connect->DateTimeAllowed);
}

// Compares the message number in Arg5: 3902 and 3903 give 1, other numbers 0.
void Sys2_IsNoTranMessage(TransactionBlock& block) {
  block.Result = block.Arg5.number() == commit_without_begin || block.Arg5.number() == rollback_without_begin;
}

}  // namespace tav
