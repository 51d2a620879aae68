// The list of a database's tables, whose time should grow no faster than their number.
#include "bench/figures.h"
#include "bench/rig.h"
#include "bench/timing.h"

namespace bench {
namespace {

class Database {
 public:
  explicit Database(int table_count) : table_count_(table_count) {
    Rows rows;
    for (int i = 0; i < table_count; ++i) rows.push_back({"table_" + std::to_string(i), i, "U ", 1, "dbo"});
    rig_.server.on_prefix("select o.name").returns(std::move(rows));
  }

  // The release of the list is the host's work, and does not count.
  Seconds list_tables() {
    const Seconds time = time_of([&] { rig_.request(DBI_LIST_TABLES); });
    auto* tables = rig_.block.Result.as<ZnList>();
    ensure(tables && ZnShrListCount(tables) == table_count_, "The list lacks tables");
    ZnShrTableListFree(rig_.block.Pool, tables);
    rig_.block.OwnerName = nullptr;
    return time;
  }

 private:
  Rig rig_;
  int table_count_;
};

}  // namespace

double list_growth() {
  Database large{20'000}, small{2000};
  return time_ratio([&] { return large.list_tables(); }, [&] { return small.list_tables(); });
}

}  // namespace bench
