/*
 * Holds the tables from which the host's profile editor builds its pages. A row ties a control on
 * a page to a profile keyword, a kind of value, a default and sometimes a callback.
 * ProfileControlInfo hands out a page's rows by index, and later calls the callback of the row
 * that the host names. The host gets these arrays themselves, not copies, and callbacks write
 * values into them, so they are constinit and not const. A search by keyword goes through pages
 * and rows in the order given here, and the first match wins.
 */
#include "profile/pages.h"

#include "profile/row_callbacks.h"
#include "res/profile_ids.h"

namespace tav {
namespace {

using enum ProfileValueKind;

// Only Release and Lock have callbacks on this page; for the other rows run_callback answers
// failed. The default of Lock must be a Value in isolation_levels, or fill_choices finds nothing
// to select. The trace row has the keyword DBMS because a DBMS name that begins with "tra" turns
// the trace on.
constinit ProfileControlRow connection_rows[] = {
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_NAME, L"Profile", profile_name},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_SERVER, L"ServerName", connection_text},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_LOGIN, L"LogId", connection_text},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_PASSWORD, L"LogPass", connection_text},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_DATABASE, L"Database", connection_text},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_RELEASE, L"Release", text, L"", nullptr, ProfileReleaseProc},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_ISOLATION, L"Lock", connection_text, L"1", nullptr, ProfileLockProc},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_AUTO_COMMIT, L"AutoCommit", auto_commit, L"False"},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_COMMIT_ON_DISCONNECT, L"CommitOnDisconnect", yes_or_no, L"Yes"},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_PROMPT, L"Prompt", prompt, L"0"},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_TRACE, L"DBMS", trace},
    {IDD_PROFILE_CONNECTION, IDC_PROFILE_PASSWORD_DIALOG, L"PWDialog", one_or_zero, L"0"},
};

// No row here has a callback.
constinit ProfileControlRow regional_rows[] = {
    {IDD_PROFILE_REGIONAL, IDC_PROFILE_LANGUAGE, L"Language", text},
    {IDD_PROFILE_REGIONAL, IDC_PROFILE_CHARSET, L"CharSet", text},
    {IDD_PROFILE_REGIONAL, IDC_PROFILE_LOCALE, L"Locale", text},
    {IDD_PROFILE_REGIONAL, IDC_PROFILE_UTF8, L"UTF8", one_or_zero, L"0"},
};

// Five rows share the keyword TableCriteria and one callback, each for a different control. A
// search for that keyword ends at the first of them, the table name with kind text, so moving
// another one ahead of it would change the control, kind and page that place_keyword reports.
constinit ProfileControlRow system_rows[] = {
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_LOG, L"Log", one_or_zero, L"1"},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_SYSTEM_PROCS, L"SystemProcs", one_or_zero, L"1"},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_CATALOG_OWNER, L"ZNCatalogOwner", text, L"dbo"},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_TABLE_NAME, L"TableCriteria", text, L"", nullptr,
     ProfileTableCriteriaProc},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_TABLE_OWNER, L"TableCriteria", criteria_owner, L"", nullptr,
     ProfileTableCriteriaProc},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_TABLES, L"TableCriteria", criteria_type, L"", nullptr,
     ProfileTableCriteriaProc},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_VIEWS, L"TableCriteria", criteria_type, L"", nullptr,
     ProfileTableCriteriaProc},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_SYSTEM_TABLES, L"TableCriteria", criteria_type, L"", nullptr,
     ProfileTableCriteriaProc},
    {IDD_PROFILE_SYSTEM, IDC_PROFILE_TEMP_TABLES, L"ShowTempTables", one_or_zero, L"1"},
};

// choose_non_scrollable in choices.cpp counts on exactly eight rows here and looks among them for
// the cursor type, so adding or removing a row means changing its count too. The default of
// CursorType equals the Value of the first cursor type, so choosing that type leaves the row
// without a value.
constinit ProfileControlRow transaction_rows[] = {
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_ASYNC, L"Async", one_or_zero, L"0"},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_WAIT_SECONDS, L"DBGetTime", number, L"0"},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_STATIC_BIND, L"StaticBind", binding, L"1"},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_UNICHAR_BIND, L"UnicharBind", binding, L"0"},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_DISABLE_BIND, L"DisableBind", binding, L"1"},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_CURSOR_UPDATE, L"CursorUpdate", one_or_zero, L"0", nullptr,
     ProfileCursorUpdateProc},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_BLOCKING_FACTOR, L"Block", number},
    {IDD_PROFILE_TRANSACTION, IDC_PROFILE_CURSOR_TYPE, L"CursorType", text, L"Cursor Non Scrollable", nullptr,
     ProfileCursorTypeProc},
};

// The default of OJSyntax has to match a Value in join_syntaxes, in any case, for the box to start
// with a selection.
constinit ProfileControlRow syntax_rows[] = {
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_DELIMIT, L"DelimitIdentifier", yes_or_no, L"No"},
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_DATETIME, L"DateTimeAllowed", yes_or_no, L"No"},
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_SCIENTIFIC, L"FormatArgsAsExp", yes_or_no, L"No"},
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_TRIM, L"TrimSpaces", trim_spaces, L"1"},
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_TEXT_LIMIT, L"DBTextLimit", text, L"4000"},
    {IDD_PROFILE_SYNTAX, IDC_PROFILE_JOIN_SYNTAX, L"OJSyntax", text, L"ANSI", nullptr, ProfileOJSyntaxProc},
};

// Defaults are text even for rows of kind number, such as "512" for the packet size.
constinit ProfileControlRow network_rows[] = {
    {IDD_PROFILE_NETWORK, IDC_PROFILE_APP_NAME, L"AppName", text, L"", nullptr, ProfileAppNameProc},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_WORKSTATION, L"Host", text},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_PACKET_SIZE, L"PacketSize", number, L"512"},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_MAX_CONNECTIONS, L"MaxConnect", number, L"25"},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_KEEP_ALIVE, L"KeepAlive", one_or_zero, L"1"},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_ENCRYPT_PASSWORD, L"PWEncrypt", yes_or_no, L"Yes"},
    {IDD_PROFILE_NETWORK, IDC_PROFILE_FAILOVER, L"SvrFailover", yes_or_no, L"No"},
};

// The two timeouts are of kind number, yet their default is the word "no_limit"; both go through
// ProfileTimeLimitProc.
constinit ProfileControlRow security_rows[] = {
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_MECHANISM, L"Sec_Mechanism", text},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_PRINCIPAL, L"Sec_Server_Principal", text},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_SESSION_TIMEOUT, L"Sec_Sess_Timeout", number, L"no_limit", nullptr,
     ProfileTimeLimitProc},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_CREDENTIAL_TIMEOUT, L"Sec_Cred_Timeout", number, L"no_limit",
     nullptr, ProfileTimeLimitProc},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_MUTUAL, L"Sec_Mutual_Auth", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_NETWORK, L"Sec_Network_Auth", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_DELEGATION, L"Sec_Delegation", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_CHANNEL_BINDING, L"Sec_Channel_Bind", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_KEYTAB, L"Sec_Keytab_File", text},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_CONFIDENTIAL, L"Sec_Confidential", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_INTEGRITY, L"Sec_Data_Integrity", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_ORIGIN, L"Sec_Data_Origin", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_REPLAY, L"Sec_Replay_Detection", one_or_zero, L"0"},
    {IDD_PROFILE_SECURITY, IDC_PROFILE_SEC_SEQUENCE, L"Sec_Seq_Detection", one_or_zero, L"0"},
};

// The time limit shares its default and its callback with the timeouts of the security page.
constinit ProfileControlRow directory_rows[] = {
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_PROVIDER, L"DS_Provider", text},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_DIT_BASE, L"DS_DITBase", text},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_PRINCIPAL, L"DS_Principal", text},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_PASSWORD, L"DS_Password", text},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_TIME_LIMIT, L"DS_TimeLimit", number, L"no_limit", nullptr,
     ProfileTimeLimitProc},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_FAILOVER, L"DS_Failover", one_or_zero, L"1"},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_CACHING, L"DS_Copy", one_or_zero, L"1"},
    {IDD_PROFILE_DIRECTORY, IDC_PROFILE_DS_ALIASES, L"DS_Alias", one_or_zero, L"1"},
};

// The position is the index by which the host asks for a page: 0 gives the connection page, 7 the
// directory page, and 8 is answered with failed. place_keyword answers the number of pages, now 8,
// when no row has the keyword. Row counts come from the arrays, so a new row needs no change here,
// but a new page needs an entry.
constexpr ProfilePageEntry pages[] = {
    {connection_rows}, {regional_rows}, {system_rows},   {transaction_rows},
    {syntax_rows},     {network_rows},  {security_rows}, {directory_rows},
};

}  // namespace

// The span covers a static array, so callers may keep it. The entries are const, but the rows they
// lead to can be written.
std::span<const ProfilePageEntry> profile_pages() { return pages; }

}  // namespace tav
