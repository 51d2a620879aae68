#include "connect/dbparm.h"

#include <algorithm>
#include <cwchar>

#include "command/non_select.h"
#include "connect/properties.h"
#include "connect/service_properties.h"
#include "exec/language_command.h"
#include "host/list.h"

namespace tav {
namespace {

constexpr size_t longest_catalog_owner = 30;
constexpr CS_INT highest_text_limit = 32768;

template <class Value>
struct Named {
  std::wstring_view name;
  Value value;
};

template <class Value, size_t Size>
const Value* find_named(const Named<Value> (&table)[Size], const wchar_t* name) {
  const auto found = std::ranges::find_if(
      table, [&](const Named<Value>& row) { return equals_ignoring_case(row.name, text_of(name)); });
  return found == std::end(table) ? nullptr : &found->value;
}

constexpr Named<Release> releases[] = {
    {L"10.X", Release::v10}, {L"11", Release::v11},     {L"11.5", Release::v11_5},
    {L"12", Release::v12},   {L"12.5", Release::v12_5}, {L"12.5.1", Release::v12_5_1},
    {L"15", Release::v15},
};

constexpr Named<CS_INT> cursor_types[] = {
    {L"ScrollInsensitive", CS_SCROLL_INSENSITIVE},
    {L"ScrollSemiSensitive", CS_SCROLL_SEMISENSITIVE},
    {L"ScrollSensitive", CS_SCROLL_SENSITIVE},
};

using Reader = void (*)(ConnectInfo& info, const ZnDBParmItem& item);

template <auto Field>
void flag(ConnectInfo& info, const ZnDBParmItem& item) {
  info.*Field = ZnShrDBParmBool(&item) != FALSE;
}

template <auto Field>
void number(ConnectInfo& info, const ZnDBParmItem& item) {
  info.*Field = item.Number;
}

template <auto Field>
void text(ConnectInfo& info, const ZnDBParmItem& item) {
  if (item.Value) info.*Field = item.Value;
}

void cursor_type(ConnectInfo& info, const ZnDBParmItem& item) {
  const CS_INT* type = find_named(cursor_types, item.Value);
  if (type && info.ReleaseLevel == Release::v15) info.CursorType = *type;
}

void outer_join_syntax(ConnectInfo& info, const ZnDBParmItem& item) {
  if (!text_of(item.Value).empty()) info.OJSyntax = equals_ignoring_case(item.Value, L"ZN");
}

// An empty owner would name no table at all.
void catalog_owner(ConnectInfo& info, const ZnDBParmItem& item) {
  if (!text_of(item.Value).empty()) info.CatalogOwner = cut(item.Value, longest_catalog_owner);
}

void text_limit(ConnectInfo& info, const ZnDBParmItem& item) {
  const CS_INT limit = item.Value ? std::wcstol(item.Value, nullptr, 10) : item.Number;
  info.DBTextLimit = std::min(limit, highest_text_limit);
}

// Named so, the server is one whatever a probe found.
void open_server(ConnectInfo& info, const ZnDBParmItem& item) {
  flag<&ConnectInfo::OpenServer>(info, item);
  info.OpenServerDetected = false;
}

// Table, owner, a part that means nothing to this server, and a list of table types with commas of its own.
void Sys2_ParseTableCriteria(ConnectInfo& info, const ZnDBParmItem& item) {
  std::wstring_view rest = text_of(item.Value);
  const auto take_part = [&rest] {
    const std::wstring_view part = rest.substr(0, rest.find(L','));
    rest.remove_prefix(std::min(part.size() + 1, rest.size()));
    return part.substr(std::min(part.find_first_not_of(L' '), part.size()));
  };
  info.HasTableCriteria = item.Value != nullptr;
  info.CriteriaTable = take_part();
  info.CriteriaOwner = take_part();
  take_part();
  info.CriteriaTypes = rest;
}

constexpr Named<Reader> run_time_keywords[] = {
    {L"errtrace", flag<&ConnectInfo::ErrTrace>},
    {L"Log", flag<&ConnectInfo::Log>},
    {L"Async", flag<&ConnectInfo::Async>},
    {L"CursorType", cursor_type},
    {L"CursorUpdate", flag<&ConnectInfo::CursorUpdate>},
    {L"DBGetTime", number<&ConnectInfo::DBGetTime>},
    {L"Block", number<&ConnectInfo::Block>},
    {L"SystemProcs", flag<&ConnectInfo::SystemProcs>},
    {L"DateTimeAllowed", flag<&ConnectInfo::DateTimeAllowed>},
    {L"StaticBind", flag<&ConnectInfo::StaticBind>},
    {L"DisableBind", flag<&ConnectInfo::DisableBind>},
    {L"UnicharBind", flag<&ConnectInfo::UnicharBind>},
    {L"FormatArgsAsExp", flag<&ConnectInfo::FormatArgsAsExp>},
    {L"OpenServer", open_server},
    {L"TrimSpaces", flag<&ConnectInfo::TrimSpaces>},
    {L"KeepAlive", flag<&ConnectInfo::KeepAlive>},
    {L"PWExpDialog", flag<&ConnectInfo::PWExpDialog>},
    {L"FoDialog", flag<&ConnectInfo::FoDialog>},
    {L"BinTxtBlob", flag<&ConnectInfo::BinTxtBlob>},
    {L"OJSyntax", outer_join_syntax},
    {L"delimitidentifier", flag<&ConnectInfo::DelimitIdentifier>},
    {L"DisplayPrintMsgs", flag<&ConnectInfo::DisplayPrintMsgs>},
};

// The keywords of the security and directory services stand with their properties.
constexpr Named<Reader> connect_time_keywords[] = {
    {L"appname", text<&ConnectInfo::AppName>},
    {L"host", text<&ConnectInfo::Host>},
    {L"language", text<&ConnectInfo::Language>},
    {L"charset", text<&ConnectInfo::CharSet>},
    {L"locale", text<&ConnectInfo::Locale>},
    {L"zncatalogowner", catalog_owner},
    {L"packetsize", number<&ConnectInfo::PacketSize>},
    {L"pwencrypt", flag<&ConnectInfo::PWEncrypt>},
    {L"utf8", flag<&ConnectInfo::UTF8>},
    {L"TableCriteria", Sys2_ParseTableCriteria},
    {L"DBTextLimit", text_limit},
    {L"pwdialog", flag<&ConnectInfo::PWDialog>},
    {L"showtemptables", flag<&ConnectInfo::ShowTempTables>},
    {L"maxconnect", number<&ConnectInfo::MaxConnect>},
    {L"SvrFailover", flag<&ConnectInfo::SvrFailover>},
};

void read_setting(OptionalFlag& setting, const ZnDBParmItem& item) {
  setting = ZnShrDBParmBool(&item) != FALSE;
}

template <class Text>
void read_setting(std::optional<Text>& setting, const ZnDBParmItem& item) {
  if (item.Value) setting.emplace(item.Value);
}

void read_setting(CS_INT& time_limit, const ZnDBParmItem& item) {
  const bool is_unlimited = item.Number == 0 && starts_ignoring_case(text_of(item.Value), L"no_limit");
  time_limit = is_unlimited ? CS_NO_LIMIT : item.Number;
}

void read_service_keywords(ConnectInfo& info, ZnList* items, std::span<const ServiceProperty> properties) {
  for (const ServiceProperty& property : properties) {
    if (const ZnDBParmItem* item = ZnShrDBParmFind(items, property.keyword))
      std::visit([&](auto field) { read_setting(info.*field, *item); }, property.field);
  }
}

void Sys2_ParseRelease(ConnectInfo& info, ZnList* items) {
  const ZnDBParmItem* item = ZnShrDBParmFind(items, L"release");
  if (const Release* release = item ? find_named(releases, item->Value) : nullptr)
    info.ReleaseLevel = *release;
}

void Sys2_SetDBParm(TransactionBlock& block, ConnectInfo& info, ZnList* items) {
  for (const ZnDBParmItem& item : Elements<ZnDBParmItem>{items}) {
    if (const Reader* read = find_named(run_time_keywords, item.Keyword)) (*read)(info, item);
    if (equals_ignoring_case(text_of(item.Keyword), L"GenerateEqualsNull"))
      block.GenerateEqualsNull = ZnShrDBParmBool(&item) != FALSE;
  }
}

void Sys2_ParseConnectDBParm(ConnectInfo& info, ZnList* items) {
  for (const auto& [keyword, read] : connect_time_keywords) {
    if (const ZnDBParmItem* item = ZnShrDBParmFind(items, keyword.data())) read(info, *item);
  }
  read_service_keywords(info, items, security_properties);
  read_service_keywords(info, items, directory_properties);

  info.SecRequested = std::ranges::any_of(security_properties, [&](const ServiceProperty& property) {
    return property.wanted(info).has_value();
  });
  // The directory's switches are on unless they are set otherwise.
  info.DirRequested = std::ranges::any_of(directory_properties, [&](const ServiceProperty& property) {
    const std::optional<PropertyValue> wanted = property.wanted(info);
    return wanted && !is_switched_on(*wanted);
  });
}

// Either of the keywords UTF8 and CharSet brings the other along.
void settle_utf8(ConnectInfo& info) {
  constexpr std::wstring_view utf8 = L"UTF8";
  if (info.CharSet && equals_ignoring_case(*info.CharSet, utf8)) {
    info.UTF8 = true;
  } else if (info.UTF8) {
    info.CharSet = utf8;
  }
}

}  // namespace

void read_dbparm(TransactionBlock& block, ConnectInfo& info) {
  const auto free_items = [&block](ZnList* items) { ZnShrDBParmFree(&block, items); };
  const std::unique_ptr<ZnList, decltype(free_items)> items{ZnShrDBParmParse(&block), free_items};
  if (!items) return;

  Sys2_ParseRelease(info, items.get());
  Sys2_SetDBParm(block, info, items.get());
  Sys2_ParseConnectDBParm(info, items.get());
  settle_utf8(info);
}

void change_dbparm(TransactionBlock& block) {
  if (!block.Connect) return;
  ConnectInfo& info = *block.Connect;
  const bool delimited = info.DelimitIdentifier;
  const bool kept_alive = info.KeepAlive;
  Sys2_SetDBParm(block, info, block.Arg2.as<ZnList>());

  if (!block.ConnectionHandle) return;
  if (info.DelimitIdentifier != delimited) set_quoted_identifiers(block);
  if (info.KeepAlive != kept_alive) Sys2_SetKeepAlive(block);
}

// A connection does without it where the library cannot provide it.
void Sys2_SetKeepAlive(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  if (info.ReleaseLevel < Release::v11) return;
  const std::optional<bool> supported = supports(block, CS_CON_KEEPALIVE);
  if (!supported) return drop_message(block);
  if (*supported) may_fail(block, set_property(block, CS_CON_KEEPALIVE, info.KeepAlive));
}

bool set_quoted_identifiers(TransactionBlock& block) {
  const bool is_set = Sys2_NonSelEx(
      block, block.Connect->DelimitIdentifier ? L"set quoted_identifier on " : L"set quoted_identifier off ");
  Sys2_CloseResults(block);
  publish_identifier_quote(block);
  return is_set;
}

void publish_identifier_quote(TransactionBlock& block) {
  const bool is_on = block.Connect->DelimitIdentifier;
  block.QuotedIdentOff = !is_on;
  block.IdentifierQuote = is_on ? L'"' : L'\0';
}

}  // namespace tav
