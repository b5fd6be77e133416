#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
ctest --test-dir build --output-on-failure
# The same suite again under the address and undefined-behaviour sanitizers,
# then a bounded fuzzing run of the decoder and the discovery reply parser.
bash scripts/sanitize.sh
bash scripts/fuzz-smoke.sh
