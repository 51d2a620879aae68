// From the server's spelling of names and expressions to SQLite's, token by token. All objects belong to dbo.
//
// Nothing here knows the type of an expression. So + joins texts only where one of its neighbours is a
// string, a text parameter, a text column or a call of a text function. Arithmetic is SQLite's: fractions are
// doubles, and a division by zero gives null.
#pragma once

#include <optional>
#include <set>

#include "standins/client/embedded/database.h"
#include "standins/client/embedded/tokens.h"

namespace standin::embedded {

// By name, with the @.
using Variables = std::map<std::string, Value>;

struct Translation {
  std::string sql;
  std::set<std::string> databases;  // that it names
};

Translation translate(Tokens tokens, Database& database, const Variables& variables = {});

struct ObjectName {
  std::string database, name;
};

// Of a name that comes as a string, like 'dbo.orders' or '"dbo"."orders"'.
std::vector<std::string> name_parts(std::string_view text);

// What such a name stands for. None when there can be no such object.
std::optional<ObjectName> object_in(std::string_view text, const Database& database);

// Takes the name of an object of the current database, and gives it without its qualifiers.
std::string local_name(Reader& reader, const Database& database);

}  // namespace standin::embedded
