/*
 * Table-driven checks of the logic beneath a table's privilege boxes, run without a window or a
 * server. The first test folds protection rows into one state per action for the table and for its
 * columns. The second goes the other way, from the states read and the states wanted to the grant
 * and revoke statements between them. The last follows a box through its clicks. The first two
 * write states as letters, so each case reads as a short string and a failure shows both strings.
 */
#include "admin/security/table_privileges.h"

#include <gmock/gmock.h>

namespace tav {
namespace {

// States are written as letters: G for granted, R for revoked, and a dash where nothing is known.
constexpr std::string_view state_letters = "-GR";

// The enumerator's number is the index into state_letters, so the order of PrivState and that of
// the letters must change together.
char letter(PrivState state) { return state_letters[static_cast<size_t>(state)]; }
// A letter outside the three makes find return npos and the cast a meaningless state, so cases may
// use only those.
PrivState state(char letter) { return static_cast<PrivState>(state_letters.find(letter)); }

TEST(TablePrivileges, FoldsTheRowsOfUserGroupAndPublic) {
  // The second user's name differs from the group's only in case, which the last case needs.
  const DatabaseUser ann{L"ann", L"sales", {}}, namesake{L"Sales", L"sales", {}};
  const struct {
    const char* what;
    std::wstring grantee;
    const DatabaseUser* user;
    std::vector<ProtectionRow> rows;
    // In the first case ann's own revoke settles Delete, the group's revoke settles Insert, no row
    // names Select, and public's grant settles Update, giving RR-G. Both columns then take over
    // the Update granted on All, hence -G twice.
    std::string expected;  // the table's four, then Select and Update of the columns a and b
  } cases[] = {
      {"the user counts before the group, and that before public",
       L"ann",
       &ann,
       {{L"ann", L"Revoke", L"Delete", L"All"},
        {L"sales", L"Grant", L"Delete", L"All"},
        {L"sales", L"Revoke", L"Insert", L"All"},
        {L"public", L"Grant", L"Insert", L"All"},
        {L"PUBLIC", L"grant", L"UPDATE", L"all"}},
       "RR-G -G -G"},
      {"and so for each column",
       L"ann",
       &ann,
       {{L"ann", L"Revoke", L"Select", L"a"},
        {L"sales", L"Grant", L"Select", L"All"},
        {L"public", L"Revoke", L"Update", L"b"}},
       "--G- R- GR"},
      {"a later row replaces an earlier one",
       L"sales",
       nullptr,
       {{L"sales", L"Grant", L"Select", L"All"}, {L"sales", L"Revoke", L"Select", L"b"}},
       "--G- G- R-"},
      {"other grantees, actions and columns mean nothing",
       L"ann",
       &ann,
       {{L"Ann", L"Grant", L"Delete", L"All"},
        {L"staff", L"Grant", L"Insert", L"All"},
        {L"ann", L"Grant", L"References", L"All"},
        {L"ann", L"Grant", L"Select", L"A"}},
       "---- -- --"},
      {"public has only its own rows",
       L"public",
       nullptr,
       {{L"public", L"Grant", L"Insert", L"All"}, {L"sales", L"Revoke", L"Insert", L"All"}},
       "-G-- -- --"},
      {"a user is not taken for a group of nearly the same name",
       L"Sales",
       &namesake,
       {{L"Sales", L"Revoke", L"Delete", L"All"}, {L"sales", L"Grant", L"Delete", L"All"}},
       "R--- -- --"},
  };
  for (const auto& [what, grantee, user, rows, expected] : cases) {
    // Made afresh for each case, because fold_protections also writes the column states into it.
    // The call must come before the loop that reads them.
    ColumnPrivList columns{{L"a"}, {L"b"}};
    std::string folded;
    for (const PrivState slot : fold_protections(rows, grantee, user, columns)) folded += letter(slot);
    for (const TavColumnPriv& column : columns) {
      folded += {' ', letter(column.Select.Current), letter(column.Update.Current)};
    }
    EXPECT_EQ(folded, expected) << what;
  }
}

TEST(TablePrivileges, StatesOnlyWhatChanged) {
  const struct {
    // In the last case Select ends up different between columns, so both groups are named,
    // including a and d, which were granted already. Where all three agree, one statement without
    // a column list is enough.
    std::string as_read, wanted;  // Delete, Insert, and Select on each of three columns
    std::vector<std::wstring> statements;
  } cases[] = {
      {"G-G-R", "GRG-R", {}},
      {"R----", "GG---", {L"grant delete,insert on t to ann"}},
      {"GG---", "R----", {L"revoke delete,insert on t from ann"}},
      {"G----", "RG---", {L"grant insert on t to ann", L"revoke delete on t from ann"}},
      {"--G--", "--GGG", {L"grant select on t to ann"}},
      {"--G--", "--RRR", {L"revoke select on t from ann"}},
      {"--GGG", "--GRG", {L"revoke select on t (\"b c\") from ann", L"grant select on t (a, d) to ann"}},
  };
  for (const auto& [as_read, wanted, expected] : cases) {
    // The table's own Delete and Insert are wanted as boxes, while the columns keep a PrivState. A
    // dash becomes the indeterminate box, which asks for no change.
    const auto box = [](char letter) {
      return letter == 'G'   ? CheckState::checked
             : letter == 'R' ? CheckState::unchecked
                             : CheckState::indeterminate;
    };
    ColumnPrivList columns;
    // Letters 0 and 1 belong to the table, so the columns start at 2 and each string needs five
    // letters. The name with a space is there to show that it gets quoted.
    for (size_t at = 2; const wchar_t* name : {L"a", L"b c", L"d"}) {
      columns.push_back({name, {state(as_read[at]), state(wanted[at])}});
      ++at;
    }
    std::vector<std::wstring> statements;
    for (const PrivilegeChange& change : table_changes(L"t", {state(as_read[0]), state(as_read[1])},
                                                       {box(wanted[0]), box(wanted[1])}, columns)) {
      statements.push_back(change.statement(L"ann"));
    }
    EXPECT_EQ(statements, expected) << as_read << " to " << wanted;
  }
}

// With one grantee a click only leads to checked or unchecked. With several the cycle has three
// steps: unchecked, indeterminate, checked and back to unchecked.
TEST(TablePrivileges, ABoxLeavesEachGranteeAsItIsOnlyWhenThereAreSeveral) {
  using enum CheckState;
  const struct {
    CheckState box;
    bool several_grantees;
    CheckState after;
  } cases[] = {
      {unchecked, false, checked},      {checked, false, unchecked},    {indeterminate, false, checked},
      {unchecked, true, indeterminate}, {indeterminate, true, checked}, {checked, true, unchecked},
  };
  for (const auto& [box, several_grantees, after] : cases) {
    EXPECT_EQ(after_click(box, several_grantees), after)
        << static_cast<int>(box) << (several_grantees ? " of several" : " of one");
  }
}

}  // namespace
}  // namespace tav
