#!/usr/bin/env bash
# Times engine-emulator's scan of a folder of tagged files (default 10 000;
# FILES=n for another size), built in Release into build-bench/. Prints the
# scan time the emulator logs, the CPU time it took until ready and its peak
# memory, and the CPU time of taglib-floor (TagLib alone over the same files)
# with the ratio of the two, for RUNS runs (default 3); the first run may read
# from the disk, the others find the files in the page cache.
set -euo pipefail
cd "$(dirname "$0")/.."

files="${FILES:-10000}"
runs="${RUNS:-3}"
cmake -S bench -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target engine-emulator make-tagged-folder taglib-floor >/dev/null

bin="$PWD/build-bench"
work="$(mktemp -d)"
emulator_pid=""
trap '[ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null; rm -rf "$work"' EXIT

"$bin/make-tagged-folder" "$work/music" "$files"
echo "folder: $files files, $(du -sh "$work/music" | cut -f1)"
for run in $(seq "$runs"); do
    "$bin/enginectl/emulator/engine-emulator" --no-discovery --listen 127.0.0.1 --port 0 \
        --library "$work/music" 2>"$work/log" &
    emulator_pid=$!
    for _ in $(seq 600); do
        grep -q 'ready' "$work/log" && break
        sleep 0.1
    done
    peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$emulator_pid/status")
    cpu=$(awk -v tick="$(getconf CLK_TCK)" '{ printf "%.0f", ($14 + $15) * 1000 / tick }' \
        "/proc/$emulator_pid/stat")
    kill "$emulator_pid" && wait "$emulator_pid" 2>/dev/null || true
    emulator_pid=""
    TIMEFORMAT='%U %S'
    floor=$( { time "$bin/taglib-floor" "$work/music" >/dev/null; } 2>&1 | awk '{ printf "%.0f", ($1 + $2) * 1000 }')
    ratio=$(awk -v a="$cpu" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
    echo "run $run: $(grep -o 'library: /.*' "$work/log"), CPU $cpu ms, peak RSS $peak MiB; taglib-floor CPU $floor ms; ratio $ratio"
done
