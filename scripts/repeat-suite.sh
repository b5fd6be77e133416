#!/usr/bin/env bash
# Runs the whole test suite RUNS times in a row, two tests at a time, each run
# in a private network namespace (so that nothing else on the machine holds
# the control port or answers discovery), and writes one summary line per run.
# A test that fails once in such a series depends on chance and is a defect.
#
#   bash scripts/repeat-suite.sh build 20 /tmp/normal        # after scripts/test.sh
#   bash scripts/repeat-suite.sh build-asan 20 /tmp/asan     # after scripts/sanitize.sh
#
# Needs root (unshare -n). Logs: PREFIX.N.log; summary: PREFIX.summary.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
runs=${2:?number of runs}
prefix=${3:?log prefix}

# The sanitizers' settings of scripts/sanitize.sh; the normal build ignores them.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"

failures=0
for run in $(seq 1 "$runs"); do
    started=$(date +%s)
    unshare -n bash -c "ip link set lo up
        ip route add 224.0.0.0/4 dev lo src 127.0.0.1
        ctest --test-dir '$build' --output-on-failure -j2" > "$prefix.$run.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || failures=$((failures + 1))
    echo "run $run: status $status, $(( $(date +%s) - started )) s," \
        "$(grep -E 'tests passed|tests failed' "$prefix.$run.log" | tail -1)" | tee -a "$prefix.summary"
done
echo "$failures of $runs runs failed" | tee -a "$prefix.summary"
[ "$failures" -eq 0 ]
