#!/usr/bin/env bash
# Starts the window program on a virtual display with a fresh program
# directory, walks through its first start and saves a PNG of each window:
#   codetabelle.png       the code-table generator that opens by itself
#   codetabelle-fertig.png the message after the 100th key press
#   hauptfenster-optionen.png, hauptfenster-muster.png  the main window's two modes
#   sonderzeichen.png     the special-character dialog
#   hilfe.png             the help viewer at the main window's topic
# Usage: scripts/screenshots.sh [OUTPUT_DIR]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
build=${VELKORAN_BUILD_DIR:-build/release}

if [[ -z ${VELKORAN_ON_XVFB:-} ]]; then
    [[ -x $build/velkoran ]] || bash scripts/build.sh release
    exec xvfb-run -a -s "-screen 0 1024x768x24" env VELKORAN_ON_XVFB=1 VELKORAN_BUILD_DIR="$build" bash "$0" "$out"
fi

mkdir -p "$out"
work=$(mktemp -d)
cleanup() {
    kill "${app:-}" "${wm:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/velkoran" "$build/VELKORAN.HLP" "$work/"

# A window manager draws the title bars, so the captions show too.
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
fi

window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [[ -n $id ]] || { echo "The window \"$1\" did not appear." >&2; exit 1; }
    echo "$id"
}
shot() {
    sleep 0.4
    import -window "$2" -frame "$out/$1.png" 2>/dev/null || import -window "$2" "$out/$1.png"
    echo "saved $out/$1.png"
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
click() {  # window, x, y in client coordinates
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

"$work/velkoran" &
app=$!

generator=$(window "Codetabelle erzeugen")
shot codetabelle "$generator"
focus "$generator"
xdotool type --delay 20 "Velkoran erzeugt eine neue Codetabelle aus den Pausen zwischen den Tasten, noch ein paar Zeichen mehr!"
done=$(window "Vorgang beendet")
shot codetabelle-fertig "$done"
focus "$done"
xdotool key Return

main=$(window "Velkoran 1.1")
focus "$main"
xdotool key Return
shot hauptfenster-optionen "$main"

click "$main" 246 70  # the "(Auswahl)" link
special=$(window "Sonderzeichen-Auswahl")
shot sonderzeichen "$special"
focus "$special"
xdotool key Escape

focus "$main"
click "$main" 24 117   # "gemäß Muster:"
click "$main" 200 116  # the pattern field
xdotool type --delay 20 '\01AAA$02-\16\16'
xdotool key Return
shot hauptfenster-muster "$main"

xdotool key F1
help=$(window "Velkoran-Hilfe")
shot hilfe "$help"
xdotool key Escape

focus "$main"
xdotool key Escape
wait "$app" || true
