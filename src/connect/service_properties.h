// The connection properties of the network security and directory services, and the DBParm keywords for them.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "command/connect_info.h"

namespace tav {

// A text, a switch or a time limit.
using PropertyValue = std::variant<std::wstring_view, bool, CS_INT>;

inline bool is_switched_on(const PropertyValue& value) { return value == PropertyValue{true}; }

struct ServiceProperty {
  const wchar_t* keyword;
  const wchar_t* name;
  CS_INT id;
  std::variant<OptionalText ServiceSettings::*, std::optional<Secret> ServiceSettings::*,
               OptionalFlag ServiceSettings::*, CS_INT ServiceSettings::*>
      field;

  // The value as the client library takes it; nothing when DBParm does not give the keyword.
  std::optional<PropertyValue> wanted(const ServiceSettings& settings) const;
};

#define SERVICE_PROPERTY(keyword, property, field) \
  { keyword, L"" #property, property, &ServiceSettings::field }

// Both in the order in which they are set.
inline constexpr ServiceProperty security_properties[] = {
    SERVICE_PROPERTY(L"sec_mechanism", CS_SEC_MECHANISM, SecMechanism),
    SERVICE_PROPERTY(L"sec_network_auth", CS_SEC_NETWORKAUTH, SecNetworkAuth),
    SERVICE_PROPERTY(L"sec_server_principal", CS_SEC_SERVERPRINCIPAL, SecServerPrincipal),
    SERVICE_PROPERTY(L"sec_mutual_auth", CS_SEC_MUTUALAUTH, SecMutualAuth),
    SERVICE_PROPERTY(L"sec_delegation", CS_SEC_DELEGATION, SecDelegation),
    SERVICE_PROPERTY(L"sec_channel_bind", CS_SEC_CHANBIND, SecChannelBind),
    SERVICE_PROPERTY(L"sec_keytab_file", CS_SEC_KEYTAB, SecKeytabFile),
    SERVICE_PROPERTY(L"sec_cred_timeout", CS_SEC_CREDTIMEOUT, SecCredTimeout),
    SERVICE_PROPERTY(L"sec_sess_timeout", CS_SEC_SESSTIMEOUT, SecSessTimeout),
    SERVICE_PROPERTY(L"sec_confidential", CS_SEC_CONFIDENTIALITY, SecConfidential),
    SERVICE_PROPERTY(L"sec_data_integrity", CS_SEC_INTEGRITY, SecDataIntegrity),
    SERVICE_PROPERTY(L"sec_data_origin", CS_SEC_DATAORIGIN, SecDataOrigin),
    SERVICE_PROPERTY(L"sec_replay_detection", CS_SEC_DETECTREPLAY, SecReplayDetection),
    SERVICE_PROPERTY(L"sec_seq_detection", CS_SEC_DETECTSEQ, SecSeqDetection),
};

inline constexpr ServiceProperty directory_properties[] = {
    SERVICE_PROPERTY(L"ds_provider", CS_DS_PROVIDER, DsProvider),
    SERVICE_PROPERTY(L"ds_ditbase", CS_DS_DITBASE, DsDitBase),
    SERVICE_PROPERTY(L"ds_principal", CS_DS_PRINCIPAL, DsPrincipal),
    SERVICE_PROPERTY(L"ds_password", CS_DS_PASSWORD, DsPassword),
    SERVICE_PROPERTY(L"ds_failover", CS_DS_FAILOVER, DsFailover),
    SERVICE_PROPERTY(L"ds_copy", CS_DS_COPY, DsCopy),
    SERVICE_PROPERTY(L"ds_alias", CS_DS_EXPANDALIAS, DsAlias),
    SERVICE_PROPERTY(L"ds_timelimit", CS_DS_TIMELIMIT, DsTimeLimit),
};

#undef SERVICE_PROPERTY

}  // namespace tav
