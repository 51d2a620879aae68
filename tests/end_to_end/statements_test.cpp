/*
 * Runs statements through the driver against the embedded server and checks their rows, failures
 * and lasting effects. Most tests use the fixture's connection and compare rows joined with |; one
 * goes to a server session directly, for commands of other kinds. Several log in again, to change
 * the options or the user, or to see what a new connection finds. The expected values rest on the
 * sample data, which each test gets from a fresh server.
 */
#include "tests/end_to_end/shop.h"
#include "tests/exec/parameter_list.h"

namespace tav {
namespace {

class Statements : public Shop {};

TEST_F(Statements, InsertWithParametersAndFetch) {
  // The values match @Parm1 to @Parm3 by position. They fill the columns after the identity
  // column, whose value 3 the server supplies, so the row read back has four values.
  ZnList* values =
      parameter_list(transaction, {Variable::integer(3),
                                   Variable::moment(ZnHostType::DateTime, 2025, 1, 7, 8, 9, 5, 250'000),
                                   Variable::text(L"'); delete orders -- \u65e5")});
  ASSERT_THAT(
      request(DBI_EXECUTE_DYNAMIC, {.sql = L"insert orders values (@Parm1, @Parm2, @Parm3)", .arg2 = values}),
      Succeeded());
  EXPECT_THAT(request(DBI_ROWS_AFFECTED), Answered(1));
  EXPECT_THAT(rows(L"select * from orders where placed = '2025-01-07 08:09:05.250'"),
              ElementsAre(L"3|3|2025-01-07 08:09:05.250|'); delete orders -- \u65e5"));
}

TEST_F(Statements, KeepTheMeaningOfTheServersDialect) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"select 6 * 7", L"42"},
      {L"select * from shop..products where code = 'TEA-03'", L"TEA-03|Loose tea|4.2000|NULL|0"},
      {L"select discount from dbo.order_lines where line = 2", L"12.50"},
      {L"select c.name + ', ' + city + country, id + 1 from customers c where id = 2",
       L"Zo\u00eb M\u00fcller, K\u00f6lnDE|3"},
      {L"select isnull(city, 'none') from customers where city = null", L"none"},
      {L"select count(*) from products where code like '[K-M]%' and title not like 'm_g'", L"2"},
      {L"select convert(int, '12') + @@trancount, user, db_name()", L"12|dbo|shop"},
  };
  for (const auto& [select, row] : cases) EXPECT_THAT(rows(select), ElementsAre(row));
}

TEST_F(Statements, TakeDoubleQuotesForNamesOnlyWhileIdentifiersAreDelimited) {
  const std::wstring select = L"select \"name\" from customers where id = 1";
  EXPECT_THAT(rows(select), ElementsAre(L"Ada Byrne"));
  ASSERT_THAT(log_in(L"sa", L"", L"Release='15',DelimitIdentifier='No'"), Succeeded());
  // The same select now returns the quoted word itself, as a string, instead of the column's
  // value.
  EXPECT_THAT(rows(select), ElementsAre(L"name"));
}

TEST_F(Statements, AreRolledBackOrCommitted) {
  // The rollback has to come first, as it leaves the sample intact for the second round. Order 1
  // has two of the three lines, so the commit leaves one, together with the new table.
  for (const auto& [ending, left] : {std::pair{DBI_ROLLBACK, L"3|NULL"}, {DBI_COMMIT, L"1|notes"}}) {
    ASSERT_THAT(request(DBI_BEGIN_TRAN), Succeeded());
    ASSERT_THAT(execute(L"delete order_lines where order_id = 1 create table notes (id int)"), Succeeded());
    ASSERT_THAT(request(ending), Succeeded());
    // The new connection sees only what was really kept, not the state of the session that made
    // the changes.
    ASSERT_THAT(log_in(L"sa"), Succeeded());
    EXPECT_THAT(rows(L"select count(*), object_name(object_id('notes')) from order_lines"),
                ElementsAre(left));
  }
}

TEST_F(Statements, ThatCannotBeDoneAreRefusedAndChangeNothing) {
  // Some of these fail by a narrow margin: decimal(4,2) leaves two digits before the point, so
  // 99.99 would fit and 100 does not, and 'GBR' is one character too long for char(2).
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"if 1 = 0 delete order_lines", L"does not support statements that begin with 'if'"},
      {L"create procedure p as delete order_lines", L"does not support create procedure"},
      {L"create table #lines (id int)", L"does not support temporary tables"},
      {L"exec sp_who", L"no procedure 'sp_who'"},
      {L"update order_lines set discount = 100", L"does not fit the datatype decimal(4,2)"},
      {L"update customers set country = 'GBR'", L"does not fit the datatype char(2)"},
      {L"update products set price = 123456789012345.6789", L"cannot hold exactly"},
      {L"insert orders (id, customer_id) values (9, 1)", L"does not support values for an identity column"},
      {L"delete sysobjects", L"No delete permission"},
      {L"select password from master..syslogins", L"No select permission"},
      {L"select * from syslogins", L"syslogins not found"},
      {L"alter table order_lines add constraint k foreign key (quantity) references orders", L"violate"},
  };
  for (const auto& [statement, text] : cases)
    EXPECT_THAT(execute(statement), AllOf(Failed(), Field(&Outcome::text, HasSubstr(text))));
  // This succeeds on the same table, so the refusals above left it usable. The three rows and the
  // highest discount of 12.5 then show that none of the deletes and updates took effect.
  EXPECT_THAT(execute(L"update order_lines set quantity = quantity + 10"), Succeeded());
  EXPECT_THAT(rows(L"select count(*), max(discount) from order_lines"), ElementsAre(L"3|12.5"));
}

TEST(EmbeddedServer, RefusesChangesThroughCursorsAndTextPointers) {
  // No driver is involved here: the session is used directly, and each kind of command has to
  // answer with a result of type CS_CMD_FAIL.
  Login login;
  login.user = "sa";
  const std::unique_ptr<Server> server = make_embedded_server();
  const std::unique_ptr<Session> session = server->log_in(login).session;
  ASSERT_NE(session, nullptr);

  using enum standin::Command::Kind;
  for (const auto kind : {cursor_update, cursor_delete, text_write}) {
    standin::Command command;
    command.kind = kind;
    EXPECT_THAT(session->execute(command)->results, Contains(Field(&Result::type, CS_CMD_FAIL)));
  }
}

TEST_F(Statements, NeedALoginAndItsPermissions) {
  // The first procedure needs no exec because it begins the batch; the second does. The doubled
  // quote makes the password it's, which is why "its" is refused below.
  ASSERT_THAT(execute(L"sp_addlogin 'dora', 'it''s' exec sp_adduser 'dora', 'd', 'sales' "
                      L"revoke select on dbo.customers (city) from d"),
              Succeeded());
  EXPECT_THAT(rows(L"exec sp_helpuser"), Contains(L"d|5|sales|dora"));
  EXPECT_THAT(rows(L"exec sp_helprotect 'dbo.customers'"),
              Contains(L"dbo|d|Revoke|Select|customers|city|FALSE"));

  EXPECT_THAT(log_in(L"nobody"), Failed());
  EXPECT_THAT(log_in(L"dora", L"its"), Failed());
  ASSERT_THAT(log_in(L"dora", L"it's"), Succeeded());
  // Only the city was revoked, so the name can still be read, while selecting the city fails.
  EXPECT_THAT(rows(L"select name from customers where id = 1"), ElementsAre(L"Ada Byrne"));
  for (const wchar_t* statement : {L"select city from customers", L"delete order_lines",
                                   L"sp_droplogin carol", L"grant delete on orders to d"})
    EXPECT_THAT(execute(statement), Failed(10330));
}

TEST_F(Statements, RunOnTheDefaultServerWhenNoneIsInstalled) {
  // SetUp made its catalog on the embedded server. The new login goes elsewhere, so the catalog
  // table has no object id there and the second value is NULL.
  client.install(nullptr);
  ASSERT_THAT(log_in(L"alice"), Succeeded());
  EXPECT_THAT(rows(L"select user_name(), object_id('zncattbl')"), ElementsAre(L"alice|NULL"));
}

}  // namespace
}  // namespace tav
