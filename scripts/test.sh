#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Two at a time: tests that need the fixed control port hold the CTest lock
# "port4321", the others use free ports or network namespaces of their own.
ctest --test-dir build --output-on-failure -j2
# The same suite again under the address and undefined-behaviour sanitizers,
# then a bounded fuzzing run of the decoder and the discovery reply parser.
bash scripts/sanitize.sh
bash scripts/fuzz-smoke.sh
