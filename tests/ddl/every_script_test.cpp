/*
 * Runs the same checks over all the requests that generate DDL scripts, once for each kind of
 * script writer. One helper builds a table, its keys and its index under a single name and pairs
 * each request code with its arguments. The tests then vary the name, the size of the host's
 * buffer, the host's arguments or the presence of a writer, and compare what is handed over.
 */
#include "tests/ddl/painter.h"

namespace tav {
namespace {

std::wstring replaced(std::wstring text, std::wstring_view from, std::wstring_view to) {
  // Goes on behind the inserted text, so a replacement that contains the searched text is not
  // replaced again.
  for (size_t at = 0; (at = text.find(from, at)) != text.npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class EveryScript : public Painter {
 protected:
  struct Generator {
    Request code;
    // Stays 0 for requests that take one argument. A test below relies on that to put in a value
    // of its own.
    HostWord arg2, arg5 = 0;
  };

  // A request for each generator, in which everything has this one name, for a table of so many columns.
  std::vector<Generator> generators(const std::string& narrow_name, int columns = 1) {
    // Widens byte by byte, which is right for ASCII names only.
    const std::wstring name{narrow_name.begin(), narrow_name.end()};
    TavTableRecord* t = table(name, name, {renamed_column(name, name)});
    // The count and the list grow together, starting from the one column that the table was made
    // with.
    for (t->ColumnCount = 1; t->ColumnCount < columns; ++t->ColumnCount)
      ZnShrListAppend(t->Columns, renamed_column(name, name));
    t->StoredName = transaction.copy(name);
    add_index(t, name);
    TavForeignKeyRecord* reference = foreign_key(t, name, {1});
    copy_text(reference->RefOwner, name);
    copy_text(reference->RefTable, name);
    // The foreign key scripts look up the referenced columns, so the answer has to carry the same
    // name too.
    primary_key_query().returns({{narrow_name}});

    std::vector<Generator> all{
        {DBI_GEN_DROP_TRIGGER, trigger(t, name)},
        {DBI_GEN_ADD_PRIMARY_KEY, key(t, name, {1})},
        {DBI_GEN_CHANGE_PRIMARY_KEY, key(t, name, {1}), key(t, name, {1})},
        {DBI_GEN_ADD_FOREIGN_KEYS, list({reference})},
        {DBI_GEN_SYNC_FOREIGN_KEYS, list({reference}), list({foreign_key(t, name, {1})})}};
    for (const Request code :
         {DBI_GEN_CREATE_TABLE, DBI_GEN_ADD_COLUMNS, DBI_GEN_DROP_TABLE, DBI_GEN_RENAME_TABLE,
          DBI_GEN_RENAME_COLUMNS, DBI_GEN_CREATE_INDEX, DBI_GEN_DROP_INDEX, DBI_GEN_CHANGE_DEFAULTS}) {
      all.push_back({code, list({t})});
    }
    return all;
  }

  std::wstring all_scripts(const std::string& name) {
    std::wstring all;
    for (const auto& [code, arg2, arg5] : generators(name)) {
      for (const std::wstring& script : scripts(code, arg2, arg5)) all += script + L'\n';
    }
    return all;
  }
};

TEST_P(EveryScript, KeepsAnIrregularNameOneName) {
  const std::string name = R"(a'b" ;--/*)";
  // Builds the expectation from the scripts of a plain name. The quoted pair must be replaced
  // first: inside the literal a single quote is doubled, whereas a name by itself is delimited and
  // its double quote doubled. The other way round, the second rule would spoil the literal.
  std::wstring expected = all_scripts("NAME");
  expected = replaced(expected, L"'NAME.NAME'", LR"('a''b" ;--/*.a''b" ;--/*')");
  expected = replaced(expected, L"NAME", LR"("a'b"" ;--/*")");

  EXPECT_EQ(all_scripts(name), expected);
  delimit_identifiers();
  EXPECT_EQ(all_scripts(name), expected);
  // A dot inside a name would read as a separator, so both parts are delimited even within the
  // literal. The leading space in the next line needs no such care there.
  EXPECT_THAT(all_scripts("a.b"), HasSubstr(LR"(sp_rename '"a.b"."a.b"' , "a.b")"));
  EXPECT_THAT(all_scripts(" a"), HasSubstr(LR"(sp_rename ' a. a' , " a")"));
}

TEST_P(EveryScript, IsHandedOverWholeOrNotAtAllInABufferOfAnySize) {
  for (const auto& [code, arg2, arg5] : generators("n")) {
    host().script_capacity = 200;
    const Texts whole = scripts(code, arg2, arg5);

    // Grows the buffer by one character until the request succeeds. Each smaller size must fail
    // without a single statement. The bound ends the test if no size below 200 is enough.
    for (host().script_capacity = 1;; ++host().script_capacity) {
      ASSERT_LT(host().script_capacity, 200u) << "request " << code;
      const Texts handed_over = scripts(code, arg2, arg5, _);
      if (block.ReturnCode == rc::ok) {
        EXPECT_EQ(handed_over, whole);
        break;
      }
      ASSERT_EQ(int32_t{block.ReturnCode}, rc::failure);
      ASSERT_THAT(scripted_statements(), IsEmpty()) << "request " << code;
    }
  }
}

// With names so long that the host wraps a line at every break point, whatever it spends on a new line.
TEST_P(EveryScript, HandsOverOnlyWholeStatementsHoweverTheHostWrapsItsLines) {
  for (const auto& [code, arg2, arg5] : generators(std::string(90, 'n'), 3)) {
    SCOPED_TRACE(testing::Message() << "request " << code);
    expect_whole_statements_in_any_buffer([&] {
      // Each buffer size must start with no scripts, or statements from the size before would be
      // counted again.
      host().scripts.clear();
      return request(code, {.arg2 = arg2, .arg5 = arg5});
    });
  }
}

TEST_P(EveryScript, OpensItsWritersWithTheHostsArguments) {
  block.Arg1 = 0x7001;
  for (const auto& [code, arg2, arg5] : generators("n")) {
    // The value is wider than 16 bits, and the writer is expected to get the low half: 0x30002
    // arrives as 2.
    const HostWord given = arg5 ? arg5 : HostWord{0x30002};
    scripts(code, arg2, given);
    ASSERT_THAT(host().scripts, Not(IsEmpty())) << "request " << code;
    for (const SavedScript& script : host().scripts) {
      EXPECT_EQ(script.arg1, 0x7001) << "request " << code;
      EXPECT_EQ(script.arg5, static_cast<uint16_t>(given.number())) << "request " << code;
    }
  }
}

TEST_P(EveryScript, FailsAndWritesNothingWhenTheHostGivesNoWriter) {
  host().gives_script_writer = false;
  for (const auto& [code, arg2, arg5] : generators("n")) {
    scripts(code, arg2, arg5, Failed(rc::failure, HasSubstr(L"script writer")));
    EXPECT_THAT(host().scripts, IsEmpty());
  }
  EXPECT_THAT(server.statements(), IsEmpty());  // not even for a referenced key
}

// Tests written with TEST_P run only once they are instantiated with parameters, which happens
// here.
FOR_EACH_SCRIPT_WRITER(EveryScript);

}  // namespace
}  // namespace tav
