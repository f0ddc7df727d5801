#!/usr/bin/env bash
# Installs, builds and runs Velkoran. With a display the window program
# starts. Without one (a server, CI) it says so, walks the window program
# through its first start on a virtual display, saving screenshots, and
# prints a list of passwords with the command line instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec build/release/velkoran "$@"
fi

echo "No display here (DISPLAY is not set), so the window cannot be shown."
echo "Running the window program on a virtual display instead; screenshots go to build/screenshots/."
echo "To see the window, run build/release/velkoran on a desktop, or over ssh -X."
# The passwords below are the main job: they come whatever the walk does.
if ! bash scripts/screenshots.sh build/screenshots; then
    echo "The walk through the windows ended early (see above); the passwords follow all the same." >&2
fi

cli=build/release/velkoran-cli
if ! [[ -f build/release/VELKORAN.COD ]]; then
    echo "No code table yet: making one. For a table from your own typing run: $cli --new-code-table"
    # Piped bytes count as key presses; the generator's entropy seed does the rest.
    head -c 100 /dev/urandom | "$cli" --new-code-table
fi
echo "Ten passwords from the command line:"
"$cli" --count 10 --label number
