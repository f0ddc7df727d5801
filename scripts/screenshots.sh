#!/usr/bin/env bash
# Starts the window program on a virtual display with a fresh program
# directory, walks through its first start and saves a PNG of each window:
#   versionshinweis.png, startfenster.png  a start that reports an old widget
#                         library: the warning over the splash window
#   codetabelle.png       the code-table generator that opens by itself
#   codetabelle-fertig.png the message after the 100th key press
#   hauptfenster-optionen.png, hauptfenster-muster.png  the main window's two modes
#   sonderzeichen.png     the special-character dialog
#   passwortliste.png     the list dialog set for 20 numbered passwords
#   liste.png, drucken.png the list in the viewer, and the print dialog
#   speichern.png, speichern-ordner-fehlt.png the save dialog, and its refusal of a
#                         folder that does not exist
#   fortschritt.png       the progress window of a run that cannot end by itself
#   editor.png, vorlage.png the pattern editor with three templates, its name dialog
#   vorlage-loeschen.png  the question before a template is deleted
#   plugin-menue.png, plugin-liste.png, zeichenstatistik.png  the example plug-ins'
#                         menu entries, the plug-in list, and one plug-in at work
#   about.png             the about box
#   hilfe.png             the help viewer at the main window's topic
# Every window pictured is also walked as a screen reader sees it
# (scripts/atspi-walk.py over AT-SPI): each control the keyboard can reach
# must have a name.
# Along the way it checks what a user would: that Delete edits the length
# fields, that dialogs open centred, and that a list is saved and printed as
# asked (20 numbered passwords, each differing from the last 5 in at least 3
# places), and that a pattern composed in the editor and kept as a template
# comes back to the main window and to the command line.
# Usage: scripts/screenshots.sh [OUTPUT_DIR]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")
build=${VELKORAN_BUILD_DIR:-build/release}

if [[ -z ${VELKORAN_ON_XVFB:-} ]]; then
    bash scripts/install-deps.sh --walk
    [[ -x $build/velkoran ]] || bash scripts/build.sh release
    # A session bus of its own carries the accessibility bus for the walk.
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- \
        env VELKORAN_ON_XVFB=1 VELKORAN_BUILD_DIR="$build" bash "$0" "$out"
fi
# The program answers screen readers (AT-SPI) even where no desktop asked it to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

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
# The main window's title, "Velkoran" and the version the program reports.
title="Velkoran $("$build/velkoran" --version | cut -d' ' -f2)"
# The two example plug-ins, as a user copies them beside the program.
cp "$build"/example-plugins/PLUGIN0?.DLL "$work/program/" 2>/dev/null || true
# Two templates a user kept earlier; the walk adds a third.
printf '[Vorlagen]\r\nName1=Bank\r\nMuster1=\\33\\33\\02\\02\\02\\02\r\nName2=Router\r\nMuster2=$63$63\r\n' \
    >"$work/program/VELKORAN.INI"

source scripts/lib/window-manager.sh

# A window manager draws the title bars, so the captions show too; without
# one the windows still show, only without title bars.
if ! start_window_manager; then
    echo "The window manager did not start within a minute: the screenshots have no title bars." >&2
fi

# A window by its caption, once it is shown. A search that meets a window
# vanishing under it (the progress window of a short run) fails and is asked
# again.
window() {
    local id="" tries=200
    while [[ -z $id ]] && ((tries-- > 0)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        [[ -n $id ]] || sleep 0.1
    done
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
    named "$(xdotool getwindowname "$2")"
}
# Every control of the window titled $1 that takes the focus has a name for
# a screen reader (the walk lists those that have none).
named() {
    check "every control of \"$1\" has a name for a screen reader" \
        /usr/bin/python3 scripts/atspi-walk.py Velkoran --window "$1"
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
# Whether the active window is $1, or one other than $1; whether window $1
# is titled $2. Asked anew on every poll of until_ok.
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
another_active() {
    local id
    id=$(xdotool getactivewindow 2>/dev/null) && [[ -n $id && $id != "$1" ]]
}
named_as() { [[ $(xdotool getwindowname "$1" 2>/dev/null) == "$2" ]]; }
# Closes the list's viewer, then the list dialog under it, each by Escape.
close_viewer_and_list_dialog() {
    focus "$viewer"
    xdotool key Escape
    until_ok gone "Passwortliste bearbeiten"
    focus "$lists"
    xdotool key Escape
    until_ok gone "Passwortliste erzeugen"
}
failed=0

# A start that reports an old widget library: the warning stops the start-up
# while the splash window shows; "Programm beenden" ends it before anything
# else is read or written.
mkdir "$work/old"
cp "$build/velkoran" "$build/VELKORAN.HLP" "$work/old/"
VELKORAN_REPORTED_WIDGET_VERSION=4.70 LANG=de_DE.UTF-8 "$work/old/velkoran" &
old=$!
warning=$(window "M.*glicher Versionskonflikt festgestellt")  # any bytes for the umlaut
splash=$(window "Das Programm wird geladen...")
shot versionshinweis "$warning"
# Both are centred on the screen: the warning is moved aside to show the splash.
xdotool windowmove "$warning" 0 0
shot startfenster "$splash"
focus "$warning"
xdotool key alt+b  # "Programm &beenden"
wait "$old" || true
check "ending at the warning writes its own key alone" \
    test "$(cat "$work/old/VELKORAN.INI")" = "$(printf '[Einstellungen]\r\nDontShow=0\r')"

# As a German desktop starts it: regional formats for dates and times.
LANG=de_DE.UTF-8 LC_ALL= "$work/program/velkoran" &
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

main=$(window "$title")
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

# A list as a new user makes one: numbered, 20 passwords, each differing in
# at least 3 places from the last 5; saved, and printed to a PDF file.
click "$main" 368 163  # "Passwortliste..."
lists=$(window "Passwortliste erzeugen")
focus "$lists"
xdotool key Down  # "Nummeriert:"
xdotool key alt+a ctrl+a 2 0 alt+d ctrl+a 5 alt+m ctrl+a 3
shot passwortliste "$lists"
xdotool key Return
viewer=$(window "Passwortliste bearbeiten")
shot liste "$viewer"
focus "$viewer"
# "&Schließen" and "&Speichern" share their letter, so Alt+S only moves the focus.
click "$viewer" 325 244  # "&Speichern"
saving=$(window "Passwortliste speichern")
shot speichern "$saving"
focus "$saving"
# A folder that does not exist is refused by the dialog, which stays open.
xdotool type --delay 10 "$work/fehlt/liste.txt"
xdotool key Return
until_ok another_active "$saving" || { echo "The save dialog took a folder that does not exist." >&2; exit 1; }
refusal=$(xdotool getactivewindow)
shot speichern-ordner-fehlt "$refusal"
xdotool key Return
until_ok active_is "$saving"
xdotool key ctrl+a
xdotool type --delay 10 "$work/liste.txt"
xdotool key Return
until_ok gone "Passwortliste speichern"
until_ok test -s "$work/liste.txt"
# Lines "N: password" with CR LF; each password against the 5 before it.
verdict=$(awk -v RS='\r\n' '
    { n = NR; split($0, part, ": "); label[n] = part[1]; pw[n] = substr($0, length(part[1]) + 3) }
    END {
        if (n != 20) { print "lines: " n; exit }
        for (i = 1; i <= n; i++) {
            if (label[i] != i) { print "label " i ": " label[i]; exit }
            for (j = i - 5; j < i; j++) {
                if (j < 1) continue
                len = length(pw[i]) < length(pw[j]) ? length(pw[i]) : length(pw[j]); d = 0
                for (k = 1; k <= len; k++) d += substr(pw[i], k, 1) != substr(pw[j], k, 1)
                if (d < 3) { print "lines " j " and " i " differ in " d; exit }
            }
        }
        print "ok"
    }' "$work/liste.txt")
check "the saved list holds 20 numbered passwords, each 3 places from the last 5 ($verdict)" test "$verdict" = ok
focus "$viewer"
xdotool key alt+d
printing=$(window "Drucken")
focus "$printing"
shot drucken "$printing"
xdotool key alt+d ctrl+a
xdotool type --delay 10 "$work/liste.pdf"
xdotool key Return
until_ok gone "Drucken"
until_ok test -s "$work/liste.pdf"
printed=$(pdftotext -layout "$work/liste.pdf" - | grep -c ': ' || true)
check "the printed PDF holds the 20 lines ($printed)" test "$printed" -eq 20
close_viewer_and_list_dialog

focus "$main"
click "$main" 24 117   # "gemäß Muster:"
click "$main" 200 116  # the pattern field
xdotool type --delay 20 '\01AAA$02-\16\16'
xdotool key Return
shot hauptfenster-muster "$main"

# The pattern editor: "\01\01$02" composed from its controls, kept as a
# template, handed back with "OK", and built by the main window.
click "$main" 397 108  # "Editor"
editor=$(window "Muster-Editor")
focus "$editor"
xdotool key --delay 150 alt+b alt+e alt+e alt+b alt+z  # lowercase twice, then digits
click "$editor" 40 336   # "1 bis 10 Zeichen (zufällig)"
xdotool key --delay 150 alt+e alt+a
naming=$(window "Vorlage erstellen")
focus "$naming"
xdotool type --delay 10 "Zwei Buchstaben"
shot vorlage "$naming"
xdotool key Return
until_ok gone "Vorlage erstellen"
shot editor "$editor"
# The question before a template goes, answered "Nein": all three stay.
click "$editor" 200 232  # the first template, "Bank"
xdotool key Delete
deleting=$(window "Vorlage l.*schen")
shot vorlage-loeschen "$deleting"
focus "$deleting"
xdotool key Escape
until_ok gone "Vorlage l.*schen"
focus "$editor"
xdotool key alt+o
until_ok gone "Muster-Editor"
focus "$main"
click "$main" 368 189  # "Passwort erzeugen" (Enter would press the focused "Editor")
click "$main" 150 197
xdotool key ctrl+a ctrl+c
password=$(xclip -o -selection clipboard)
check "the editor's pattern \\01\\01\$02 built \"$password\"" grep -qE '^[a-z]{2}[0-9]{1,10}$' <<<"$password"

# A run that cannot end by itself: "\01\01" has only 26 first letters.
click "$main" 200 116
xdotool key ctrl+a
xdotool type --delay 20 '\01\01'
click "$main" 368 163
lists=$(window "Passwortliste erzeugen")
focus "$lists"
xdotool key alt+a ctrl+a 5 0 alt+d ctrl+a 5 0 alt+m ctrl+a 2 Return
progress=""
for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^Passwortliste erzeugen\$" 2>/dev/null); do
        [[ $(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep WIDTH) == WIDTH=370 ]] && progress=$id
    done
    [[ -n $progress ]] && break
    sleep 0.1
done
[[ -n $progress ]] || { echo "The progress window did not appear." >&2; exit 1; }
until_ok named_as "$progress" "Passwortliste erzeugen"
sleep 1  # let it reach the 26 that can be found
shot fortschritt "$progress"
focus "$progress"
xdotool key Escape
cancelled=$(window "Information")
named "Information"
focus "$cancelled"
xdotool key Return
viewer=$(window "Passwortliste bearbeiten")
close_viewer_and_list_dialog

# The example plug-ins: their entries under "PlugIns", the list, and each at work.
if [[ -e $work/program/PLUGIN01.DLL ]]; then
    plugins_menu() {  # opens PopupMenu1's "PlugIns" submenu
        focus "$main"
        xdotool mousemove --window "$main" 320 228 click 3
        sleep 0.3
        xdotool key Down Down Down Right
        sleep 0.3
    }
    plugins_menu
    import -window root -crop 820x420+180+150 "$out/plugin-menue.png" && echo "saved $out/plugin-menue.png"
    xdotool key Up Return  # "Installierte PlugIns..."
    list=$(window "Installierte PlugIns")
    shot plugin-liste "$list"
    focus "$list"
    xdotool key Return
    until_ok gone "Installierte PlugIns"

    click "$main" 150 197
    xdotool key ctrl+a ctrl+c
    password=$(xclip -o -selection clipboard)
    printf 'etwas anderes' | xclip -selection clipboard
    plugins_menu
    xdotool key Down Return  # "Passwort in die Zwischenablage"
    until_ok test "$(xclip -o -selection clipboard)" = "$password"
    check "Zwischenablage copies the password \"$password\"" test "$(xclip -o -selection clipboard)" = "$password"

    plugins_menu
    xdotool key Return  # "Zeichenstatistik..."
    statistics=$(window "Zeichenstatistik")
    shot zeichenstatistik "$statistics"
    focus "$statistics"
    xdotool key Return
    until_ok gone "Zeichenstatistik"
fi

click "$main" 196 228  # "About"
about=$(window ".*ber $title")
shot about "$about"
focus "$about"
xdotool key Escape
until_ok gone ".*ber $title"

focus "$main"
xdotool key F1
help=$(window "Velkoran-Hilfe")
shot hilfe "$help"
xdotool key Escape
until_ok gone "Velkoran-Hilfe"

focus "$main"
xdotool key Escape
wait "$app" || true

# After the program has closed, the template is in the file for the next
# start and for the command line.
cli=$build/velkoran-cli
if [[ -x $cli ]]; then
    stored=$("$cli" --settings "$work/program/VELKORAN.INI" --list-templates)
    check "three templates are stored" test "$(wc -l <<<"$stored")" -eq 3
    check "the new one holds the composed pattern" grep -qx $'Zwei Buchstaben\t\\\\01\\\\01$02' <<<"$stored"
    built=$("$cli" --settings "$work/program/VELKORAN.INI" --code-table "$work/program/VELKORAN.COD" \
        --template "Zwei Buchstaben" --count 3)
    check "the command line builds from it ($(tr '\n' ' ' <<<"$built"))" \
        test "$(grep -cE '^[a-z]{2}[0-9]{1,10}$' <<<"$built")" -eq 3
fi
exit "$failed"
