/*
 * Carries a client's command from its text to an answer. A batch is cut into statements, and the
 * first word of each decides its way: through translation and the permission check, to a system
 * procedure, or to a definition, a grant, a transaction or a setting. Each way adds its own
 * results to the answer. Refusals travel as exceptions up to execute, which adds them behind the
 * results that are already there. The session's state is kept apart from the Database object, so
 * it outlasts a change of database.
 */
#include "standins/client/embedded/session.h"

#include <sqlite3.h>

#include "standins/client/embedded/datatypes.h"
#include "standins/client/embedded/definitions.h"
#include "standins/client/embedded/permissions.h"
#include "standins/client/embedded/procedures.h"

namespace standin::embedded {
namespace {

const Value& value_of(const std::string& name, const Variables& variables) {
  const auto found = variables.find(name);
  if (found == variables.end())
    throw Refusal{Error::undeclared_variable, "Must declare variable '" + name + "'."};
  return found->second;
}

// A bare word is a string here.
Row arguments_in(Tokens list, const Variables& variables) {
  Row arguments;
  for (const Tokens item : split_list(list)) {
    // One token makes one argument, so @name = 'x', which has three, is refused.
    if (item.size() != 1 || item[0].kind == Token::Kind::symbol || item[0].kind == Token::Kind::binary)
      throw unsupported("arguments other than strings, numbers and variables, by position");
    const Token& token = item[0];
    arguments.push_back(token.is("null")                      ? Value{}
                        : token.kind == Token::Kind::number   ? exact_number(token.text)
                        : token.kind == Token::Kind::variable ? value_of(token.text, variables)
                                                              : Value{token.text});
  }
  return arguments;
}

// Drops a closing "for read only", so that select id from orders for read only becomes its first
// four tokens. The test of the size comes first because last() needs at least that many tokens.
Tokens without_read_only(Tokens select) {
  constexpr size_t clause_length = 3;
  if (select.size() <= clause_length) return select;
  Reader ending{select.last(clause_length)};
  return ending.take("for") && ending.take("read") && ending.take("only")
             ? select.first(select.size() - clause_length)
             : select;
}

}  // namespace

Message message_of(const std::exception& failure) {
  constexpr CS_INT user_error = 16;
  // A failure that is not a Refusal, such as one from the standard library, is reported under the
  // number of Error::other.
  const auto* refusal = dynamic_cast<const Refusal*>(&failure);
  return {static_cast<CS_INT>(refusal ? refusal->error : Error::other), user_error,
          decode(failure.what(), CodePage::utf8)};
}

EmbeddedSession::EmbeddedSession(std::shared_ptr<Storage> storage, const std::string& login,
                                 const std::string& password)
    : state_{std::move(storage)}, database_(std::make_unique<Database>(state_, "master")) {
  // An unknown login and a wrong password both find no row, and so get the same message. The
  // login's id enters the state only after this check.
  const Value id =
      database_->value("select suid from syslogins where name = ?1 and password = ?2", {login, password});
  if (id.is_null()) throw Refusal{Error::login_failed, "Login failed."};
  state_.login_id = *id.get_if<int64_t>();
  state_.process_id = state_.storage->next_number("processes");
}

std::shared_ptr<const Answer> EmbeddedSession::execute(Command command) {
  auto answer = std::make_shared<Answer>();
  try {
    run_command(command, *answer);
  } catch (const std::exception& failure) {
    answer->add_failure({message_of(failure)});
  }
  return answer;
}

void EmbeddedSession::run_command(const Command& command, Answer& answer) {
  const std::string text = encode(command.wide_text(), CodePage::utf8);
  Row arguments;
  Variables variables;
  for (const Parameter& parameter : command.parameters) {
    if (parameter.output) throw unsupported("output parameters");
    // Every parameter takes its place among the arguments, and a named one becomes a variable as
    // well. A batch uses just the variables and a procedure just the arguments, which is why names
    // are refused for a procedure.
    arguments.push_back(stored_value(parameter.value, command.code_page));
    if (!parameter.name.empty()) variables[parameter.name] = arguments.back();
  }

  switch (command.kind) {
    case Command::Kind::language:
    case Command::Kind::cursor_open: return run_batch(text, variables, answer);
    case Command::Kind::procedure:
      if (!variables.empty()) throw unsupported("arguments by name");
      return run_procedure(name_parts(text).back(), arguments, answer);
    case Command::Kind::cursor_close: return;  // the open handed over all rows
    case Command::Kind::cursor_update:
    case Command::Kind::cursor_delete: throw unsupported("changes through a cursor");
    case Command::Kind::text_write: throw unsupported("writing through a text pointer");
  }
}

void EmbeddedSession::run_batch(std::string_view sql, const Variables& variables, Answer& answer) {
  // The statements are views into these tokens, which must therefore live until the last has run.
  // The meaning of double quotes is settled here for the whole batch, so a set quoted_identifier
  // takes effect with the next one.
  const std::vector<Token> tokens =
      tokenize(sql, is_on(CS_OPT_QUOTED_IDENT) ? DoubleQuotes::name : DoubleQuotes::string);
  for (const Tokens statement : split_statements(tokens)) run_statement(statement, variables, answer);
}

void EmbeddedSession::run_statement(Tokens statement, const Variables& variables, Answer& answer) {
  // This refuses every statement, set included, so these two options can be turned off only
  // through set_option.
  if (is_on(CS_OPT_SHOWPLAN) || is_on(CS_OPT_NOEXEC)) throw unsupported("showplan and noexec");
  const Token& verb = statement[0];
  if (verb.is("select")) return run_on_rows(without_read_only(statement), variables, answer);
  if (is_on(CS_OPT_FORMATONLY)) throw unsupported("describing anything but a select");
  if (verb.is_any({"insert", "update", "delete"})) return run_on_rows(statement, variables, answer);

  Reader reader{statement};
  // A name that starts with sp_ calls a procedure without exec too. If exec is absent, take_any
  // leaves the reader where it was, so dotted_name reads the verb itself.
  if (reader.take_any({"exec", "execute"}) || (verb.is_name() && verb.text.starts_with("sp_"))) {
    const std::string name = reader.dotted_name().back();
    return run_procedure(name, arguments_in(reader.rest(), variables), answer);
  }

  if (verb.is_any({"create", "alter", "drop"})) {
    define(statement, *database_);
  } else if (verb.is_any({"grant", "revoke"})) {
    change_permissions(statement, *database_);
  } else if (verb.is_any({"begin", "commit", "rollback"})) {
    change_transaction(reader);
  } else if (reader.take("set")) {
    change_setting(reader);
  } else if (reader.take("use")) {
    const std::string name = reader.name();
    reader.expect_end();
    use(name);
  } else {
    throw unsupported("statements that begin with " + quoted_string(verb.text));
  }
  // Only the branches above that produce no result of their own arrive here.
  answer.add_success(Result::no_count);
}

void EmbeddedSession::run_on_rows(Tokens statement, const Variables& variables, Answer& answer) {
  Prepared prepared = prepare_permitted(translate(statement, *database_, variables), *database_);
  for (int number = 1; number <= sqlite3_bind_parameter_count(prepared.handle()); ++number) {
    // SQLite numbers parameters from 1 and gives no name for a bare question mark. Such a one is
    // looked up as "?", which is normally undeclared and then refused under that name.
    const char* name = sqlite3_bind_parameter_name(prepared.handle(), number);
    prepared.bind(number, value_of(name ? name : "?", variables));
  }

  ResultSet result = result_of(prepared, *database_);
  if (result.columns.empty()) {
    state_.row_count = sqlite3_changes(database_->handle());
    return answer.add_success(static_cast<CS_INT>(state_.row_count));
  }
  // Even a select that is only described is run, because its values decide the types of computed columns.
  if (is_on(CS_OPT_FORMATONLY)) result.rows.clear();
  // After a select that was only described this is 0, as its rows are gone by now.
  state_.row_count = std::ssize(result.rows);
  answer.add_rows(std::move(result.columns), std::move(result.rows));
}

void EmbeddedSession::run_procedure(const std::string& name, const Row& arguments, Answer& answer) {
  ResultSet result = call_procedure(name, arguments, *database_);
  if (!result.columns.empty()) answer.add_rows(std::move(result.columns), std::move(result.rows));
  // A procedure that fails leaves by an exception, so the status is added only after success.
  answer.add_status(0);
}

// Only the outermost of nested transactions commits, and to end none is no fault.
void EmbeddedSession::change_transaction(Reader reader) {
  const Token& verb = reader.next();
  // The second word may be left out after commit and rollback, but begin alone would open a block
  // of statements.
  if (!reader.take_any({"tran", "transaction", "work"}) && verb.is("begin"))
    throw unsupported("begin and end");
  if (!reader.at_end()) throw unsupported("named transactions");

  int64_t& depth = state_.transaction_depth;
  // Two begins, two commits: the depth goes 1, 2, 1, 0, and SQLite sees only the first begin and
  // the last commit. A rollback goes from any depth straight to 0, and a commit at 0 stays there
  // and runs nothing.
  const int64_t next = verb.is("begin") ? depth + 1 : verb.is("commit") && depth > 0 ? depth - 1 : 0;
  // The depth changes only after SQLite has carried the command out, so a failure leaves it as it
  // was.
  if ((depth == 0) != (next == 0)) database_->run(verb.text);
  depth = next;
}

void EmbeddedSession::change_setting(Reader reader) {
  if (reader.take("quoted_identifier")) {
    const bool on = reader.take("on");
    if (!on) reader.expect("off");
    // This is the same option that set_option writes, so whichever came last counts.
    options_[CS_OPT_QUOTED_IDENT] = on ? CS_TRUE : CS_FALSE;
  } else if (reader.take("transaction")) {
    // SQLite's transactions are serializable, which is all that any level promises.
    reader.expect("isolation");
    reader.expect("level");
    reader.next();
  } else if (reader.take("stringsize")) {
    reader.next();  // no string is ever cut here
  } else {
    throw unsupported("set " + reader.next().text);
  }
  reader.expect_end();
}

void EmbeddedSession::use(const std::string& name) {
  if (name == database_->name()) return;
  // The transaction was begun on the Database object that would be replaced below.
  if (state_.transaction_depth > 0) throw unsupported("changing the database within a transaction");
  // The new database is opened and the user checked before the old one is let go, so a refusal
  // leaves the session where it was.
  auto database = std::make_unique<Database>(state_, name);
  if (database->value("select user_id()").is_null())
    throw Refusal{Error::not_a_user, "The login is not a user in database '" + name + "'."};
  database_ = std::move(database);
}

}  // namespace standin::embedded
