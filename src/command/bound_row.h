// Where the client library puts the rows that the host fetches. A value that it writes in the host's own form
// goes straight into the host's variable, and any other into memory of the driver's, from which it is
// converted. Each fetch first sees that such a variable is where it was bound, so the host may size, replace
// and free its buffers as it likes.
#pragma once

#include <memory>
#include <vector>

#include "client/open_client.h"
#include "host/values.h"

namespace tav {

// The form in which a column is asked for.
struct ColumnForm {
  CS_INT datatype;
  size_t size;  // bytes, a terminator included
  CS_INT format = CS_FMT_UNUSED;
  CS_INT precision = 0;  // of a numeric
  CS_INT scale = 0;

  bool operator==(const ColumnForm&) const = default;
};

struct BoundColumn;
struct HostVariable;
struct TransactionBlock;

// Puts the value of a column into a variable of the host, and tells whether it arrived whole.
using PutValue = bool (*)(TransactionBlock& block, HostVariable& variable, const BoundColumn& column);

// A value of the commonest sizes lies in the column itself, beside its length and indicator.
struct BoundColumn {
  explicit BoundColumn(ColumnForm form) : form(form) {
    if (form.size > sizeof near_bytes) far_bytes = std::make_unique_for_overwrite<std::byte[]>(form.size);
  }
  BoundColumn(const BoundColumn&) = delete;

  std::byte* bytes() { return far_bytes ? far_bytes.get() : near_bytes; }
  const std::byte* bytes() const { return far_bytes ? far_bytes.get() : near_bytes; }

  ColumnForm form;
  CS_INT length = 0;  // of the value fetched last, a terminator included
  CS_SMALLINT indicator = 0;
  bool is_bound = false;     // to the current result
  void* variable = nullptr;  // the host's, when the value is bound straight into it

  // Chosen at the bind, for a variable of that type.
  ZnHostType host_type{};
  PutValue put = nullptr;

 private:
  alignas(8) std::byte near_bytes[128];
  std::unique_ptr<std::byte[]> far_bytes;
};

// A variable of the host that a value is bound straight into, as it was at the bind.
struct BoundPlace {
  size_t index;
  void* data;
  ZnHostType type;
  size_t size;
};

// A column's memory lasts until another is bound in its place, or the command has been dropped.
struct BoundRow {
  std::vector<std::unique_ptr<BoundColumn>> columns;
  bool follows_status = false;  // the host's column list begins with the return status
  bool is_bound = false;        // each of the host's variables, to the current result

  // The host's array as it was bound, by which a run-time bind sees what the host has changed.
  std::vector<TavSelectColumn> select_list;
  // Of those columns, the ones bound straight into the host's variables, which a fetch checks first. They are
  // listed apart, so that the check reads one short list rather than every column.
  std::vector<BoundPlace> places;

  // Each result is bound anew.
  void forget_bindings() {
    for (const auto& column : columns) {
      if (column) column->is_bound = false;
    }
    follows_status = is_bound = false;
    select_list.clear();
    places.clear();
  }
};

}  // namespace tav
