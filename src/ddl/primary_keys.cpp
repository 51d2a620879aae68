/*
 * Writes the statements that add or drop a primary key constraint. A change makes up to two
 * drafts, the drop before the add, and hands them over as one sequence, so that a statement found
 * too long beforehand holds back both.
 */
#include "ddl/primary_keys.h"

#include <vector>

#include "command/connect_info.h"
#include "ddl/constraints.h"
#include "host/outcome.h"

namespace tav {
namespace {

Draft add_primary_key(TransactionBlock& block, const TavKeyRecord& record) {
  const Constraint key{record};
  Draft add = begin_add_constraint(block, key);
  add.statement << L" primary key " << (record.Clustered ? L" clustered " : L" nonclustered ") << break_point
                << L"(";
  write_key_columns(block, add.statement, key);
  add.statement << L") ";
  return add;
}

Draft Sys2_GenDropPrimaryKey(TransactionBlock& block, const TavKeyRecord& old_key,
                             const TavKeyRecord* new_key) {
  Constraint key{old_key};
  // The old record may come without its table, which is then taken from the new key, as both
  // belong to the same one.
  if (!key.table && new_key) key.table = new_key->Table;
  return drop_constraint(block, key, current_user(block));
}

}  // namespace

void Sys2_GenAddPrimaryKey(TransactionBlock& block) {
  const auto* key = block.Arg2.as<TavKeyRecord>();
  if (!require(block, key, L"a key")) return;

  const Draft add = add_primary_key(block, *key);
  hand_over(block, add.expected_lines, add.statement);
}

void Sys2_GenChangePrimaryKey(TransactionBlock& block) {
  const auto* old_key = block.Arg5.as<TavKeyRecord>();
  const auto* new_key = block.Arg2.as<TavKeyRecord>();

  std::vector<Draft> drafts;
  if (old_key) drafts.push_back(Sys2_GenDropPrimaryKey(block, *old_key, new_key));
  // A new key without columns stands for removal, so only the drop is written. With neither key
  // the list stays empty, and handing it over does nothing.
  if (new_key && new_key->KeyCount != 0) {
    drafts.push_back(add_primary_key(block, *new_key));
    // Set only when a drop stands before it, because the hand-over uses it to guard that drop and
    // to word the failure of a lost key.
    drafts.back().adds_the_key_dropped_before = old_key != nullptr;
  }
  if (succeeded(block)) hand_over_in_turn(block, drafts);
}

}  // namespace tav
