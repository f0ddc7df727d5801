#!/usr/bin/env bash
# Kills velkoran-cli N times (default 1000) during each of its atomic writes,
# `--output F --force` and `--new-code-table F`, and the settings write N
# times for each of its two in-place rewrites (a folder that takes no new
# file), and prints the figures:
#   bash scripts/killtest.sh [N]
# Builds the test build (build/test) first; VELKORAN_BUILD_DIR names another
# build directory, configured with tests, in which only the kill test is built.
# VELKORAN_KILL_SEED repeats a series of kill moments.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=${1:-1000}
if [[ ! "$kills" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [N]   (N kills of each kind, default 1000)" >&2
    exit 2
fi

build=${VELKORAN_BUILD_DIR:-build/test}
if [[ -z "${VELKORAN_BUILD_DIR:-}" ]]; then
    bash scripts/build.sh test
else
    cmake --build "$build" --target KillTest
fi

log="$build/killtest.log"
echo "Killing velkoran-cli and the settings write $kills times during each kind of write; this takes a while."
status=0
VELKORAN_KILLS=$kills VELKORAN_CLI="$build/velkoran-cli" "$build/KillTest" >"$log" 2>&1 || status=$?
grep '^\[kill\]' "$log" || true
if [[ $status -ne 0 ]]; then
    echo "The kill test failed; its whole output ($log):" >&2
    cat "$log" >&2
fi
exit "$status"
