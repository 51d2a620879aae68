// The texts that the stand-in znresource.dll gives for the driver's message keys.
#pragma once

#include <string_view>

namespace standin {

// Maps message keys to fixed English texts through one constant table, which resource_text
// searches from the top. The texts come back as they stand, placeholders included, so formatting
// is left to the caller. Nothing here allocates or changes, so the lookup needs no lock and its
// results stay valid as long as the module is loaded.
struct ResourceText {
  // The prefix is part of the key: ID_TAV_PASS_MATCH and IDS_TAV_PASS_MATCH are two entries with
  // different texts.
  std::wstring_view key;
  // Zero-terminated, so it can serve directly as a format string. A text holds at most one
  // placeholder, and the argument must suit it: %s in TAV_TABLE_NOT_FOUND, %d in
  // TAV_FETCHNEXT_RESULT, %u in ID_TAV_RESULTSET_NOT_FOUND. With "orders", the first of these
  // becomes "Table orders was not found."
  const wchar_t* text;  // %s takes a wide text
};

// Being inline, the table is one object however many sources include the header. The groups are
// for the reader alone, since the search does not depend on the order. In the menu texts, & marks
// the access key, as Windows menus read it. Some texts, such as "User - ", end in a space that
// belongs to them and has to survive editing.
inline constexpr ResourceText resource_texts[] = {
    // Waiting.
    {L"TAV_ROWS_PENDING", L"Only the cancel command is allowed when the rows are pending."},
    {L"TAV_RESPONSE_PENDING",
     L"Only the cancel command is allowed when the response from the server is pending."},
    {L"TAV_REQUEST_CANCELLED", L"Request has been canceled."},
    {L"TAV_REQUEST_TIMEOUT", L"The request timed out."},

    // Connecting.
    {L"TAV_FAILOVER_ERROR_DIALOG", L"Database Has Failed Over. Please press OK to continue."},
    {L"TAV_NO_CONTEXT", L"Unable to initialize Client Library Context."},
    {L"IDS_CS_LOAD_ERROR", L"Error loading client library DLLs. Unable to connect to server."},
    {L"IDS_CS_RELEASE_MISMATCH",
     L"The requested connection version is higher than an existing ZNTAV connection version."},
    {L"TAV_CHARSET_FAILED", L"Unable to use Charset %s in locale structure."},
    {L"TAV_LANG_FAILED", L"Unable to use Language %s in locale structure."},
    {L"TAV_FAILOVER_FAILED", L"Server Failover request failed. Open Client 12.0 required."},
    {L"TAV_WARNING_MSG", L"Warning"},
    {L"IDS_CONFIGURE_SERVER", L"The server does not support Unicode conversions. Please consult your DBA."},
    {L"IDS_CONNECTION_FAILED", L"Connection failed"},
    {L"ID_BAD_LOG_ID", L"Invalid login ID entered."},
    {L"ID_BAD_SERVER_NAME", L"Invalid server name entered."},

    // Security and directory services.
    {L"TAV_DIRERROR1", L"Connection Denied. Directory services need Release='11' or greater."},
    {L"TAV_SECERROR1", L"Connection Denied. Security services need Release='11' or greater."},
    {L"TAV_SECERROR2", L"%s is not supported by the current security mechanism."},
    {L"TAV_SECERROR3", L"Connection Denied. Attempt to set %s connection property failed."},
    {L"TAV_SECERROR5", L"Connection Denied. The value of %s is not the one in DBParm."},
    {L"TAV_SECERROR6", L"Connection Denied. Attempt to verify %s connection property failed."},
    {L"TAV_SECERROR7", L"Connection Denied. CS_GET of %s property shows inadequate security."},

    // Statements and rows.
    {L"TAV_NULLSTRING", L"Null string passed to Execute request."},
    {L"IDS_CS_NOT_UPDATEABLE_CURSOR", L"Cursor is not updatable."},
    {L"IDS_CS_INVALID_CURSOR_OPERATION", L"Scrollable cursor is not available."},
    {L"TAV_PARAM_MISMATCH", L"Number of parameters does not agree."},
    {L"TAV_DEC_CVTERR", L"Decimal conversion error. Corvanta supports only 18 decimal digits."},
    {L"TAV_FETCHNEXT_RESULT", L"Unexpected ct_results() in FETCHNEXT: %d"},
    {L"TAV_NO_CMD_PTR", L"No CS_Command pointer passed to function: "},
    {L"ID_TAV_RESULTSET_NOT_FOUND", L"Requested result set number %u not found"},
    {L"ID_TAV_BAD_BINARY", L"Invalid binary value passed."},
    {L"ID_TAV_BAD_BINARY_LENGTH", L"Binary value too long; must be under 255 bytes."},

    // Schema and catalog.
    {L"TAV_TABLE_NOT_FOUND", L"Table %s was not found."},
    {L"IDS_OBJECT_DOES_NOT_EXIST",
     L"The specified object does not exist. No associated object ID was found."},
    {L"IDS_CATALOG_NOT_SUPPORTED", L"Catalog tables could not be created and are not available for use."},
    {L"TAV_EXTEND_ZNCAT", L"Extend ZN Catalog"},

    // The administration menu and dialogs.
    {L"TAV_DBADMIN_HDR", L"Database Administration"},
    {L"TAV_CHANGE_PW", L"Change &Password..."},
    {L"TAV_COMMANDS_SECURITY", L"&Commands Security..."},
    {L"TAV_MAINTAIN_GROUPS", L"Maintain &Groups..."},
    {L"TAV_MAINTAIN_LOGINS", L"Maintain &Logins..."},
    {L"TAV_MAINTAIN_USERS", L"Maintain &Users..."},
    {L"TAV_TABLE_SECURITY", L"Table &Security..."},
    {L"TAV_PWERROR", L"Error Changing Password"},
    {L"TAV_PW_SUCCESS", L"Password was changed successfully. Please update current Database Profile."},
    {L"TAV_PW_SUCCESS_CAPTION", L"Password Changed"},
    {L"ID_TAV_PASS_MATCH", L"Your passwords do not match. Please try again."},

    // The editors.
    {L"IDS_TAV_PASS_MATCH", L"The new password and its confirmation do not match."},
    {L"IDS_TAV_USERTITLE", L"User - "},
    {L"IDS_TAV_GROUPTITLE", L"Group - "},
    {L"IDS_TAV_LOGINTITLE", L"Login - "},
    {L"IDS_ALIASEDLOGINS", L"Aliased Login"},
    {L"IDS_CONFIRMPASSWORD", L"Confirm Password"},
    {L"IDS_DATABASENAME", L"Database"},
    {L"IDS_DATABASE_REQUIRED", L"A database is required."},
    {L"IDS_DELETE_GROUP", L"You are about to delete group %s. Are you sure?"},
    {L"IDS_DELETE_LOGIN", L"You are about to delete login %s. Are you sure?"},
    {L"IDS_DELETE_USER", L"You are about to delete user %s. Are you sure?"},
    {L"IDS_GROUP", L"Group"},
    {L"IDS_GROUPNAME_REQUIRED", L"A name for the group is required."},
    {L"IDS_INVALID_PASSWORD", L"Invalid password specified"},
    {L"IDS_LOGIN", L"Login"},
    {L"IDS_LOGIN_REQUIRED", L"A name for the login is required."},
    {L"IDS_MEMBERS", L"Members"},
    {L"IDS_NEWPASSWORD", L"New Password"},
    {L"IDS_PASSWORD", L"System Security Officer Password"},
    {L"IDS_PROPERTIES", L"Properties"},
    {L"IDS_USER", L"User"},
    {L"IDS_USERNAME_REQUIRED", L"A name for the user is required."},
};

// Empty for an unknown key.
constexpr const wchar_t* resource_text(std::wstring_view key) {
  // If a key were entered twice, the upper entry would win and the lower one would never be
  // reached.
  for (const ResourceText& entry : resource_texts) {
    // Compares whole keys, case included: "TAV_LANG" does not find TAV_LANG_FAILED. Both sides are
    // views, so the caller's key need not be zero-terminated.
    if (entry.key == key) return entry.text;
  }
  // The result is a valid pointer even here, so callers can use it without a null test.
  return L"";
}

}  // namespace standin
