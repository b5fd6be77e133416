#!/usr/bin/env bash
# The demo: installs what is missing and builds both programs (setup.sh),
# starts engine-emulator in the background on loopback, takes enginectl on a
# short tour of it, and stops the emulator again.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--tour" ]; then
    bash scripts/setup.sh
    # Where it can (as root, with unshare and ip), the tour runs in a private
    # network namespace whose loopback carries multicast: the discovery query
    # then stays on this machine. Elsewhere it runs on the host's loopback.
    if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null \
        && unshare -n true 2>/dev/null; then
        exec unshare -n bash "$0" --tour --isolated
    fi
    exec bash "$0" --tour
fi

if [ "${2:-}" = "--isolated" ]; then
    ip link set lo up
    ip route add 224.0.0.0/4 dev lo src 127.0.0.1
fi

emulator=$PWD/build/emulator/engine-emulator
enginectl=$PWD/build/app/enginectl
work=$(mktemp -d)
log="$work/emulator.log"

"$emulator" --verbose 2>"$log" &
emulator_pid=$!
trap 'kill "$emulator_pid" 2>/dev/null || true; wait "$emulator_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 100); do
    grep -q 'engine-emulator: ready' "$log" && break
    if ! kill -0 "$emulator_pid" 2>/dev/null; then
        echo "engine-emulator did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
echo "engine-emulator is running (pid $emulator_pid) on 127.0.0.1 and ::1, port 4321."

# Keys in the user's configuration would make the client try to authenticate;
# the demo emulator runs without --keys, so the client gets an empty folder.
export XDG_CONFIG_HOME="$work/config"

# Runs the client as typed; its lines go to standard error, shown here in order.
step() {
    printf '\n$ enginectl %s\n' "$(printf '%q ' "$@")"
    local status=0
    "$enginectl" "$@" 2>&1 || status=$?
    [ "$status" -eq 0 ] || echo "(exit status $status)"
}

step --discover
step localhost --get-info
step localhost "file:///music/Aurora Quartet - Night Shift/01 Blue Hour.flac" \
    "audio:Åsa Öberg - Sånger från kusten/02 Älven.flac" -q "http://radio.example/live.mp3"
step localhost --playlist-get
step localhost --play
sleep 2
step localhost --get-status
step localhost --library-get
(cd "$work" && step localhost --library-picture "Aurora Quartet - Night Shift")
echo "(saved as library.png, $(stat -c %s "$work/library.png") bytes)"
step localhost --stop
step localhost --get-status

printf '\nThe emulator logged:\n'
cat "$log"
