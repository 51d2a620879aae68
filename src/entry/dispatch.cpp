/*
 * Sends each request of the host to the function that carries it out. The routes table pairs a
 * request code with a handler and with what that handler needs of the connection record; at
 * compile time it is turned into route_of, an array indexed by the code. dispatch looks the code
 * up, refuses most requests on a connection that was given up, checks the record and calls the
 * handler. A code without a route goes to answer_to, whose answer becomes the block's result. The
 * tables are constant, so what changes from request to request lies in the block and what it
 * points to.
 */
#include "entry/dispatch.h"

#include <array>

#include "admin/account_drops.h"
#include "admin/account_lists.h"
#include "admin/editors/editors.h"
#include "admin/maintenance/password_dialog.h"
#include "admin/menu.h"
#include "admin/painter/painter_connect.h"
#include "admin/security/command_security.h"
#include "admin/security/table_security.h"
#include "catalog/attribute_readers.h"
#include "catalog/attribute_scripts.h"
#include "catalog/creation.h"
#include "catalog/edit_styles.h"
#include "catalog/named_attributes.h"
#include "catalog/recognition.h"
#include "command/non_select.h"
#include "command/object_id.h"
#include "command/wait.h"
#include "connect/connect.h"
#include "connect/dbparm.h"
#include "connect/server_facts.h"
#include "ddl/defaults.h"
#include "ddl/foreign_keys.h"
#include "ddl/indexes.h"
#include "ddl/primary_keys.h"
#include "ddl/renames.h"
#include "ddl/tables.h"
#include "designer/explain.h"
#include "designer/outer_join.h"
#include "designer/where_clause.h"
#include "entry/answers.h"
#include "exec/blob_read.h"
#include "exec/blob_write.h"
#include "exec/datatypes.h"
#include "exec/date_time.h"
#include "exec/design_time_fetch.h"
#include "exec/dynamic_statement.h"
#include "exec/immediate.h"
#include "exec/language_command.h"
#include "exec/rpc.h"
#include "exec/run_time_fetch.h"
#include "exec/single_values.h"
#include "host/outcome.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/foreign_keys.h"
#include "schema/indexes.h"
#include "schema/keys.h"
#include "schema/parameters.h"
#include "schema/procedures.h"
#include "schema/source_text.h"
#include "schema/tables.h"
#include "schema/web_services.h"

namespace tav {
namespace {

// A handler that needs the connection record is not called without one. The request then fails, or, if it is
// one that keeps the previous outcome, does nothing at all.
enum class Needs { nothing, record, record_or_nothing };

// One row of the table. The handler is a plain function pointer, so a lambda can stand there only
// if it captures nothing, as those for the cursor fetches do. A row that leaves out the last
// member gets Needs::nothing: its handler is then called even when Connect is null, and has to
// test the pointer itself before it reads the record.
struct Route {
  Request code;
  void (*handler)(TransactionBlock&);
  Needs needs = Needs::nothing;
};

// Leaves the block as it is. The codes that use it still need their rows: without them they would
// fall to Sys2_SecondaryDispatch, which overwrites Result, although serve takes care not to clear
// the outcome for these requests.
void keep_outcome(TransactionBlock&) {}

void connect_application(TransactionBlock& block) { Sys2_Connect(block); }

// The table can hold only functions that take nothing but the block, so the command text is fixed
// in a small wrapper, here and for commit and rollback.
void begin_transaction(TransactionBlock& block) { Sys2_NonSelEx(block, L"begin tran"); }

void commit(TransactionBlock& block) { Sys2_NonSelEx(block, L"commit tran"); }

// The host relies on a result set that is ready to survive a rollback.
void roll_back(TransactionBlock& block) {
  // Connect is read without a test, which is right only as long as the route says Needs::record.
  // With NextResultReady set, no command is sent and the request ends with the outcome that serve
  // cleared beforehand.
  if (!block.Connect->NextResultReady) Sys2_NonSelEx(block, L"rollback tran");
}

// The order of the rows has no effect on the lookup, and the groups are only for the reader.
// Several codes may share a handler, as DBI_CURRENT_USER and DBI_CURRENT_USER_268 do. A handler
// that reads Connect without a test needs Needs::record in its row. A new code that should keep
// the previous outcome must also be named in keeps_previous_outcome in entry.cpp, or serve clears
// the outcome before the handler runs.
constexpr Route routes[] = {
    // The entry's own.
    {DBI_TRACE_LINE, keep_outcome},
    {DBI_NOOP_247, keep_outcome},
    {DBI_CAPABILITY_ARRAY, fill_capability_array},
    {DBI_QUOTE_NAME, Sys2_QuoteName},
    {DBI_DATETIME_NOT_ALLOWED, Sys2_DateTimeAllowed},
    {DBI_IS_NO_BEGIN_TRAN_ERROR, Sys2_IsNoTranMessage},

    // The connection.
    {DBI_CONNECT, connect_application},
    {DBI_SHARE_CONNECTION, Sys2_ShareConnection},
    {DBI_DISCONNECT, Sys2_Disconnect},
    {DBI_SET_DBPARM, change_dbparm},
    {DBI_USE_DATABASE, Sys2_UseDatabase},
    {DBI_CURRENT_USER, Sys2_GetCurrentUserName, Needs::record},
    {DBI_CURRENT_USER_268, Sys2_GetCurrentUserName, Needs::record},
    {DBI_SERVER_DATETIME, Sys2_GetServerDate},

    // Transactions and statements.
    {DBI_BEGIN_TRAN, begin_transaction, Needs::record},
    {DBI_COMMIT, commit, Needs::record},
    {DBI_ROLLBACK, roll_back, Needs::record},
    {DBI_EXECUTE, execute_statement, Needs::record},
    {DBI_EXECUTE_IMMEDIATE, Sys2_ExecImmediate, Needs::record},
    {DBI_EXECUTE_IMMEDIATE_88, Sys2_ExecImmediate, Needs::record},
    {DBI_SYNTAX_CHECK, Sys2_SyntaxCheck, Needs::record},
    {DBI_SELECT_TEXT, Sys2_ExecTextQuery},
    {DBI_IDENTITY_VALUE, Sys2_GetIdentityValue},
    {DBI_NEXT_RESULT_SET, Sys2_NextResultSet},
    {DBI_CANCEL, Sys2_CloseResults},
    {DBI_ROWS_AFFECTED, Sys2_GetRowsAffected, Needs::record},
    {DBI_NEW_TIMESTAMP, Sys2_TakePendingValue, Needs::record},

    // Parameters and procedure calls.
    {DBI_EXECUTE_DYNAMIC, execute_dynamic, Needs::record},
    {DBI_PREPARE, Sys2_PrepareDynamic, Needs::record},
    {DBI_SET_PARAMS, Sys2_SetParams, Needs::record},
    {DBI_EXECUTE_PREPARED, Sys2_ExecutePrepared, Needs::record},
    {DBI_CLOSE_PREPARED, Sys2_ClosePrepared, Needs::record_or_nothing},
    {DBI_EXECUTE_RPC, Sys2_ExecRpcWithParams, Needs::record},

    // Describing and fetching.
    {DBI_RESULT_COLUMN_COUNT, Sys2_GetResultColumnCount, Needs::record},
    {DBI_GET_SELECT_INFO, GETSELINFO, Needs::record},
    {DBI_BIND_SELECT_BUFFER, BINDSELBUFFER, Needs::record},
    {DBI_RT_FETCH_NEXT, RTFETCHNEXT, Needs::record},
    {DBI_RT_FETCH_FIRST, [](TransactionBlock& block) { RTCURSORFETCH(block, CS_FIRST); }, Needs::record},
    {DBI_RT_FETCH_PRIOR, [](TransactionBlock& block) { RTCURSORFETCH(block, CS_PREV); }, Needs::record},
    {DBI_RT_FETCH_LAST, [](TransactionBlock& block) { RTCURSORFETCH(block, CS_LAST); }, Needs::record},
    {DBI_SELECT_RESULT_SET, Sys2_SelectResultSet, Needs::record},
    {DBI_DESCRIBE, DESCRIBE, Needs::record},
    {DBI_BIND_COLUMNS, Sys2_BindSelectBuffers, Needs::record},
    {DBI_FETCH_NEXT, FETCHNEXT, Needs::record},

    // Text and image values.
    {DBI_READ_BLOB, Sys2_ReadBlob, Needs::record},
    {DBI_WRITE_BLOB, Sys2_WriteBlob, Needs::record},

    // Datatypes and literals.
    {DBI_TYPE_NAME, Sys2_GetTypeName},
    {DBI_TYPE_FROM_SERVER_TYPE, Sys2_TypeIdFromServerType},
    {DBI_TYPE_HOST_TYPE, Sys2_HostTypeFromTypeId},
    {DBI_TYPE_MAX_LENGTH, Sys2_MaxLengthFromTypeId},
    {DBI_TYPE_DEFAULT_LENGTH, Sys2_DefaultLengthFromTypeId},
    {DBI_LIST_DATATYPES, Sys2_TypeList},
    {DBI_BINARY_LITERAL, Sys2_BinaryLiteral},
    {DBI_DATETIME_LITERAL, Sys2_DateLiteral, Needs::record},

    // The schema.
    {DBI_GET_OBJECT_ID, Sys2_GetObjectId, Needs::record},
    {DBI_CHECK_IDENTIFIER, Sys2_CheckIdentifier},
    {DBI_LIST_DATABASES, Sys2_ListDatabases, Needs::record},
    {DBI_LIST_TABLES, list_all_tables, Needs::record},
    {DBI_LIST_TABLES_LIKE, Sys2_GetTableList, Needs::record},
    {DBI_DESCRIBE_TABLE, Sys2_GetTableExtAttrs, Needs::record},
    {DBI_LIST_COLUMNS, list_columns, Needs::record},
    {DBI_LIST_INDEXES, Sys2_GetIndexList, Needs::record},
    {DBI_HAS_PRIMARY_KEY, Sys2_HasPrimaryKey, Needs::record},
    {DBI_GET_PRIMARY_KEY, Sys2_GetPrimaryKey, Needs::record},
    {DBI_GET_KEY_COLUMNS, list_key_columns, Needs::record},
    {DBI_LIST_FOREIGN_KEYS, Sys2_GetForeignKeys, Needs::record},
    {DBI_LIST_REFERENCING_TABLES, Sys2_ListReferencingTables, Needs::record},
    {DBI_LIST_PROCEDURES, Sys2_GetProcList, Needs::record},
    {DBI_LIST_TRIGGERS, Sys2_GetTriggerList, Needs::record},
    {DBI_DESCRIBE_PROCEDURE, Sys2_DescribeProcForCall, Needs::record},
    {DBI_PROCEDURE_TEXT, Sys2_GetProcText, Needs::record},
    {DBI_CACHE_OBJECT_TEXT, Sys2_CacheProcText, Needs::record},
    {DBI_VIEW_TEXT, Sys2_GetViewSelectText, Needs::record},
    {DBI_LIST_WEB_SERVICES, Sys2_GetWebServiceList, Needs::record},
    {DBI_ADD_WEB_SERVICE, add_web_service},
    {DBI_REMOVE_WEB_SERVICE, remove_web_service},

    // Scripts and the query designer.
    {DBI_GEN_CREATE_TABLE, Sys2_GenCreateTable},
    {DBI_GEN_ADD_COLUMNS, Sys2_GenAddColumns},
    {DBI_GEN_DROP_TABLE, Sys2_GenDropTable},
    {DBI_GEN_DROP_TRIGGER, Sys2_GenDropTrigger},
    {DBI_GEN_RENAME_TABLE, Sys2_GenRenameTable},
    {DBI_GEN_RENAME_COLUMNS, Sys2_GenRenameColumns},
    {DBI_GEN_CREATE_INDEX, Sys2_GenCreateIndex},
    {DBI_GEN_DROP_INDEX, Sys2_GenDropIndex},
    {DBI_GEN_ADD_PRIMARY_KEY, Sys2_GenAddPrimaryKey},
    {DBI_GEN_CHANGE_PRIMARY_KEY, Sys2_GenChangePrimaryKey},
    {DBI_GEN_ADD_FOREIGN_KEYS, Sys2_GenAddForeignKeys},
    {DBI_GEN_SYNC_FOREIGN_KEYS, Sys2_GenSyncForeignKeys},
    {DBI_GEN_CHANGE_DEFAULTS, Sys2_GenChangeDefaults},
    {DBI_DEFAULT_KEYWORDS, Sys2_ListDefaultKeywords},
    {DBI_PARSE_WHERE, Sys2_ParseWhereClause},
    {DBI_OUTER_JOIN, Sys2_BuildOuterJoin},
    {DBI_EXPLAIN, Sys2_ExplainSql},

    // The extended attribute catalog.
    {DBI_CREATE_CATALOG, Sys2_CreateExtCatalog},
    {DBI_IS_CATALOG_TABLE, Sys2_IsCatalogTable},
    {DBI_IS_CATALOG_COLUMN, Sys2_IsCatalogColumn},
    {DBI_DESCRIBE_COLUMN, Sys2_GetColumnExtAttrs},
    {DBI_READ_TABLE_ATTRS, read_table_attributes},
    {DBI_WRITE_TABLE_ATTRS, Sys2_WriteExtAttrs},
    {DBI_DELETE_TABLE_ATTRS, Sys2_DeleteExtAttrs},
    {DBI_DELETE_TABLE_ATTRS_150, Sys2_DeleteExtAttrs},
    {DBI_PURGE_TABLE_ATTRS, Sys2_PurgeExtAttrs},
    {DBI_READ_FORMATS, read_formats},
    {DBI_READ_VALIDATIONS, read_validation_rules},
    {DBI_READ_EDIT_STYLES, read_edit_styles},
    {DBI_SAVE_EDIT_STYLE, Sys2_SaveEditStyle},
    {DBI_DELETE_EDIT_STYLE, Sys2_DeleteEditStyle, Needs::record},

    // Administration dialogs.
    {DBI_PAINTER_CONNECT, Tav5_PainterConnect},
    {DBI_ADMIN_MENU, Tav5_BuildAdminMenu},
    {DBI_CHANGE_PASSWORD_DIALOG, change_own_password, Needs::record},
    {DBI_TABLE_SECURITY_DIALOG, run_table_security, Needs::record},
    {DBI_COMMAND_SECURITY_DIALOG, run_command_security, Needs::record},

    // Administration lists and editors.
    {DBI_LIST_USERS, list_database_users, Needs::record},
    {DBI_LIST_GROUPS, list_database_groups, Needs::record},
    {DBI_LIST_LOGINS, list_server_logins, Needs::record},
    {DBI_DROP_USER, Tav7_DropUser, Needs::record},
    {DBI_DROP_GROUP, Tav7_DropGroup, Needs::record},
    {DBI_DROP_LOGIN, Tav7_DropLogin, Needs::record},
    {DBI_CREATE_EDITOR, Tav7_CreateEditor},
};

// By request code, since a fetch passes through here for every row.
constexpr auto route_of = [] {
  // The empty braces set each slot to null, which means that the code has no route.
  // DBI_SHOW_TEMP_TABLES is the highest index. A row with a higher code would write outside the
  // array, which is an error in a constant expression, so it stops the build; the bound must then
  // be raised.
  std::array<const Route*, DBI_SHOW_TEMP_TABLES + 1> index{};
  // The loop variable has to be a reference: the address stored is that of the row in the static
  // table, whereas a copy would be gone after each turn. If two rows have the same code, the later
  // one replaces the earlier without a message.
  for (const Route& route : routes) index[route.code] = &route;
  return index;
}();

// For codes without a route. Result is written even when the code is unknown, and is then 0;
// DBI_QUERY_122, for instance, gets 30 from the capabilities table.
void Sys2_SecondaryDispatch(TransactionBlock& block) { block.Result = answer_to(block); }

// Of a connection that was given up, the host may still ask to end or replace it, to close what was pending
// on it or a prepared statement (which frees them, and lets the host disconnect), and to trace.
bool is_taken_when_given_up(Request code) {
  // The handlers of these codes can meet a connection that was given up, so a code may be added
  // only if its handler copes with that. The four that end or replace a connection are the same as
  // in ends_or_replaces_connection in entry.cpp.
  return code == DBI_DISCONNECT || code == DBI_CONNECT || code == DBI_PAINTER_CONNECT ||
         code == DBI_SHARE_CONNECTION || code == DBI_CANCEL || code == DBI_CLOSE_PREPARED ||
         code == DBI_TRACE_LINE || code == DBI_NOOP_247;
}

}  // namespace

// The order of the checks matters. A given-up connection is looked at first, so that even a simple
// question without a route is refused there instead of being answered from old settings. The
// record is checked last, since only the route tells whether it is needed. DBI_FETCH_NEXT, for
// example, finds its row, passes both checks and reaches FETCHNEXT; without a record it fails at
// the second.
void dispatch(TransactionBlock& block) {
  const auto code = static_cast<size_t>(block.RequestCode);
  // The host chooses the code, so it is compared with the size before it is used as an index. As
  // size_t a negative code becomes a huge number, and one comparison covers both ends. Codes out
  // of range are treated like those with an empty slot.
  const Route* route = code < route_of.size() ? route_of[code] : nullptr;
  if (is_given_up(block) && !is_taken_when_given_up(block.RequestCode)) {
    // One that keeps the previous outcome does nothing, as it would without a record.
    if (!route || route->needs != Needs::record_or_nothing) refuse_given_up(block);
    return;
  }
  // Comes before the lines that read route->needs, since route may be null up to here. No record
  // is asked for, which is why answer_to tests for one itself.
  if (!route) return Sys2_SecondaryDispatch(block);
  // Returns without touching the block, so the outcome of the request before it stays readable.
  // This is for DBI_CLOSE_PREPARED, for which serve does not clear the outcome either.
  if (route->needs == Needs::record_or_nothing && !block.Connect) return;
  if (route->needs == Needs::record && !require(block, block.Connect, L"a connection")) return;
  // From here on, a handler whose row names a need for the record can use Connect without a test.
  route->handler(block);
}

}  // namespace tav
