/*
 * Fetches the host's login profile into buffers of fixed size, and picks whether login, password
 * and server come from it or from the block.
 */
#include "connect/secure_profile.h"

#include "host/znshr.h"

namespace tav {
namespace {

// In characters, as the host fills them.
constexpr size_t value_size = 260;
constexpr size_t dbparm_size = 7800;

wchar_t* room_in(Secret& value, size_t size = value_size) {
  value = Secret::with_room(size);
  return value.buffer().data();
}

}  // namespace

SecureProfile::SecureProfile(const TransactionBlock& block) {
  if (!block.UseLoginProfile) return;
  // The host call fills nine values. These four are not kept and go away with the constructor.
  Secret dbms, dbparm, database_password, user;
  ZnShrGetConnectValues(block.LoginProfile, room_in(dbms), room_in(database), room_in(dbparm, dbparm_size),
                        room_in(database_password), room_in(isolation_level), room_in(login),
                        room_in(password), room_in(server), room_in(user));
}

// The result only points into the block or the profile, so it must not outlive them.
LoginValues login_values(const TransactionBlock& block, const SecureProfile& profile) {
  if (!block.UseLoginProfile) return {block.LoginId, block.LoginPassword, block.ServerName};
  return {profile.login.c_str(), profile.password.c_str(), profile.server.c_str()};
}

}  // namespace tav
