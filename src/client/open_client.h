// What the driver uses of Open Client's CS-Library and CT-Library on 32-bit Windows: types, constants,
// structures and entry points. The libraries are loaded at run time; calls go through TavClientLib.
#pragma once

#include <cstddef>
#include <cstdint>

using CS_INT = int32_t;
using CS_SMALLINT = int16_t;
using CS_BOOL = CS_INT;
using CS_RETCODE = CS_INT;

// These four are never defined here, so the driver can hold them only by pointer; the libraries
// allocate and free them.
struct CS_CONTEXT;
struct CS_CONNECTION;
struct CS_COMMAND;
struct CS_LOCALE;

// Return codes.
enum : CS_RETCODE {
  // Compare results with this constant. The codes below CS_FAIL are negative and hence nonzero, so
  // a plain truth test would take CS_CANCELED, -202, for success.
  CS_SUCCEED = 1,
  CS_FAIL = 0,
  CS_PENDING = -2,
  CS_BUSY = -4,
  CS_RET_HAFAILOVER = -9,
  CS_CANCELED = -202,
  CS_ROW_FAIL = -203,
  CS_END_DATA = -204,
  CS_END_RESULTS = -205,
  CS_END_ITEM = -206,
  CS_TIMED_OUT = -208,
  CS_SCROLL_CURSOR_ENDS = -217,
  CS_CURSOR_BEFORE_FIRST = -218,
  CS_CURSOR_AFTER_LAST = -219,
};

constexpr CS_BOOL CS_FALSE = 0;
constexpr CS_BOOL CS_TRUE = 1;
// Given in place of a length for text that ends in a null character. Being negative, it cannot be
// mistaken for a real length, and 0 stays free to mean empty text.
constexpr CS_INT CS_NULLTERM = -9;
constexpr CS_INT CS_NO_LIMIT = -9999;
// Fills an argument that does not apply to the call. It is not interchangeable with 0, which can
// be a real length or option.
constexpr CS_INT CS_UNUSED = -99999;

// Library versions.
enum : CS_INT { CS_VERSION_100 = 112, CS_VERSION_110 = 1100, CS_VERSION_125 = 12500, CS_VERSION_150 = 15000 };

// Actions on a property, an option or a callback.
enum : CS_INT { CS_GET = 33, CS_SET = 34, CS_SUPPORTED = 40 };

// Options of ct_exit and ct_close.
enum : CS_INT { CS_FORCE_EXIT = 300, CS_FORCE_CLOSE = 301 };

// Kinds of cancel.
enum : CS_INT { CS_CANCEL_CURRENT = 6000, CS_CANCEL_ALL = 6001, CS_CANCEL_ATTN = 6002 };

// Kinds of callback.
enum : CS_INT { CS_COMPLETION_CB = 1, CS_SERVERMSG_CB = 2, CS_CLIENTMSG_CB = 3 };

// Properties of a context or a connection.
enum : CS_INT {
  CS_USERNAME = 9100,
  CS_PASSWORD = 9101,
  CS_APPNAME = 9102,
  CS_HOSTNAME = 9103,
  CS_PACKETSIZE = 9107,
  CS_USERDATA = 9108,
  CS_NETIO = 9110,
  CS_TEXTLIMIT = 9112,
  CS_MAX_CONNECT = 9118,
  CS_LOC_PROP = 9125,
  CS_PARENT_HANDLE = 9130,
  CS_SEC_ENCRYPTION = 9135,
  CS_DS_EXPANDALIAS = 9159,
  CS_DS_COPY = 9160,
  CS_DS_TIMELIMIT = 9165,
  CS_DS_PRINCIPAL = 9166,
  CS_DS_DITBASE = 9169,
  CS_DS_FAILOVER = 9170,
  CS_DS_PROVIDER = 9172,
  CS_SEC_NETWORKAUTH = 9175,
  CS_SEC_DELEGATION = 9176,
  CS_SEC_MUTUALAUTH = 9177,
  CS_SEC_INTEGRITY = 9178,
  CS_SEC_CONFIDENTIALITY = 9179,
  CS_SEC_CREDTIMEOUT = 9180,
  CS_SEC_SESSTIMEOUT = 9181,
  CS_SEC_DETECTREPLAY = 9182,
  CS_SEC_DETECTSEQ = 9183,
  CS_SEC_DATAORIGIN = 9184,
  CS_SEC_MECHANISM = 9185,
  CS_SEC_CHANBIND = 9187,
  CS_SEC_SERVERPRINCIPAL = 9188,
  CS_SEC_KEYTAB = 9189,
  CS_CON_KEEPALIVE = 9192,
  CS_HAFAILOVER = 9196,
  CS_DS_PASSWORD = 9198,
};

// Values of CS_NETIO.
enum : CS_INT { CS_SYNC_IO = 8111, CS_DEFER_IO = 8113 };

// Items of a locale.
enum : CS_INT { CS_LC_ALL = 7, CS_SYB_LANG = 8, CS_SYB_CHARSET = 9 };

// Request capabilities.
constexpr CS_INT CS_CAP_REQUEST = 1;
enum : CS_INT { CS_DATA_LBIN = 29, CS_DATA_UCHAR = 67 };

// Options of the server session.
enum : CS_INT {
  CS_OPT_TEXTSIZE = 5002,
  CS_OPT_SHOWPLAN = 5013,
  CS_OPT_NOEXEC = 5014,
  CS_OPT_FORMATONLY = 5024,
  CS_OPT_QUOTED_IDENT = 5035,
};

// Kinds of command, and their options.
enum : CS_INT { CS_LANG_CMD = 148, CS_RPC_CMD = 149, CS_SEND_DATA_CMD = 151 };
enum : CS_INT { CS_NO_RECOMPILE = 189, CS_COLUMN_DATA = 193 };

// Cursor commands, and the options of a declare and of a close.
enum : CS_INT {
  CS_CURSOR_DECLARE = 700,
  CS_CURSOR_OPEN = 701,
  CS_CURSOR_ROWS = 703,
  CS_CURSOR_UPDATE = 704,
  CS_CURSOR_DELETE = 705,
  CS_CURSOR_CLOSE = 706,
};
// The first five are separate bits and combine: CS_READ_ONLY | CS_SCROLL_INSENSITIVE is 258.
// CS_DEALLOC is a whole value for a close; 711 contains the bits 1, 2, 128 and 512, so it must not
// be mixed with the others or tested as a flag.
enum : CS_INT {
  CS_FOR_UPDATE = 1,
  CS_READ_ONLY = 2,
  CS_SCROLL_SENSITIVE = 128,
  CS_SCROLL_INSENSITIVE = 256,
  CS_SCROLL_SEMISENSITIVE = 512,
  CS_DEALLOC = 711,
};

// Directions of a scrolling fetch.
enum : CS_INT { CS_FIRST = 3000, CS_NEXT = 3001, CS_PREV = 3002, CS_LAST = 3003 };

// Result types.
enum : CS_INT {
  CS_ROW_RESULT = 4040,
  CS_CURSOR_RESULT = 4041,
  CS_PARAM_RESULT = 4042,
  CS_STATUS_RESULT = 4043,
  CS_MSG_RESULT = 4044,
  CS_COMPUTE_RESULT = 4045,
  CS_CMD_DONE = 4046,
  CS_CMD_SUCCEED = 4047,
  CS_CMD_FAIL = 4048,
  CS_ROWFMT_RESULT = 4049,
};

// What ct_res_info tells.
enum : CS_INT { CS_ROW_COUNT = 800, CS_NUMDATA = 803 };

// Datatypes.
enum : CS_INT {
  // As this is 0, a zeroed CS_DATAFMT already describes character data, and a datatype that was
  // left out does not show as an invalid one.
  CS_CHAR_TYPE = 0,
  CS_BINARY_TYPE = 1,
  CS_LONGCHAR_TYPE = 2,
  CS_LONGBINARY_TYPE = 3,
  CS_TEXT_TYPE = 4,
  CS_IMAGE_TYPE = 5,
  CS_TINYINT_TYPE = 6,
  CS_SMALLINT_TYPE = 7,
  CS_INT_TYPE = 8,
  CS_REAL_TYPE = 9,
  CS_FLOAT_TYPE = 10,
  CS_BIT_TYPE = 11,
  CS_DATETIME_TYPE = 12,
  CS_DATETIME4_TYPE = 13,
  CS_MONEY_TYPE = 14,
  CS_MONEY4_TYPE = 15,
  CS_NUMERIC_TYPE = 16,
  CS_DECIMAL_TYPE = 17,
  CS_VARBINARY_TYPE = 19,
  CS_UNICHAR_TYPE = 25,
  CS_DATE_TYPE = 27,
  CS_TIME_TYPE = 28,
  CS_UNITEXT_TYPE = 29,
  CS_BIGINT_TYPE = 30,
  CS_USMALLINT_TYPE = 31,
  CS_UINT_TYPE = 32,
  CS_UBIGINT_TYPE = 33,
};

// CS_DATAFMT::format.
enum : CS_INT { CS_FMT_UNUSED = 0, CS_FMT_NULLTERM = 1, CS_FMT_PADNULL = 2, CS_FMT_PADBLANK = 4 };

// Bits of CS_DATAFMT::status.
enum : CS_INT { CS_CANBENULL = 0x20, CS_INPUTVALUE = 0x100, CS_RETURN = 0x400, CS_IDENTITY = 0x8000 };

constexpr CS_INT CS_IODATA = 1600;       // CS_IODESC::iotype
// Tells null from an empty value, which a length of 0 alone could not do.
constexpr CS_SMALLINT CS_NULLDATA = -1;  // an indicator

// Both sizes are part of the structure layouts below; changing one moves every field that follows
// such an array.
constexpr size_t CS_MAX_NAME = 132;
constexpr size_t CS_MAX_MSG = 1024;

// Describes one column, parameter or conversion side. The name takes 132 bytes, nine integers take
// 36 and the pointer 4, which makes 172.
struct CS_DATAFMT {
  char name[CS_MAX_NAME];
  CS_INT namelen, datatype, format, maxlength, scale, precision, status, count, usertype;
  CS_LOCALE* locale;
};
// The libraries read and write these structures at fixed offsets, so a layout that drifts must
// stop the build instead of corrupting memory at run time. With 8-byte pointers the size would be
// 176, so this check also fails a 64-bit build.
static_assert(sizeof(CS_DATAFMT) == 172 && offsetof(CS_DATAFMT, datatype) == 136 &&
              offsetof(CS_DATAFMT, scale) == 148 && offsetof(CS_DATAFMT, usertype) == 164);

// Begins with msgnumber, whereas CS_CLIENTMSG begins with severity, so the two cannot be read
// through a common prefix. Each text has its length in a field after it.
struct CS_SERVERMSG {
  CS_INT msgnumber, state, severity;
  char text[CS_MAX_MSG];
  CS_INT textlen;
  char svrname[CS_MAX_NAME];
  CS_INT svrnlen;
  char proc[CS_MAX_NAME];
  CS_INT proclen, line, status;
  unsigned char sqlstate[8];
  CS_INT sqlstatelen;
};
static_assert(sizeof(CS_SERVERMSG) == 1332 && offsetof(CS_SERVERMSG, severity) == 8 &&
              offsetof(CS_SERVERMSG, textlen) == 1036 && offsetof(CS_SERVERMSG, proc) == 1176 &&
              offsetof(CS_SERVERMSG, line) == 1312);

struct CS_CLIENTMSG {
  CS_INT severity, msgnumber;
  char msgstring[CS_MAX_MSG];
  CS_INT msgstringlen, osnumber;
  char osstring[CS_MAX_MSG];
  CS_INT osstringlen, status;
  unsigned char sqlstate[8];
  CS_INT sqlstatelen;
};
static_assert(sizeof(CS_CLIENTMSG) == 2084 && offsetof(CS_CLIENTMSG, msgnumber) == 4 &&
              offsetof(CS_CLIENTMSG, msgstringlen) == 1032);

// Carries the identity of a text or image value, its textptr and timestamp, from ct_data_info with
// CS_GET back to the same call with CS_SET before ct_send_data. The pieces then sent must add up
// to total_txtlen.
struct CS_IODESC {
  CS_INT iotype, datatype;
  CS_LOCALE* locale;
  CS_INT usertype, total_txtlen, offset;
  CS_BOOL log_on_update;
  char name[400];
  CS_INT namelen;
  unsigned char timestamp[8];
  CS_INT timestamplen;
  unsigned char textptr[16];
  CS_INT textptrlen;
};
static_assert(sizeof(CS_IODESC) == 464 && offsetof(CS_IODESC, total_txtlen) == 16 &&
              offsetof(CS_IODESC, log_on_update) == 24 && offsetof(CS_IODESC, textptrlen) == 460);

// Filled by cs_dt_crack. Months count from 0, so March arrives as 2, while datedmonth counts from
// 1.
struct CS_DATEREC {
  CS_INT dateyear, datemonth, datedmonth, datedyear, datedweek;
  CS_INT datehour, dateminute, datesecond, datemsecond, datetzone;
  // This room keeps a newer library from writing past the end of the structure. An older one
  // leaves it untouched, so its content means nothing unless the caller has set it.
  CS_INT newer[2];  // only newer libraries fill these
};
static_assert(sizeof(CS_DATEREC) == 48 && offsetof(CS_DATEREC, datehour) == 20);

// The first byte of array is the sign, 1 for negative, and the magnitude follows with its highest
// byte first. How many bytes are in use depends on precision. With scale 2, 12.34 is stored as
// 1234, whose last two bytes are 0x04 and 0xd2.
struct CS_NUMERIC {
  unsigned char precision, scale, array[33];
};
using CS_DECIMAL = CS_NUMERIC;
static_assert(sizeof(CS_NUMERIC) == 35);

// Only the first len bytes of array belong to the value.
struct CS_VARBINARY {
  CS_SMALLINT len;
  unsigned char array[256];
};
static_assert(sizeof(CS_VARBINARY) == 258 && offsetof(CS_VARBINARY, array) == 2);

// Ten-thousandths.
struct CS_MONEY {
  // The value is mnyhigh * 2^32 + mnylow: 1.50 is 0 and 15000, and -0.0001 is -1 and 0xffffffff.
  // The high half comes first, unlike in a 64-bit integer on Windows, so the halves must be
  // combined and not copied as one. The low half is unsigned so that it does not extend its top
  // bit into the high one.
  int32_t mnyhigh;
  uint32_t mnylow;
};
static_assert(sizeof(CS_MONEY) == 8 && offsetof(CS_MONEY, mnylow) == 4);

using CS_DATE = CS_INT;  // days since 1900-01-01
using CS_TIME = CS_INT;  // ticks of 1/300 second since midnight

// Days before 1900 are negative, but the time still counts forward from midnight: 1899-12-31 12:00
// is -1 and 12 * 3600 * 300 = 12960000.
struct CS_DATETIME {
  CS_DATE dtdays;
  CS_TIME dttime;
};
static_assert(sizeof(CS_DATETIME) == 8);

// Days since 1900-01-01 and minutes since midnight. Both are unsigned, so nothing before 1900
// fits, and 65535 days reach 2079-06-06.
struct CS_DATETIME4 {
  uint16_t days, minutes;
};
static_assert(sizeof(CS_DATETIME4) == 4);

// Under this convention the called function removes its arguments from the stack. Callbacks need
// it as much as the entry points; a mismatch would leave the stack pointer wrong after the call.
#define CS_PUBLIC __stdcall

// Never linked: these declarations give the types of the entry points.
extern "C" {
CS_RETCODE CS_PUBLIC cs_convert(CS_CONTEXT* context, const CS_DATAFMT* from_format, const void* from,
                                const CS_DATAFMT* to_format, void* to, CS_INT* length);
CS_RETCODE CS_PUBLIC cs_ctx_alloc(CS_INT version, CS_CONTEXT** context);
CS_RETCODE CS_PUBLIC cs_ctx_drop(CS_CONTEXT* context);
CS_RETCODE CS_PUBLIC cs_dt_crack(CS_CONTEXT* context, CS_INT type, const void* value, CS_DATEREC* parts);
CS_RETCODE CS_PUBLIC cs_loc_alloc(CS_CONTEXT* context, CS_LOCALE** locale);
CS_RETCODE CS_PUBLIC cs_loc_drop(CS_CONTEXT* context, CS_LOCALE* locale);
CS_RETCODE CS_PUBLIC cs_locale(CS_CONTEXT* context, CS_INT action, CS_LOCALE* locale, CS_INT item,
                               char* buffer, CS_INT size, CS_INT* length);

// The library keeps these addresses and writes to them at each later fetch, so buffer, length and
// indicator must stay in place until the fetching is done or the column is bound anew.
CS_RETCODE CS_PUBLIC ct_bind(CS_COMMAND* command, CS_INT item, const CS_DATAFMT* format, void* buffer,
                             CS_INT* copied, CS_SMALLINT* indicator);
// The function passes as an untyped pointer, so the compiler cannot check that its signature fits
// the kind: CS_CLIENTMSG_CB needs the form of Tav0_ClientHandler, CS_SERVERMSG_CB that of
// Tav0_ServerHandler.
CS_RETCODE CS_PUBLIC ct_callback(CS_CONTEXT* context, CS_CONNECTION* connection, CS_INT action, CS_INT kind,
                                 void* function);
CS_RETCODE CS_PUBLIC ct_cancel(CS_CONNECTION* connection, CS_COMMAND* command, CS_INT kind);
CS_RETCODE CS_PUBLIC ct_capability(CS_CONNECTION* connection, CS_INT action, CS_INT kind, CS_INT capability,
                                   void* value);
CS_RETCODE CS_PUBLIC ct_close(CS_CONNECTION* connection, CS_INT option);
CS_RETCODE CS_PUBLIC ct_cmd_alloc(CS_CONNECTION* connection, CS_COMMAND** command);
CS_RETCODE CS_PUBLIC ct_cmd_drop(CS_COMMAND* command);
CS_RETCODE CS_PUBLIC ct_command(CS_COMMAND* command, CS_INT kind, const char* text, CS_INT length,
                                CS_INT option);
CS_RETCODE CS_PUBLIC ct_con_alloc(CS_CONTEXT* context, CS_CONNECTION** connection);
CS_RETCODE CS_PUBLIC ct_con_drop(CS_CONNECTION* connection);
// The property decides whether buffer points to text or to an integer, and nothing checks the
// choice at compile time.
CS_RETCODE CS_PUBLIC ct_con_props(CS_CONNECTION* connection, CS_INT action, CS_INT property, void* buffer,
                                  CS_INT size, CS_INT* length);
CS_RETCODE CS_PUBLIC ct_config(CS_CONTEXT* context, CS_INT action, CS_INT property, void* buffer, CS_INT size,
                               CS_INT* length);
CS_RETCODE CS_PUBLIC ct_connect(CS_CONNECTION* connection, const char* server, CS_INT length);
CS_RETCODE CS_PUBLIC ct_cursor(CS_COMMAND* command, CS_INT kind, const char* name, CS_INT name_length,
                               const char* text, CS_INT text_length, CS_INT option);
CS_RETCODE CS_PUBLIC ct_data_info(CS_COMMAND* command, CS_INT action, CS_INT item, CS_IODESC* descriptor);
CS_RETCODE CS_PUBLIC ct_describe(CS_COMMAND* command, CS_INT item, CS_DATAFMT* format);
// Comes before cs_ctx_drop, which expects CT-Library to have left the context.
CS_RETCODE CS_PUBLIC ct_exit(CS_CONTEXT* context, CS_INT option);
CS_RETCODE CS_PUBLIC ct_fetch(CS_COMMAND* command, CS_INT kind, CS_INT offset, CS_INT option, CS_INT* rows);
// Reads a value in pieces, one call after another. CS_END_ITEM comes with the last piece of a
// column and CS_END_DATA with that of the row's last column, so both can bring bytes that must be
// kept.
CS_RETCODE CS_PUBLIC ct_get_data(CS_COMMAND* command, CS_INT item, void* buffer, CS_INT size, CS_INT* length);
CS_RETCODE CS_PUBLIC ct_init(CS_CONTEXT* context, CS_INT version);
CS_RETCODE CS_PUBLIC ct_options(CS_CONNECTION* connection, CS_INT action, CS_INT option, void* value,
                                CS_INT size, CS_INT* length);
CS_RETCODE CS_PUBLIC ct_param(CS_COMMAND* command, const CS_DATAFMT* format, const void* data, CS_INT length,
                              CS_SMALLINT indicator);
// Serves connections set to CS_DEFER_IO, whose calls return CS_PENDING; the final result of the
// finished call arrives through status.
CS_RETCODE CS_PUBLIC ct_poll(CS_CONTEXT* context, CS_CONNECTION* connection, CS_INT milliseconds,
                             CS_CONNECTION** done_connection, CS_COMMAND** done_command, CS_INT* function,
                             CS_RETCODE* status);
CS_RETCODE CS_PUBLIC ct_res_info(CS_COMMAND* command, CS_INT kind, void* buffer, CS_INT size, CS_INT* length);
// Called repeatedly until CS_END_RESULTS. A result with rows must be fetched to its end or
// cancelled before the next call.
CS_RETCODE CS_PUBLIC ct_results(CS_COMMAND* command, CS_INT* type);
CS_RETCODE CS_PUBLIC ct_scroll_fetch(CS_COMMAND* command, CS_INT direction, CS_INT offset, CS_INT option,
                                     CS_INT* rows);
CS_RETCODE CS_PUBLIC ct_send(CS_COMMAND* command);
CS_RETCODE CS_PUBLIC ct_send_data(CS_COMMAND* command, const void* data, CS_INT length);
// Unlike ct_param, this takes length and indicator by address: the library reads them and the data
// at ct_send, so they must still exist then, and new values can be sent without describing the
// parameter again.
CS_RETCODE CS_PUBLIC ct_setparam(CS_COMMAND* command, const CS_DATAFMT* format, const void* data,
                                 const CS_INT* length, const CS_SMALLINT* indicator);
}
