// A server with SQLite as its engine, so that an engine we did not write judges the SQL that the driver
// writes. It lives in memory and answers to any server name. It begins with the sample database "shop" and
// the logins sa, alice, bob and carol, none of which has a password.
//
// It is a thin layer, and refuses what SQLite cannot do for it: procedures and triggers of one's own, control
// of flow, temporary tables, owners other than dbo, changes through a cursor or a text pointer, and fractions
// of more than 15 digits. A transaction that has written locks its whole database.
#pragma once

#include "standins/client/server.h"

namespace standin {

// Each has data of its own.
std::unique_ptr<Server> make_embedded_server();

}  // namespace standin
