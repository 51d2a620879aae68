/*
 * Checks statements that carry the host's parameters, both run at once and prepared to be run many
 * times. A statement run at once takes over the parameter list and releases it, so nothing is left
 * for running it again. A prepared one goes through prepare, setting the values, executing and
 * closing, with the same list filled anew each time. A later result set is fetched by sending the
 * statement again, so much here concerns whether the text and the values for that are still at
 * hand. Most tests end by checking that no command of the client library is left open.
 */
#include <cfloat>

#include "tests/exec/parameter_list.h"
#include "tests/exec/select_list.h"

namespace tav {
namespace {

using enum ZnHostType;

class DynamicStatement : public Connected {
 protected:
  // Makes a new list for each call, because the request consumes it.
  Outcome run(const wchar_t* sql, const std::vector<Variable>& variables) {
    return request(DBI_EXECUTE_DYNAMIC, {.sql = sql, .arg2 = parameter_list(transaction, variables)});
  }

  // Returns the parameter as the server received it, so the tests see the result of the conversion
  // and the sending together.
  Parameter sent_as(const Variable& variable) {
    EXPECT_THAT(run(L"insert t values (@Parm1)", {variable}), Succeeded());
    return server.last_command().parameters.at(0);
  }
};

// Some types travel as others: Bit goes as a smallint, Money as a decimal, dates and times as
// text. Digits below a millisecond are cut, not rounded, so 999999 microseconds become .999. Time
// parts of 255 count as midnight. An empty string goes as one blank, trailing blanks are kept, and
// binary data goes by its length, zero bytes included.
TEST_F(DynamicStatement, SendsEveryTypeExactlyAndAsNull) {
  Variable money = Variable::decimal(L"-922337203685477.5808", 19, 4);
  // Built as a decimal and then relabelled, so that the exact lowest money value,
  // -922337203685477.5808, comes from digits.
  money.type = ZnHostType::Money;
  const struct {
    Variable variable;
    CS_INT datatype;
    Value value;
  } cases[] = {
      {Variable::of(Bit, int16_t{1}), CS_SMALLINT_TYPE, 1},
      {Variable::of(TinyInt, uint8_t{255}), CS_TINYINT_TYPE, 255},
      {Variable::of(SmallInt, int16_t{INT16_MIN}), CS_SMALLINT_TYPE, INT16_MIN},
      {Variable::of(Int, INT32_MIN), CS_INT_TYPE, INT32_MIN},
      {Variable::of(Long, INT32_MAX), CS_INT_TYPE, INT32_MAX},
      {Variable::of(BigInt, INT64_MIN), CS_BIGINT_TYPE, INT64_MIN},
      {Variable::of(UnsignedSmallInt, uint16_t{UINT16_MAX}), CS_USMALLINT_TYPE, UINT16_MAX},
      {Variable::of(UnsignedInt, UINT32_MAX), CS_UINT_TYPE, UINT32_MAX},
      {Variable::of(UnsignedBigInt, UINT64_MAX), CS_UBIGINT_TYPE, UINT64_MAX},
      {Variable::of(Real, FLT_MAX), CS_REAL_TYPE, double{FLT_MAX}},
      {Variable::of(Double, -DBL_MIN), CS_FLOAT_TYPE, -DBL_MIN},
      {Variable::decimal(L"18446744073709551615", 0, 0), CS_DECIMAL_TYPE, Numeric{"18446744073709551615"}},
      {Variable::decimal(L"-0.0000000000000000000000000001", 38, 28), CS_DECIMAL_TYPE,
       Numeric{"-0.0000000000000000000000000001"}},
      {money, CS_DECIMAL_TYPE, Numeric{"-922337203685477.5808"}},
      {Variable::moment(Date, 1, 1, 1), CS_CHAR_TYPE, "0001-1-1"},
      {Variable::moment(Date, 9999, 12, 31), CS_CHAR_TYPE, "9999-12-31"},
      {Variable::moment(Time, 1900, 1, 1, 23, 59, 59, 999999), CS_CHAR_TYPE, "23:59:59.999"},
      {Variable::moment(ZnHostType::DateTime, 2024, 2, 5, 13, 4, 9, 7000), CS_CHAR_TYPE,
       "2024-2-5 13:4:9.007"},
      {Variable::moment(ZnHostType::DateTime, 9999, 12, 31, 23, 59, 59, 996000), CS_CHAR_TYPE,
       "9999-12-31 23:59:59.996"},
      {Variable::moment(ZnHostType::DateTime, 1753, 1, 1, 255, 255, 255), CS_CHAR_TYPE, "1753-1-1 0:0:0.000"},
      {{LongBinary, {"\0\xff\0", 3}}, CS_BINARY_TYPE, Bytes{0, 255, 0}},
      {Variable::text(L"it's \u20ac5  "), CS_CHAR_TYPE, encode(L"it's \u20ac5  ", CodePage::ansi)},
      {Variable::text(L"", Char), CS_CHAR_TYPE, " "},
      {Variable::text(std::wstring(70000, L'x'), LongText), CS_CHAR_TYPE, std::string(70000, 'x')},
      {Variable::text(L"0x01", Timestamp), CS_CHAR_TYPE, "0x01"},
  };
  for (const auto& [variable, datatype, value] : cases) {
    SCOPED_TRACE(static_cast<int>(variable.type));
    const auto typed = Field(&Parameter::datatype, datatype);
    EXPECT_THAT(sent_as(variable), AllOf(typed, Field(&Parameter::value, value)));
    // A null still carries the datatype that a value of its host type would have.
    EXPECT_THAT(sent_as(Variable::null(variable.type)), AllOf(typed, Field(&Parameter::value, Value{})));
  }
}

// The same variable is sent in the form that each connection can take. Declared with 10
// characters, it gets a maximum of 10 + 1 = 11 bytes as char and (10 + 1) * 2 = 22 as unichar. An
// unsigned int goes as CS_UINT_TYPE on the default connection, but as CS_INT_TYPE with release
// 12.5. Dates stay plain char even where text goes as unichar.
TEST_F(DynamicStatement, ChoosesTypesThatTheConnectionKnows) {
  Variable declared = Variable::text(L"ab");
  declared.max_length = 10;
  EXPECT_EQ(sent_as(declared), (Parameter{"@Parm1", CS_CHAR_TYPE, "ab", false, 11}));
  // A precision of 0 is replaced by 30.
  EXPECT_EQ(sent_as(Variable::decimal(L"1.5", 0, 2)).precision, 30);

  connect(L"Release='12.5',UnicharBind=1");
  EXPECT_EQ(sent_as(declared), (Parameter{"@Parm1", CS_UNICHAR_TYPE, L"ab", false, 22}));
  EXPECT_EQ(sent_as(Variable::text(L"\u65e5\U0001f600")).value, L"\u65e5\U0001f600");
  EXPECT_EQ(sent_as(Variable::text(L"")).value, L" ");
  EXPECT_EQ(sent_as(Variable::moment(Date, 2024, 2, 5)).value, "2024-2-5");
  EXPECT_EQ(sent_as(Variable::of(UnsignedInt, 7)).datatype, CS_INT_TYPE);
}

TEST_F(DynamicStatement, LeavesASelectPendingAndReleasesTheList) {
  server.on("SELECT a from t where b in (@Parm1, @Parm2)").returns({{1}, {2}});
  EXPECT_THAT(
      run(L"  SELECT a from t where b in (@Parm1, @Parm2)", {Variable::integer(7), Variable::text(L"x")}),
      Succeeded());
  EXPECT_THAT(server.last_command().parameters,
              ElementsAre(Field(&Parameter::name, "@Parm1"), Field(&Parameter::name, "@Parm2")));
  // The request clears the host's handle once it has released the list, while the rows can still
  // be read afterwards.
  EXPECT_FALSE(block.Arg2);
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"1", L"2"));
}

// 123.45 needs five digits and has room for four, and the year 20000 does not fit into four
// digits. The bad value comes second, after one that converts, so a statement sent with only part
// of its values would show in the server's list.
TEST_F(DynamicStatement, SendsNothingWithAValueThatDoesNotConvert) {
  for (const Variable& bad : {Variable::decimal(L"123.45", 4, 2), Variable::moment(Date, 20000, 12, 31)}) {
    EXPECT_THAT(run(L"insert t values (@Parm1, @Parm2)", {Variable::text(L"x"), bad}), Failed(999));
    EXPECT_FALSE(block.Arg2);
  }
  EXPECT_THAT(server.statements(), IsEmpty());
}

// The host's parameters of a statement that is run at once are gone by the time that it asks for another
// result set, so the statement cannot be run again as it ran.
TEST_F(DynamicStatement, TakesNoLaterResultSetWithoutItsParameters) {
  server.on("select @Parm1 select @Parm1").returns({{1}}).returns({{1}});
  ASSERT_THAT(run(L"select @Parm1 select @Parm1", {Variable::integer(1)}), Succeeded());
  // arg1 is the number of the wanted result set, counted from 1.
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select @Parm1 select @Parm1", .arg1 = 2}),
              Failed(999, HasSubstr(L"the statement's parameters again")));
  // Still one statement: the refusal comes before anything is sent.
  EXPECT_THAT(server.statements(), SizeIs(1));

  // Nor can a cursor, as which such a select runs on a shared connection.
  TestTransaction second{driver.entry()};
  ASSERT_THAT(second.share_connection(block), Succeeded());
  const wchar_t* const sql = L"select @Parm1 select @Parm1";
  ASSERT_THAT(second.request(DBI_EXECUTE_DYNAMIC,
                             {.sql = sql, .arg2 = parameter_list(second, {Variable::integer(1)})}),
              Succeeded());
  EXPECT_THAT(second.request(DBI_SELECT_RESULT_SET, {.sql = sql, .arg1 = 2}),
              Failed(999, HasSubstr(L"the statement's parameters again")));
  // Only the first transaction's select went as a language command; the one on the shared
  // connection was a cursor.
  EXPECT_THAT(server.commands(Command::Kind::language), SizeIs(1));
  EXPECT_EQ(client.live().commands, 0u);
}

// Nor once its statement has been closed, whatever the host's text, while a statement without parameters is
// run again as it stands.
TEST_F(DynamicStatement, TakesNoLaterResultSetOfAClosedStatementWithoutItsParameters) {
  server.on("select @Parm1 select @Parm1").returns({{1}}).returns({{1}});
  server.on("select 1 select 2").returns({{1}}).returns({{2}});
  ASSERT_THAT(run(L"select @Parm1 select @Parm1", {Variable::integer(1)}), Succeeded());
  ASSERT_THAT(request(DBI_CANCEL), Succeeded());
  // The text is the same as before and the host passes it again, but its parameter went with the
  // closed statement.
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select @Parm1 select @Parm1", .arg1 = 2}),
              Failed(999, HasSubstr(L"the statement's parameters again")));
  EXPECT_THAT(server.statements(), SizeIs(1));

  ASSERT_THAT(run(L"select 1 select 2", {}), Succeeded());
  ASSERT_THAT(request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select 1 select 2", .arg1 = 2}), Succeeded());
  // The first result set is passed over, so only the row of the second is left.
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
  EXPECT_EQ(client.live().commands, 0u);
}

// What is refused is only the text of the last statement whose parameters went with it, until another
// statement runs or the connection ends; sent again after that, it is the server that answers.
TEST_F(DynamicStatement, TakesNoLaterResultSetOfTheLastStatementWhoseParametersWentWithIt) {
  constexpr wchar_t sql[] = L"select @Parm1 select @Parm1";
  // This rule answers the bare text. A run with its parameter fits it too, but has to get the rule
  // below, which also looks at the parameters, so the general rule is set first.
  server.on("select @Parm1 select @Parm1").fails(137, "Must declare variable '@Parm1'.");
  server
      .on_match([](const standin::Command& command) {
        return command.text == "select @Parm1 select @Parm1" && !command.parameters.empty();
      })
      .returns({{1}})
      .returns({{1}});
  // An ASSERT in here leaves only the lambda; the checks after before() still run.
  const auto run_with_its_parameter = [&] {
    ASSERT_THAT(run(sql, {Variable::integer(1)}), Succeeded());
    EXPECT_THAT(request(DBI_CANCEL), Succeeded());
  };
  // A prepared statement loses its values when it is closed, so its text is refused like that of a
  // statement run at once.
  const auto prepare_with_its_parameter = [&] {
    ASSERT_THAT(request(DBI_PREPARE, {.sql = sql}), Succeeded());
    ZnList* const list = parameter_list(transaction, {Variable::integer(1)});
    ASSERT_THAT(request(DBI_SET_PARAMS, {.arg2 = list}), Succeeded());
    ASSERT_THAT(request(DBI_EXECUTE_PREPARED), Succeeded());
    EXPECT_THAT(request(DBI_CANCEL), Succeeded());
    EXPECT_THAT(request(DBI_CLOSE_PREPARED, {.arg2 = list}), Succeeded());
  };
  const struct {
    const char* name;
    std::function<void()> before;
    // True if the driver refuses by itself, false if the text reaches the server.
    bool refused;
  } cases[] = {
      {"closed", run_with_its_parameter, true},
      {"closed twice",
       [&] {
         run_with_its_parameter();
         EXPECT_THAT(request(DBI_CANCEL), Succeeded());
       },
       true},
      {"prepared, and closed", prepare_with_its_parameter, true},
      {"another statement run after it",
       [&] {
         run_with_its_parameter();
         EXPECT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = L"update t set a = 1"}), Succeeded());
       },
       false},
      {"connected again",
       [&] {
         run_with_its_parameter();
         EXPECT_THAT(transaction.connect(), Succeeded());
       },
       false},
  };
  for (const auto& [name, before, refused] : cases) {
    SCOPED_TRACE(name);
    before();
    // Counted after the preparation, so that a difference comes from the request below alone.
    const size_t sent = server.statements().size();
    const Outcome outcome = request(DBI_SELECT_RESULT_SET, {.sql = sql, .arg1 = 2});
    if (refused) {
      EXPECT_THAT(outcome, Failed(999, HasSubstr(L"the statement's parameters again")));
      EXPECT_EQ(server.statements().size(), sent);
    } else {
      // Error 137 is the scripted server's answer to the text without parameters, so it proves
      // that the statement was sent.
      EXPECT_THAT(outcome, Failed(137, HasSubstr(L"Must declare variable")));
      EXPECT_EQ(server.last_command().text, "select @Parm1 select @Parm1");
    }
    EXPECT_EQ(client.live().commands, 0u);
  }
}

// A batch that declares a variable of a parameter's name is the host's own text, and is run again as it is.
TEST_F(DynamicStatement, TakesALaterResultSetOfABatchThatDeclaresAParametersName) {
  // The text is the one thing that looks like a parameter here: nothing was passed with it, so it
  // can be sent again unchanged.
  constexpr wchar_t sql[] = L"declare @Parm1 int select @Parm1 = 5 select 0 select @Parm1";
  server.on("declare @Parm1 int select @Parm1 = 5 select 0 select @Parm1").returns({{0}}).returns({{5}});
  ASSERT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = sql}), Succeeded());
  ASSERT_THAT(request(DBI_CANCEL), Succeeded());
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = sql, .arg1 = 2}), Succeeded());
  EXPECT_THAT(server.statements(),
              ElementsAre(_, "declare @Parm1 int select @Parm1 = 5 select 0 select @Parm1"));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"5"));
  EXPECT_EQ(client.live().commands, 0u);
}

// Keeps one parameter list across executions, as a host does with a prepared statement: it is
// created by the first set and only refilled after that.
class Prepared : public Connected {
 protected:
  Outcome set(const std::vector<Variable>& variables) {
    if (!list) list = parameter_list(transaction, variables);
    // The values change in place, so the driver meets the same list, and the same records in it,
    // at each execution.
    refill(transaction, list, variables);
    return request(DBI_SET_PARAMS, {.arg2 = list});
  }

  Outcome execute(const std::vector<Variable>& variables) {
    const Outcome outcome = set(variables);
    // Executes only if all values were set; otherwise the caller gets the outcome of the setting.
    return outcome.code == rc::ok ? request(DBI_EXECUTE_PREPARED) : outcome;
  }

  // Null until the first set. A test that goes through several prepared statements puts it back to
  // null for each, so that the next set makes a new list.
  ZnList* list = nullptr;
};

TEST_F(Prepared, RunsRepeatedlyWithItsParametersAttachedOnce) {
  server.on_prefix("insert").affects(1);
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"insert t values (@Parm1, @Parm2, @Parm3)"}), Succeeded());
  // Preparing sends nothing to the server; the text first goes out with an execution.
  EXPECT_THAT(server.statements(), IsEmpty());

  const std::pair<std::vector<Variable>, Row> executions[] = {
      {{Variable::integer(1), Variable::text(L"first"), Variable::decimal(L"1.25", 9, 2)},
       {1, "first", Numeric{"1.25"}}},
      {{Variable::null(Int), Variable::null(VarChar), Variable::decimal(L"-7", 9, 2)},
       {nullptr, nullptr, Numeric{"-7.00"}}},
      {{Variable::integer(3), Variable::text(L"3rd"), Variable::decimal(L"0", 9, 2)},
       {3, "3rd", Numeric{"0.00"}}},
  };
  for (const auto& [variables, values] : executions) {
    EXPECT_THAT(execute(variables), Succeeded());
    EXPECT_EQ(server.last_command().parameter_values(), values);
    EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));
  }
  // Three calls for three parameters after three executions: the later ones reuse what the first
  // attached. Attaching anew each time would give nine.
  EXPECT_THAT(client.details_of("ct_setparam"), SizeIs(3));

  // Counts the allocations of both the block's pool and the global allocator, so that one more
  // execution with values of a known size proves to need none from either.
  const size_t allocations = usage(block.Pool).allocations + usage(global_allocator()).allocations;
  EXPECT_THAT(execute(executions[0].first), Succeeded());
  EXPECT_EQ(usage(block.Pool).allocations + usage(global_allocator()).allocations, allocations);

  EXPECT_THAT(request(DBI_CLOSE_PREPARED), Succeeded());
  // Closing frees the converted text that the driver had hung on the host's record.
  EXPECT_EQ(records<ZnParam>(list)[1]->NarrowBuffer, nullptr);
  EXPECT_EQ(client.live().commands, 0u);
}

// Each execution converts a decimal at the precision and scale that the host gives it then.
TEST_F(Prepared, ConvertsEachDecimalAtTheScaleThatItHasNow) {
  server.on_prefix("insert").affects(1);
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"insert t values (@Parm1)"}), Succeeded());
  // The digits stay 2.5 while scale and precision change one at a time, up and down again, so a
  // format kept from an earlier execution would show: scale 3 must give 2.500, and then scale 1
  // gives 2.5.
  const std::pair<Variable, Numeric> executions[] = {{Variable::decimal(L"2.5", 9, 1), Numeric{"2.5"}},
                                                     {Variable::decimal(L"2.5", 9, 3), Numeric{"2.500"}},
                                                     {Variable::decimal(L"2.5", 4, 3), Numeric{"2.500"}},
                                                     {Variable::decimal(L"2.5", 4, 1), Numeric{"2.5"}}};
  for (const auto& [variable, value] : executions) {
    EXPECT_THAT(execute({variable}), Succeeded());
    EXPECT_THAT(server.last_command().parameter_values(), ElementsAre(Value{value}));
    // The host's buffer holds the value in the client library's form, which carries its precision and scale.
    const auto* sent = static_cast<const CS_DECIMAL*>(records<ZnParam>(list)[0]->Value);
    EXPECT_EQ(sent->precision, variable.precision);
    EXPECT_EQ(sent->scale, variable.scale);
  }
}

// The first execution has nulls and a short date, the second 5000 characters and a longer date, so
// buffers sized by the first would cut the second. The maximum then is 5000 + 1 = 5001 bytes as
// char, (5000 + 1) * 2 = 10002 as unichar, and 10 + 1 = 11 for "2024-12-31".
TEST_F(Prepared, SendsLaterAndLongerValuesWhole) {
  const std::wstring long_text(5000, L'y');
  for (const bool wide : {false, true}) {
    connect(wide ? L"Release='15',UnicharBind=1" : L"Release='15'");
    list = nullptr;
    request(DBI_PREPARE, {.sql = L"insert t values (@Parm1, @Parm2, @Parm3)"});
    EXPECT_THAT(
        execute({Variable::null(VarChar), Variable::moment(Date, 2024, 1, 1), Variable::null(LongBinary)}),
        Succeeded());

    // With the host's text gone from the block, the second execution can only send the text kept
    // since the prepare.
    block.SqlText = nullptr;
    EXPECT_THAT(
        execute({Variable::text(long_text), Variable::moment(Date, 2024, 12, 31), {LongBinary, "\1\2"}}),
        Succeeded());
    const ReceivedCommand command = server.last_command();
    EXPECT_EQ(command.text, "insert t values (@Parm1, @Parm2, @Parm3)");
    EXPECT_THAT(
        command.parameter_values(),
        ElementsAre(wide ? Value{long_text} : Value{std::string(5000, 'y')}, "2024-12-31", Bytes{1, 2}));
    EXPECT_THAT(command.parameters,
                ElementsAre(Field(&Parameter::maxlength, wide ? 10002 : 5001),
                            Field(&Parameter::maxlength, 11), Field(&Parameter::maxlength, 2)));
    request(DBI_CLOSE_PREPARED);
  }
}

TEST_F(Prepared, ASelectOutlivesItsRows) {
  // The server returns the parameters as its row, so the row read shows which execution it belongs
  // to.
  server.on_prefix("select").computes(
      [](const auto& command, ScriptedAnswer& answer) { answer.returns({command.parameter_values()}); });
  request(DBI_PREPARE, {.sql = L"select @Parm1"});
  for (const int32_t number : {1, 2}) {
    ASSERT_THAT(execute({Variable::integer(number)}), Succeeded());
    EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(std::to_wstring(number)));
  }
  // The rows of this execution are never read. The next request finds the end of the results, and
  // the statement can still be executed again.
  ASSERT_THAT(execute({Variable::integer(3)}), Succeeded());
  EXPECT_THAT(request(DBI_NEXT_RESULT_SET), EndedWith(rc::no_more_results));
  ASSERT_THAT(execute({Variable::integer(4)}), Succeeded());
  // Closes while the rows of the last execution are pending; the commit after it shows that the
  // connection is free again.
  EXPECT_THAT(request(DBI_CLOSE_PREPARED), Succeeded());
  EXPECT_THAT(request(DBI_COMMIT), Succeeded());
}

// Each execution is bound afresh, in the form that the host gives its column then.
TEST_F(Prepared, ASelectExecutedAgainTakesTheFormThatTheHostGivesIt) {
  server.on_prefix("select").computes(
      [](const auto& command, ScriptedAnswer& answer) { answer.returns({command.parameter_values()}); });
  request(DBI_PREPARE, {.sql = L"select @Parm1"});
  // The form first stays the same, then becomes double and text and returns to int, so that a
  // binding left over from any earlier execution would give a wrong value or length.
  const std::tuple<ZnHostType, int32_t, int32_t> executions[] = {
      {Int, 4, 1}, {Int, 4, 2}, {Double, 8, 3}, {VarChar, 22, 4}, {Int, 4, 5}};
  for (const auto& [type, length, number] : executions) {
    ASSERT_THAT(execute({Variable::integer(number)}), Succeeded());
    SelectList list{transaction, [&](auto& columns) {
                      columns[0].HostType = type;
                      columns[0].Length = length;
                    }};
    EXPECT_THAT(list.rows(), ElementsAre(std::to_wstring(number)));
  }
  request(DBI_CLOSE_PREPARED);
  EXPECT_EQ(client.live().commands, 0u);
}

// Another result set is taken by running the statement again with the values set last, and it stays prepared.
TEST_F(Prepared, TakesALaterResultSetWithItsParameters) {
  // Fails without parameters, so a second run that lost its values would end in error 137 instead
  // of rows.
  server.on("select @Parm1 select @Parm1").computes([](const auto& command, ScriptedAnswer& answer) {
    if (command.parameters.empty()) {
      answer.fails(137, "Must declare variable '@Parm1'.");
      return;
    }
    answer.returns({command.parameter_values()}).returns({command.parameter_values()});
  });
  request(DBI_PREPARE, {.sql = L"select @Parm1 select @Parm1"});
  ASSERT_THAT(execute({Variable::integer(7)}), Succeeded());
  EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select @Parm1 select @Parm1", .arg1 = 2}),
              Succeeded());
  // The values set last, here 7, went along when the statement was sent again for its second
  // result set.
  EXPECT_EQ(server.last_command().parameter_values(), (Row{7}));
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"7"));

  ASSERT_THAT(execute({Variable::integer(8)}), Succeeded());
  EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"8"));
  // One statement for each of the two executions and one for the later result set.
  EXPECT_THAT(server.statements(), SizeIs(3));
  request(DBI_CLOSE_PREPARED);
  EXPECT_EQ(client.live().commands, 0u);
}

// The prepared statement lives as long as its command: whatever ends that command, another result set is the
// host's statement's, and the parameters' buffers are let go at once.
TEST_F(Prepared, IsGoneWithItsCommand) {
  server.on("select 7 select 8").returns({{7}}).returns({{8}});
  server.on("select 1 select 2").returns({{1}}).returns({{2}});
  // Each way ends the command from a different side: by a cancel, with the connection, through a
  // new statement, or by a failure, as there is no third result set to find.
  const std::pair<const char*, std::function<void()>> endings[] = {
      {"cancel", [&] { EXPECT_THAT(request(DBI_CANCEL), Succeeded()); }},
      {"connect again", [&] { EXPECT_THAT(transaction.connect(L"Release='15'"), Succeeded()); }},
      {"a statement in its place, once its rows were read",
       [&] {
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"7"));
         EXPECT_THAT(request(DBI_NEXT_RESULT_SET), Succeeded());
         EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"8"));
         EXPECT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select 1 select 2"}), Succeeded());
       }},
      {"a result set that is not there",
       [&] {
         EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select 7 select 8", .arg1 = 3}), Failed(999));
       }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    // Each round starts with a new list, so the buffer checked below belongs to this round's
    // statement.
    list = nullptr;
    ASSERT_THAT(request(DBI_PREPARE, {.sql = L"select 7 select 8"}), Succeeded());
    ASSERT_THAT(execute({Variable::text(L"unused")}), Succeeded());
    end();
    // Already released before the host closes the statement.
    EXPECT_EQ(records<ZnParam>(list)[0]->NarrowBuffer, nullptr);
    EXPECT_THAT(request(DBI_SELECT_RESULT_SET, {.sql = L"select 1 select 2", .arg1 = 2}), Succeeded());
    // The host's text is sent, not the prepared one, which would have given 8 instead of 2.
    EXPECT_EQ(server.last_command().text, "select 1 select 2");
    EXPECT_THAT(SelectList{transaction}.rows(), ElementsAre(L"2"));
    EXPECT_THAT(request(DBI_EXECUTE_PREPARED), Failed(999, HasSubstr(L"a prepared statement")));
    EXPECT_THAT(request(DBI_CLOSE_PREPARED, {.arg2 = list}), Failed(999)) << "keeps the outcome before it";
    EXPECT_EQ(client.live().commands, 0u);
  }
}

// The close lets go of what the statement holds on a connection that was given up too, calling nothing that
// the disconnect would not.
TEST_F(Prepared, IsClosedOnAConnectionThatWasGivenUp) {
  // The slow select is held, ignores its cancel, and the poll that waits for it fails, so the
  // driver has to give the connection up while the earlier prepared statement still holds its
  // buffer.
  block.AsyncAllowed = 1;
  connect(L"Release='15',Async=1,DBGetTime=20");
  server.on_prefix("insert").affects(1);
  server.on("select slow").returns({{1}}).held().ignores_cancel();
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"insert t values (@Parm1)"}), Succeeded());
  ASSERT_THAT(execute({Variable::text(L"abc")}), Succeeded());
  client.fail({.call = "ct_poll"});
  EXPECT_THAT(request(DBI_EXECUTE_IMMEDIATE, {.sql = L"select slow"}),
              Failed(999, HasSubstr(L"did not acknowledge the cancel")));
  block.PendingState = Pending::none;

  // Clears the recorded calls, so that the list checked at the end holds only what the close and
  // the disconnect called.
  client.forget();
  EXPECT_THAT(request(DBI_CLOSE_PREPARED, {.arg2 = list}), Failed(999, HasSubstr(L"did not acknowledge")));
  // The buffer goes although the close reports the failure that came before it.
  EXPECT_EQ(records<ZnParam>(list)[0]->NarrowBuffer, nullptr);
  EXPECT_THAT(request(DBI_DISCONNECT), Succeeded());
  // Nothing but the two drop calls may reach the client library on a connection in this state.
  EXPECT_THAT(client.calls(), Each(testing::AnyOf("ct_cmd_drop", "ct_con_drop")));
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(Prepared, DeliversTheNewTimestamp) {
  // The update hands back the eight bytes as an output value. The driver writes them as 0x and 16
  // lower-case hexadecimal digits.
  server.on_prefix("update").outputs({column::timestamp("ts")}, {Bytes{0, 0, 0, 0, 0, 0, 0x1a, 0x2b}});
  request(DBI_PREPARE, {.sql = L"update t set a = @Parm1 where tsequal(timestamp, 0x01)"});
  EXPECT_THAT(execute({Variable::integer(1)}), Succeeded());
  EXPECT_STREQ(request(DBI_NEW_TIMESTAMP).result.text(), L"0x0000000000001a2b");
}

TEST_F(Prepared, NeverPretendsToRunAfterAFailure) {
  // The server fails only once and would accept a second run, so the 999 below is the driver's own
  // refusal, and the single statement confirms that nothing more was sent.
  server.on_prefix("insert").fails(2601, "duplicate key").once();
  request(DBI_PREPARE, {.sql = L"insert t values (@Parm1)"});
  EXPECT_THAT(execute({Variable::integer(1)}), Failed(2601, L"duplicate key"));
  EXPECT_THAT(execute({Variable::integer(2)}), Failed(999));
  EXPECT_THAT(request(DBI_CLOSE_PREPARED), Failed(999)) << "the close keeps the outcome before it";
  EXPECT_THAT(server.statements(), SizeIs(1));
}

// A prepare that is refused still ends the statement that it was to replace, so that the host's next values
// never run that one.
TEST_F(Prepared, ARefusedPrepareLeavesNoEarlierStatementToRun) {
  server.on_prefix("delete").affects(1);
  ASSERT_THAT(request(DBI_PREPARE, {.sql = L"delete from t where id = @Parm1"}), Succeeded());
  ASSERT_THAT(execute({Variable::integer(1)}), Succeeded());
  // The block still holds the text of the first prepare, and a request without sql would take
  // that; clearing it makes the prepare fail for want of a statement.
  block.SqlText = nullptr;
  EXPECT_THAT(request(DBI_PREPARE), Failed(999, HasSubstr(L"a statement")));
  EXPECT_THAT(execute({Variable::integer(2)}), Failed(999, HasSubstr(L"a prepared statement")));
  EXPECT_THAT(server.statements(), SizeIs(1)) << "the replaced statement ran again";
  EXPECT_EQ(client.live().commands, 0u);
}

TEST_F(Prepared, RunsOnlyOnceAllItsValuesAreSet) {
  const std::vector good{Variable::text(L"a"), Variable::decimal(L"1", 2, 0)};
  request(DBI_PREPARE, {.sql = L"insert t values (@Parm1, @Parm2)"});
  // The first parameter is attached when the second fails, which leaves the command half set.
  client.fail({.call = "ct_setparam", .nth = 2});
  EXPECT_THAT(set(good), Failed(client_message::injected));
  // A failed set also bars a direct execution, not just one through the helper, until a complete
  // set succeeds.
  EXPECT_THAT(request(DBI_EXECUTE_PREPARED), Failed(999));
  EXPECT_THAT(execute(good), Succeeded());

  // 100 does not fit into two digits. The text before it does convert, so it may already have
  // replaced "a" when the set fails.
  EXPECT_THAT(set({Variable::text(L"much longer"), Variable::decimal(L"100", 2, 0)}), Failed(999));
  EXPECT_THAT(request(DBI_EXECUTE_PREPARED), Failed(999));
  EXPECT_THAT(execute(good), Succeeded());
  // Two commands, both with "a" and 1: neither failed set let anything through, and "much longer"
  // did not reach the server.
  EXPECT_THAT(server.commands(), AllOf(SizeIs(2), Each(testing::Property(&ReceivedCommand::parameter_values,
                                                                         ElementsAre("a", Numeric{"1"})))));
}

}  // namespace
}  // namespace tav
