#!/usr/bin/env bash
# --help, -h and --version answer on standard output with status 0, without
# touching the network; no arguments still gives the usage text with status 1.
# The help text covers every option of the usage text.
# Usage: helpVersion.sh ENGINECTL VERSION
set -u
enginectl=$1
version=$2
failed=0

expect() { # DESCRIPTION WANTED_STATUS WANTED_STDOUT ARGUMENTS...
    local description=$1 status=$2 wanted=$3
    shift 3
    local out err rc
    err=$(mktemp)
    out=$("$enginectl" "$@" 2>"$err")
    rc=$?
    if [ $rc -ne "$status" ]; then
        echo "FAIL $description: exit status $rc, expected $status"
        failed=1
    fi
    if [ "$out" != "$wanted" ]; then
        echo "FAIL $description: standard output differs:"
        diff <(echo "$wanted") <(echo "$out") | head -5
        failed=1
    fi
    if [ -s "$err" ]; then
        echo "FAIL $description: wrote to standard error: $(head -3 "$err")"
        failed=1
    fi
    rm -f "$err"
}

usage=$("$enginectl")
case $usage in
    "$enginectl <--discover>"$'\n'"$enginectl <host> <--get-info|"*"|-q|uri>") ;;
    *) echo "FAIL no arguments: not the usage text: $usage"; failed=1 ;;
esac
expect "no arguments" 1 "$usage"
help=$("$enginectl" --help 2>/dev/null)
[ "$help" != "$usage" ] || { echo "FAIL --help: prints the usage text"; failed=1; }
expect "--help" 0 "$help" --help
expect "-h" 0 "$help" -h
expect "--help with more arguments" 0 "$help" --help --get-info
expect "--help after a global option" 0 "$help" --timeout 5 --help
for option in $(grep -oE -- '-(-[a-z][a-z-]*|q)' <<< "$usage" | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<< "$help" && continue
    echo "FAIL --help: $option of the usage text is missing"
    failed=1
done
expect "--version" 0 "enginectl $version" --version
[ $failed -eq 0 ] && echo "help and version: all cases passed"
exit $failed
