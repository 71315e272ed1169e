#!/usr/bin/env bash
# Installs what is missing, builds Pomerand in Release in build-package with Debian's hardening
# flags and makes the Debian package build-package/pomerand_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build=build-package

# The flags a Debian package build uses: stack protector, fortified functions, format checks and
# full RELRO. They take effect when the build folder is first configured.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPOMERAND_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/pomerand_*.deb
(cd "$build" && cpack)
ls "$build"/pomerand_*.deb
