// The server's datatypes. SQLite keeps a column's declaration as text and would store anything in it, so what
// a declaration means is decided here.
#pragma once

#include <optional>
#include <string>

#include "standins/client/columns.h"

namespace standin::embedded {

enum class Family { integer, exact, approximate, text, binary, moment };

struct Datatype {
  Family family;
  Column column;    // as a result describes it
  int stored_type;  // syscolumns.type

  bool is_large() const;  // text, unitext or image

  // Whether the value can be stored with nothing lost. Null can.
  bool holds(const Value& value) const;
};

// Of a declaration such as "numeric(10, 2)". An unknown type is refused.
Datatype datatype_of(std::string_view declaration);

// Refuses a number in plain digits that neither a 64-bit integer nor a double holds exactly.
Value exact_number(std::string_view digits);

// A parameter's value as SQLite stores it.
Value stored_value(const Value& value, CodePage code_page);

}  // namespace standin::embedded
