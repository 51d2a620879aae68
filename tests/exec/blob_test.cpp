/*
 * Writes and reads blob columns through the driver and checks both the value and the commands that
 * carried it. store() scripts the server's one row, write() passes a value from read-only memory,
 * read_value() copies the result out, and written() shows what the server last received. Long text
 * and image values go as text writes in pieces, short binary ones inside an update statement. The
 * later fixtures leave a select open, so that a blob has to be read over another transaction while
 * the first one's rows stay fetchable.
 */
#include <cstdlib>
#include <random>
#include <regex>

#include "host/text.h"
#include "tests/exec/select_list.h"

namespace tav {
namespace {

using Kind = standin::Command::Kind;

// Gives the text's memory as it stands, two bytes for each UTF-16 unit on Windows, without a
// terminator.
Bytes bytes_of(std::wstring_view text) {
  const auto* first = reinterpret_cast<const uint8_t*>(text.data());
  return {first, first + text.size() * sizeof(wchar_t)};
}

// The pool is made with the fixture object and destroyed in TearDown. Blobs that were read into it
// must not be used after that.
class Blob : public Connected {
 protected:
  void TearDown() override { destroy_pool(pool); }

  // The column c of the one row of a table t.
  void store(const standin::Column& column, Value value) {
    // A read selects plain c, while a write first selects t.c to find the place to write to, so
    // both statements need an answer. The value is moved only into the second, after the first has
    // taken its copy.
    server.on_prefix("select c ").returns({column}, {{value}});
    server.on_prefix("select t.c ").returns({column}, {{std::move(value)}});
  }

  Outcome write(const Bytes& bytes, const wchar_t* from_where = L"from t where k = 1",
                const wchar_t* table = L"t", const wchar_t* column = L"c") {
    // The request expects a ZnBlob header with the data right behind it. Length counts the data
    // alone, without the header.
    std::vector<uint8_t> blob(sizeof(ZnBlob));
    reinterpret_cast<ZnBlob*>(blob.data())->Length = std::ssize(bytes);
    blob.insert(blob.end(), bytes.begin(), bytes.end());

    // The host's value may lie in memory that cannot be written.
    void* pages = VirtualAlloc(nullptr, blob.size(), MEM_COMMIT, PAGE_READWRITE);
    std::ranges::copy(blob, static_cast<uint8_t*>(pages));
    DWORD protection;
    // From here on, a driver that converted or terminated the value in place would fault, where
    // ordinary memory would hide it.
    VirtualProtect(pages, blob.size(), PAGE_READONLY, &protection);
    const Outcome outcome = request(
        DBI_WRITE_BLOB, {.sql = from_where, .arg2 = pages, .arg3 = column, .arg4 = table, .arg5 = pool});
    // The pages go before the outcome is returned, so nothing in the outcome may point into the
    // value. With MEM_RELEASE the size has to be 0.
    VirtualFree(pages, 0, MEM_RELEASE);
    return outcome;
  }

  Outcome read() {
    return request(DBI_READ_BLOB, {.sql = L"from t where k = 1", .arg3 = L"c", .arg5 = pool});
  }

  Bytes read_value() {
    // A function that returns a value cannot use ASSERT, so a failed read is recorded here and the
    // code goes on. A null result gives empty bytes.
    EXPECT_THAT(read(), Succeeded());
    const auto* blob = block.Result.as<const ZnBlob>();
    if (!blob) return {};
    const auto* first = reinterpret_cast<const uint8_t*>(blob->Data());
    return {first, first + blob->Length};
  }

  // Needs at least one text write to have been recorded, since back() has no meaning on an empty
  // list.
  TextWrite written() { return server.commands(Kind::text_write).back().write; }

  ZnPool* pool = create_pool();
};

TEST_F(Blob, AnImageOfMegabytesMakesTheRoundTrip) {
  Bytes image(5'000'001);
  // The generator starts from its default seed, so every run uses the same bytes.
  std::ranges::generate(image,
                        [random = std::minstd_rand{}]() mutable { return static_cast<uint8_t>(random()); });
  store(column::image("c"), Bytes{1});
  ASSERT_THAT(write(image), Succeeded());
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));

  store(column::image("c"), written().data);
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of values.
  EXPECT_TRUE(read_value() == image);
  EXPECT_TRUE(pool_owns(pool, block.Result.as<void>()));
  // The first pair comes from the write, which sets the text size to the value's own, and the
  // second from the read, which asks for the largest. Both put 32768 back, or later statements on
  // the connection would run with the wrong limit.
  EXPECT_THAT(client.options(),
              ElementsAre(Setting{CS_OPT_TEXTSIZE, image.size()}, Setting{CS_OPT_TEXTSIZE, 32768},
                          Setting{CS_OPT_TEXTSIZE, INT32_MAX}, Setting{CS_OPT_TEXTSIZE, 32768}));
}

// These also run under a Japanese locale, where the test command names the code page to expect.
class BlobText : public Blob {
 protected:
  // The pattern's odd length puts each of its characters across the end of some piece.
  void expect_round_trip(std::wstring_view pattern, CodePage code_page) {
    // Patterns of seven units reach the limit after 285,715 copies, which makes 2,000,005 units.
    std::wstring text;
    while (text.size() < 2'000'000) text += pattern;
    store(column::text("c"), "old");
    ASSERT_THAT(write(bytes_of(text)), Succeeded());
    const Bytes stored = written().data;
    EXPECT_TRUE(std::string(stored.begin(), stored.end()) == encode(text, code_page));

    store(column::text("c"), std::string(stored.begin(), stored.end()));
    EXPECT_TRUE(read_value() == bytes_of(text));
    // A terminator follows the text although Length does not count it, so the host can use the
    // data as a string.
    EXPECT_EQ(reinterpret_cast<const wchar_t*>(block.Result.as<ZnBlob>()->Data())[text.size()], L'\0');
  }
};

TEST_F(BlobText, MakesTheRoundTripInUtf8) {
  server.on("sp_configure 'enable unicode conversions'")
      .returns({{"enable unicode conversions", 1, 0, 1}})
      .status(0);
  connect(L"Release='15',UTF8=1");
  expect_round_trip(L"ab\u00e9\u65e5\U0001f600\u00df", CodePage::utf8);
}

TEST_F(BlobText, MakesTheRoundTripInTheAnsiCodePage) {
  const char* named = std::getenv("EXPECTED_CODE_PAGE");
  const auto code_page = named ? static_cast<CodePage>(std::atoi(named)) : CodePage::western;
  // A test run under the wrong locale stops here, instead of failing later in a comparison that is
  // hard to read.
  ASSERT_EQ(GetACP(), static_cast<UINT>(code_page));
  // Among the trail bytes are a backslash and some that look like lead bytes.
  expect_round_trip(
      code_page == CodePage::japanese ? L"\u8868\u65e5\u672c\uff71\u3001ab" : L"ab\u20ac\u00e9\u00ff\r\n",
      code_page);
}

TEST_F(Blob, GoesInPieces) {
  store(column::image("c"), Bytes{1});
  // The rows sit on either side of the limit: 62,999 bytes go in one piece, and 63,000 are cut
  // into 32,000 and 31,000. An empty value still sends one piece, of length 0.
  const std::pair<size_t, std::vector<size_t>> cases[] = {
      {0, {0}}, {62999, {62999}}, {63000, {32000, 31000}}};
  for (const auto& [size, pieces] : cases) {
    EXPECT_THAT(write(Bytes(size)), Succeeded());
    EXPECT_EQ(written().pieces, pieces);
    EXPECT_TRUE(written().descriptor.log_on_update);
  }

  store(column::text("c"), "old");
  // The byte order mark is dropped before the text is cut: of 40,000 characters 39,999 arrive, as
  // 16,000, 16,000 and 7,999.
  EXPECT_THAT(write(bytes_of(L'\xfeff' + std::wstring(39999, L'x'))), Succeeded());
  EXPECT_THAT(written().pieces, ElementsAre(16000, 16000, 7999));
}

TEST_F(Blob, UnitextAndTextDeclaredBinaryMoveAsBytes) {
  // The value must arrive exactly as these four bytes. Any conversion to or from a code page would
  // change them or their number.
  const Bytes value = bytes_of(L"\u65e5x");
  for (const auto& [column, dbparm] : {std::pair{column::unitext("c"), L"Release='15',Log=0"},
                                       std::pair{column::text("c"), L"Release='15',Log=0,BinTxtBlob=1"}}) {
    connect(dbparm);
    store(column, value);
    EXPECT_EQ(read_value(), value);
    EXPECT_THAT(write(value), Succeeded());
    EXPECT_EQ(written().data, value);
    EXPECT_FALSE(written().descriptor.log_on_update);
  }
}

// A column that is null has no text pointer to write through. The driver therefore selects the
// row, sets the column to null with the same where clause, selects again and then writes. The rows
// check that the clause is cut at the real keyword, not at one inside a string, a quoted name or a
// word such as nowhere.
TEST_F(Blob, ANullValueGetsItsTextPointerInThePickedRowAlone) {
  const struct {
    const wchar_t *from_where, *afterwards, *where;
  } cases[] = {
      {L"FROM t WHERE k = 'FROM x'", L"from t where k = 'FROM x'", L"where k = 'FROM x'"},
      {L"from t Where(k = 1)", L"from t Where(k = 1)", L"Where(k = 1)"},
      {L"FROM\tt\r\nWHERE\r\nk = 1", L"from\tt\r\nwhere\r\nk = 1", L"where\r\nk = 1"},
      {L"from t, \"FROM WHERE x\", nowhere where k = 1", L"from t, \"FROM WHERE x\", nowhere where k = 1",
       L"where k = 1"},
  };
  store(column::image("c"), Bytes{1});
  for (const auto& [from_where, afterwards, where] : cases) {
    // Each pass compares the full list of statements, so the record is emptied first. The scripted
    // answers remain.
    server.forget();
    // The null is answered once. The second select then falls back to the value from store(), as
    // if the update had created the pointer.
    server.on_prefix("select t.c ").returns({column::image("c")}, {{nullptr}}).once();
    EXPECT_THAT(write({7}, from_where), Succeeded());
    // The keywords are put into lower case in the block's own statement text, so the host sees the
    // change after the request.
    EXPECT_STREQ(block.SqlText, afterwards);
    const std::wstring select = std::wstring{L"select t.c "} + afterwards;
    EXPECT_THAT(server.wide_statements(),
                ElementsAre(select, std::wstring{L"update t set c = null "} + where, select, L"writetext c"));
  }
}

// Without a where clause, the update that creates the pointer would set the column to null in the
// whole table. The write has to fail after the select, before any update is sent.
TEST_F(Blob, GivingANullValueItsTextPointerNeverWipesOtherRows) {
  server.on_prefix("select t.c ").returns({column::image("c")}, {{Bytes{1}}, {nullptr}});
  EXPECT_THAT(write({7}, L"from t"), Failed(rc::failure));
  EXPECT_THAT(server.statements(), ElementsAre("select t.c from t"));
}

TEST_F(Blob, AShortBinaryValueGoesInAnUpdate) {
  server.on_prefix("select").returns({column::varbinary("c")}, {{Bytes{0, 0xab}}});
  EXPECT_EQ(read_value(), (Bytes{0, 0xab}));
  EXPECT_TRUE(pool_owns(block.Pool, block.Result.as<void>())) << "a binary value is the block's";
  // Names that are not plain identifiers are quoted, so the text after the semicolon remains part
  // of a column name. The two bytes become the literal 0x0fa0.
  EXPECT_THAT(write({0x0f, 0xa0}, L"from dbo.\"a b\" where k = 1", L"dbo.a b", L"c; drop"), Succeeded());
  EXPECT_EQ(server.last_command().text, "update dbo.\"a b\" set \"c; drop\" = 0x0fa0  where k = 1");
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));

  // The longest value that fits is 255 bytes, written as 510 hex digits. One byte more is refused.
  EXPECT_THAT(write(Bytes(255)), Succeeded());
  EXPECT_EQ(server.last_command().text, "update t set c = 0x" + std::string(510, '0') + "  where k = 1");
  EXPECT_THAT(write(Bytes(256)), Failed(999, resource_text(L"ID_TAV_BAD_BINARY_LENGTH")));
}

// A null value reads as success with a result of 0, and a missing row as not found. Writing to a
// missing row succeeds but affects no rows, so the host has to ask for the count to notice.
TEST_F(Blob, TellsNoRowFromNoValue) {
  for (const standin::Column& column : {column::text("c"), column::varbinary("c")}) {
    server.on_prefix("select").returns({column}, {{nullptr}});
    EXPECT_THAT(read(), Answered(0));

    server.on_prefix("select").returns({column}, {});
    EXPECT_THAT(read(), EndedWith(rc::not_found));
    EXPECT_THAT(write({1, 0}), Succeeded());
    EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(0));
  }
  EXPECT_THAT(server.commands(Kind::text_write), IsEmpty());

  store(column::varchar("c"), "short");
  EXPECT_THAT(write({1, 0}), Failed(999));
}

TEST_F(Blob, OfSeveralRowsTheLastIsRead) {
  server.on_prefix("select").returns({column::image("c")}, {{Bytes{1}}, {Bytes{2}}});
  EXPECT_EQ(read_value(), Bytes{2});
  // The first row's value must not stay behind in the host's pool once the second has replaced it.
  EXPECT_EQ(usage(pool).blocks, 1u);
}

TEST_F(Blob, AFailureRestoresTheTextSizeAndHandsNothingOver) {
  // The value has to be long enough for a third ct_get_data call, or the injected failure would
  // never strike. The same goes for the 70,000 bytes below and the second ct_send_data.
  store(column::text("c"), std::string(60000, 'x'));
  client.fail({.call = "ct_get_data", .nth = 3});
  EXPECT_THAT(read(), AllOf(Failed(client_message::injected), Field(&Outcome::result, HostWord{0})));
  // The part that had already been read is released again, so a failed read leaves nothing in the
  // host's pool.
  EXPECT_EQ(usage(pool).blocks, 0u);
  EXPECT_EQ(client.options().back().value, 32768);

  client.fail({.call = "ct_send_data", .nth = 2});
  EXPECT_THAT(write(Bytes(70000)), Failed(client_message::injected));
  server.on_prefix("writetext").fails(1105, "no space");
  EXPECT_THAT(write(Bytes(2)), Failed(1105, L"no space"));
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(0));
  EXPECT_EQ(client.options().back().value, 32768);
}

TEST_F(Blob, IsTracedOnRequest) {
  connect(L"Release='15',ErrTrace=1");
  store(column::image("c"), Bytes{1, 2, 3});
  read();
  write({1, 2});
  store(column::text("c"), "\xe9t\xe9");
  read();
  store(column::varbinary("c"), Bytes{4, 5});
  read();
  // The tick counts differ from run to run, so the lines are matched by pattern. regex_match has
  // to cover the whole line, which makes the blanks at the end count.
  const auto line_like = [](const wchar_t* pattern) {
    return testing::Truly(
        [pattern](const std::wstring& line) { return std::regex_match(line, std::wregex{pattern}); });
  };
  EXPECT_THAT(host().trace,
              ElementsAre(line_like(L"ReadBlob c\\. Size: 3   ReadTicks: \\d+  Read&Connect: \\d+"),
                          line_like(L"WriteBlob c\\. Length: 2  Ticks: \\d+ "),
                          StartsWith(L"ReadBlob c. Size: 3   "), StartsWith(L"ReadBlob c. Size: 2   ")));
}

// Keeps a select of two rows open during each test. TearDown then fetches both, which fails if the
// blob request disturbed the host's cursor, and only afterwards lets the base class destroy the
// pool.
class BlobBesideRows : public Blob {
 protected:
  void SetUp() override {
    connect();
    store(column::image("c"), Bytes{9});
    server.on("select a from u").returns({{1}, {2}});
    ASSERT_THAT(request(DBI_EXECUTE, {.sql = L"select a from u", .arg1 = 1}), Succeeded());
  }

  void TearDown() override {
    EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1", L"2"));
    Blob::TearDown();
  }
};

TEST_F(BlobBesideRows, IsReadByATransactionOfItsOwn) {
  EXPECT_EQ(read_value(), Bytes{9});
  EXPECT_EQ(host().second_transactions.created, 1);
  EXPECT_EQ(client.options().back().value, 32768);
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));
}

TEST_F(BlobBesideRows, IsReadByTheHostsSecondBlock) {
  TestTransaction second{driver.entry()};
  ASSERT_THAT(second.connect(), Succeeded());
  // With a block supplied by the host, the driver must not ask for one of its own. A failed read
  // on it has to leave it usable for the next read.
  block.BlobBlock = &second.block;
  server.on_prefix("select c ").fails(208, "no table").once();
  EXPECT_THAT(read(), Failed(208, L"no table"));
  EXPECT_EQ(read_value(), Bytes{9});
  EXPECT_EQ(host().second_transactions.created, 0);
}

// The pending rows belong to the sharer, not to the block that reads the blob. The driver must
// notice them on the common connection and still go to a second transaction.
TEST_F(Blob, LeavesAConnectionThatIsSharedToItsCursor) {
  store(column::image("c"), Bytes{9});
  server.on("select a from u").returns({{1}, {2}});
  TestTransaction sharer{driver.entry()};
  ASSERT_THAT(sharer.share_connection(block), Succeeded());
  ASSERT_THAT(sharer.request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select a from u"}), Succeeded());

  EXPECT_EQ(read_value(), Bytes{9});
  EXPECT_EQ(host().second_transactions.created, 1);
  EXPECT_THAT(SelectList{sharer}.rows(), ElementsAre(L"1", L"2"));
}

// The reverse case: the sharer reads the blob while the rows of the fixture's block are pending.
TEST_F(BlobBesideRows, IsReadForABlockThatSharesTheConnection) {
  TestTransaction sharer{driver.entry()};
  ASSERT_THAT(sharer.share_connection(block), Succeeded());
  const Outcome outcome =
      sharer.request(DBI_READ_BLOB, {.sql = L"from t where k = 1", .arg3 = L"c", .arg5 = pool});
  ASSERT_THAT(outcome, Succeeded());
  EXPECT_EQ(outcome.result.as<ZnBlob>()->Length, 1);
  EXPECT_EQ(host().second_transactions.created, 1);
}

// Three ways for the second transaction to fail: its login is refused, the host makes no block, or
// the block arrives with an error already set. In the last case the block's own code and text are
// passed on.
TEST_F(BlobBesideRows, FailsWithTheSecondConnect) {
  server.refuse_logins();
  EXPECT_THAT(read(), Failed(4002));
  host().second_transactions.on_create = [](TransactionBlock&) { return false; };
  EXPECT_THAT(read(), Failed(999, L"Second connect failure"));

  const size_t logins = server.logins().size();
  host().second_transactions.on_create = [](TransactionBlock& second) {
    second.ReturnCode = 77;
    copy_text(second.MessageText, L"no profile");
    return true;
  };
  EXPECT_THAT(read(), Failed(77, L"no profile"));
  EXPECT_EQ(server.logins().size(), logins) << "a block that failed at its making is not connected";
}

}  // namespace
}  // namespace tav
