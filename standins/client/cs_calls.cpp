// CS-Library's entry points: contexts, locales and conversions.
#include <cstring>

#include "standins/client/calendar.h"
#include "standins/client/conversion.h"
#include "standins/client/entry.h"

using namespace standin;

namespace {

// A source's maxlength is its length, which may count a terminator.
CS_INT source_length(const CS_DATAFMT& format, const void* data) {
  // Only character data marked CS_FMT_NULLTERM is measured; everything else passes its maxlength
  // on unchanged. A maxlength below 0 also goes through, because strnlen would take it as a huge
  // unsigned bound.
  if (format.datatype != CS_CHAR_TYPE || format.format != CS_FMT_NULLTERM || format.maxlength < 0) {
    return format.maxlength;
  }
  // A maxlength of 10 over "abc" and its terminator gives 3. Without a terminator the scan stops
  // after 10 bytes and gives 10.
  return static_cast<CS_INT>(strnlen(static_cast<const char*>(data), format.maxlength));
}

}  // namespace

CS_RETCODE CS_PUBLIC cs_ctx_alloc(CS_INT version, CS_CONTEXT** context) {
  // No context exists yet, so an empty Audience stands where the other calls pass theirs.
  return enter({"cs_ctx_alloc"}, Audience{}, [&] {
    require(context, "there is no place for the handle");
    require(version == CS_VERSION_100 || version == CS_VERSION_110 || version == CS_VERSION_125 ||
                version == CS_VERSION_150,
            "the version is unknown");
    *context = Library::instance().allocate_context(version);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC cs_ctx_drop(CS_CONTEXT* context) {
  return enter({"cs_ctx_drop"}, context, [&] {
    require(!context->initialised, "ct_exit has not been called");
    Library::instance().drop(context);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC cs_loc_alloc(CS_CONTEXT* context, CS_LOCALE** locale) {
  return enter({"cs_loc_alloc"}, context, [&] {
    require(locale, "there is no place for the handle");
    *locale = Library::instance().allocate<CS_LOCALE>();
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC cs_loc_drop(CS_CONTEXT* context, CS_LOCALE* locale) {
  return enter({"cs_loc_drop"}, context, [&] {
    require(Library::instance().is_live(locale), "the locale is null or dead");
    Library::instance().drop(locale);
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC cs_locale(CS_CONTEXT* context, CS_INT action, CS_LOCALE* locale, CS_INT item,
                               char* buffer, CS_INT size, CS_INT*) {
  return enter({"cs_locale", item, action}, context, [&] {
    require(Library::instance().is_live(locale), "the locale is null or dead");
    // With reading back excluded, the last parameter has nothing to return; it stays unnamed and
    // is never written.
    require(action == CS_SET, "only CS_SET is provided");
    require(item == CS_LC_ALL || item == CS_SYB_LANG || item == CS_SYB_CHARSET, "the item is unknown");
    const std::string name = text_argument(buffer, size);
    // Setting CS_LC_ALL replaces whatever was set before: a language followed by CS_LC_ALL leaves
    // one entry. A charset set afterwards is kept beside it.
    if (item == CS_LC_ALL) locale->items.clear();
    locale->items[item] = name;
    Library::instance().note_locale_item({item, name});
    return CS_SUCCEED;
  });
}

CS_RETCODE CS_PUBLIC cs_convert(CS_CONTEXT* context, const CS_DATAFMT* from_format, const void* from,
                                const CS_DATAFMT* to_format, void* to, CS_INT* length) {
  return enter({"cs_convert"}, context, [&] {
    require(from_format && from && to_format && to, "an argument is null");
    require(is_convertible(from_format->datatype, to_format->datatype), "the datatypes do not convert");
    const auto value = read_value(from_format->datatype, from, source_length(*from_format, from));
    // Source memory without a valid value, or a destination format that cannot be filled, ends the
    // call before `to` or `length` is touched.
    if (!value || !is_valid_destination(*to_format)) return CS_FAIL;

    Column source{.datatype = from_format->datatype};
    // A numeric carries its scale in its own bytes, so it is taken from there and not from
    // from_format. The column needs it because it decides how the value reads as text.
    if (is_numeric(source.datatype)) source.scale = static_cast<const CS_NUMERIC*>(from)->scale;
    const Written written = write_value(*value, {source}, *to_format, to);
    // The count is stored before the outcome is judged: a value that was cut returns CS_FAIL, yet
    // its copied bytes are in `to` and counted here.
    if (length) *length = static_cast<CS_INT>(written.copied);
    return written.outcome == Written::Outcome::whole ? CS_SUCCEED : CS_FAIL;
  });
}

CS_RETCODE CS_PUBLIC cs_dt_crack(CS_CONTEXT* context, CS_INT type, const void* value, CS_DATEREC* parts) {
  return enter({"cs_dt_crack"}, context, [&] {
    require(value && parts, "an argument is null");
    // The dereference of get_if<DateTime> below relies on this check, as any other datatype would
    // yield a null pointer there.
    require(is_date_or_time(type), "the datatype is no date or time");
    const auto moment = read_value(type, value, CS_UNUSED);
    if (!moment) return CS_FAIL;
    *parts = fields_of(*moment->get_if<DateTime>());
    return CS_SUCCEED;
  });
}
