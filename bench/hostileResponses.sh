#!/usr/bin/env bash
# Peak memory of enginectl under an endless line, its time for one element
# of N attributes, and its time for a response whose CDATA section spans N lines (the ratio between N = 8000 and N = 2000
# shows whether the cost is linear). Needs root for a network namespace of its
# own; uses the client and boundedRun of an existing build:
#   bash bench/hostileResponses.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
client="$build/app/enginectl"
runner="$build/tests/common/boundedRun"

exec unshare -n bash -s "$client" "$runner" <<'INNER'
set -euo pipefail
client="$1"; runner="$2"
ip link set lo up
scratch="$(mktemp -d)"; trap 'rm -rf "$scratch"' EXIT

# Answers one request with MODE: "endless" (an attribute that never ends),
# "attributes:N" (one element with N attributes) or a number of CDATA lines.
peer() {
    rm -f "$scratch/ready"
    python3 - "$1" "$scratch/ready" <<'PY' &
import socket, sys
mode = sys.argv[1]
server = socket.socket(); server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 4321)); server.listen(1)
open(sys.argv[2], "w").close()
connection, _ = server.accept()
request = b""
while b"\n" not in request:
    request += connection.recv(4096)
head = b'<?xml version="1.0" encoding="UTF-8"?>'
try:
    if mode == "endless":
        connection.sendall(head + b'<GetInfo product="')
        chunk = b"A" * (1 << 20)
        while True:
            connection.sendall(chunk)
    elif mode.startswith("attributes:"):
        count = int(mode.split(":")[1])
        attributes = b"".join(b' a%d="%d"' % (i, i) for i in range(count))
        connection.sendall(head + b"<GetInfo" + attributes + b"/>\n")
        connection.recv(1)
    else:
        body = b"a line of character data in a CDATA section\n" * int(mode)
        connection.sendall(head + b'<GetInfo product="p"><![CDATA[\n' + body + b"]]></GetInfo>\n")
        connection.recv(1)
except OSError:
    pass
PY
    while [ ! -e "$scratch/ready" ]; do sleep 0.05; done
}

run() {
    peer "$1"
    local start end
    start=$(date +%s.%N)
    "$runner" "$scratch/result" 0 "$client" localhost --get-info >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    wait || true
    read -r peak status _ < "$scratch/result"
    printf '%-16s peak %7d KiB  status %d  %.3f s\n' "$1" "$peak" "$status" "$(echo "$end - $start" | bc)"
}

run endless
for count in 1000 40000 160000; do run "attributes:$count"; done
for lines in 2000 8000 200000; do run "$lines"; done
INNER
