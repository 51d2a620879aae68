# shellcheck shell=bash
# Installs the Debian 12 packages that a command needs. Sourced by the commands in scripts/ and .ci/.

# What it takes to build the driver and to run a 32-bit Windows program. The native gcc builds the library
# that run-win32 preloads where Wine has to run under the emulator.
build_packages=(g++-mingw-w64-i686 cmake ninja-build gcc wine wine32:i386 wine64 qemu-user fonts-wine)

as_root() {
  if ((EUID == 0)); then
    "$@"
  else
    sudo "$@"
  fi
}

# require_packages PACKAGE... installs those that are missing, and says so first.
require_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian. Going on as if these packages were installed: $*" >&2
    return
  fi

  local package missing=()
  for package in "$@"; do
    [[ $(dpkg-query --show --showformat='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  echo "Installing the missing packages: ${missing[*]}" >&2
  if ((EUID != 0)) && ! command -v sudo >/dev/null; then
    echo "That takes root or sudo." >&2
    return 1
  fi
  if [[ ${missing[*]} == *:i386* ]]; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install --yes --no-install-recommends "${missing[@]}"
}
