// Grants and revocations, and the check of a statement against them. A privilege is decided by the nearest
// holder that has a row in sysprotects: the user, else the user's group, else public.
#pragma once

#include "standins/client/embedded/database.h"
#include "standins/client/embedded/dialect.h"

namespace standin::embedded {

inline bool is_administrator(const Database& database) {
  return database.session.login_id == administrator_id;
}

// A statement that begins with grant or revoke.
void change_permissions(Tokens statement, Database& database);

// Prepares a client's select, insert, update or delete, unless it touches what its user may not.
Prepared prepare_permitted(const Translation& statement, Database& database);

}  // namespace standin::embedded
