#!/usr/bin/env bash
# Times the window program's start beside a bare Qt window
# (velkoran-bare-window, bench/BareWindow.cpp) on one virtual display with a
# window manager, and prints the medians and their ratios to the bare window:
#   time      from just before the process is started to the moment its main
#             window has been exposed, painted and synced with the display,
#             which the program prints before it ends
#             (VELKORAN_QUIT_AFTER_SHOW=1; the bare window always does so)
#   memory    the peak resident set of the process (GNU time's %M)
# Velkoran starts as a user's copy does on a normal day: in a folder of its
# own with its help file, a settings file as the main window leaves it and a
# code table; once with the splash window (the settings' default) and once
# with StartWindow=0. A bare window with one label shows what any text costs
# (the font system's start). Every run gets a fresh folder, so no run sees
# what another left. The programs take turns, in an order that rotates each
# round, so that a change of load hits all of them alike; one unmeasured
# round first fills the caches.
# Usage: bench/start-bench.sh [ROUNDS]   (default 20 runs of each)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
build=$(realpath -m "${VELKORAN_BUILD_DIR:-build/release}")

if [[ -z ${VELKORAN_ON_XVFB:-} ]]; then
    bash scripts/install-deps.sh --bench
    [[ -x $build/velkoran && -x $build/velkoran-bare-window ]] || bash scripts/build.sh release
    # A D-Bus message bus of its own, as a desktop has one: Qt asks it whether
    # a screen reader runs.
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- \
        env VELKORAN_ON_XVFB=1 VELKORAN_BUILD_DIR="$build" bash "$0" "$rounds" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
    kill "${wm:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/lib/window-manager.sh
start_window_manager || { echo "The window manager did not start within a minute." >&2; exit 1; }

# The programs once; each run's folder holds hard links to them, so every
# run maps the same cached files.
mkdir "$work/programs"
cp "$build/velkoran" "$build/velkoran-bare-window" "$build/VELKORAN.HLP" "$work/programs/"
# The settings file as the main window writes it on closing with its
# defaults, and a code table (piped bytes count as key presses).
printf '%s\r\n' '[Einstellungen]' Win_X=214 Win_Y=164 Grossbuchstaben=1 Kleinbuchstaben=1 Zahlen=1 \
    Sonderzeichen=0 Leerzeichen=0 Umlaute=0 Option=1 Min=6 Max=16 Muster= \
    '[Listen]' Anzahl=1 Vergleich=1 Unterschiede=0 >"$work/splash.ini"
{ printf '%s\r\n' '[Einstellungen]' StartWindow=0; tail -n +2 "$work/splash.ini"; } >"$work/nosplash.ini"
head -c 100 /dev/urandom | "$build/velkoran-cli" --new-code-table "$work/VELKORAN.COD" 2>/dev/null

export VELKORAN_QUIT_AFTER_SHOW=1
kinds=(bare label splash nosplash)
declare -A label=([bare]="bare Qt window" [label]="bare window, one label"
    [splash]="velkoran, splash window" [nosplash]="velkoran, StartWindow=0")

# Microseconds from the digits of a time in seconds with six decimals; the
# decimal sign of $EPOCHREALTIME depends on the locale.
micros() { echo $((10#${1//[^0-9]/})); }

# One start of kind $1; appends "microseconds peak-KB" to $work/$1.runs
# unless $2 is "warm-up".
run() {
    local kind=$1 dir program args=()
    dir=$(mktemp -d "$work/run.XXXXXX")
    case $kind in
        bare) program=velkoran-bare-window ;;
        label) program=velkoran-bare-window args=(--label) ;;
        *)
            program=velkoran
            ln "$work/programs/VELKORAN.HLP" "$dir/"
            cp "$work/$kind.ini" "$dir/VELKORAN.INI"
            cp "$work/VELKORAN.COD" "$dir/"
            ;;
    esac
    ln "$work/programs/$program" "$dir/"
    local start=$EPOCHREALTIME
    if ! timeout 60 /usr/bin/time -f %M -o "$dir/peak" "$dir/$program" "${args[@]}" >"$dir/output" 2>"$dir/errors" ||
        ! grep -q '^shown ' "$dir/output"; then
        echo "A start of the kind \"$kind\" failed:" >&2
        cat "$dir/output" "$dir/errors" "$dir/peak" >&2
        exit 1
    fi
    local shown
    shown=$(awk '/^shown / {print $2}' "$dir/output")
    [[ ${2:-} == warm-up ]] || echo "$(($(micros "$shown") - $(micros "$start"))) $(tail -n 1 "$dir/peak")" >>"$work/$kind.runs"
    rm -rf "$dir"
}

for kind in "${kinds[@]}"; do run "$kind" warm-up; done
for ((round = 0; round < rounds; ++round)); do
    for ((i = 0; i < ${#kinds[@]}; ++i)); do
        run "${kinds[(round + i) % ${#kinds[@]}]}"
    done
done

# What starting a process through timeout and GNU time costs, in every time
# above: to the moment date, a small program, reads the clock.
for ((i = 0; i < rounds; ++i)); do
    start=$EPOCHREALTIME
    launched=$(timeout 60 /usr/bin/time -f %M -o /dev/null date +%s.%6N)
    echo "$(($(micros "$launched") - $(micros "$start")))" >>"$work/launch.runs"
done

median() {  # column $2 of $work/$1.runs
    awk -v c="$2" '{print $c}' "$work/$1.runs" | sort -n |
        awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
quartiles() {  # "Q1-Q3" of column $2, in milliseconds
    awk -v c="$2" '{print $c}' "$work/$1.runs" | sort -n |
        awk '{v[NR] = $1} END {printf "%.1f-%.1f", v[int((NR + 3) / 4)] / 1000, v[int((3 * NR + 3) / 4)] / 1000}'
}

bare_time=$(median bare 1)
bare_peak=$(median bare 2)
echo "$rounds runs of each, medians; under Xvfb with openbox, $(nproc) cores"
printf '%-26s %9s %13s %7s %12s %7s\n' program "time ms" "quartiles" ratio "peak RSS KB" ratio
for kind in "${kinds[@]}"; do
    awk -v name="${label[$kind]}" -v t="$(median "$kind" 1)" -v q="$(quartiles "$kind" 1)" -v p="$(median "$kind" 2)" \
        -v bt="$bare_time" -v bp="$bare_peak" \
        'BEGIN {printf "%-26s %9.1f %13s %7.2f %12d %7.2f\n", name, t / 1000, q, t / bt, p, p / bp}'
done
awk -v t="$(median launch 1)" 'BEGIN {printf "Starting a process through timeout and GNU time (in every time above): %.1f ms\n", t / 1000}'
