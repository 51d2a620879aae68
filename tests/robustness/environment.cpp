// These tests connect thousands of times, and each connect loads and frees the host's password library. That
// takes most of their time unless the library stays loaded.
#include "tests/support/fixture.h"

namespace tav {
namespace {

class PasswordLibrary : public testing::Environment {
  void SetUp() override { library_.reset(LoadLibraryW(built_file(L"bin\\znsysfunc.dll").c_str())); }
  void TearDown() override { library_.reset(); }

  Library library_;
};

const testing::Environment* const registered = testing::AddGlobalTestEnvironment(new PasswordLibrary);

}  // namespace
}  // namespace tav
