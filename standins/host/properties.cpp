// Counted strings, values and properties. Each live one is a block of the global allocator, so a reference
// that is never released shows in its usage, and a use after the last release meets a poisoned block.
#include "standins/host/properties.h"

#include <new>

#include "standins/host/internal.h"

namespace standin {
namespace {

using namespace tav;

// Implements the string, value and property interfaces as plain structs whose first member is a
// table of functions. create puts each object, wrapped in a Counted, into one block of the global
// allocator, and release destroys and frees it when the count reaches zero. Texts pass between the
// objects as copies, so no object depends on another's lifetime. check_live looks up the interface
// pointer itself, which therefore has to be the start of the block.
struct String : ZnHostString {
  std::wstring text;
};

struct Value : ZnPropertyValue {
  std::optional<std::wstring> text;
};

template <class Object>
struct Counted : Object {
  // The first reference belongs to whoever called create.
  ULONG references = 1;
};

template <class Object, class Interface>
HRESULT create(Object object, Interface** created) {
  void* place = ZnShrMemAlloc(sizeof(Counted<Object>));
  *created = place ? new (place) Counted<Object>{std::move(object)} : nullptr;
  return place ? S_OK : E_OUTOFMEMORY;
}

template <class Object, class Interface>
ULONG WINAPI release(Interface* self) {
  // The cast holds only for objects that create made with the same Object type, which is why each
  // table names its own release.
  auto* object = static_cast<Counted<Object>*>(self);
  if (--object->references > 0) return object->references;
  // The destructor has to run before the block is freed, since freeing overwrites the bytes that
  // the members live in.
  std::destroy_at(object);
  ZnShrMemFree(object);
  return 0;
}

std::optional<std::wstring> text_in(ZnHostString* string) {
  // Null simply means no text, while a dead string gives the same result with a fault recorded.
  if (!string || !check_live(string, "ZnHostString")) return std::nullopt;
  return static_cast<String*>(string)->text;
}

// The pointer leads into the string object and is good until that object's last release.
HRESULT WINAPI get_text(ZnHostString* self, const wchar_t** text) {
  *text = static_cast<String*>(self)->text.c_str();
  return S_OK;
}

constexpr ZnHostString::Slots string_slots{{}, release<String>, get_text};

HRESULT WINAPI get_string(ZnPropertyValue* self, ZnHostString** string) {
  const auto& text = static_cast<Value*>(self)->text;
  *string = nullptr;
  // The caller receives a new string to release. S_FALSE counts as success, so SUCCEEDED alone
  // does not tell that there is a string.
  return text ? ZnShrStringCreate(text->c_str(), string) : S_FALSE;
}

constexpr ZnPropertyValue::Slots value_slots{{}, release<Value>, get_string};

HRESULT WINAPI get_value(ZnProperty* self, ZnPropertyValue** value) {
  // The value is a snapshot: a later set_value on the property does not show in it.
  return create(Value{{&value_slots}, static_cast<Property*>(self)->value}, value);
}

HRESULT WINAPI set_value(ZnProperty* self, ZnHostString* value) {
  static_cast<Property*>(self)->value = text_in(value);
  return S_OK;
}

HRESULT WINAPI set_choices(ZnProperty* self, int32_t count, ZnHostString* choices, ZnHostString* selected) {
  auto* property = static_cast<Property*>(self);
  // The wrong kind is recorded, but the choices are stored all the same.
  if (property->kind != PropertyKind::choice) record_fault("SetChoices: the property is no choice");
  property->choice_count = count;
  property->choices = text_in(choices);
  return set_value(self, selected);
}

constexpr ZnProperty::Slots property_slots{{}, release<Property>, get_value, set_value, set_choices};

}  // namespace
}  // namespace standin

using namespace standin;

HRESULT WINAPI tav::ZnShrStringCreate(const wchar_t* text, ZnHostString** string) {
  return create(String{{&string_slots}, text}, string);
}

HRESULT WINAPI tav::ZnShrPropertyCreate(PropertyKind kind, const wchar_t* name, const wchar_t* descriptor,
                                        ZnProperty** property) {
  return create(Property{{&property_slots}, kind, name, descriptor}, property);
}

HRESULT WINAPI tav::ZnShrCollectionFromArray(ZnProperty* const* properties, uint32_t count, int32_t,
                                             ZnPropertyCollection* collection) {
  collection->properties.clear();
  for (ZnProperty* given : std::span{properties, count}) {
    // A bad element ends the call with those before it already in the collection.
    if (!check_live(given, __func__)) return E_INVALIDARG;
    auto* property = static_cast<Counted<Property>*>(given);
    // The collection gets a count of its own, so the caller still has to release the reference it
    // holds.
    ++property->references;
    collection->properties.emplace_back(property);
  }
  return S_OK;
}
