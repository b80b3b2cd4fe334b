#!/usr/bin/env bash
# Builds the Debian package: an optimised build with Debian's hardening flags, then
# CPack, into build/package/vok_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
jobs=$(nproc)

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CFLAGS="$(dpkg-buildflags --get CFLAGS)" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)"
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVOK_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && cpack -B "$PWD/../package" >/dev/null)
rm -rf build/package/_CPack_Packages
ls build/package/*.deb
