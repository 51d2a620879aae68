/*
 * Reads texts straight from the string table of the loaded driver module and compares them
 * character by character, including trailing blanks, line breaks and placeholders that are not
 * filled in.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

using Texts = Loaded;

std::wstring string_of(HMODULE module, UINT id) {
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
  // copying. That text need not end with a null character, so the returned length has to be used.
  // An id without a text gives length 0 and so an empty string.
  const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
  return {text, static_cast<size_t>(std::max(length, 0))};
}

// The texts whose escapes, blanks and placeholders a resource compiler could spoil, and the ends of the
// table.
TEST_F(Texts, TheStringTableHoldsEachTextAsItIsShown) {
  const std::pair<UINT, std::wstring> cases[] = {
      {1, L"char"},
      {65534, L"binary"},
      {99, L"Catalog tables could not be created and are not available for use."},
      {103, L"Requested result set number %u not found"},
      {104, L""},
      {120, L"Warning  "},
      {136, L"%s = %s.  CS_GET value != dbparm value."},
      {144, L"Database Has Failed Over. Please press OK to continue.\n"},
      {4815, L"Chan&ge Password..."},
      {5029,
       L"EAServer Error on JagCmGetCachebyName.\nCheck the EAServer server file for the reason for the "
       L"failure."},
      {7028, L"TAV Adaptive Server Enterprise"},
      {7456,
       L"The server you are connecting to does not support Unicode conversions. Corvanta will exit the "
       L"current "
       L"connection. Please consult your DBA to configure the server to support Unicode conversions."},
      {7463, L"Cursor is not updatable."},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(string_of(driver.module(), id), text) << id;
}

}  // namespace
}  // namespace tav
