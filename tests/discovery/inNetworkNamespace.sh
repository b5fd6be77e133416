#!/bin/sh
# Runs a test in a private network namespace, where the fixed control port and
# the discovery groups belong to it alone. Loopback carries IPv4 multicast once
# it has a route; IPv6 multicast does not loop back over lo, so a veth pair with
# an address that needs no duplicate detection carries it.
# Exit status 77 tells CTest the test was skipped.

skip() {
    echo "skipped: $1"
    exit 77
}

command -v unshare >/dev/null 2>&1 || skip "unshare is not installed"
command -v ip >/dev/null 2>&1 || skip "ip is not installed"
unshare -n true 2>/dev/null || skip "no permission to create a network namespace"

exec unshare -n sh -ec '
    ip link set lo up
    ip route add 224.0.0.0/4 dev lo src 127.0.0.1
    if ip link add disc0 type veth peer name disc1 2>/dev/null; then
        ip link set disc0 up
        ip link set disc1 up
        ip addr add fd00::1/64 dev disc0 nodad
        ip -6 route add ff08::/16 dev disc0 table local
    fi
    exec "$@"' sh "$@"
