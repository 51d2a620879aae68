#include <filesystem>
#include <fstream>

#include "tests/support/fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr UINT notice_style = MB_ICONHAND | MB_SYSTEMMODAL;

// A folder that holds the host's VM, and whichever libraries a test puts beside it.
class Installation : public testing::Test {
 protected:
  Installation() {
    fs::create_directories(folder);
    install(L"bin\\znvm.dll", L"znvm.dll");
  }

  void install(const wchar_t* built, const wchar_t* name) const {
    ASSERT_TRUE(CopyFileW(built_file(built).c_str(), (folder / name).c_str(), FALSE));
  }

  void load_vm() { vm.reset(LoadLibraryW((folder / L"znvm.dll").c_str())); }

  fs::path folder = fs::absolute(built_file(L"tests\\loading")).lexically_normal() /
                    testing::UnitTest::GetInstance()->current_test_info()->name();
  ModalWindows windows;
  Library vm;
};

class ClientLoading : public Installation {
 protected:
  ClientLoading() {
    for (const wchar_t* name : {L"libsybcs.dll", L"libsybct.dll", L"libcs.dll", L"libct.dll"})
      fs::remove(folder / name);
    transaction.request(DBI_NOOP_2);
    SetDllDirectoryW(folder.c_str());
  }

  void install_newer_pair() const {
    install(L"client\\libsybcs.dll", L"libsybcs.dll");
    install(L"client\\libsybct.dll", L"libsybct.dll");
  }

  void install_older_pair() const {
    install(L"client\\libsybcs.dll", L"libcs.dll");
    install(L"tests\\loading\\libct.dll", L"libct.dll");
  }

  // No server stands behind the libraries here, so a connect that gets as far as the login has loaded them.
  static auto ReachedTheLogin() { return Failed(client_message::login_failed); }
  static auto NotLoaded() { return Failed(rc::failure, resource_text(L"IDS_CS_LOAD_ERROR")); }

  Driver driver;
  TestTransaction transaction{driver.entry()};
};

TEST_F(ClientLoading, StrictModeNamesWhatIsMissingAndALaterConnectTriesAgain) {
  host().vm.strict_mode = true;
  EXPECT_THAT(transaction.connect(L"Release='15'"), NotLoaded());
  EXPECT_THAT(windows.boxes, IsEmpty()) << "the VM has no say until it is loaded";

  load_vm();
  EXPECT_THAT(transaction.connect(L"Release='12'"), NotLoaded());
  install(L"client\\libsybcs.dll", L"libsybcs.dll");
  EXPECT_THAT(transaction.connect(L"Release='15'"), NotLoaded());

  const std::wstring notice =
      L"The application failed to load a required DLL because the DLL loading scope is set to Strict mode, "
      L"and "
      L"the dependency cannot be resolved within the allowed paths. Missing DLL: ";
  EXPECT_THAT(windows.boxes,
              ElementsAre(ShownBox{notice + L"libsybcs.dll,libsybct.dll.", L"Error", notice_style},
                          ShownBox{notice + L"libsybct.dll.", L"Error", notice_style}));

  install_newer_pair();
  EXPECT_THAT(transaction.connect(L"Release='15'"), ReachedTheLogin());
}

TEST_F(ClientLoading, UnloadingTheDriverAfterConnectsFreesBothLibraries) {
  install_newer_pair();
  const fs::path copy = folder / L"zntav_copy.dll";
  ASSERT_TRUE(CopyFileW(built_file(L"bin\\zntav.dll").c_str(), copy.c_str(), FALSE));
  {
    const Driver unloaded{copy.wstring()};
    SetDllDirectoryW(folder.c_str());
    TestTransaction connecting{unloaded.entry()};
    EXPECT_THAT(connecting.connect(L"Release='15'"), ReachedTheLogin());
    EXPECT_THAT(connecting.connect(L"Release='15'"), ReachedTheLogin());
    ASSERT_NE(GetModuleHandleW((folder / L"libsybct.dll").c_str()), nullptr);
  }
  for (const wchar_t* name : {L"libsybcs.dll", L"libsybct.dll"})
    EXPECT_EQ(GetModuleHandleW((folder / name).c_str()), nullptr)
        << testing::PrintToString(std::wstring{name});
}

TEST_F(ClientLoading, ALibraryThatLacksAnEntryPointIsRefusedAndFreed) {
  install(L"client\\libsybcs.dll", L"libcs.dll");
  install(L"bin\\znsysfunc.dll", L"libct.dll");
  install_newer_pair();
  EXPECT_THAT(transaction.connect(L"Release='12'"), NotLoaded());
  EXPECT_EQ(GetModuleHandleW(L"libct.dll"), nullptr);
}

TEST_F(ClientLoading, AnOlderReleaseFallsBackToTheNewerPair) {
  install_newer_pair();
  EXPECT_THAT(transaction.connect(L"Release='12.5.1'"), ReachedTheLogin());
}

TEST_F(ClientLoading, AnOlderReleasePrefersTheOlderPairWhichNeedNotScroll) {
  install_newer_pair();
  install_older_pair();
  const Library forwarded_to{LoadLibraryW(L"libsybct.dll")};
  EXPECT_THAT(transaction.connect(L"Release='12.5.1'"), ReachedTheLogin());
  EXPECT_NE(GetModuleHandleW(L"libct.dll"), nullptr);
}

// What a release asks of the client library follows the pair that was loaded for it, not DBParm.
TEST_F(ClientLoading, AsksTheNewerPairAloneToEncryptAPasswordThatTheHostUnwrapped) {
  install_newer_pair();
  install(L"bin\\znsysfunc.dll", L"znsysfunc.dll");
  const struct { bool older_pair_installed, encrypts; } cases[] = {{false, true}, {true, false}};
  for (const auto& [older_pair_installed, encrypts] : cases) {
    SCOPED_TRACE(older_pair_installed ? "the older pair" : "the newer pair in its place");
    if (older_pair_installed) install_older_pair();
    // The older pair forwards to its code.
    const Library forwarded_to{older_pair_installed ? LoadLibraryW((folder / L"libsybct.dll").c_str())
                                                    : nullptr};
    // Each time a driver of its own, which loads the pair anew.
    const fs::path copy = folder / (older_pair_installed ? L"zntav_older.dll" : L"zntav_newer.dll");
    ASSERT_TRUE(CopyFileW(built_file(L"bin\\zntav.dll").c_str(), copy.c_str(), FALSE));
    const Driver fresh{copy.wstring()};
    SetDllDirectoryW(folder.c_str());
    host().sysfunc.transform = [](const std::wstring&) { return L"%{{abc}}%"; };
    TestTransaction connecting{fresh.entry()};
    EXPECT_THAT(connecting.connect(L"Release='12',PWEncrypt=0"), ReachedTheLogin());
    EXPECT_EQ(GetModuleHandleW((folder / L"libct.dll").c_str()) != nullptr, older_pair_installed);

    // The record of the stand-in that this driver loaded, which goes with it.
    auto* control = find_export<ClientControl*()>(GetModuleHandleW((folder / L"libsybct.dll").c_str()),
                                                  "standin_client_control");
    ASSERT_NE(control, nullptr);
    const std::vector<Setting> properties = control()->properties();
    EXPECT_THAT(properties, Contains(Setting{CS_PASSWORD, "abc"}));
    EXPECT_EQ(std::ranges::count(properties, Setting{CS_SEC_ENCRYPTION, CS_TRUE}), encrypts ? 1 : 0);
  }
}

TEST_F(ClientLoading, Release15DoesNotFallBackToTheOlderPair) {
  install_older_pair();
  install(L"client\\libsybct.dll", L"libsybct.dll");
  EXPECT_THAT(transaction.connect(L"Release='15'"), NotLoaded());
}

class SignatureCheck : public Installation {
 protected:
  SignatureCheck() { load_vm(); }

  // Whether a freshly loaded driver takes the resource library that stands beside the VM.
  bool gets_texts(const wchar_t* driver_file = L"tests\\loading\\zntav.dll", bool check_demanded = true) {
    windows.boxes.clear();
    const Driver driver{built_file(driver_file)};
    host().vm.verify_signatures = check_demanded;
    TestTransaction transaction{driver.entry()};
    transaction.block.PendingState = Pending::rows;
    const Outcome refusal = transaction.request(DBI_COMMIT);
    EXPECT_EQ(refusal.code, rc::failure);
    EXPECT_EQ(windows.boxes.empty(), !refusal.text.empty()) << "a refused library, and only that, is shown";
    return !refusal.text.empty();
  }

  fs::path library = folder / L"znresource.dll";
};

TEST_F(SignatureCheck, LoadsTheVeryFileThatThePublisherSigned) {
  install(L"tests\\loading\\signed_by_publisher.dll", L"znresource.dll");
  EXPECT_FALSE(gets_texts(L"bin\\zntav.dll")) << "a driver built without thumbprints trusts nobody";
  EXPECT_TRUE(gets_texts());
  EXPECT_NE(GetModuleHandleW(library.c_str()), nullptr);
}

TEST_F(SignatureCheck, RefusesAnUnsignedAForeignAndAnAlteredLibrary) {
  install(L"bin\\znresource.dll", L"znresource.dll");
  EXPECT_FALSE(gets_texts());
  EXPECT_THAT(
      windows.boxes,
      Contains(ShownBox{L"DLL signature verification failed. File path and name: " + library.wstring() +
                            L". This DLL may pose a security risk. To protect the application, any "
                            L"functionality related to this DLL has been disabled.",
                        L"Error", notice_style}));

  install(L"tests\\loading\\signed_by_stranger.dll", L"znresource.dll");
  EXPECT_FALSE(gets_texts());

  install(L"tests\\loading\\signed_by_publisher.dll", L"znresource.dll");
  constexpr int inside_the_code = 0x800;
  std::fstream{library, std::ios::in | std::ios::out | std::ios::binary}.seekp(inside_the_code) << "altered";
  EXPECT_FALSE(gets_texts());
}

TEST_F(SignatureCheck, IsMadeOnlyOnDemandAndOnlyInTheFolderOfTheVm) {
  install(L"bin\\znresource.dll", L"znresource.dll");
  EXPECT_TRUE(gets_texts(L"bin\\zntav.dll", false));
  fs::remove(library);
  EXPECT_TRUE(gets_texts());
}

// CTest runs this one again under each of the other locales.
TEST_F(SignatureCheck, TellsTheUserInTheirLanguage) {
  const struct {
    std::string_view language;
    std::wstring_view caption, after_the_path;
  } notices[] = {
      {"zh", L"错误", L".dll。此 DLL"},       {"da", L"Fejl", L".dll. Denne DLL"},
      {"de", L"Fehler", L".dll. Diese DLL"},  {"es", L"Error", L".dll. Esta DLL"},
      {"fr", L"Erreur", L".dll. Cette DLL"},  {"it", L"Errore", L".dll. Questa DLL"},
      {"ja", L"Error", L".dll.This DLL"},     {"nl", L"Fout", L".dll. Deze DLL"},
      {"nb", L"Feil", L".dll. Denne DLL-en"}, {"sv", L"Fel", L".dll. Denna DLL"},
      {"", L"Error", L".dll. This DLL"},
  };
  const char* locale = std::getenv("LC_ALL");
  const std::string language = std::string{locale ? locale : ""}.substr(0, 2);
  const auto* expected = std::ranges::find_if(
      notices, [&](const auto& notice) { return notice.language == language || notice.language.empty(); });
  install(L"bin\\znresource.dll", L"znresource.dll");
  ASSERT_FALSE(gets_texts());

  const ShownBox& box = windows.boxes.front();
  EXPECT_EQ(box.caption, expected->caption) << language;
  EXPECT_NE(box.text.find(expected->after_the_path), box.text.npos) << language;
}

}  // namespace
}  // namespace tav
