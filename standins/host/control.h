// How a program that plays the host steers and observes the stand-ins for the host's libraries.
// All of it lives in znshr.dll. Both sides have the same compiler and heap, so C++ types may cross.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/schema_records.h"
#include "host/znshr.h"

#ifdef znshr_EXPORTS
#define STANDIN_HOST_API __declspec(dllexport)
#else
#define STANDIN_HOST_API
#endif

namespace standin {

struct ScriptStatement {
  std::wstring text;           // as the driver wrote it, without the line breaks of the host
  std::vector<size_t> breaks;  // the offsets in the text at which a line may be wrapped
  std::vector<size_t> wraps;   // those of them at which the host began a new line
  bool end_mark = false;
  // The line on which the statement began, as LineStart and WrapMark less Start: a line of its own starts at
  // 0, and one that goes on from an earlier statement before it.
  ptrdiff_t line_start = 0, wrap_mark = 0;
};

// How a host's writer knows where each statement begins, for the driver may go on writing after the last.
enum class ScriptWriterKind {
  remembers,  // moves Start to where the last hand-over ended, and leaves the line as it was
  restarts,   // puts the buffer back to an empty first line at each hand-over
};

struct SavedScript {
  uint16_t lines = 0;
  int32_t arg1 = 0;
  uint16_t arg5 = 0;
  std::vector<ScriptStatement> statements;
  std::wstring closing_text;  // from Start up to the first terminator, as the script was closed
};

// What TransactionBlock::LoginProfile points to.
struct LoginProfile {
  std::wstring dbms{}, database{}, dbparm{}, database_password{}, lock{}, login{}, password{}, server{},
      user{};
};

// The settings and the records. Touch them only while no other thread is inside a request.
struct Host {
  std::vector<std::wstring> trace;
  std::map<std::pair<std::wstring, std::wstring>, int32_t> profile_ints;  // by section and key
  std::map<std::wstring, std::wstring> registrations;                     // descriptions by interface code
  HRESULT registration_result = S_OK;
  int dialogs_initialised = 0;
  std::vector<std::pair<int32_t, int32_t>> outer_joins;  // the settings of each ZnShrBuildOuterJoin

  // Without it, new and freed blocks are not filled and none is held back, as with an ordinary allocator.
  bool poisons_memory = true;
  // Without it, a list, table or string handed to the host's functions is taken to be alive unless it is
  // null, as an ordinary host takes it, and is not looked up among the live blocks.
  bool checks_objects = true;

  // Sees each block of a pool or of the allocator as it is freed, before its content is destroyed.
  std::function<void(std::span<const std::byte>)> on_free;

  std::vector<SavedScript> scripts;
  ScriptWriterKind script_writer = ScriptWriterKind::remembers;
  // What the writer puts at the start of each line that it wraps, after CR LF. It is part of the line's
  // width.
  std::wstring wrap_indent;
  bool gives_script_writer = true;
  size_t script_capacity = 32768;  // characters from Start to End
  // When set, the writer holds this many characters for each line that the request says to expect, in place
  // of script_capacity, as a host that sizes its buffer by that hint does.
  size_t script_capacity_per_line = 0;
  // Sees each statement handed over, with the return code at 0. It may run it, or set another outcome.
  std::function<void(tav::TransactionBlock&, const ScriptStatement&)> on_statement;

  struct {
    // Sees each new block before it is connected. With false, the driver gets no block.
    std::function<bool(tav::TransactionBlock&)> on_create;
    int created = 0;
  } second_transactions;

  // znvm.dll, which has a say only once the program has loaded it.
  struct {
    bool verify_signatures = false;
    bool strict_mode = false;
    std::deque<std::function<void()>> messages;  // each ob_execute_single_message runs the first
  } vm;

  // znsysfunc.dll.
  struct {
    std::function<std::optional<std::wstring>(const std::wstring& password)> transform;  // nothing: it failed
    // The result goes into a buffer of the library's own, from the global allocator, in place of the
    // caller's.
    bool replaces_buffer = false;
    int created = 0;
    int released = 0;
  } sysfunc;
};

STANDIN_HOST_API Host& host();

// Puts host() back to its defaults and calls off a failure of the allocator. Pools and faults stay.
STANDIN_HOST_API void reset_host();

// The misuse seen since the last call, as sentences: bad frees, overruns, writes to freed blocks, and script
// writers and second transactions that are still open.
STANDIN_HOST_API std::vector<std::string> take_host_faults();

struct MemoryUsage {
  size_t blocks = 0;  // live ones
  size_t bytes = 0;
  size_t allocations = 0;  // ever made
};

STANDIN_HOST_API tav::ZnPool* create_pool();
STANDIN_HOST_API void destroy_pool(tav::ZnPool* pool);  // with all that is left in it
STANDIN_HOST_API tav::ZnPool* global_allocator();       // the pool behind ZnShrMemAlloc
STANDIN_HOST_API MemoryUsage usage(tav::ZnPool* pool);
STANDIN_HOST_API std::vector<std::span<const std::byte>> live_blocks(tav::ZnPool* pool);
STANDIN_HOST_API bool pool_owns(tav::ZnPool* pool, const void* block);

// Lets so many more allocations from the pool succeed, and fails the one after them.
STANDIN_HOST_API void fail_allocation(tav::ZnPool* pool, size_t after = 0);

// What only the host releases. A record goes with all that it points to; a keyed table leaves its elements.
STANDIN_HOST_API void free_table_record(tav::ZnPool* pool, tav::TavTableRecord* table);
STANDIN_HOST_API void free_column_record(tav::ZnPool* pool, tav::TavColumnRecord* column);
STANDIN_HOST_API void destroy_keyed_table(tav::ZnKeyedTable* table);

// The elements in order. The list's cursor stays where it is.
STANDIN_HOST_API std::vector<void*> elements(tav::ZnList* list);
STANDIN_HOST_API std::vector<void*> elements(tav::ZnKeyedTable* table);

}  // namespace standin
