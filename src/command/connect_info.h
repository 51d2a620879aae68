// The driver's record of one connection, as one transaction block sees it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/client_lib.h"
#include "client/converter.h"
#include "command/bound_row.h"
#include "command/field_memos.h"
#include "host/secret.h"
#include "host/transaction_block.h"
#include "sql/quoting.h"

namespace tav {

struct PreparedStatement;
struct TavConnUserData;

inline constexpr wchar_t default_catalog_owner[] = L"dbo";

// The class of the server's @@version; each stands for that release and those up to the next class.
enum class ServerVersion { v10 = 0, v11 = 1, v12 = 3, v12_5 = 4, v12_5_1 = 5, v12_5_2 = 6, v15 = 7 };

// Empty when DBParm does not give the keyword.
using OptionalText = std::optional<std::wstring>;
using OptionalFlag = std::optional<bool>;

// DBParm's Sec_ and DS_ keywords. A time limit is 0 when it is not given, and may be CS_NO_LIMIT.
struct ServiceSettings {
  OptionalText SecMechanism, SecServerPrincipal, SecKeytabFile;
  OptionalFlag SecNetworkAuth, SecMutualAuth, SecDelegation, SecChannelBind, SecConfidential;
  OptionalFlag SecDataIntegrity, SecDataOrigin, SecReplayDetection, SecSeqDetection;
  CS_INT SecCredTimeout = 0, SecSessTimeout = 0;

  OptionalText DsProvider, DsDitBase, DsPrincipal;
  std::optional<Secret> DsPassword;
  OptionalFlag DsFailover, DsCopy, DsAlias;
  CS_INT DsTimeLimit = 0;
};

// What the connect learns of the server, with the defaults that stand until it has.
struct ServerFacts {
  ServerVersion ServerVersionClass = ServerVersion::v11;
  int32_t TypeRowCount = 0;  // the leading rows of the datatype table that this server knows
  int32_t ServerCharsetId = 1;
  int32_t CharsetFactor = 1;  // the server's byte lengths are divided by it
  std::wstring DateOrder = L"MDY";
  bool UnicharCapable = false;
  uint32_t ProductProcs = 0;  // a bit for each of the product's procedures that is installed
};

// What a block takes over when it shares another block's connection.
struct SharedFields : ServiceSettings, ServerFacts {
  // From DBParm, mostly under the same names.
  Release ReleaseLevel = Release::v11;
  OptionalText AppName, Host;
  std::wstring CatalogOwner = default_catalog_owner;
  CS_INT Block = 100;  // rows in a cursor fetch
  CS_INT CursorType = CS_READ_ONLY;
  CS_INT DBTextLimit = 0;
  bool BinTxtBlob = false;  // text columns move as raw bytes
  bool CursorUpdate = false;
  bool DateTimeAllowed = false;
  bool DelimitIdentifier = false;
  bool DisableBind = true;
  bool DisplayPrintMsgs = false;
  bool ErrTrace = false;
  bool FoDialog = false;  // a fail-over is shown to the user
  bool Log = true;        // text and image writes are logged
  bool OJSyntax = false;  // the product's own outer-join syntax in place of ANSI's
  bool PWExpDialog = false;
  bool ShowTempTables = false;
  bool StaticBind = true;
  bool TrimSpaces = true;
  bool UnicharBind = false;
  bool UTF8 = false;

  // Learnt at the connect, besides the server's facts.
  CS_CONTEXT* Context = nullptr;
  char DecimalPoint = 0;  // of the C run-time's locale
};

// The command whose results the host is reading, and what its fetches have learnt of it. It all goes with the
// command.
struct PendingCommand {
  CS_COMMAND* Command = nullptr;
  CS_INT ResultType = 0;        // CS_END_RESULTS once the command is exhausted
  bool CursorDeclared = false;  // the command holds a cursor, which the server keeps until it is closed
  bool ScrollCursorOpen = false;
  bool NextResultReady = false;  // a fetch has already moved on to the next result set
  CS_INT ReturnStatus = 0;
  bool StatusPending = false;  // ReturnStatus waits for the next fetch
  bool StatusDelivered = false;
};

// The statement whose command is pending. Closing it resets all of this.
struct PendingStatement : PendingCommand {
  bool IsSelect = false;
  bool IsProcCall = false;
  bool PendOtherResults = false;  // any other statement, on a shared connection
  bool ReturnStatusWanted = false;
  // Another result set is taken by running the statement again as the server ran it: a call as the batch
  // that its rewrite made, and never one whose parameters the host gave for it alone: the text of such a
  // statement, after its leading blanks, which ParametersGoneFrom keeps once the statement is closed.
  std::optional<Secret> CallBatch;
  std::optional<Secret> SqlWithParameters;
  // The prepared statement, until the host closes it, while its command is the pending one.
  std::shared_ptr<PreparedStatement> Prepared;
  bool KeepPreparedCommand = false;  // a select, whose command outlives its rows
  BoundRow Row;
};

struct ConnectInfo : SharedFields, PendingStatement {
  // From DBParm, for this block alone.
  OptionalText Language, CharSet, Locale;
  std::wstring CriteriaTable, CriteriaOwner, CriteriaTypes;
  bool HasTableCriteria = false;
  CS_INT DBGetTime = 0;  // seconds; 0 for no limit
  CS_INT MaxConnect = 0;
  CS_INT PacketSize = 0;
  bool Async = false;
  bool FormatArgsAsExp = false;
  bool KeepAlive = true;
  bool OpenServer = false;  // the server is an Open Server application, which knows no "use"
  bool PWDialog = false;
  bool PWEncrypt = true;
  bool SvrFailover = false;
  bool SystemProcs = true;
  bool SecRequested = false;
  bool DirRequested = false;

  // The connection.
  TavConnUserData* UserData = nullptr;  // null when the connection is another block's
  Secret Login;                         // that connected: the secure profile's, or the block's LoginId
  bool SharedConnection = false;
  int32_t ShareCount = 0;  // other blocks that share this one's connection
  bool ComponentServer = false;
  bool OpenServerDetected = false;

  // The session.
  bool FormatOnly = false;   // the server describes statements without running them
  bool FailingOver = false;  // the session is being restored on the companion server

  // A cursor whose place another statement has taken. It cannot be closed while that one's rows are unread.
  std::optional<PendingStatement> DisplacedCursor;
  // The text of the last statement whose parameters went with it, until another statement runs or the
  // connection ends.
  std::optional<Secret> ParametersGoneFrom;

  // The asynchronous wait: the variable that holds the awaited command, and the last completion.
  CS_COMMAND** Awaited = nullptr;
  CS_INT AsyncFunction = 0;
  CS_RETCODE LastRetCode = 0;

  // Answers that wait for the host. It reads the two buffers in place.
  CS_INT RowsAffected = 0;
  // While a request asks for the server's plan lines, they are collected here in place of being reported.
  std::optional<std::wstring> PlanText;
  wchar_t NewTimestamp[20] = {};
  const wchar_t* PendingValue = nullptr;  // NewTimestamp, until the host has asked for it
  wchar_t SqlBuffer[3500] = {};

  // Client library and server both know date and time.
  bool has_date_types() const {
    return ReleaseLevel >= Release::v12_5_1 && ServerVersionClass >= ServerVersion::v12_5_1;
  }
  bool has_unsigned_types() const {
    return ReleaseLevel >= Release::v15 && ServerVersionClass >= ServerVersion::v15;
  }
  bool binds_unichar() const { return UnicharCapable && UnicharBind; }
};

inline bool is_connected(const TransactionBlock& block) { return block.Connect && block.ConnectionHandle; }

// These two also serve a block that has no record.
inline TavStringConverter converter_of(
    const TransactionBlock& block,
    TavStringConverter::TrailingBlanks blanks = TavStringConverter::TrailingBlanks::kept) {
  return TavStringConverter{block.Connect && block.Connect->UTF8 ? UINT{CP_UTF8} : UINT{CP_ACP}, blanks};
}

// The current user's name: whole while UserName holds what the driver put there, else as the host has it.
inline std::wstring current_user(const TransactionBlock& block) {
  return field_memo(block, block.UserName).value_or(block.UserName ? block.UserName : L"");
}

// The record of the connection's owner: the block's own, or, for a block that shares the connection, that of
// the block that it shares it with, while that one still holds it. Null when there is none.
inline const ConnectInfo* holder_of(const TransactionBlock& block) {
  const ConnectInfo* info = block.Connect;
  if (!info || !info->SharedConnection) return info;
  const TransactionBlock* owner = block.ConnectionOwner;
  const bool holds_it = owner && owner->Connect && owner->ConnectionHandle == block.ConnectionHandle;
  return holds_it ? owner->Connect : nullptr;
}

// A block that shares the connection never logs in itself.
inline std::wstring_view login_that_connected(const TransactionBlock& block) {
  const ConnectInfo* holder = holder_of(block);
  return holder ? holder->Login.view() : L"";
}

inline Delimit delimiting_of(const TransactionBlock& block) {
  return block.Connect && block.Connect->DelimitIdentifier ? Delimit::always : Delimit::when_needed;
}

}  // namespace tav
