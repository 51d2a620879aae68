// The host's shared library, znshr.dll. The driver imports it by the ordinals in znshr.def.
#pragma once

#include <windows.h>

#include "host/editor_objects.h"
#include "host/transaction_block.h"
#include "host/values.h"

namespace tav {

// One keyword of a DBParm string, as the host parsed it.
struct ZnDBParmItem {
  wchar_t* Keyword;
  wchar_t* Value;  // null when the item has no value text
  int32_t Number;
};
HOST_OFFSET(ZnDBParmItem, Keyword, 0);
HOST_OFFSET(ZnDBParmItem, Value, 4);
HOST_OFFSET(ZnDBParmItem, Number, 8);

// The head of the host's script writer. A statement is the text from Start to Pos.
struct ZnScriptWriter {
  wchar_t* Start;
  wchar_t* Pos;
  wchar_t* End;
  wchar_t* WrapMark;  // where the current line is due to be wrapped
  wchar_t* LineStart;
};
HOST_OFFSET(ZnScriptWriter, Start, 0);
HOST_OFFSET(ZnScriptWriter, Pos, 4);
HOST_OFFSET(ZnScriptWriter, End, 8);
HOST_OFFSET(ZnScriptWriter, WrapMark, 12);
HOST_OFFSET(ZnScriptWriter, LineStart, 16);

enum class ScriptBreak : int32_t { line = 0, statement = 1 };
enum class Trim : int32_t { trailing = 0, both_ends = 1 };

using ZnKeyOfElement = const wchar_t*(WINAPI*)(const void* element);

extern "C" {

// Memory. Blocks are not cleared; an allocation that fails gives null.
void* WINAPI ZnShrPoolAlloc(ZnPool* pool, uint32_t size, uint32_t flags);
void WINAPI ZnShrPoolFree(ZnPool* pool, void* block);
void* WINAPI ZnShrMemAlloc(uint32_t size);
void WINAPI ZnShrMemFree(void* block);

// Lists. Each has one cursor, which First and Next move; both give null past the end.
ZnList* WINAPI ZnShrListCreate(ZnPool* pool, uint32_t flags);
BOOL WINAPI ZnShrListAppend(ZnList* list, void* element);
void* WINAPI ZnShrListFirst(ZnList* list);
void* WINAPI ZnShrListNext(ZnList* list);
int32_t WINAPI ZnShrListCount(ZnList* list);
void WINAPI ZnShrListDestroy(ZnList* list);  // leaves the elements alone

// What a request left with the host, released with all that it points to.
void WINAPI ZnShrTableListFree(ZnPool* pool, ZnList* tables);
void WINAPI ZnShrColumnListFree(TransactionBlock* block);                 // and clears ColumnList
void WINAPI ZnShrParamListFree(TransactionBlock* block, HostWord* list);  // and clears *list

// Keyed collections. FindNext goes on from the element that was found last.
ZnKeyedTable* WINAPI ZnShrTableCreate(int32_t kind, ZnKeyOfElement key, BOOL unique, int32_t reserved,
                                      ZnPool* pool, uint32_t flags);
BOOL WINAPI ZnShrTableInsert(ZnKeyedTable* table, void* element);
void* WINAPI ZnShrTableFind(ZnKeyedTable* table, const wchar_t* key);
void* WINAPI ZnShrTableFindNext(ZnKeyedTable* table, const wchar_t* key);

// Text.
void WINAPI ZnShrTrimBlanks(wchar_t* text, Trim mode);
const wchar_t* WINAPI ZnShrSqlFind(const wchar_t* sql, const wchar_t* sought);  // null when it is not there

// Decimals. ToText writes at most 40 characters, the terminator included. TextToDecimal gives its first
// argument, or null when the text is no number that fits.
void WINAPI ZnShrDecimalToText(wchar_t* text, const ZnDecimal* value);
ZnDecimal* WINAPI ZnShrTextToDecimal(ZnDecimal* value, const wchar_t* text);
void WINAPI ZnShrDecimalSetScale(ZnDecimal* value, int32_t scale);
void WINAPI ZnShrDecimalSetSign(ZnDecimal* value, BOOL negative);

// Configuration. Parse gives a list of ZnDBParmItem for the block's DBParmText, or null when there is none.
ZnList* WINAPI ZnShrDBParmParse(TransactionBlock* block);
ZnDBParmItem* WINAPI ZnShrDBParmFind(ZnList* items, const wchar_t* keyword);  // ignores case
BOOL WINAPI ZnShrDBParmBool(const ZnDBParmItem* item);
void WINAPI ZnShrDBParmFree(TransactionBlock* block, ZnList* items);
void WINAPI ZnShrDBParmSet(TransactionBlock* block, const wchar_t* keyword, const wchar_t* value);
int32_t WINAPI ZnShrGetProfileInt(const wchar_t* section, const wchar_t* key, int32_t fallback);
// The third buffer holds 7800 characters, each of the others 260.
void WINAPI ZnShrGetConnectValues(void* profile, wchar_t* dbms, wchar_t* database, wchar_t* dbparm,
                                  wchar_t* database_password, wchar_t* lock, wchar_t* login,
                                  wchar_t* password, wchar_t* server, wchar_t* user);

// Writes the line at Arg2 to the database trace, while RequestCode is DBI_TRACE_LINE.
void WINAPI ZnShrTraceWrite(TransactionBlock* block);

// Scripts. Flush saves or runs the statement, and leaves the outcome in the block.
void WINAPI ZnShrScriptBegin(TransactionBlock* block, uint16_t lines, int32_t arg1, uint16_t arg5,
                             ZnScriptWriter** writer);
void WINAPI ZnShrScriptBreak(TransactionBlock* block, ScriptBreak kind, ZnScriptWriter* writer);
void WINAPI ZnShrScriptFlush(TransactionBlock* block, ZnScriptWriter* writer);
void WINAPI ZnShrScriptEnd(TransactionBlock* block, ZnScriptWriter* writer);

// Writes the ANSI form of the ZnOuterJoinRequest at SqlText. The two settings are the host's own.
void WINAPI ZnShrBuildOuterJoin(TransactionBlock* block, int32_t first_setting, int32_t second_setting);

// A second transaction, which the host connects and disconnects through this driver.
void WINAPI ZnShrTransactionCreate(ZnPool* pool, const wchar_t* dbms, const wchar_t* server,
                                   const wchar_t* login, const wchar_t* password, const wchar_t* dbparm,
                                   uint32_t product_flags, TransactionBlock** block);
void WINAPI ZnShrTransactionConnect(TransactionBlock* block, const wchar_t* database, const wchar_t* user,
                                    const wchar_t* database_password, const wchar_t* lock);
void WINAPI ZnShrTransactionDestroy(TransactionBlock* block);

// User interface.
void WINAPI ZnShrDialogRun(HINSTANCE module, int32_t template_id, HWND owner, DLGPROC procedure,
                           LPARAM parameter, INT_PTR* result);
void WINAPI ZnShrDialogInit(HWND dialog);
void WINAPI ZnShrMenuInsert(HMENU menu, UINT position, UINT flags, UINT command, const wchar_t* text);

// The editors' objects. Texts are copied, and the collection takes references of its own.
HRESULT WINAPI ZnShrStringCreate(const wchar_t* text, ZnHostString** string);
HRESULT WINAPI ZnShrPropertyCreate(PropertyKind kind, const wchar_t* name, const wchar_t* descriptor,
                                   ZnProperty** property);
HRESULT WINAPI ZnShrCollectionFromArray(ZnProperty* const* properties, uint32_t count, int32_t reserved,
                                        ZnPropertyCollection* collection);

// Registration.
HRESULT WINAPI ZnShrInterfaceRegister(const wchar_t* code, const wchar_t* description);
HRESULT WINAPI ZnShrInterfaceUnregister(const wchar_t* code);

}  // extern "C"

}  // namespace tav
