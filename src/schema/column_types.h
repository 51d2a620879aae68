// From a type as syscolumns declares it to the type fields of a column record.
#pragma once

#include "exec/datatypes.h"
#include "host/schema_records.h"

namespace tav {

struct DeclaredType {
  ServerType server_type;
  int32_t length;
  int32_t precision;
  int32_t scale;
  UserType user_type = UserType::None;
  int32_t status = 0;  // syscolumns.status
};

// For a table's column, also whether it takes NULL and is an identity. A type that is looked up in the table
// of datatypes leaves its id in Arg1, as the host's own lookups do.
void set_column_type(TransactionBlock& block, TavColumnRecord& column, const DeclaredType& declared);

// For a procedure's parameter, which has its name already.
void set_parameter_type(const TransactionBlock& block, TavColumnRecord& parameter,
                        const DeclaredType& declared);

}  // namespace tav
