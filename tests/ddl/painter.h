// The host's database painter: the records that it makes, and the scripts that it gets back.
#pragma once

#include "tests/support/records.h"
#include "tests/support/scripts.h"

namespace tav {

using Texts = std::vector<std::wstring>;

class Painter : public WithEachScriptWriter<Connected> {
 protected:
  void delimit_identifiers() { connect(L"Release='15',DelimitIdentifier='Yes'"); }

  // A text for each script that the request opened: the lines to expect, and each statement in angle
  // brackets, with a bar at every break point.
  Texts scripts(Request code, HostWord arg2, HostWord arg5 = 0,
                const testing::Matcher<Outcome>& outcome = Answered(0));

  // The request ends with 999, and hands nothing over.
  void expect_refused(Request code, HostWord arg2, HostWord arg5 = 0);

  // An int that allows nulls.
  TavColumnRecord* column(std::wstring_view name);
  TavColumnRecord* renamed_column(std::wstring_view old_name, std::wstring_view name);
  TavTableRecord* table(std::wstring_view owner, std::wstring_view name,
                        std::initializer_list<void*> columns);
  TavIndexRecord* add_index(TavTableRecord* table, std::wstring_view name);
  TavObjectDesc* trigger(TavTableRecord* table, std::wstring_view name);
  ZnList* list(std::initializer_list<void*> records) { return transaction.list(records); }

  TavKeyRecord* key(TavTableRecord* table, std::wstring_view name, std::initializer_list<int32_t> positions) {
    return make_key<TavKeyRecord>(transaction, table, name, positions);
  }

  // It refers to dbo.customers.
  TavForeignKeyRecord* foreign_key(TavTableRecord* table, std::wstring_view name,
                                   std::initializer_list<int32_t> positions);

  // The server's answer when it is asked for the columns of a primary key.
  ScriptedAnswer& primary_key_query() { return server.on_prefix("SELECT INDEX_COL"); }
};

}  // namespace tav
