// Variables that receive the columns of a row. Each knows its place in the select list, counted from 1.
#pragma once

#include <string>
#include <string_view>

#include "command/command.h"

namespace tav {

// The client library keeps its address, so a column cannot be copied or moved.
class Column {
 public:
  Column(const Column&) = delete;

  bool bind(Command& command, const TavStringConverter& converter) {
    converter_ = converter;
    CS_DATAFMT format = data_format(datatype_, size_, format_);
    return command.call(client().ct_bind, item_, &format, buffer_, nullptr, &indicator_);
  }

  bool is_null() const { return indicator_ == CS_NULLDATA; }

 protected:
  Column(CS_INT item, CS_INT datatype, CS_INT format, void* buffer, size_t size)
      : item_(item), datatype_(datatype), format_(format), buffer_(buffer), size_(size) {}

  std::wstring widen(std::string_view text, size_t max_length) const {
    return converter_.ToWide(whole(text), max_length);
  }
  size_t widen_into(std::span<wchar_t> buffer, std::string_view text) const {
    return converter_.ToWideBuffer(buffer, whole(text));
  }

 private:
  CS_INT item_, datatype_, format_;
  void* buffer_;
  size_t size_;
  CS_SMALLINT indicator_ = CS_NULLDATA;
  TavStringConverter converter_;

  // A value that was cut may end in part of a character.
  std::string_view whole(std::string_view text) const {
    return indicator_ > 0 ? converter_.whole_characters(text) : text;
  }
};

// Text of up to Size bytes, the terminator included. NULL reads as empty.
template <size_t Size>
class TextColumn : public Column {
 public:
  TextColumn(CS_INT item, size_t size = Size) : Column(item, CS_CHAR_TYPE, CS_FMT_NULLTERM, text_, size) {}

  std::string_view narrow() const { return is_null() ? "" : text_; }
  std::wstring wide(size_t max_length = no_limit) const { return widen(narrow(), max_length); }
  // Into a record's field, cut to its room: a list of many rows makes no text of its own for each.
  size_t wide_into(std::span<wchar_t> field) const { return widen_into(field, narrow()); }

 private:
  char text_[Size + 1] = {};
};

// A value of fixed size. NULL reads as 0.
template <class T, CS_INT Datatype, CS_INT Format = CS_FMT_UNUSED>
class ValueColumn : public Column {
 public:
  ValueColumn(CS_INT item) : Column(item, Datatype, Format, &value_, sizeof value_) {}

  T value() const { return is_null() ? T{} : value_; }

 private:
  T value_{};
};

// A name as the server holds it takes up to 255 bytes of its character set, and each of them may arrive as
// three bytes of UTF-8. A name that arrived cut could name another account or object.
constexpr size_t longest_server_name = 255;
using WholeNameColumn = TextColumn<3 * longest_server_name + 1>;

using IntColumn = ValueColumn<CS_INT, CS_INT_TYPE>;
using SmallIntColumn = ValueColumn<CS_SMALLINT, CS_SMALLINT_TYPE>;
using CharacterColumn = ValueColumn<char, CS_CHAR_TYPE, CS_FMT_PADBLANK>;
using DateTimeColumn = ValueColumn<CS_DATETIME, CS_DATETIME_TYPE>;

}  // namespace tav
