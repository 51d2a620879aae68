#include "standins/client/server.h"

#include <ostream>

namespace standin {

std::ostream& operator<<(std::ostream& out, const Parameter& parameter) {
  return out << "{name \"" << parameter.name << "\", datatype " << parameter.datatype << ", value "
             << parameter.value << (parameter.output ? ", output" : "") << ", maxlength "
             << parameter.maxlength << ", precision " << parameter.precision << ", scale " << parameter.scale
             << '}';
}

Row Command::parameter_values() const {
  Row values;
  for (const Parameter& parameter : parameters) values.push_back(parameter.value);
  return values;
}

void Answer::add_rows(Columns columns, Rows rows) {
  const auto row_count = static_cast<CS_INT>(rows.size());
  results.push_back({.type = CS_ROW_RESULT, .columns = std::move(columns), .rows = std::move(rows)});
  results.push_back({.type = CS_CMD_DONE, .row_count = row_count});
}

void Answer::add_success(CS_INT row_count) {
  results.push_back({.type = CS_CMD_SUCCEED, .row_count = row_count});
  results.push_back({.type = CS_CMD_DONE, .row_count = row_count});
}

void Answer::add_failure(Messages messages) {
  results.push_back({.type = CS_CMD_FAIL, .messages = std::move(messages)});
  results.push_back({.type = CS_CMD_DONE});
}

void Answer::add_status(CS_INT status) {
  results.push_back(
      {.type = CS_STATUS_RESULT, .columns = {column::integer("").not_null()}, .rows = {{status}}});
}

}  // namespace standin
