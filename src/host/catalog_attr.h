// A display format, a validation rule or one line of an edit style, as the host and the driver exchange it.
#pragma once

#include "host/layout.h"

namespace tav {

#pragma pack(push, 1)

struct TavCatalogAttr {
  wchar_t* Name;
  wchar_t* Text;
  int32_t Type;
  uint32_t Counter;  // of changes to the stored row
  int32_t Flag;
  int16_t Sequence;  // the line's number within its edit style
  wchar_t* Extra;    // a rule's message, or an edit style's work text
  std::byte host_01a[64];
};
HOST_OFFSET(TavCatalogAttr, Name, 0x000);
HOST_OFFSET(TavCatalogAttr, Text, 0x004);
HOST_OFFSET(TavCatalogAttr, Type, 0x008);
HOST_OFFSET(TavCatalogAttr, Counter, 0x00c);
HOST_OFFSET(TavCatalogAttr, Flag, 0x010);
HOST_OFFSET(TavCatalogAttr, Sequence, 0x014);
HOST_OFFSET(TavCatalogAttr, Extra, 0x016);
static_assert(sizeof(TavCatalogAttr) == 90);

#pragma pack(pop)

}  // namespace tav
