// What a painter passes along with its connect.
#pragma once

#include <windows.h>

#include "host/transaction_block.h"

namespace tav {

enum class ConnectMode : int16_t { prompt = 4 };  // with any other, the profile's values are used

#pragma pack(push, 1)

struct TavDialogRequest {
  TransactionBlock* Previous;  // another transaction of the host, or null
  std::byte host_04[4];
  const wchar_t* Server;  // these three are proposed in the login dialog
  const wchar_t* Login;
  const wchar_t* Password;
  std::byte host_14[12];
  const wchar_t* Caption;  // of the message boxes
  ConnectMode Mode;
  HWND Parent;
};
HOST_OFFSET(TavDialogRequest, Previous, 0);
HOST_OFFSET(TavDialogRequest, Server, 8);
HOST_OFFSET(TavDialogRequest, Login, 12);
HOST_OFFSET(TavDialogRequest, Password, 16);
HOST_OFFSET(TavDialogRequest, Caption, 32);
HOST_OFFSET(TavDialogRequest, Mode, 36);
HOST_OFFSET(TavDialogRequest, Parent, 38);
static_assert(sizeof(TavDialogRequest) == 42);

#pragma pack(pop)

}  // namespace tav
