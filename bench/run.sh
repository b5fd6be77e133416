#!/usr/bin/env bash
# Builds the client, the emulator and the floors in Release into build-bench/,
# measures them side by side and prints the table that bench/README.md keeps.
#   RUNS        runs per short command (default 30); listings take fewer
# As root it runs in a network namespace of its own: the client knows only
# port 4321, and another engine on the machine must not answer it.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ] && [ -z "${BENCH_PRIVATE_NETWORK:-}" ] && unshare -n true 2>/dev/null; then
    exec env BENCH_PRIVATE_NETWORK=1 unshare -n bash -c 'ip link set lo up && exec bash "$0"' "$0"
fi

runs="${RUNS:-30}"
listing_runs=$(( runs / 3 > 3 ? runs / 3 : 3 ))

cmake -S bench -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target enginectl engine-emulator print-floor \
    lean-floor lean-floor-libxml2 round-trip-floor measure startup-steps \
    startup-steps-static-botan replay-peer >/dev/null

bin="$PWD/build-bench"
client="$bin/enginectl/app/enginectl"
emulator="$bin/enginectl/emulator/engine-emulator"
measure="$bin/measure"
work="$(mktemp -d)"
emulator_pid=""
trap '[ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null; rm -rf "$work"' EXIT

declaration='<?xml version="1.0" encoding="UTF-8"?>'
library_request="$declaration<LibraryGet pictures=\"0\"/>"
playlist_request="$declaration<PlaylistGet picture=\"0\"/>"
info_request="$declaration<GetInfo/>"

# Starts an engine (the emulator or the replaying peer) in place of the last one.
start_engine() {
    [ -n "$emulator_pid" ] && kill "$emulator_pid" && wait "$emulator_pid" 2>/dev/null || true
    "$@" 2>"$work/engine.log" &
    emulator_pid=$!
    for _ in $(seq 100); do
        "$client" localhost --get-info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$1 did not come up:" >&2
    cat "$work/engine.log" >&2
    exit 1
}
start_emulator() { start_engine "$emulator" --no-discovery --listen 127.0.0.1 "$@"; }

# The client and the floor must print the same lines, or the floor is not
# doing the same work.
same_output() {
    "$client" localhost "$1" 2>"$work/client.out"
    "$bin/print-floor" "$2" 2>"$work/floor.out"
    if ! cmp -s "$work/client.out" "$work/floor.out"; then
        echo "client and print floor differ for $1:" >&2
        diff "$work/client.out" "$work/floor.out" | head -5 >&2
        exit 1
    fi
    wc -l <"$work/client.out"
}

row() { # name, client line, floor line
    awk -v name="$1" -v c="$2" -v f="$3" 'BEGIN {
        split(c, cv, " "); split(f, fv, " ")
        printf "| %s | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f | %.1f |\n", name, cv[1], fv[1],
               cv[1] / fv[1], cv[2], fv[2], cv[2] / fv[2], cv[3] / 1024 }'
}

echo "| case | client CPU ms | floor CPU ms | CPU ratio | client wall ms | floor wall ms | wall ratio | client peak RSS MiB |"
echo "|---|---|---|---|---|---|---|---|"

start_emulator --synthetic 10000
lines=$(same_output --library-get "$library_request")
mapfile -t m < <("$measure" "$listing_runs" -- "$client" localhost --library-get -- "$bin/print-floor" "$library_request")
row "--library-get, 10 000 entries ($lines lines) vs print floor" "${m[0]}" "${m[1]}"
library10k_cpu=${m[0]%% *}

# A current playlist of 10 000 items, uploaded as a stored playlist and loaded.
for i in $(seq 10000); do
    printf '#EXTINF:%d,Bench Artist %d - Bench Song %d\nhttp://bench.example/track-%05d.flac\n' \
        $(( 120 + i % 300 )) $(( i % 97 )) "$i" "$i"
done >"$work/bench.m3u"
"$client" localhost --playlist-upload "$work/bench.m3u" 2>/dev/null
"$client" localhost --playlist-load bench 2>/dev/null
lines=$(same_output --playlist-get "$playlist_request")
mapfile -t m < <("$measure" "$listing_runs" -- "$client" localhost --playlist-get -- "$bin/print-floor" "$playlist_request")
row "--playlist-get, 10 000 items ($lines lines) vs print floor" "${m[0]}" "${m[1]}"

start_emulator --synthetic 100000
lines=$(same_output --library-get "$library_request")
mapfile -t m < <("$measure" 5 -- "$client" localhost --library-get -- "$bin/print-floor" "$library_request")
row "--library-get, 100 000 entries ($lines lines) vs print floor" "${m[0]}" "${m[1]}"
library100k_cpu=${m[0]%% *}
# The same listing as JSON Lines against its text lines; the table follows the others.
"$client" localhost --json --library-get 2>&1 >/dev/null | head -3 | grep . && { echo "--json wrote to standard error" >&2; exit 1; }
mapfile -t json_m < <("$measure" 5 -- "$client" localhost --json --library-get -- "$client" localhost --library-get)

# The same listing replayed with a line feed after every entry, whatever line
# breaks the emulator chooses.
exec 3<>/dev/tcp/127.0.0.1/4321
printf '%s\n' "$library_request" >&3
{ sed '/<\/LibraryGet>/q' <&3 | tr -d '\n'; echo; } >"$work/library.xml"
exec 3<&-
sed -e 's#/>#&\n#g' -e 's#</LibraryDirectory>#&\n#g' "$work/library.xml" >"$work/library-lines.xml"
start_engine "$bin/replay-peer" "$work/library-lines.xml"
lines=$(same_output --library-get "$library_request")
mapfile -t m < <("$measure" 5 -- "$client" localhost --library-get -- "$bin/print-floor" "$library_request")
row "--library-get, the same 100 000 entries one per line ($lines lines) vs print floor" "${m[0]}" "${m[1]}"

start_emulator
mapfile -t m < <("$measure" "$runs" -- "$client" localhost --get-info -- "$bin/round-trip-floor" "$info_request")
row "--get-info vs round-trip floor" "${m[0]}" "${m[1]}"
info_rss=$(awk -v c="${m[0]}" -v f="${m[1]}" 'BEGIN { split(c, cv, " "); split(f, fv, " ")
    printf "peak RSS of --get-info: client %.1f MiB, round-trip floor %.1f MiB", cv[3] / 1024, fv[3] / 1024 }')

echo
awk -v big="$library100k_cpu" -v small="$library10k_cpu" \
    'BEGIN { printf "library listing, 100 000 / 10 000 entries: %.2f times the CPU time\n", big / small }'
echo "$info_rss"

echo
echo "| case | --json CPU ms | text CPU ms | CPU ratio | --json peak RSS MiB | text peak RSS MiB | RSS ratio |"
echo "|---|---|---|---|---|---|---|"
awk -v j="${json_m[0]}" -v t="${json_m[1]}" 'BEGIN {
    split(j, jv, " "); split(t, tv, " ")
    printf "| --library-get, 100 000 entries | %.1f | %.1f | %.2f | %.1f | %.1f | %.2f |\n",
           jv[1], tv[1], jv[1] / tv[1], jv[3] / 1024, tv[3] / 1024, jv[3] / tv[3] }'

# The listing against the lean floors (expat and libxml2, no Qt, buffered
# output), text and --json, at 100 000 and 1 000 000 entries. The last two
# commands print to a file, for the peak RSS of output that is not discarded.
same_lean_output() {
    "$client" localhost --library-get 2>"$work/client.out"
    for floor in lean-floor lean-floor-libxml2; do
        "$bin/$floor" "$library_request" 2>"$work/floor.out"
        if ! cmp -s "$work/client.out" "$work/floor.out"; then
            echo "client and $floor differ:" >&2
            diff "$work/client.out" "$work/floor.out" | head -5 >&2
            exit 1
        fi
    done
}
to_file='exec "$0" localhost "$@" 2>"$OUT_FILE" >"$OUT_FILE.json"'
echo
echo "| entries | client CPU ms | expat floor CPU ms | ratio | libxml2 floor CPU ms | ratio | --json CPU ms | --json / text | peak RSS MiB: text, --json to /dev/null; text, --json to a file |"
echo "|---|---|---|---|---|---|---|---|---|"
for entries in 100000 1000000; do
    start_emulator --synthetic "$entries"
    same_lean_output
    # Medians of more runs at 100 000, where a run takes a third of a second
    # and a burst of other work on the machine moves single runs by half.
    runs_here=$(( entries > 100000 ? 3 : (runs / 6 > 5 ? runs / 6 : 5) ))
    mapfile -t m < <(OUT_FILE="$work/listing" "$measure" "$runs_here" \
        -- "$client" localhost --library-get \
        -- "$bin/lean-floor" "$library_request" \
        -- "$bin/lean-floor-libxml2" "$library_request" \
        -- "$client" localhost --json --library-get \
        -- /bin/sh -c "$to_file" "$client" --library-get \
        -- /bin/sh -c "$to_file" "$client" --json --library-get)
    awk -v n="$entries" -v c="${m[0]}" -v e="${m[1]}" -v x="${m[2]}" -v j="${m[3]}" \
        -v cf="${m[4]}" -v jf="${m[5]}" 'BEGIN {
        split(c, cv, " "); split(e, ev, " "); split(x, xv, " "); split(j, jv, " ")
        split(cf, cfv, " "); split(jf, jfv, " ")
        printf "| %d | %.1f | %.1f | %.2f | %.1f | %.2f | %.1f | %.2f | %.1f, %.1f; %.1f, %.1f |\n", n,
               cv[1], ev[1], cv[1] / ev[1], xv[1], cv[1] / xv[1], jv[1], jv[1] / cv[1],
               cv[3] / 1024, jv[3] / 1024, cfv[3] / 1024, jfv[3] / 1024 }'
done

echo
echo "| start-up, cumulative | Botan shared: CPU ms | wall ms | Botan static: CPU ms | wall ms |"
echo "|---|---|---|---|---|"
step_names=("process start, libraries loaded" "+ core application" "+ seeded random generator" \
            "+ discovery socket bound" "+ GetInfo round trip")
for step in 0 1 2 3 4; do
    mapfile -t m < <("$measure" "$runs" -- "$bin/startup-steps" "$step" -- "$bin/startup-steps-static-botan" "$step")
    read -r s_cpu s_wall _ <<<"${m[0]}"
    read -r t_cpu t_wall _ <<<"${m[1]}"
    printf '| %s | %.1f | %.1f | %.1f | %.1f |\n' "${step_names[$step]}" "$s_cpu" "$s_wall" "$t_cpu" "$t_wall"
done
