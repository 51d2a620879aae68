// The other tests trust the host's stand-in to notice misuse and to read values as a host would.
#include <gmock/gmock.h>

#include <thread>

#include "standins/host/control.h"
#include "standins/host/transaction.h"

namespace standin {
namespace {

using namespace tav;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class HostLibrary : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_THAT(take_host_faults(), IsEmpty());
    reset_host();
  }

  char* allocate(uint32_t size) { return static_cast<char*>(ZnShrPoolAlloc(pool, size, 0)); }

  Transaction transaction{nullptr};
  TransactionBlock& block = transaction.block;
  ZnPool* pool = block.Pool;
};

TEST_F(HostLibrary, NoticesEachMisuseOfMemory) {
  char* bytes = allocate(5);
  bytes[5] = 0;
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("overrun")));
  bytes[-1] = 0;
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("before the start")));
  ZnShrMemFree(bytes);
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("does not come from")));
  EXPECT_EQ(usage(pool).bytes, 5u);

  ZnShrPoolFree(pool, bytes);
  ZnShrPoolFree(pool, bytes);
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("double free")));
  bytes[4] = 0;
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("after it was freed")));

  ZnList* list = transaction.list();
  ZnShrListDestroy(list);
  ZnShrListFirst(list);
  EXPECT_THAT(take_host_faults(), ElementsAre(HasSubstr("destroyed")));
  EXPECT_EQ(usage(pool).blocks, 0u);
}

TEST_F(HostLibrary, KeepsCountOverSeveralThreads) {
  constexpr size_t rounds = 2000;
  const auto churn = [&] {
    for (size_t i = 0; i < rounds; ++i) ZnShrPoolFree(pool, allocate(64));
  };
  std::thread other(churn);
  churn();
  other.join();
  EXPECT_EQ(usage(pool).allocations, 2 * rounds);
  EXPECT_EQ(usage(pool).blocks, 0u);
}

TEST_F(HostLibrary, FreesATableListWithAllThatItPointsTo) {
  int32_t indicator_on_the_stack = 0;
  auto* column = transaction.make<TavColumnRecord>();
  column->Name = transaction.copy(L"id");
  column->HostIndicator = &indicator_on_the_stack;
  auto* index = transaction.make<TavIndexRecord>();
  index->KeyColumnNames[0] = transaction.copy(L"id");
  auto* table = transaction.make<TavTableRecord>();
  table->Owner = transaction.copy(L"dbo");
  table->Columns = transaction.list({column});
  table->Indexes = transaction.list({index});

  ZnShrTableListFree(pool, transaction.list({table}));
  EXPECT_EQ(usage(pool).blocks, 0u);
}

TEST_F(HostLibrary, SearchesOutsideQuotes) {
  EXPECT_STREQ(ZnShrSqlFind(L"a = 'it''s f(x' and F(y)", L"f("), L"F(y)");
}

const wchar_t* WINAPI own_text(const void* element) { return static_cast<const wchar_t*>(element); }

TEST_F(HostLibrary, FindsRepeatedKeysInTheOrderOfInsertion) {
  wchar_t first[] = L"b", second[] = L"b", before[] = L"a", after[] = L"c";
  ZnKeyedTable* table = ZnShrTableCreate(0x103, own_text, FALSE, 0, pool, 0);
  for (wchar_t* element : {first, after, before, second}) ZnShrTableInsert(table, element);

  EXPECT_EQ(ZnShrTableFind(table, L"b"), first);
  EXPECT_EQ(ZnShrTableFindNext(table, L"b"), second);
  EXPECT_EQ(ZnShrTableFindNext(table, L"b"), nullptr);
  EXPECT_EQ(ZnShrTableFind(table, L"bb"), nullptr);

  ZnKeyedTable* unique = ZnShrTableCreate(0x103, own_text, TRUE, 0, pool, 0);
  EXPECT_TRUE(ZnShrTableInsert(unique, first));
  EXPECT_FALSE(ZnShrTableInsert(unique, second));
}

TEST_F(HostLibrary, ReadsAndPrintsDecimalsThatFit) {
  const std::pair<const wchar_t*, std::wstring> cases[] = {
      {L" -12.50 ", L"-12.50"},
      {L".05", L"0.05"},
      {L"-0", L"0"},
      {L"18446744073709551615", L"18446744073709551615"},
      {L"2.50000000000000000000000", L"2.500000000000000000"},
      {L"18446744073709551616", L"refused"},
      {L"1,5", L"refused"},
      {L"1.2.0", L"refused"},
      {L"-", L"refused"},
  };
  for (const auto& [text, expected] : cases) {
    ZnDecimal value;
    wchar_t printed[40] = L"refused";
    if (ZnShrTextToDecimal(&value, text)) ZnShrDecimalToText(printed, &value);
    EXPECT_EQ(printed, expected) << text;
  }
}

TEST_F(HostLibrary, ParsesAndRewritesDBParm) {
  transaction.set(&TransactionBlock::DBParmText,
                  LR"(AppName='old', A = 'it''s, ok' ,B="x""y",C=Yes,D= 42 ,E,F='')");
  ZnShrDBParmSet(&block, L"appname", L"'new'");

  ZnList* items = ZnShrDBParmParse(&block);
  const std::pair<const wchar_t*, const wchar_t*> values[] = {{L"APPNAME", L"new"}, {L"a", L"it's, ok"},
                                                              {L"b", L"x\"y"},      {L"d", L"42"},
                                                              {L"e", nullptr},      {L"f", L""}};
  for (const auto& [keyword, value] : values) EXPECT_STREQ(ZnShrDBParmFind(items, keyword)->Value, value);
  EXPECT_EQ(ZnShrDBParmFind(items, L"d")->Number, 42);
  EXPECT_TRUE(ZnShrDBParmBool(ZnShrDBParmFind(items, L"c")));
  EXPECT_FALSE(ZnShrDBParmBool(ZnShrDBParmFind(items, L"e")));

  ZnShrDBParmFree(&block, items);
  transaction.clear(&TransactionBlock::DBParmText);
  EXPECT_EQ(usage(pool).blocks, 0u);
}

TEST_F(HostLibrary, NoticesAMisusedScriptWriter) {
  host().script_capacity = 4;
  ZnScriptWriter* writer = nullptr;
  ZnShrScriptBegin(&block, 1, 0, 0, &writer);
  for (const wchar_t c : std::wstring_view(L"drop ")) *writer->Pos++ = c;
  ZnShrScriptFlush(&block, writer);
  EXPECT_THAT(take_host_faults(),
              ElementsAre(HasSubstr("outside"), HasSubstr("left open"), HasSubstr("overrun")));
}

}  // namespace
}  // namespace standin
