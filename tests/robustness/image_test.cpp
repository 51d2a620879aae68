// What the built library's PE headers tell the loader.
#include "host/text.h"
#include "tests/support/fixture.h"

namespace tav {
namespace {

// Reads the headers from the module as it is loaded in memory, not from the file on disk.
class Image : public testing::Test {
 protected:
  template <class T>
  const T* at(DWORD address) const {
    // Addresses in the headers are relative to the module's base, so adding the base is enough and
    // no section has to be looked up.
    return reinterpret_cast<const T*>(reinterpret_cast<const std::byte*>(driver.module()) + address);
  }

  template <class T>
  const T* directory(int entry) const {
    return at<T>(headers.OptionalHeader.DataDirectory[entry].VirtualAddress);
  }

  // Must be declared before the headers, which are initialized through it and refer to memory that
  // is there only while the module is loaded.
  Driver driver;
  // The DOS header at address 0 holds the offset of the NT headers.
  const IMAGE_NT_HEADERS32& headers = *at<IMAGE_NT_HEADERS32>(at<IMAGE_DOS_HEADER>(0)->e_lfanew);
};

// Expects a library that is already loaded, as the imports of a loaded module are. A folder such
// as C:\Windows\SysWOW64 passes because it begins with the Windows directory, whatever the case of
// the letters.
bool is_part_of_windows(const char* library) {
  wchar_t windows[MAX_PATH];
  return GetWindowsDirectoryW(windows, MAX_PATH) > 0 &&
         starts_ignoring_case(standin::folder_of(GetModuleHandleA(library)), windows);
}

TEST_F(Image, ExportsWhatTheHostAndOpenClientCallAndNothingElse) {
  const auto& exports = *directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
  std::vector<std::string> names;
  // Two steps: the table holds relative addresses, and each of those leads to a name.
  for (const DWORD name : std::span{at<DWORD>(exports.AddressOfNames), exports.NumberOfNames})
    names.push_back(at<char>(name));

  EXPECT_THAT(names, testing::UnorderedElementsAreArray({"ZN_DB_Rout",
                                                         "DllRegisterServer",
                                                         "DllUnregisterServer",
                                                         "WEP",
                                                         "ProfileControlInfo",
                                                         "Tav0_AsyncHandler",
                                                         "Tav0_ClientHandler",
                                                         "Tav0_ServerHandler",
                                                         "Tav5_DatabaseProc",
                                                         "Tav5_LoginProc",
                                                         "Tav5_LoginBoxProc",
                                                         "Tav5_NewLoginBoxProc",
                                                         "Tav5_ChangePasswordBoxProc",
                                                         "Tav7_GroupBoxProc",
                                                         "Tav7_NewGroupBoxProc",
                                                         "Tav7_NewUserBoxProc",
                                                         "Tav7_ChangeGroupBoxProc",
                                                         "Tav7_UserBoxProc",
                                                         "Tav8_SecurityBoxProc",
                                                         "Tav8_ColumnBoxProc",
                                                         "Tav9_CommandBoxProc"}));
  // An export without a name counts as a function but not as a name, and so does a gap in the
  // ordinals. With the 21 names above, either would make 22 functions.
  EXPECT_EQ(exports.NumberOfFunctions, exports.NumberOfNames) << "some export has an ordinal alone";
  // Callers may bind by number, so ordinal 1 has to lead to the same address as the name.
  EXPECT_EQ(GetProcAddress(driver.module(), MAKEINTRESOURCEA(1)),
            GetProcAddress(driver.module(), "ZN_DB_Rout"));
}

TEST_F(Image, ImportsTheHostLibraryByOrdinalAndOtherwiseOnlyWindows) {
  size_t host_imports = 0;
  // The table has no count; a descriptor without a name ends it.
  for (auto* import = directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT); import->Name;
       ++import) {
    const char* library = at<char>(import->Name);
    if (lstrcmpiA(library, "znshr.dll") != 0) {
      EXPECT_TRUE(is_part_of_windows(library)) << library;
      continue;
    }
    // Reads the original thunks because the loader overwrites the other table with the addresses
    // it has found. Here a zero ends the list, and an entry without the ordinal bit is the address
    // of a name, which the message prints.
    for (const DWORD* entry = at<DWORD>(import->OriginalFirstThunk); *entry; ++entry, ++host_imports)
      EXPECT_TRUE(IMAGE_SNAP_BY_ORDINAL32(*entry)) << at<IMAGE_IMPORT_BY_NAME>(*entry)->Name;
  }
  // Without this, the test would pass even if the host library were not imported at all.
  EXPECT_GT(host_imports, 0u);
}

TEST_F(Image, CanBeMovedAndRunsNoData) {
  EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_TRUE(headers.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
  // The flag for a movable base is of no use without relocations, so both are checked.
  EXPECT_GT(headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size, 0u);
  EXPECT_TRUE(headers.OptionalHeader.DllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
}

TEST_F(Image, HasAVersionResourceThatWindowsCanRead) {
  const std::wstring path = built_file(L"bin\\zntav.dll");
  // The size is 0 when the resource cannot be found, and the read below then fails the test.
  std::vector<std::byte> resource(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, resource.size(), resource.data()));

  void* value;
  UINT size;
  // The value points into the buffer and is not a copy, so the buffer must outlive each use of it.
  ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", &value, &size));
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileType, DWORD{VFT_DLL});
  // The block's name joins language 0409, US English, with code page 04b0, which is 1200, Unicode.
  // That is why the value can be read as wide text.
  ASSERT_TRUE(
      VerQueryValueW(resource.data(), L"\\StringFileInfo\\040904b0\\OriginalFilename", &value, &size));
  EXPECT_STREQ(static_cast<wchar_t*>(value), L"zntav.dll");
}

}  // namespace
}  // namespace tav
