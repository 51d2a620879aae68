// CT-Library's entry points for contexts and connections.
#include <algorithm>
#include <cstring>

#include "standins/client/entry.h"

using namespace standin;

namespace {

constexpr CS_INT text_properties[] = {
    CS_USERNAME,   CS_PASSWORD,    CS_APPNAME,     CS_HOSTNAME,      CS_DS_PRINCIPAL,
    CS_DS_DITBASE, CS_DS_PROVIDER, CS_DS_PASSWORD, CS_SEC_MECHANISM, CS_SEC_SERVERPRINCIPAL,
    CS_SEC_KEYTAB};

// The others are part of the login.
constexpr CS_INT properties_of_open_connections[] = {CS_USERDATA, CS_NETIO, CS_TEXTLIMIT, CS_CON_KEEPALIVE};

constexpr CS_INT session_options[] = {CS_OPT_TEXTSIZE, CS_OPT_SHOWPLAN, CS_OPT_NOEXEC, CS_OPT_FORMATONLY,
                                      CS_OPT_QUOTED_IDENT};

bool is_among(CS_INT code, std::span<const CS_INT> codes) {
  return std::ranges::find(codes, code) != codes.end();
}

void require_fixed_size(const void* buffer, CS_INT size) {
  require(buffer && size == CS_UNUSED, "a fixed-size value needs a buffer and the size CS_UNUSED");
}

CS_INT integer_argument(const void* buffer, CS_INT size) {
  require_fixed_size(buffer, size);
  CS_INT value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

CS_INT netio_argument(const void* buffer, CS_INT size) {
  const CS_INT netio = integer_argument(buffer, size);
  require(netio == CS_SYNC_IO || netio == CS_DEFER_IO, "the kind of I/O is unknown");
  return netio;
}

template <class Type>
void give(Type value, void* buffer, CS_INT size, CS_INT* length) {
  require_fixed_size(buffer, size);
  std::memcpy(buffer, &value, sizeof value);
  if (length) *length = sizeof value;
}

void give_bytes(const std::string& bytes, void* buffer, CS_INT size, CS_INT* length) {
  require(buffer && size >= 0, "there is no buffer, or its size is invalid");
  if (length) *length = static_cast<CS_INT>(bytes.size());
  refuse_unless(std::ssize(bytes) <= size, "the buffer is too small");
  std::memcpy(buffer, bytes.c_str(), std::min<size_t>(bytes.size() + 1, size));
}

std::string text_of(const Value& value) {
  const auto* text = value.get_if<std::string>();
  return text ? *text : "";
}

Value property_of(const CS_CONNECTION& connection, CS_INT property) {
  const auto found = connection.properties.find(property);
  return found == connection.properties.end() ? Value() : found->second;
}

void set_property(CS_CONNECTION& connection, CS_INT property, void* buffer, CS_INT size) {
  require(property != CS_PARENT_HANDLE, "the property cannot be set");
  require(!connection.session || is_among(property, properties_of_open_connections),
          "a login property is set on an open connection");
  if (property == CS_USERDATA) {
    connection.user_data = text_argument(buffer, size);
    return;
  }

  Value value;
  if (property == CS_LOC_PROP) {
    auto* locale = static_cast<CS_LOCALE*>(buffer);
    require(Library::instance().is_live(locale), "the locale is null or dead");
    connection.locale = *locale;
  } else if (is_among(property, text_properties)) {
    value = text_argument(buffer, size);
  } else {
    value = property == CS_NETIO ? netio_argument(buffer, size) : integer_argument(buffer, size);
  }
  connection.properties[property] = value;
  Library::instance().note_property(connection, {property, value});
}

void get_property(const CS_CONNECTION& connection, CS_INT property, void* buffer, CS_INT size,
                  CS_INT* length) {
  if (property == CS_PARENT_HANDLE) return give(connection.context, buffer, size, length);
  if (property == CS_USERDATA) return give_bytes(connection.user_data, buffer, size, length);

  const Value value = Library::instance().read_back(property).value_or(property_of(connection, property));
  if (is_among(property, text_properties)) return give_bytes(text_of(value), buffer, size, length);
  const auto* number = value.get_if<int64_t>();
  give(static_cast<CS_INT>(number ? *number : 0), buffer, size, length);
}

void set_callback(Callbacks& callbacks, CS_INT kind, void* function) {
  const auto set = [function]<class Callback>(Callback& callback) {
    callback = reinterpret_cast<Callback>(function);
  };
  switch (kind) {
    case CS_COMPLETION_CB: return set(callbacks.completion);
    case CS_SERVERMSG_CB: return set(callbacks.server_message);
    case CS_CLIENTMSG_CB: return set(callbacks.client_message);
    default: require(false, "the kind of callback is unknown");
  }
}

Login login_of(CS_CONNECTION& connection, std::string server) {
  const auto text = [&](CS_INT property) { return text_of(property_of(connection, property)); };
  const std::string& charset = connection.locale.items[CS_SYB_CHARSET];
  return {.server = std::move(server),
          .user = text(CS_USERNAME),
          .password = text(CS_PASSWORD),
          .application = text(CS_APPNAME),
          .host = text(CS_HOSTNAME),
          .language = connection.locale.items[CS_SYB_LANG],
          .charset = charset,
          .code_page = code_page_of(charset)};
}

void log_in(CS_CONNECTION& connection, const Login& login) {
  const auto fail = [](const char* reason) { throw Failure{client_message::login_failed, reason}; };
  CS_CONTEXT& context = *connection.context;
  if (context.open_connections >= context.max_connect)
    fail("the maximum number of connections is open already");
  Server* server = Library::instance().server();
  if (!server)
    fail("there is no server: this library is a stand-in, and embedded_server.dll is not beside it");

  connection.code_page = login.code_page;
  LoginAnswer answer = server->log_in(login);
  Audience(connection).tell_server_messages(answer.messages);
  if (!answer.session) fail("the server refused the login");
  connection.session = std::move(answer.session);
  connection.options = {{CS_OPT_TEXTSIZE, column::default_text_size}};
  ++context.open_connections;
}

void set_option(CS_CONNECTION& connection, CS_INT option, CS_INT value) {
  const bool is_size = option == CS_OPT_TEXTSIZE;
  require(is_size ? value >= 0 : value == CS_TRUE || value == CS_FALSE, "the option's value is invalid");
  connection.options[option] = is_size && value == 0 ? column::default_text_size : value;
  connection.session->set_option(option, value);
  Library::instance().note_option({option, value});
}

void drop_with_commands(CS_CONNECTION* connection) {
  for (CS_COMMAND* command : connection->commands) Library::instance().drop(command);
  Library::instance().drop(connection);
}

}  // namespace

CS_RETCODE CS_PUBLIC ct_init(CS_CONTEXT* context, CS_INT version) {
  return enter({"ct_init"}, context, [&] {
    require(version == context->version, "the version is not the context's");
    context->initialised = true;
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_exit(CS_CONTEXT* context, CS_INT option) {
  return enter({"ct_exit", option}, context, [&] {
    require(context->initialised, "ct_init has not been called");
    require(option == CS_UNUSED || option == CS_FORCE_EXIT, "the option is unknown");
    const std::vector<CS_CONNECTION*> connections = Library::instance().connections_of(*context);
    refuse_unless(
        option == CS_FORCE_EXIT || std::ranges::none_of(connections, &CS_CONNECTION::has_unread_results),
        "results are unread");
    for (CS_CONNECTION* connection : connections) {
      connection->close();
      drop_with_commands(connection);
    }
    context->initialised = false;
    context->callbacks = {};
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_config(CS_CONTEXT* context, CS_INT action, CS_INT property, void* buffer, CS_INT size,
                               CS_INT* length) {
  return enter({"ct_config", property, action}, context, [&] {
    require(context->initialised, "ct_init has not been called");
    require(action == CS_SET || action == CS_GET, "the action is unknown");
    require(property == CS_NETIO || property == CS_MAX_CONNECT, "the property is unknown");
    std::atomic<CS_INT>& value = property == CS_NETIO ? context->netio : context->max_connect;
    if (action == CS_GET) {
      give(value.load(), buffer, size, length);
    } else {
      value = property == CS_NETIO ? netio_argument(buffer, size) : integer_argument(buffer, size);
      Library::instance().note_context_property({property, value.load()});
    }
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_callback(CS_CONTEXT* context, CS_CONNECTION* connection, CS_INT action, CS_INT kind,
                                 void* function) {
  const auto work = [&] {
    require(!context || !connection, "both a context and a connection are given");
    require(connection || context->initialised, "ct_init has not been called");
    require(action == CS_SET, "only CS_SET is provided");
    set_callback(connection ? connection->callbacks : context->callbacks, kind, function);
    return CS_SUCCEED;
  };
  const Call call{"ct_callback", kind, action};
  return connection ? enter(call, connection, work) : enter(call, context, work);
}

CS_RETCODE CS_PUBLIC ct_con_alloc(CS_CONTEXT* context, CS_CONNECTION** connection) {
  return enter({"ct_con_alloc"}, context, [&] {
    require(context->initialised, "ct_init has not been called");
    require(connection, "there is no place for the handle");
    *connection = Library::instance().allocate_connection(*context);
    (*connection)->callbacks = context->callbacks;
    (*connection)->properties[CS_NETIO] = context->netio.load();
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_con_drop(CS_CONNECTION* connection) {
  return enter({"ct_con_drop"}, connection, [&] {
    require(!connection->session, "the connection is open");
    drop_with_commands(connection);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_con_props(CS_CONNECTION* connection, CS_INT action, CS_INT property, void* buffer,
                                  CS_INT size, CS_INT* length) {
  return enter({"ct_con_props", property, action, action == CS_GET}, connection, [&] {
    require(property >= CS_USERNAME && property <= CS_DS_PASSWORD, "the property is unknown");
    switch (action) {
      case CS_SET: set_property(*connection, property, buffer, size); break;
      case CS_GET: get_property(*connection, property, buffer, size, length); break;
      case CS_SUPPORTED: give<CS_BOOL>(Library::instance().supports(property), buffer, size, length); break;
      default: require(false, "the action is unknown");
    }
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_connect(CS_CONNECTION* connection, const char* server, CS_INT length) {
  return enter({"ct_connect"}, connection, [&] {
    require(!connection->session, "the connection is open already");
    log_in(*connection, login_of(*connection, server ? text_argument(server, length) : ""));
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_close(CS_CONNECTION* connection, CS_INT option) {
  const bool forced = option == CS_FORCE_CLOSE;
  return enter({.name = "ct_close", .detail = option, .while_pending = forced}, connection, [&] {
    require(forced || option == CS_UNUSED, "the option is unknown");
    require(connection->session != nullptr, "the connection is not open");
    refuse_unless(forced || !connection->has_unread_results(), "results are unread");
    connection->close();
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_capability(CS_CONNECTION* connection, CS_INT action, CS_INT kind, CS_INT capability,
                                   void* value) {
  return enter({"ct_capability", capability, action}, connection, [&] {
    require(action == CS_GET && kind == CS_CAP_REQUEST, "only CS_GET of a request capability is provided");
    give<CS_BOOL>(Library::instance().grants(capability), value, CS_UNUSED, nullptr);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC ct_options(CS_CONNECTION* connection, CS_INT action, CS_INT option, void* value,
                                CS_INT size, CS_INT* length) {
  return enter({"ct_options", option, action}, connection, [&] {
    require(action == CS_SET || action == CS_GET, "the action is unknown");
    require(is_among(option, session_options), "the option is unknown");
    require_free(*connection);
    if (action == CS_GET) {
      give(connection->options[option], value, size, length);
    } else {
      set_option(*connection, option, integer_argument(value, size));
    }
    return CS_SUCCEED;
  });
}
