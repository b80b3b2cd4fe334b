#!/usr/bin/env bash
# Makes sure the Debian packages a set-up command needs are installed.
#   scripts/deps.sh demo|test|package
# As root the missing ones are installed with apt-get; otherwise the one apt-get line
# to run is printed and the script fails.
set -euo pipefail

common="cmake g++ make pkg-config musl-tools libsdl2-dev libx11-dev libxres-dev libpng-dev zlib1g-dev libvterm-dev console-setup-linux"
case "${1:-}" in
  demo) wanted="$common" ;;
  test) wanted="$common libgif-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-apps x11-utils kbd imagemagick openbox lintian mandoc groff groff-base dpkg-dev fakeroot file desktop-file-utils vttest tmux xterm stterm" ;;
  package) wanted="$common dpkg-dev fakeroot file" ;;
  *) echo "usage: $0 demo|test|package" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq $missing
else
  echo "Some packages are missing. Run this once, then try again:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
