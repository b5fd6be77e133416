#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs each for a bounded time, starting from
# the seed corpus in fuzz/corpus/. Any crash, sanitizer report, leak, input
# slower than the timeout or allocation beyond the limit fails the run; the
# input that caused it is left in build-fuzz/ with the target's name.
#   FUZZ_SECONDS  how long each target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"

CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)" --target decoderFuzzer discoveryFuzzer

for name in decoder discovery; do
    # New inputs go to a scratch folder; the seeds in the tree stay as they are.
    found="build-fuzz/found-$name"
    mkdir -p "$found"
    echo "fuzzing the $name for ${seconds}s"
    "build-fuzz/${name}Fuzzer" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -rss_limit_mb=2048 \
        -max_len=65536 \
        -print_final_stats=1 \
        -artifact_prefix="build-fuzz/$name-" \
        "$found" "fuzz/corpus/$name"
done
