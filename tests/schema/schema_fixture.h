// What the tests of the schema requests share: the host's records, and a look at what came back.
#pragma once

#include <tuple>

#include "command/connect_info.h"
#include "schema/product_procs.h"
#include "tests/support/records.h"

namespace tav {

using Kind = standin::Command::Kind;

class Schema : public Connected {
 protected:
  void install(ProductProc procedure) { block.Connect->ProductProcs |= static_cast<uint32_t>(procedure); }

  TavTableRecord* make_table(auto... facts) { return tav::make_table(transaction, facts...); }
  TavObjectDesc* make_procedure(auto... facts) { return tav::make_procedure(transaction, facts...); }

  // The positions are 10, 20 and so on, which tells them from places in the list.
  ZnList* make_columns(std::initializer_list<const wchar_t*> names) {
    ZnList* list = transaction.list();
    for (const wchar_t* name : names) append_column(transaction, list, name)->Position *= 10;
    return list;
  }

  void expect_call(const std::string& procedure, const Row& arguments) {
    const ReceivedCommand call = server.last_command();
    EXPECT_EQ(call.kind, Kind::procedure);
    EXPECT_EQ(call.text, procedure);
    EXPECT_EQ(call.parameter_values(), arguments);
  }
};

template <class Record>
std::vector<Record*> listed(const Outcome& outcome) {
  return records<Record>(outcome.result.as<ZnList>());
}

// One value for each record. The records are packed, so a matcher must get copies of their fields.
template <class Record>
auto each_of(const std::vector<Record*>& all, auto&& value_of) {
  std::vector<decltype(value_of(*all[0]))> values;
  for (const Record* record : all) values.push_back(value_of(*record));
  return values;
}

template <class Record>
std::vector<std::wstring> names_of(const std::vector<Record*>& all) {
  return each_of(all, [](const Record& record) { return std::wstring{record.Name}; });
}

std::vector<int32_t> key_columns_of(const auto& key) {
  std::vector<int32_t> columns;
  for (int32_t part = 0; part < key.KeyCount; ++part) columns.push_back(+key.KeyColumns[part]);
  return columns;
}

// A row of sp_zn250index.
inline Row index_row(const char* name, Row columns, int unique, int clustered = 0, int status = 0,
                     int status2 = 0) {
  Row row{name, columns.size()};
  columns.resize(16);
  row.insert(row.end(), columns.begin(), columns.end());
  row.insert(row.end(), {unique, clustered, status, status2});
  return row;
}

// A row of sp_statistics.
inline Row statistics_row(Value index, Value column, int non_unique = 1, int type = 3,
                          Value collation = "A") {
  return {"shop", "dbo", "orders", non_unique, "orders", index, type, 1, column, collation};
}

}  // namespace tav
