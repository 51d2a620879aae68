#include "tests/ddl/painter.h"

namespace tav {

Texts Painter::scripts(Request code, HostWord arg2, HostWord arg5, const testing::Matcher<Outcome>& outcome) {
  host().scripts.clear();
  EXPECT_THAT(request(code, {.arg2 = arg2, .arg5 = arg5}), outcome) << "request " << code;

  Texts texts;
  for (const SavedScript& script : host().scripts) {
    texts.push_back(std::to_wstring(script.lines));
    for (const ScriptStatement& statement : script.statements) {
      EXPECT_TRUE(statement.end_mark);
      texts.back() += L" <" + with_break_points(statement) + L">";
    }
  }
  return texts;
}

void Painter::expect_refused(Request code, HostWord arg2, HostWord arg5) {
  scripts(code, arg2, arg5, Failed(rc::failure, Not(IsEmpty())));
  EXPECT_THAT(scripted_statements(), IsEmpty()) << "request " << code;
}

TavColumnRecord* Painter::column(std::wstring_view name) {
  TavColumnRecord* record = make_column(transaction, name);
  record->TypeId = TypeId::Int;
  record->NullFlag = Nulls::allowed;
  return record;
}

TavColumnRecord* Painter::renamed_column(std::wstring_view old_name, std::wstring_view name) {
  TavColumnRecord* record = column(name);
  record->PreviousName = transaction.copy(old_name);
  return record;
}

TavTableRecord* Painter::table(std::wstring_view owner, std::wstring_view name,
                               std::initializer_list<void*> columns) {
  TavTableRecord* record = make_table(transaction, name, 0, owner);
  record->Columns = list(columns);
  record->ColumnCount = std::ssize(columns);
  return record;
}

TavIndexRecord* Painter::add_index(TavTableRecord* table, std::wstring_view name) {
  auto* record = transaction.make<TavIndexRecord>();
  copy_text(record->Name, name);
  record->KeyCount = table->ColumnCount;
  table->Indexes = list({record});
  return record;
}

TavObjectDesc* Painter::trigger(TavTableRecord* table, std::wstring_view name) {
  auto* record = transaction.make<TavObjectDesc>();
  copy_text(record->Name, name);
  record->Parent = table;
  return record;
}

TavForeignKeyRecord* Painter::foreign_key(TavTableRecord* table, std::wstring_view name,
                                          std::initializer_list<int32_t> positions) {
  auto* record = make_key<TavForeignKeyRecord>(transaction, table, name, positions);
  copy_text(record->RefOwner, L"dbo");
  copy_text(record->RefTable, L"customers");
  return record;
}

}  // namespace tav
