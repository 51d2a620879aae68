// The only ways by which a value or a name from outside gets into a statement.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "host/secret.h"

namespace tav {

// 'text', with its single quotes doubled.
std::wstring literal(std::wstring_view text);

// The same for a password, of which it makes no other copy.
void append_literal(Secret& statement, std::wstring_view text);

// "name", with its double quotes doubled.
std::wstring delimited(std::wstring_view name);

// A letter, _, @ or #, and then those, digits and $.
bool is_regular_identifier(std::wstring_view name);

// Whether the name is that of a temporary table, which lives in tempdb.
inline bool is_temporary(std::wstring_view table) { return table.starts_with(L'#'); }
// As the server sends it: # is one byte, and no other character begins with that byte, in each code page.
inline bool is_temporary(std::string_view table) { return table.starts_with('#'); }

// DBParm DelimitIdentifier.
enum class Delimit : bool { when_needed, always };

// Where a name comes from. The host may give one that it has delimited already; a name that the server gave
// is the name itself, whatever it looks like.
enum class NameFrom { host, server };

// A name as one identifier. When not needed, as for a regular name or one from the host that is already
// delimited, it stays bare.
std::wstring identifier(std::wstring_view name, Delimit delimit = Delimit::when_needed,
                        NameFrom from = NameFrom::host);

// owner.name, or the name alone when the owner is empty.
std::wstring qualified(std::wstring_view owner, std::wstring_view name,
                       Delimit delimit = Delimit::when_needed, NameFrom from = NameFrom::host);

// Whether the owner argument of a lookup (the block's OwnerName) names an owner. The host gives none as NULL,
// as an empty text or as one that begins with a blank.
inline bool names_owner(std::wstring_view owner) { return !owner.empty() && !owner.starts_with(L' '); }
// The owner argument as a lookup takes it: empty when it names none.
inline std::wstring_view given_owner(std::wstring_view owner) { return names_owner(owner) ? owner : L""; }

// owner.name as it stands, or the name alone when the owner argument names none: the text by which a
// procedure is told an object.
std::wstring owner_and_name(std::wstring_view owner, std::wstring_view name);

// For a name that comes with its qualifiers, like db..table: each part as one identifier.
std::wstring dotted_identifier(std::wstring_view name);

// The literal by which object_id() or a system procedure is told an object: 'owner.name', or
// '"owner"."name"' when names are always delimited. An empty owner is left out.
std::wstring object_literal(std::wstring_view owner, std::wstring_view name,
                            Delimit delimit = Delimit::when_needed);

// 0x and two lower-case digits for each byte.
std::wstring Sys2_BinaryToHexLiteral(std::span<const std::byte> bytes);
constexpr size_t hex_literal_length(size_t bytes) { return 2 + 2 * bytes; }

// The same into a buffer: as many whole bytes as fit, and a terminator.
void copy_hex_literal(std::span<wchar_t> buffer, std::span<const std::byte> bytes);

}  // namespace tav
