/*
 * Turns lists of foreign key records into statements that drop and add constraints. Both entry
 * points reduce the request to an ordered list of steps, and script_steps makes one draft of each
 * and hands them over in that order. The synchronising one first links the old and new records by
 * name through Partner, and reads from those links which keys are gone, replaced or new. The
 * referenced columns are read from the server only once the host has given a writer, so the drafts
 * are finished late, inside a callback.
 */
#include "ddl/foreign_keys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "command/connect_info.h"
#include "ddl/constraints.h"
#include "ddl/names.h"
#include "host/list.h"
#include "host/outcome.h"
#include "schema/keys.h"

namespace tav {
namespace {

using Keys = std::vector<TavForeignKeyRecord*>;

enum class Action { drop, add, add_again };  // again: after the drop of its partner

// A drop holds the earlier record and an add the edited one, since the two may differ in all but
// the name.
struct Step {
  Action action;
  const TavForeignKeyRecord* key;
};

// Gathers the addresses and not copies, because pairing writes Partner, and a finished
// synchronisation writes Changed, through these pointers.
Keys keys_in(HostWord list) { return Elements<TavForeignKeyRecord>{list.as<ZnList>()}.addresses(); }

Draft Sys2_GenDropForeignKey(TransactionBlock& block, const TavForeignKeyRecord& record) {
  return drop_constraint(block, Constraint{record});
}

// The statement up to the referenced table.
Draft Sys2_GenAddForeignKey(TransactionBlock& block, const TavForeignKeyRecord& record) {
  const Constraint key{record};
  Draft add = begin_add_constraint(block, key);
  add.statement << L" foreign key (" << break_point;
  write_key_columns(block, add.statement, key);
  add.statement << L")" << break_point << L" references "
                << table_name(block, field_text(record.RefOwner), field_text(record.RefTable)) << L" "
                << break_point;
  return add;
}

// Without this list the server takes the primary key by itself, so the statement survives a failed reading.
void write_referenced_columns(TransactionBlock& block, Statement& statement, const TavForeignKeyRecord& key) {
  if (!block.Connect) return;

  const KeepFirstFailure earlier{block};
  const std::vector<std::wstring> names =
      Sys2_GetPrimaryKeyColumns(block, field_text(key.RefOwner), field_text(key.RefTable));
  // Empty parentheses would be a syntax error, so without names the statement ends after the
  // table.
  if (!succeeded(block) || names.empty()) return;

  statement << L"(";
  write_list(statement, names, L", ",
             [&](const auto& name) { return identifier(name, delimiting_of(block)); });
  statement << L") ";
}

// Tells whether the statements were handed over.
bool script_steps(TransactionBlock& block, const std::vector<Step>& steps) {
  // Runs parallel to the steps: the callback below finds the key of drafts[i] in steps[i], so each
  // step must give exactly one draft.
  std::vector<Draft> drafts;
  for (const auto& [action, key] : steps) {
    drafts.push_back(action == Action::drop ? Sys2_GenDropForeignKey(block, *key)
                                            : Sys2_GenAddForeignKey(block, *key));
    drafts.back().adds_the_key_dropped_before = action == Action::add_again;
  }
  // A name found missing in any draft stops the request here, before a script is opened.
  if (!succeeded(block)) return false;

  // The callback runs before the drafts are measured against the script's room, so the referenced
  // columns are counted in.
  return hand_over_in_turn(block, drafts, [&] {
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].action != Action::drop)
        write_referenced_columns(block, drafts[i].statement, *steps[i].key);
    }
  });
}

// Links run both ways. An edited key without a partner is new, and an earlier one without a
// partner is gone. The earlier links are cleared first, since one left over would make a removed
// key look kept and it would not be dropped.
void pair_by_name(const Keys& edited, const Keys& earlier) {
  for (TavForeignKeyRecord* key : earlier) key->Partner = nullptr;
  for (TavForeignKeyRecord* key : edited) {
    const auto partner = std::ranges::find_if(earlier, [&](const TavForeignKeyRecord* other) {
      return equals_ignoring_case(field_text(other->Name), field_text(key->Name));
    });
    key->Partner = partner == earlier.end() ? nullptr : *partner;
    if (key->Partner) key->Partner->Partner = key;
  }
}

// Every byte counts but those of the two links, since the host keeps settings of its own in the record.
bool differ(TavForeignKeyRecord one, TavForeignKeyRecord other) {
  // The records are passed by value, so levelling the links here leaves the real ones alone.
  one.Table = other.Table;
  one.Partner = other.Partner;
  return std::memcmp(&one, &other, sizeof one) != 0;
}

}  // namespace

void Sys2_GenAddForeignKeys(TransactionBlock& block) {
  std::vector<Step> steps;
  for (const TavForeignKeyRecord* key : keys_in(block.Arg2)) steps.push_back({Action::add, key});
  script_steps(block, steps);
}

void Sys2_GenSyncForeignKeys(TransactionBlock& block) {
  const Keys edited = keys_in(block.Arg2);
  const Keys earlier = keys_in(block.Arg5);
  pair_by_name(edited, earlier);

  // With A and B before, and a changed A and a new C after, the steps are: drop B, drop A, add A
  // again, add C. An unchanged key gives no step.
  std::vector<Step> steps;
  for (const TavForeignKeyRecord* key : earlier) {
    if (!key->Partner) steps.push_back({Action::drop, key});
  }
  for (const TavForeignKeyRecord* key : edited) {
    const bool replaces = key->Partner && (key->Changed || differ(*key, *key->Partner));
    // The add must directly follow its drop: the hand-over looks at the very next draft to see
    // whether a drop would leave its key without room to come back.
    if (replaces) steps.insert(steps.end(), {{Action::drop, key->Partner}, {Action::add_again, key}});
    if (!key->Partner) steps.push_back({Action::add, key});
  }
  if (!script_steps(block, steps)) return;

  // Reached only when all was handed over. After a failure Changed stays set, so the next request
  // still sees the key as changed.
  for (TavForeignKeyRecord* key : edited) {
    if (key->Partner) key->Changed = 0;
  }
}

}  // namespace tav
