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
    bash scripts/install-deps.sh --walk
    [[ -x $build/velkoran ]] || bash scripts/build.sh release
    exec xvfb-run -a -s "-screen 0 1024x768x24" env VELKORAN_ON_XVFB=1 VELKORAN_BUILD_DIR="$build" bash "$0" "$out"
fi

mkdir -p "$out"
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    kill "${app:-}" "${wm:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/program"
cp "$build/velkoran" "$build/VELKORAN.HLP" "$work/program/"

# Polls `$@` every 0.1 s until it succeeds; fails after about ten seconds.
until_ok() {
    local tries=100
    until "$@" >/dev/null 2>&1; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

# A window manager draws the title bars, so the captions show too.
openbox >/dev/null 2>&1 &
wm=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
until_ok wm_ready || { echo "The window manager did not start." >&2; exit 1; }

window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [[ -n $id ]] || { echo "The window \"$1\" did not appear." >&2; exit 1; }
    echo "$id"
}
# The window as a picture, once two grabs in a row agree: it has painted.
shot() {
    local previous="" current tries=50
    while ((tries-- > 0)); do
        current=$(import -window "$2" -frame png:- 2>/dev/null | md5sum) || current=""
        [[ -n $previous && $current == "$previous" ]] && break
        previous=$current
        sleep 0.1
    done
    import -window "$2" -frame "$out/$1.png" 2>/dev/null || import -window "$2" "$out/$1.png"
    echo "saved $out/$1.png"
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
click() {  # window, x, y in client coordinates
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# The client area's centre in screen coordinates, "X Y".
centre() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"] + int(v["WIDTH"] / 2), v["Y"] + int(v["HEIGHT"] / 2)}'
}
check() {  # what, condition...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failed=1; fi
}
near() { (( ${1#-} <= 1 )); }
centred() { near "$1" && near "$2"; }
failed=0

"$work/program/velkoran" &
app=$!

generator=$(window "Codetabelle erzeugen")
shot codetabelle "$generator"
focus "$generator"
xdotool type --delay 20 "Velkoran erzeugt eine neue Codetabelle aus den Pausen zwischen den Tasten, noch ein paar Zeichen mehr!"
done=$(window "Vorgang beendet")
shot codetabelle-fertig "$done"
focus "$done"
xdotool key Return
until_ok gone "Vorgang beendet"

main=$(window "Velkoran 1.1")
focus "$main"
xdotool key Return
shot hauptfenster-optionen "$main"

# The length fields by keyboard, as X11 sends the keys: Delete removes the
# digit after the caret, and the password gets the typed length.
click "$main" 200 90   # "Mindestens" (6)
xdotool key Home Delete 9
click "$main" 312 90   # ", maximal" (16)
xdotool key Home Delete Delete 9 Return
click "$main" 150 197  # the password field
xdotool key ctrl+a ctrl+c
password=$(until_ok xclip -o -selection clipboard && xclip -o -selection clipboard)
check "Delete edits the length fields (password \"$password\" has ${#password} characters)" test "${#password}" -eq 9
click "$main" 200 90   # back to 6 to 16 for the pictures
xdotool key ctrl+a 6
click "$main" 312 90
xdotool key ctrl+a 1 6

click "$main" 246 70  # the "(Auswahl)" link
special=$(window "Sonderzeichen-Auswahl")
read -r mx my < <(centre "$main")
read -r sx sy < <(centre "$special")
check "the dialog is centred over the main window (main $mx,$my; dialog $sx,$sy)" centred $((sx - mx)) $((sy - my))
shot sonderzeichen "$special"
focus "$special"
xdotool key Escape
until_ok gone "Sonderzeichen-Auswahl"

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
until_ok gone "Velkoran-Hilfe"

focus "$main"
xdotool key Escape
wait "$app" || true
exit "$failed"
