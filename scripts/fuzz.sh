#!/usr/bin/env bash
# Builds the result-file fuzzer with clang in build-fuzz, writes its seed corpus and runs it
# for at most SECONDS seconds (default 45). Fails on a crash, a broken check or a hang.
# Needs the Debian packages clang and libclang-rt-14-dev besides the build packages.
set -euo pipefail
seconds="${1:-45}"
cd "$(dirname "$0")/.."
build=build-fuzz

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPOMERAND_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target fuzz_resultfile fuzz_seeds

rm -rf "$build/seeds"
mkdir -p "$build/corpus" "$build/artifacts"
"$build/fuzz/fuzz_seeds" "$build/seeds"

# New inputs go to corpus/, which keeps growing over runs; seeds/ is rewritten each time.
"$build/fuzz/fuzz_resultfile" "$build/corpus" "$build/seeds" \
    -max_total_time="$seconds" -timeout=5 -max_len=8192 \
    -artifact_prefix="$build/artifacts/" -print_final_stats=1
