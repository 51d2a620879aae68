// CT-Library's entry points that put a command together and send it.
#include <algorithm>
#include <cstring>

#include "standins/client/conversion.h"
#include "standins/client/entry.h"
#include "standins/client/reading.h"

using namespace standin;

namespace {

using Kind = Command::Kind;

// Starts a new draft in place of any that no longer counts as initiated, so parameters and sources
// of an earlier command do not carry over. The reference holds only until the draft is replaced or
// reset.
Draft& initiate(CS_COMMAND& command, Kind kind, std::string text) {
  require(!command.is_initiated(), "a command is initiated already");
  Draft& draft = command.draft.emplace();
  draft.command.kind = kind;
  draft.command.text = std::move(text);
  draft.command.code_page = command.connection->code_page;
  return draft;
}

// For calls that begin something unrelated to the current results. Changing or closing a cursor
// has to work while its rows are being read, so those calls make their own checks instead.
void require_unoccupied(const CS_COMMAND& command) {
  require(!command.reading, "the command's results are unread");
  require(!command.cursor_open, "the command's cursor is open");
}

Draft& initiated(CS_COMMAND& command) {
  require(command.is_initiated(), "no command is initiated");
  return *command.draft;
}

// Checks and describes a parameter for both ct_param and ct_setparam, without its value: the first
// reads that at once, the second leaves it to ct_send.
Parameter describe_parameter(const Draft& draft, const CS_DATAFMT* format) {
  const Command& command = draft.command;
  require(command.kind != Kind::text_write && command.kind != Kind::cursor_close,
          "the command takes no parameters");
  require(format && is_datatype(format->datatype), "the format is missing, or its datatype is unknown");
  require(format->status & (CS_INPUTVALUE | CS_RETURN), "the status is neither CS_INPUTVALUE nor CS_RETURN");

  Parameter parameter{.name = text_argument(format->name, format->namelen),
                      .datatype = format->datatype,
                      .output = (format->status & CS_RETURN) != 0};
  require(command.kind != Kind::language || parameter.name.starts_with('@'),
          "a statement's parameter has no name");
  // Comparing with the first one is enough, since each parameter in the list was itself compared
  // with it when added.
  require(command.parameters.empty() || command.parameters.front().name.empty() == parameter.name.empty(),
          "named and unnamed parameters are mixed");
  // Only these datatypes need more than their name to be described; for the rest, length,
  // precision and scale keep their defaults.
  if (has_variable_length(format->datatype) || format->datatype == CS_VARBINARY_TYPE) {
    parameter.maxlength = format->maxlength;
  } else if (is_numeric(format->datatype)) {
    parameter.precision = format->precision;
    parameter.scale = format->scale;
  }
  return parameter;
}

// The protocol has no empty string: a length of 0 is NULL.
Value parameter_value(CS_INT datatype, const void* data, CS_INT length, CS_SMALLINT indicator) {
  // The indicator wins over any data given. Without data, a length of 0 or CS_UNUSED also means
  // NULL, but a length such as 5 is an error.
  if (indicator == CS_NULLDATA || (!data && (length == 0 || length == CS_UNUSED))) return nullptr;
  require(data, "a parameter has a length but no data");
  std::optional<Value> value = read_value(datatype, data, length);
  require(value.has_value(), "a parameter's length or value is invalid");
  if (*value == "" || *value == L"" || *value == Bytes{}) return nullptr;
  return std::move(*value);
}

// Copies bytes instead of dereferencing, so the program's variable need not be aligned. A null
// address gives the fallback.
template <class Integer>
Integer read_or(const Integer* address, Integer otherwise) {
  if (address) std::memcpy(&otherwise, address, sizeof otherwise);
  return otherwise;
}

// Runs at each ct_send and reads the program's variables as they are then. A statement can thus be
// sent again with new values, but the variables must live until the last send.
void read_sources(Draft& draft) {
  for (const ParameterSource& source : draft.sources) {
    Parameter& parameter = draft.command.parameters[source.parameter];
    // CS_SMALLINT is spelled out because the literal 0 is an int, which would conflict with the
    // pointer's type in deduction.
    parameter.value = parameter_value(parameter.datatype, source.data, read_or(source.length, CS_UNUSED),
                                      read_or<CS_SMALLINT>(source.indicator, 0));
  }
}

// All checks come before initiate(), so a refused declaration leaves no draft behind. The draft
// stays in the declaring state until CS_CURSOR_OPEN, and ct_send refuses it until then.
void declare_cursor(CS_COMMAND& command, std::string name, std::string text, CS_INT option) {
  require_unoccupied(command);
  const bool scrolls = is_scroll_option(option);
  require(scrolls || option == CS_READ_ONLY || option == CS_FOR_UPDATE || option == CS_UNUSED,
          "the option is unknown");
  refuse_unless(!scrolls || command.connection->context->version >= CS_VERSION_150,
                "scrollable cursors need CS_VERSION_150");
  Draft& draft = initiate(command, Kind::cursor_open, std::move(text));
  draft.command.cursor.name = std::move(name);
  draft.command.cursor.option = option;
  draft.declaring = true;
}

Draft& declared(CS_COMMAND& command) {
  require(command.is_initiated() && command.draft->declaring, "no cursor is being declared");
  return *command.draft;
}

// Drafts an update or delete of the row that the cursor is on. The cursor must have rows being
// read and be on one of them.
void change_cursor_row(CS_COMMAND& command, Kind kind, std::string table, std::string text) {
  require(command.cursor.has_value(), "the command has no cursor");
  refuse_unless(command.reading && command.reading->has_cursor_rows() && command.reading->has_row(),
                "the cursor is not on a row");
  // The program gives no text for a delete, so it is built here: table "titles" and cursor "c1"
  // give "delete titles where current of c1".
  if (kind == Kind::cursor_delete) text = "delete " + table + " where current of " + command.cursor->name;
  // The chained assignment copies the command's cursor into the draft and refers to that copy, so
  // the table and row set below do not touch the command's own cursor.
  Cursor& cursor = initiate(command, kind, std::move(text)).command.cursor = *command.cursor;
  cursor.table = std::move(table);
  cursor.row = command.reading->row;
}

void close_cursor(CS_COMMAND& command, CS_INT option) {
  require(option == CS_DEALLOC || option == CS_UNUSED, "the option is unknown");
  refuse_unless(command.cursor.has_value(), "the command has no cursor");
  // The cursor may be closed in the middle of its rows, but other results must be read first.
  require(!command.reading || command.reading->has_cursor_rows(), "the command's results are unread");
  Cursor& cursor = initiate(command, Kind::cursor_close, "close " + command.cursor->name).command.cursor =
      *command.cursor;
  // Only noted in the draft; follow_cursor acts on it once the close is sent.
  cursor.deallocate = option == CS_DEALLOC;
}

TextWrite& text_write_of(CS_COMMAND& command) {
  Command& draft = initiated(command).command;
  require(draft.kind == Kind::text_write, "the command is no send-data command");
  return draft.write;
}

void set_descriptor(CS_COMMAND& command, const CS_IODESC& descriptor) {
  TextWrite& write = text_write_of(command);
  // Looks at the pieces, not the data, because a piece of length 0 also counts as sent. Until the
  // first piece, a descriptor may be replaced by another.
  require(write.pieces.empty(), "data has been sent already");
  require(descriptor.iotype == CS_IODATA && descriptor.total_txtlen >= 0, "the descriptor is invalid");
  require(descriptor.textptrlen > 0, "the descriptor has no text pointer");
  command.draft->command.text = "writetext " + text_argument(descriptor.name, descriptor.namelen);
  write.descriptor = descriptor;
  // Room for the whole value at once, so that the pieces can be appended without reallocating.
  write.data.reserve(descriptor.total_txtlen);
}

// Statements and procedure calls stay, so that they can be sent again.
Command take_for_sending(CS_COMMAND& command) {
  Draft& draft = *command.draft;
  draft.sent = true;
  // Returns a copy, with the parameter values just read, while the draft keeps its sources for the
  // next send.
  if (draft.command.kind == Kind::language || draft.command.kind == Kind::procedure) return draft.command;
  // Cursor commands and text writes are sent once: the command is moved out before the reset
  // destroys the draft that it refers to, and another send needs a new one.
  Command taken = std::move(draft.command);
  command.draft.reset();
  return taken;
}

// Brings the command's cursor state in line with what is being sent. It runs before the session
// executes the command, so it does not depend on the outcome.
void follow_cursor(CS_COMMAND& command, const Command& sent) {
  switch (sent.kind) {
    case Kind::cursor_open: command.cursor = sent.cursor; break;
    case Kind::cursor_update:
    // The cursor's rows are set aside, because ct_send starts a reading for the results of the
    // change itself.
    case Kind::cursor_delete: command.cursor_rows = std::move(command.reading); break;
    case Kind::cursor_close:
      command.cursor_open = false;
      // Without CS_DEALLOC the command keeps its cursor after the close.
      if (sent.cursor.deallocate) command.cursor.reset();
      break;
    default: break;
  }
}

}  // namespace

CS_RETCODE CS_PUBLIC ct_cmd_alloc(CS_CONNECTION* connection, CS_COMMAND** command) {
  return enter({"ct_cmd_alloc"}, connection, [&] {
    require(command, "there is no place for the handle");
    *command = Library::instance().allocate<CS_COMMAND>();
    (*command)->connection = connection;
    // The connection lists its commands; ct_cmd_drop must take the handle off this list again.
    connection->commands.push_back(*command);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_cmd_drop(CS_COMMAND* command) {
  return enter({"ct_cmd_drop"}, command, [&] {
    require_unoccupied(*command);
    require(!command->is_initiated(), "a command is initiated, and neither sent nor cancelled");
    // Taken off the list before the handle is dropped, so the connection is not left with a
    // pointer to a dropped command.
    std::erase(command->connection->commands, command);
    Library::instance().drop(command);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_command(CS_COMMAND* command, CS_INT kind, const char* text, CS_INT length,
                                CS_INT option) {
  return enter({"ct_command", kind}, command, [&] {
    require_unoccupied(*command);
    if (kind == CS_LANG_CMD && option == CS_UNUSED) {
      initiate(*command, Kind::language, text_argument(text, length));
    } else if (kind == CS_RPC_CMD && (option == CS_NO_RECOMPILE || option == CS_UNUSED)) {
      initiate(*command, Kind::procedure, text_argument(text, length));
    } else {
      // Everything not matched above ends here, including a known kind with a wrong option.
      require(kind == CS_SEND_DATA_CMD && option == CS_COLUMN_DATA,
              "the kind of command or its option is unknown");
      require(!text && length == CS_UNUSED, "a send-data command takes no text");
      // The text stays empty until ct_data_info sets a descriptor, whose name completes the
      // writetext.
      initiate(*command, Kind::text_write, "");
    }
    return CS_SUCCEED;
  });
}

// The calls build on each other: declare starts a draft, rows may adjust it, and open completes
// it. Nothing reaches the server before ct_send.
CS_RETCODE CS_PUBLIC ct_cursor(CS_COMMAND* command, CS_INT kind, const char* name, CS_INT name_length,
                               const char* text, CS_INT text_length, CS_INT option) {
  return enter({"ct_cursor", kind}, command, [&] {
    // Reads an argument that this kind of call takes, and insists that any other is left out. Both
    // are checked before the switch, so a bad call changes nothing.
    const auto argument = [](bool taken, const char* given, CS_INT length) {
      require(taken || (!given && length == CS_UNUSED), "a name or a text is given where none is taken");
      return taken ? text_argument(given, length) : "";
    };
    const bool takes_text = kind == CS_CURSOR_DECLARE || kind == CS_CURSOR_UPDATE;
    const std::string given_name = argument(takes_text || kind == CS_CURSOR_DELETE, name, name_length);
    const std::string given_text = argument(takes_text, text, text_length);
    switch (kind) {
      case CS_CURSOR_DECLARE: declare_cursor(*command, given_name, given_text, option); break;
      case CS_CURSOR_ROWS:
        require(option >= 1, "the number of rows is invalid");
        declared(*command).command.cursor.rows_per_fetch = option;
        break;
      // From here on, parameters are values for the opening and no longer part of the declaration,
      // and CS_CURSOR_ROWS is refused.
      case CS_CURSOR_OPEN: declared(*command).declaring = false; break;
      case CS_CURSOR_UPDATE: change_cursor_row(*command, Kind::cursor_update, given_name, given_text); break;
      case CS_CURSOR_DELETE: change_cursor_row(*command, Kind::cursor_delete, given_name, given_text); break;
      case CS_CURSOR_CLOSE: close_cursor(*command, option); break;
      default: require(false, "the kind of cursor command is unknown");
    }
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_param(CS_COMMAND* command, const CS_DATAFMT* format, const void* data, CS_INT length,
                              CS_SMALLINT indicator) {
  return enter({"ct_param"}, command, [&] {
    Draft& draft = initiated(*command);
    Parameter parameter = describe_parameter(draft, format);
    // Read during the call, so the program may reuse its variables afterwards.
    parameter.value = parameter_value(parameter.datatype, data, length, indicator);
    (draft.declaring ? draft.command.cursor.declared_parameters : draft.command.parameters)
        .push_back(std::move(parameter));
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_setparam(CS_COMMAND* command, const CS_DATAFMT* format, const void* data,
                                 const CS_INT* length, const CS_SMALLINT* indicator) {
  return enter({"ct_setparam"}, command, [&] {
    Draft& draft = initiated(*command);
    Parameter parameter = describe_parameter(draft, format);
    // A declaration needs only the parameter's format, so the addresses are not kept.
    if (draft.declaring) {
      draft.command.cursor.declared_parameters.push_back(std::move(parameter));
    } else {
      // The size before the push is the index that the new parameter will get: after two others it
      // is 2. An index stays right when the vector grows, where a pointer would not.
      draft.sources.push_back({draft.command.parameters.size(), data, length, indicator});
      draft.command.parameters.push_back(std::move(parameter));
    }
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_data_info(CS_COMMAND* command, CS_INT action, CS_INT item, CS_IODESC* descriptor) {
  return enter({"ct_data_info", item, action}, command, [&] {
    require(descriptor, "there is no descriptor");
    // CS_GET describes a column of the results, while CS_SET gives a descriptor to a send-data
    // command that is still being put together.
    if (action == CS_GET) {
      *descriptor = streamed_descriptor(*command, item);
    } else {
      require(action == CS_SET && item == CS_UNUSED, "the action is unknown, or CS_SET names a column");
      set_descriptor(*command, *descriptor);
    }
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_send_data(CS_COMMAND* command, const void* data, CS_INT length) {
  return enter({"ct_send_data"}, command, [&] {
    TextWrite& write = text_write_of(*command);
    require_free(*command->connection);
    // CS_IODATA doubles as the mark that set_descriptor has run, since it accepts no other iotype.
    require(write.descriptor.iotype == CS_IODATA, "no descriptor is set");
    require(data && length >= 0, "there is no data, or its length is invalid");
    // Compares with what is still missing: of 100 bytes with 60 sent, a piece of 41 is refused.
    // The data never exceeds the total, so the difference is not negative.
    require(length <= write.descriptor.total_txtlen - std::ssize(write.data),
            "the data exceeds total_txtlen");
    const auto* bytes = static_cast<const uint8_t*>(data);
    write.data.insert(write.data.end(), bytes, bytes + length);
    // The size of each call's piece is kept beside the joined data, even when it is 0.
    write.pieces.push_back(length);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_send(CS_COMMAND* command) {
  return enter({"ct_send"}, command, [&] {
    CS_CONNECTION& connection = *command->connection;
    require_free(connection);
    require(command->draft.has_value(), "no command is initiated");
    require(!command->draft->declaring, "the cursor is declared but not opened");
    if (const Command& draft = command->draft->command; draft.kind == Kind::text_write) {
      require(draft.write.descriptor.iotype == CS_IODATA, "no descriptor is set");
      // The total must be met exactly. A total of 0 is met without any call of ct_send_data.
      require(std::ssize(draft.write.data) == draft.write.descriptor.total_txtlen,
              "the data falls short of total_txtlen");
    }
    // Comes before the command is taken, so that the values are in what is sent and a bad one is
    // found while the draft is still whole.
    read_sources(*command->draft);

    Command sent = take_for_sending(*command);
    // Noted now, because the command is moved into execute() below, in the same call that needs
    // its kind. For the same reason follow_cursor gets it first.
    const Kind kind = sent.kind;
    follow_cursor(*command, sent);
    start_reading(*command, kind, connection.session->execute(std::move(sent)));
    return CS_SUCCEED;
  });
}
