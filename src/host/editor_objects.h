// The counted objects by which the host edits a user, a group or a login in its own property views: the
// driver's editor, and the host's strings, properties and values.
#pragma once

#include <windows.h>

#include "host/layout.h"
#include "host/reference.h"

namespace tav {

struct ZnHostString {
  struct Slots {
    void* unused[2];
    ULONG(WINAPI* Release)(ZnHostString* self);
    HRESULT(WINAPI* GetText)(ZnHostString* self, const wchar_t** text);  // which lives as long as the string
  };
  const Slots* slots;
};
HOST_OFFSET(ZnHostString::Slots, Release, 8);
HOST_OFFSET(ZnHostString::Slots, GetText, 12);

struct ZnPropertyValue {
  struct Slots {
    void* unused[2];
    ULONG(WINAPI* Release)(ZnPropertyValue* self);
    HRESULT(WINAPI* GetString)(ZnPropertyValue* self, ZnHostString** string);
  };
  const Slots* slots;
};
HOST_OFFSET(ZnPropertyValue::Slots, Release, 8);
HOST_OFFSET(ZnPropertyValue::Slots, GetString, 12);

enum class PropertyKind : int32_t { text = 1, choice = 3 };

struct ZnProperty {
  struct Slots {
    void* unused[2];
    ULONG(WINAPI* Release)(ZnProperty* self);
    HRESULT(WINAPI* GetValue)(ZnProperty* self, ZnPropertyValue** value);
    HRESULT(WINAPI* SetValue)(ZnProperty* self, ZnHostString* value);
    // Both strings hold names with "|" between them, and are null for none.
    HRESULT(WINAPI* SetChoices)
    (ZnProperty* self, int32_t count, ZnHostString* choices, ZnHostString* selected);
  };
  const Slots* slots;
};
HOST_OFFSET(ZnProperty::Slots, Release, 8);
HOST_OFFSET(ZnProperty::Slots, GetValue, 12);
HOST_OFFSET(ZnProperty::Slots, SetValue, 16);
HOST_OFFSET(ZnProperty::Slots, SetChoices, 20);

struct ZnPropertyCollection;

// The head of the host's description of what is to be edited.
struct ZnObjectDescriptor {
  std::byte host_00[12];
  HostWord Object;  // an existing object's item in its list; for a new user or group, the database, or null
};
HOST_OFFSET(ZnObjectDescriptor, Object, 12);

enum class EditorKind : int32_t { user = 13, group = 14, login = 15 };

// Our own choice: set this to the identifier that the host defines.
constexpr IID editor_interface_id{
    0x7c41e9a2, 0x5b3d, 0x4f68, {0x9a, 0x17, 0xd2, 0x6e, 0x08, 0xb5, 0xc3, 0x4f}};

// It derives from IUnknown, though no COM run time is involved.
struct IZN_DBNoUIObjectEditor {
  using Self = IZN_DBNoUIObjectEditor;
  struct Slots {
    HRESULT(WINAPI* QueryInterface)(Self* self, const IID* id, void** object);
    ULONG(WINAPI* AddRef)(Self* self);
    ULONG(WINAPI* Release)(Self* self);
    HRESULT(WINAPI* GetTitle)(Self* self, ZnHostString** title);
    HRESULT(WINAPI* GetProperties)
    (Self* self, BOOL existing, const ZnObjectDescriptor* descriptor, ZnPropertyCollection* collection);
    HRESULT(WINAPI* Save)(Self* self, void** saved);
    HRESULT(WINAPI* SetModified)(Self* self, int32_t unused);
    HRESULT(WINAPI* GetModified)(Self* self, BOOL* modified);
    // Where a C++ class has its virtual destructor: ends the object and gives its memory back.
    void(WINAPI* Destroy)(Self* self);
  };
  const Slots* slots;
};
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, QueryInterface, 0);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, AddRef, 4);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, Release, 8);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, GetTitle, 12);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, GetProperties, 16);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, Save, 20);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, SetModified, 24);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, GetModified, 28);
HOST_OFFSET(IZN_DBNoUIObjectEditor::Slots, Destroy, 32);

}  // namespace tav
