#include "client/trust.h"

#include <windows.h>
// These need windows.h before them.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <array>

#include "client/load_notices.h"
#include "host/module.h"
#include "host/services.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// From the build setting of the same name. With none, no library is trusted.
constexpr std::array<std::wstring_view, 4> signer_thumbprints{ZNTAV_SIGNER_THUMBPRINTS};

// Windows' verdict on a file's Authenticode signature.
class Signature {
 public:
  explicit Signature(const std::wstring& path) {
    file_.cbStruct = sizeof file_;
    file_.pcwszFilePath = path.c_str();
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    valid_ = ask(WTD_STATEACTION_VERIFY) == ERROR_SUCCESS;
  }
  Signature(const Signature&) = delete;
  ~Signature() {
    if (data_.hWVTStateData) ask(WTD_STATEACTION_CLOSE);
  }

  // The certificate of the first signer; null unless the signature is valid.
  const CERT_CONTEXT* certificate() const {
    CRYPT_PROVIDER_DATA* provider = valid_ ? WTHelperProvDataFromStateData(data_.hWVTStateData) : nullptr;
    const CRYPT_PROVIDER_SGNR* signer =
        provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    return signer && signer->csCertChain > 0 ? signer->pasCertChain[0].pCert : nullptr;
  }

 private:
  LONG ask(DWORD action) {
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data_.dwStateAction = action;
    return WinVerifyTrust(nullptr, &policy, &data_);
  }

  WINTRUST_FILE_INFO file_{};
  WINTRUST_DATA data_{};
  bool valid_;
};

bool is_publisher(const CERT_CONTEXT* certificate) {
  std::array<std::byte, 20> hash;
  DWORD size = hash.size();
  if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash.data(), &size))
    return false;
  const std::wstring thumbprint = Sys2_BinaryToHexLiteral({hash.data(), size}).substr(2);
  return std::ranges::find(signer_thumbprints, thumbprint) != signer_thumbprints.end();
}

bool Sys2_VerifyDllSignature(const std::wstring& path) {
  const Signature signature{path};
  const CERT_CONTEXT* certificate = signature.certificate();
  if (certificate && is_publisher(certificate)) return true;
  show_signature_failure(path);
  return false;
}

std::wstring Sys2_GetVmFolder() { return folder_of(vm_library); }

}  // namespace

std::optional<std::wstring> Sys2_VerifyHostDllBeforeLoad(const wchar_t* name) {
  auto* check_demanded =
      find_vm_export<decltype(FN_IsDLLSignatureVerification)>("FN_IsDLLSignatureVerification");
  if (!check_demanded || !check_demanded()) return name;

  std::wstring path = Sys2_GetVmFolder() + name;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return name;
  if (!Sys2_VerifyDllSignature(path)) return std::nullopt;
  return path;
}

}  // namespace tav
