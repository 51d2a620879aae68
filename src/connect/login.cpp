#include "connect/login.h"

#include "client/texts.h"
#include "command/connect_info.h"
#include "command/report.h"
#include "command/trace.h"
#include "connect/password_transform.h"
#include "connect/properties.h"
#include "connect/services.h"
#include "host/outcome.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {
namespace {

bool set_text(TransactionBlock& block, CS_INT property, std::wstring_view text) {
  return check(block, set_property(block, property, converter_of(block).ToNarrow(text).c_str()));
}

bool set_if_given(TransactionBlock& block, CS_INT property, CS_INT number) {
  return number == 0 || check(block, set_property(block, property, number));
}

// With network authentication no password travels. The trace then says what was left out.
bool skips_for_network_authentication(TransactionBlock& block, const wchar_t* trace) {
  const bool skips = block.Connect->SecNetworkAuth.value_or(false);
  if (skips && is_tracing(block)) trace_line(block, trace);
  return skips;
}

bool set_password(TransactionBlock& block, const TavStringConverter& converter, const wchar_t* password) {
  if (!password ||
      skips_for_network_authentication(block, L"Network Authentication Requested:  sqlca.logpass ignored."))
    return true;

  const NarrowSecret given = converter.to_narrow_secret(password);
  const std::optional<NarrowSecret> unwrapped = unwrap_password(password, converter);
  if (!check(block, set_property(block, CS_PASSWORD, unwrapped ? unwrapped->c_str() : given.c_str())))
    return false;

  const bool asks_encryption = unwrapped && client().ReleaseLevel >= Release::v15;
  if (asks_encryption) may_fail(block, set_property(block, CS_SEC_ENCRYPTION, CS_TRUE));
  return true;
}

// Windows converts in a code page that it has, or in one of those that stand for the code page of the system,
// the thread or the console.
bool is_known(UINT code_page) {
  CPINFO info;
  return GetCPInfo(code_page, &info) != FALSE;
}

// In a code page that Windows does not know, the login would go out as nothing.
std::optional<UINT> credentials_code_page(TransactionBlock& block) {
  if (block.Connect->UTF8) return CP_UTF8;
  const int32_t setting = ZnShrGetProfileInt(L"Database", L"CodePageIdentifier", CP_ACP);
  if (is_known(static_cast<UINT>(setting))) return static_cast<UINT>(setting);
  fail(block,
       format_text(L"Windows does not know code page %s, which the setting CodePageIdentifier names for "
                   L"the login and the password.",
                   {std::to_wstring(setting)}));
  return std::nullopt;
}

// The host has a setting of its own for the code page of these two.
bool set_credentials(TransactionBlock& block, const wchar_t* login, const wchar_t* password) {
  const std::optional<UINT> code_page = credentials_code_page(block);
  if (!code_page) return false;
  const TavStringConverter converter{*code_page};
  return check(block, set_property(block, CS_USERNAME, converter.to_narrow_secret(text_of(login)).c_str())) &&
         set_password(block, converter, password);
}

std::wstring_view application_name(const TransactionBlock& block) {
  if (block.Connect->AppName) return *block.Connect->AppName;
  return product_of(block.ProductFlags).name;
}

bool set_encryption(TransactionBlock& block) {
  return skips_for_network_authentication(
             block, L"Network Authentication Requested: CS_SEC_ENCRYPTION unnecessary.") ||
         check(block, set_property(block, CS_SEC_ENCRYPTION, CS_TRUE));
}

bool set_locale(TransactionBlock& block, std::optional<Locale>& locale) {
  const ConnectInfo& info = *block.Connect;
  if (!info.Language && !info.CharSet && !info.Locale) return true;
  locale.emplace(block);
  return *locale && check(block, locale->set(CS_LC_ALL, info.Locale.value_or(L"default"))) &&
         locale->set_if_given(CS_SYB_LANG, info.Language, L"TAV_LANG_FAILED") &&
         locale->set_if_given(CS_SYB_CHARSET, info.CharSet, L"TAV_CHARSET_FAILED") &&
         check(block, locale->apply());
}

bool limit_connections(TransactionBlock& block) {
  CS_INT limit = block.Connect->MaxConnect;
  return limit == 0 || check(block, client().ct_config(block.Connect->Context, CS_SET, CS_MAX_CONNECT, &limit,
                                                       CS_UNUSED, nullptr));
}

bool set_failover(TransactionBlock& block) {
  const ConnectInfo& info = *block.Connect;
  if (!info.SvrFailover || info.ReleaseLevel < Release::v12) return true;
  if (set_property(block, CS_HAFAILOVER, CS_TRUE) == CS_SUCCEED) return true;
  Sys2_ReportError(block);
  if (succeeded(block)) fail_with_key(block, L"TAV_FAILOVER_FAILED");
  return false;
}

bool apply_dbparm(TransactionBlock& block, std::optional<Locale>& locale) {
  const ConnectInfo& info = *block.Connect;
  if (info.SecRequested && !Sys2_SetSecurity(block)) return false;
  if (info.DirRequested && !Sys2_SetDirectory(block)) return false;
  if (!set_text(block, CS_APPNAME, application_name(block))) return false;
  if (!set_if_given(block, CS_PACKETSIZE, info.PacketSize)) return false;
  if (!set_if_given(block, CS_TEXTLIMIT, info.DBTextLimit)) return false;
  if (info.Host && !set_text(block, CS_HOSTNAME, *info.Host)) return false;
  if (info.PWEncrypt && !set_encryption(block)) return false;
  return set_locale(block, locale) && limit_connections(block) && set_failover(block);
}

}  // namespace

Locale::Locale(TransactionBlock& block) : block_(block), context_(block.Connect->Context) {
  if (!check(block, client().cs_loc_alloc(context_, &handle_))) handle_ = nullptr;
}

// A drop that fails harms no connection, and is only tried once more.
Locale::~Locale() {
  if (handle_ && client().cs_loc_drop(context_, handle_) != CS_SUCCEED)
    client().cs_loc_drop(context_, handle_);
}

CS_RETCODE Locale::set(CS_INT item, std::wstring_view name) {
  std::string bytes = converter_of(block_).ToNarrow(name);
  return client().cs_locale(context_, CS_SET, handle_, item, bytes.data(), CS_NULLTERM, nullptr);
}

bool Locale::set_if_given(CS_INT item, const OptionalText& name, const wchar_t* failure_key) {
  if (!name || set(item, *name) == CS_SUCCEED) return true;
  fail_with_key(block_, failure_key, {*name});
  return false;
}

CS_RETCODE Locale::apply() {
  return client().ct_con_props(block_.ConnectionHandle, CS_SET, CS_LOC_PROP, handle_, CS_UNUSED, nullptr);
}

bool log_in(TransactionBlock& block, const LoginValues& values, std::optional<Locale>& locale) {
  block.Connect->Login = Secret{text_of(values.login)};
  if (!set_credentials(block, values.login, values.password) || !apply_dbparm(block, locale)) return false;

  const NarrowSecret server = converter_of(block).to_narrow_secret(text_of(values.server));
  return check(block, client().ct_connect(block.ConnectionHandle, server.c_str(), CS_NULLTERM));
}

}  // namespace tav
