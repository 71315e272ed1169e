#!/usr/bin/env bash
# Installs what is missing, builds Pomerand and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

# The tests need tools that only test.sh installs: they are left out of this build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Pomerand needs a display: run it on a desktop, or without one as: xvfb-run ./run.sh" >&2
    exit 1
fi
exec build/src/pomerand
