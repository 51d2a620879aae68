// The DBParm string: keyword=value items between commas. A value may stand between single or double quotes,
// with that quote doubled inside it.
#include <algorithm>
#include <cwchar>

#include "standins/host/internal.h"

namespace standin {
namespace {

struct Item {
  std::wstring_view source;  // the whole item, as it is written
  std::wstring keyword;
  std::optional<std::wstring> value;
};

std::wstring_view trimmed(std::wstring_view text) {
  constexpr std::wstring_view blanks = L" \t\r\n";
  text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
  return text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::wstring_view take_until(std::wstring_view& rest, std::wstring_view stops) {
  const std::wstring_view taken = rest.substr(0, rest.find_first_of(stops));
  rest.remove_prefix(taken.size());
  return taken;
}

bool skip(std::wstring_view& rest, wchar_t c) {
  if (!rest.starts_with(c)) return false;
  rest.remove_prefix(1);
  return true;
}

std::optional<std::wstring> take_value(std::wstring_view& rest) {
  while (skip(rest, L' ')) continue;
  for (const wchar_t quote : {L'\'', L'"'}) {
    if (!skip(rest, quote)) continue;
    std::wstring value;
    for (;; value += quote) {
      value += take_until(rest, {&quote, 1});
      if (!skip(rest, quote) || !skip(rest, quote)) return value;
    }
  }
  const std::wstring_view bare = trimmed(take_until(rest, L","));
  return bare.empty() ? std::nullopt : std::optional(std::wstring(bare));
}

std::vector<Item> parse(const wchar_t* text) {
  std::vector<Item> items;
  for (std::wstring_view rest = text ? text : L""; !rest.empty(); skip(rest, L',')) {
    const wchar_t* start = rest.data();
    Item item;
    item.keyword = trimmed(take_until(rest, L"=,"));
    if (skip(rest, L'=')) item.value = take_value(rest);
    take_until(rest, L",");
    item.source = {start, rest.data()};
    if (!item.keyword.empty()) items.push_back(std::move(item));
  }
  return items;
}

// DBParm may hold a password, and the host leaves none behind.
void wipe_and_free(tav::ZnPool* pool, wchar_t* text) {
  if (!text) return;
  std::wmemset(text, 0, std::wcslen(text));
  tav::ZnShrPoolFree(pool, text);
}

void free_item(tav::ZnPool* pool, tav::ZnDBParmItem* item) {
  tav::ZnShrPoolFree(pool, item->Keyword);
  wipe_and_free(pool, item->Value);
  tav::ZnShrPoolFree(pool, item);
}

bool append_item(tav::ZnPool* pool, tav::ZnList* list, const Item& item) {
  auto* record = static_cast<tav::ZnDBParmItem*>(tav::ZnShrPoolAlloc(pool, sizeof(tav::ZnDBParmItem), 0));
  if (!record) return false;
  record->Keyword = pool_copy(pool, item.keyword);
  record->Value = item.value ? pool_copy(pool, *item.value) : nullptr;
  record->Number = item.value ? std::wcstol(item.value->c_str(), nullptr, 10) : 0;
  if (record->Keyword && (record->Value || !item.value) && tav::ZnShrListAppend(list, record)) return true;
  free_item(pool, record);
  return false;
}

}  // namespace
}  // namespace standin

using namespace standin;

tav::ZnList* WINAPI tav::ZnShrDBParmParse(TransactionBlock* block) {
  const std::vector<Item> items = parse(block->DBParmText);
  if (items.empty()) return nullptr;

  ZnList* list = ZnShrListCreate(block->Pool, 0);
  if (list &&
      std::ranges::all_of(items, [&](const Item& item) { return append_item(block->Pool, list, item); })) {
    return list;
  }
  ZnShrDBParmFree(block, list);
  block->ReturnCode = rc::failure;
  return nullptr;
}

tav::ZnDBParmItem* WINAPI tav::ZnShrDBParmFind(ZnList* items, const wchar_t* keyword) {
  if (!items) return nullptr;
  for (void* element : elements(items)) {
    auto* item = static_cast<ZnDBParmItem*>(element);
    if (_wcsicmp(item->Keyword, keyword) == 0) return item;
  }
  return nullptr;
}

BOOL WINAPI tav::ZnShrDBParmBool(const ZnDBParmItem* item) {
  constexpr const wchar_t* true_words[] = {L"yes", L"true", L"on"};
  if (item->Number != 0) return TRUE;
  return item->Value && std::ranges::any_of(true_words, [&](const wchar_t* word) {
           return _wcsicmp(item->Value, word) == 0;
         });
}

void WINAPI tav::ZnShrDBParmFree(TransactionBlock* block, ZnList* items) {
  if (!items) return;
  for (void* item : elements(items)) free_item(block->Pool, static_cast<ZnDBParmItem*>(item));
  ZnShrListDestroy(items);
}

// The value is written as it comes, quotes and all. An empty one removes the keyword.
void WINAPI tav::ZnShrDBParmSet(TransactionBlock* block, const wchar_t* keyword, const wchar_t* value) {
  std::wstring text;
  const auto append = [&](std::wstring_view item) { text.append(text.empty() ? L"" : L",").append(item); };
  for (const Item& item : parse(block->DBParmText)) {
    if (_wcsicmp(item.keyword.c_str(), keyword) != 0) append(item.source);
  }
  if (*value) append(std::wstring(keyword) + L'=' + value);

  wchar_t* copy = pool_copy(block->Pool, text);
  if (!copy) return;
  wipe_and_free(block->Pool, block->DBParmText);
  block->DBParmText = copy;
}
