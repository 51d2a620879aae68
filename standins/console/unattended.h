// Keeps the driver's windows from waiting for a user who may not be there.
#pragma once

#include "host/transaction_block.h"
#include "standins/console/driver.h"

namespace standin {

// While one lives, a message box is printed and closed. The login dialog, which the driver opens for a login
// without a password, is confirmed once as it stands. Any other dialog is cancelled.
class Unattended {
 public:
  Unattended(const Driver& driver, const tav::TransactionBlock& block);
  Unattended(const Unattended&) = delete;
  ~Unattended();

 private:
  static LRESULT CALLBACK after_message(int code, WPARAM wparam, LPARAM lparam);
  void close_box(HWND box) const;
  void close_dialog(HWND dialog) const;

  const Driver& driver_;
  const tav::TransactionBlock& block_;
  HHOOK hook_;
};

}  // namespace standin
