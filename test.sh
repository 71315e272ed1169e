#!/usr/bin/env bash
# Installs what is missing, builds Pomerand with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${PACKAGE_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}"

# The result-file reader meets random bytes for a bounded time: no input may crash or hang it.
scripts/fuzz.sh "${POMERAND_FUZZ_SECONDS:-45}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMERAND_WERROR=ON -DBUILD_TESTING=ON
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
