#!/usr/bin/env bash
# Installs, builds and runs the main job: a list of ten numbered passwords.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release

cli=build/release/velkoran-cli
if ! [[ -f build/release/VELKORAN.COD ]]; then
    echo "No code table yet: making one. For a table from your own typing run: $cli --new-code-table"
    # Piped bytes count as key presses; the generator's entropy seed does the rest.
    head -c 100 /dev/urandom | "$cli" --new-code-table
fi
"$cli" --count 10 --label number "$@"
