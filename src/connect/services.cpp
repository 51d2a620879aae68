/*
 * Sets the security and directory properties before the connection opens, and reads them back
 * afterwards. Both halves walk the same property tables and pass over what DBParm does not give. A
 * problem ends either as a failure in the block, which refuses the connection, or as a line in the
 * trace. The library calls can leave a message in the block even when the connect goes on, so such
 * messages are taken for the trace or dropped.
 */
#include "connect/services.h"

#include <algorithm>
#include <span>

#include "client/texts.h"
#include "command/report.h"
#include "command/trace.h"
#include "connect/properties.h"
#include "connect/service_properties.h"
#include "host/outcome.h"
#include "res/strings.h"

namespace tav {
namespace {

// The keys of the texts with which a connection is denied.
namespace TavSecErrorKeys {
constexpr const wchar_t* not_set = L"TAV_SECERROR3";
constexpr const wchar_t* not_verified = L"TAV_SECERROR6";
constexpr const wchar_t* inadequate = L"TAV_SECERROR7";
}  // namespace TavSecErrorKeys

constexpr size_t least_read_size = 129;

bool Sys2_DenyConnection(TransactionBlock& block, const wchar_t* key, const ServiceProperty& property) {
  fail_with_key(block, key, {property.name});
  return false;
}

// A message that the client library has left takes the place of the note.
void Sys2_TraceStep(TransactionBlock& block, UINT note, const ServiceProperty& property,
                    std::wstring_view value = {}) {
  // Taken before the test for tracing, so that the message leaves the block even when no trace is
  // written.
  const std::optional<TavMessage> message = take_message(block);
  if (!is_tracing(block)) return;
  trace_line(block,
             message ? wide_text(block, *message) : format_text(module_string(note), {property.name, value}));
}

bool has_services(TransactionBlock& block, const wchar_t* refusal_key) {
  const bool has_them = block.Connect->ReleaseLevel >= Release::v11;
  if (!has_them) fail_with_key(block, refusal_key);
  return has_them;
}

bool set_value(const TransactionBlock& block, const ServiceProperty& property, const PropertyValue& value) {
  // The narrowed copy is a secret because the text may be the directory password. It lives until
  // the end of the full expression, and so through the call.
  if (const auto* text = std::get_if<std::wstring_view>(&value))
    return set_property(block, property.id, converter_of(block).to_narrow_secret(*text).c_str()) ==
           CS_SUCCEED;
  const bool* flag = std::get_if<bool>(&value);
  // Both kinds go through the integer overload, where true becomes 1 and false 0.
  return set_property(block, property.id, flag ? *flag : std::get<CS_INT>(value)) == CS_SUCCEED;
}

// Every directory service can fail over, so the library is not asked about that.
bool directory_supports(const TransactionBlock& block, const ServiceProperty& property) {
  return property.id == CS_DS_FAILOVER || is_supported(block, property.id);
}

// Not every directory asks for a password, so the connect goes on without it.
void set_directory_password(TransactionBlock& block, const ServiceProperty& property,
                            const PropertyValue& value) {
  if (!is_supported(block, property.id)) {
    Sys2_TraceStep(block, IDS_DIRECTORY_UNSUPPORTED, property);
  } else if (!set_value(block, property, value)) {
    Sys2_TraceStep(block, IDS_DIRECTORY_NOT_SET, property);
  }
}

// The common text form for the trace and for Reading::matches. A number of one character gets a
// leading blank, so 5 becomes " 5" and 10 stays "10"; both sides of a comparison pass through
// here, so the blank does no harm.
std::wstring value_text(const PropertyValue& value) {
  if (const auto* text = std::get_if<std::wstring_view>(&value)) return std::wstring{*text};
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? L"CS_TRUE" : L"CS_FALSE";
  const std::wstring digits = std::to_wstring(std::get<CS_INT>(value));
  return digits.size() < 2 ? L' ' + digits : digits;
}

// A property as it is in effect. What cannot be read is empty, off or 0.
struct Reading {
  bool succeeded;
  std::wstring text;

  bool matches(const PropertyValue& wanted) const { return equals_ignoring_case(text, value_text(wanted)); }
};

// The kind of `wanted` decides how the property is read and written out: a 1 read back becomes
// "CS_TRUE" for a switch but " 1" for a time limit. It must therefore be of the property's own
// kind, or matches() compares unlike texts. Its value matters only for the size of a text buffer.
Reading read_back(const TransactionBlock& block, const ServiceProperty& property,
                  const PropertyValue& wanted = std::wstring_view{}) {
  const auto get = [&](void* buffer, CS_INT size, CS_INT* length) {
    return client().ct_con_props(block.ConnectionHandle, CS_GET, property.id, buffer, size, length) ==
           CS_SUCCEED;
  };
  if (const auto* text = std::get_if<std::wstring_view>(&wanted)) {
    // There must be room for what was set, since the library fails a value that does not fit.
    const TavStringConverter converter = converter_of(block);
    // One byte is added for the terminating null: a wanted text of 200 bytes gets 201, while a
    // short or empty one gets the least size of 129.
    std::string bytes(std::max(least_read_size, converter.ToNarrow(*text).size() + 1), '\0');
    CS_INT length = 0;
    if (!get(bytes.data(), static_cast<CS_INT>(bytes.size()), &length)) return {false, {}};
    // Passing c_str() ends the conversion at the first null, not at the end of the zero-filled
    // buffer.
    return {true, converter.ToWide(bytes.c_str())};
  }
  CS_INT number = 0;
  const bool succeeded = get(&number, CS_UNUSED, nullptr);
  return {succeeded, value_text(std::holds_alternative<bool>(wanted) ? PropertyValue{number != 0} : number)};
}

void trace_reading(TransactionBlock& block, const wchar_t* form, const ServiceProperty& property,
                   const Reading& reading) {
  if (is_tracing(block)) trace_line(block, format_text(form, {property.name, reading.text}));
}

// The first property of a service names its mechanism or provider, and is traced whether it was asked for or
// not.
Reading trace_heading(TransactionBlock& block, const wchar_t* heading, const ServiceProperty& first) {
  // Read even when nothing is traced, since Sys2_VerifySecurity goes on to judge the result. When
  // DBParm does not give the property, the empty text has it read as a text.
  const Reading reading = read_back(block, first, first.wanted(*block.Connect).value_or(std::wstring_view{}));
  if (is_tracing(block)) trace_line(block, heading);
  trace_reading(block, L"%s: %s", first, reading);
  return reading;
}

void trace_comparison(TransactionBlock& block, const wchar_t* form, const ServiceProperty& property,
                      const Reading& reading, const PropertyValue& wanted) {
  if (reading.matches(wanted)) {
    trace_reading(block, form, property, reading);
  } else {
    // A failed reading usually lands here too, as its empty text, "CS_FALSE" or " 0" differs from
    // what was wanted.
    Sys2_TraceStep(block, IDS_PROPERTY_DIFFERS, property, reading.text);
  }
}

}  // namespace

bool Sys2_SetSecurity(TransactionBlock& block) {
  if (!has_services(block, L"TAV_SECERROR1")) return false;
  for (const ServiceProperty& property : security_properties) {
    const std::optional<PropertyValue> wanted = property.wanted(*block.Connect);
    if (!wanted) continue;
    // Lack of support is only noted, and the value is set all the same. Whether that call succeeds
    // decides if the connection is refused.
    if (!is_supported(block, property.id)) Sys2_TraceStep(block, IDS_SECURITY_UNSUPPORTED, property);
    if (!set_value(block, property, *wanted))
      return Sys2_DenyConnection(block, TavSecErrorKeys::not_set, property);
  }
  return true;
}

bool Sys2_SetDirectory(TransactionBlock& block) {
  if (!has_services(block, L"TAV_DIRERROR1")) return false;
  for (const ServiceProperty& property : directory_properties) {
    const std::optional<PropertyValue> wanted = property.wanted(*block.Connect);
    if (!wanted) continue;
    // The password is the one directory property whose failure does not end the connect.
    if (property.id == CS_DS_PASSWORD) {
      set_directory_password(block, property, *wanted);
      continue;
    }
    if (!directory_supports(block, property)) Sys2_TraceStep(block, IDS_DIRECTORY_UNSUPPORTED, property);
    if (!set_value(block, property, *wanted)) {
      fail(block, format_text(module_string(IDS_DIRECTORY_NOT_SET), {property.name}));
      return false;
    }
  }
  return true;
}

bool Sys2_VerifySecurity(TransactionBlock& block) {
  const ServiceProperty& mechanism = security_properties[0];
  const Reading in_effect =
      trace_heading(block, L"Security Connection Properties following ct_connect()", mechanism);
  // A different mechanism is noted but does not refuse the connection. Sys2_TraceStep takes any
  // pending message with it; the other branch has to drop the message of a failed reading itself.
  if (const auto wanted = mechanism.wanted(*block.Connect); wanted && !in_effect.matches(*wanted)) {
    Sys2_TraceStep(block, IDS_PROPERTY_DIFFERS, mechanism, in_effect.text);
  } else if (!in_effect.succeeded) {
    drop_message(block);
  }

  // The mechanism at index 0 has been dealt with above.
  for (const ServiceProperty& property : std::span{security_properties}.subspan(1)) {
    const std::optional<PropertyValue> wanted = property.wanted(*block.Connect);
    if (!wanted) continue;
    const Reading reading = read_back(block, property, *wanted);
    if (!reading.succeeded) return Sys2_DenyConnection(block, TavSecErrorKeys::not_verified, property);
    // Only a switch that was asked to be on can refuse the connection here. Wanted on and read as
    // off is refused; wanted off and read as on, or a different text or time limit, is left to the
    // trace.
    if (is_switched_on(*wanted) && !reading.matches(*wanted))
      return Sys2_DenyConnection(block, TavSecErrorKeys::inadequate, property);
    trace_comparison(block, L"%s = %s", property, reading, *wanted);
  }
  return true;
}

void Sys2_TraceDirectory(TransactionBlock& block) {
  // Everything below serves the trace alone, so without one the library is not called at all.
  if (!is_tracing(block)) return;
  trace_heading(block, L"Directory Connection Properties following ct_connect()", directory_properties[0]);
  for (const ServiceProperty& property : std::span{directory_properties}.subspan(1)) {
    const std::optional<PropertyValue> wanted = property.wanted(*block.Connect);
    // The password is left out so that it is never read back into the trace.
    if (wanted && property.id != CS_DS_PASSWORD && directory_supports(block, property))
      trace_comparison(block, L"%s: %s", property, read_back(block, property, *wanted), *wanted);
  }
  // A call that failed for the trace's sake must not fail the next statement.
  drop_message(block);
}

}  // namespace tav
