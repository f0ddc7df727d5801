#!/usr/bin/env bash
# Tries the Debian package in a clean Debian root, as a user of a fresh
# system would meet it:
#   1. apt-get installs it without recommended packages, so that its
#      Depends alone must bring everything the programs load;
#   2. both programs answer --version, and neither they nor the Qt platform
#      plug-in miss a library;
#   3. a user "anna" starts the window program for the first time on a
#      virtual display (Xvfb, installed only now): the code-table generator
#      opens, takes 100 typed keys, and the main window follows; closing it
#      saves the settings in ~/.config/velkoran;
#   4. velkoran-cli --count 3 prints three passwords with that code table;
#   5. apt-get purge removes the package and leaves anna's files alone.
# The root is made once with debootstrap (minbase) and kept in
# build/package-root/base, with the downloaded packages in
# build/package-root/archives, so that a second run is quick; each run works
# on a fresh copy. Screenshots of the walk go to build/package-root/.
#   bash scripts/package-check.sh [build/velkoran_VERSION_ARCH.deb]
# VELKORAN_DEBIAN_MIRROR names another mirror than deb.debian.org.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build/velkoran_*.deb 2>/dev/null | tail -n 1)}
if [[ ! -f $deb ]]; then
    echo "usage: $0 [PACKAGE.deb]   (no package in build/: run scripts/package.sh)" >&2
    exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "$0: making and entering a Debian root needs root" >&2
    exit 1
fi
bash scripts/install-deps.sh --packages debootstrap

cache=build/package-root
base=$cache/base
root=$cache/root
archives=$cache/archives
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=${VELKORAN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$cache" "$archives/partial"

if [[ ! -f $base/.complete ]]; then
    echo "Making a clean Debian root ($suite, minbase) in $base; this is done once."
    rm -rf "$base"
    debootstrap --variant=minbase --cache-dir="$(realpath "$archives")" "$suite" "$base" "$mirror" \
        >"$cache/debootstrap.log" 2>&1 || { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
    touch "$base/.complete"
fi

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done
    rm -rf "$root"
}
trap cleanup EXIT
rm -rf "$root"
cp -a "$base" "$root"
mount_in_root() {  # type-or-bind source target
    if [[ $1 == bind ]]; then mount --bind "$2" "$root$3"; else mount -t "$1" "$2" "$root$3"; fi
    mounted+=("$root$3")
}
# debootstrap made the device nodes; a bind of the host's /dev could carry
# mounts made beneath it back to the host.
mount_in_root proc proc /proc
mount_in_root tmpfs tmpfs /dev/shm
mount_in_root bind "$(realpath "$archives")" /var/cache/apt/archives
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_anna() { chroot --userspec=anna:anna "$root" env -i PATH=/usr/bin:/bin HOME=/home/anna LANG=C.UTF-8 "$@"; }
step() { echo "== $*"; }
failed=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failed=1; fi
}

step "apt-get install ./$(basename "$deb") (no recommended packages)"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "./tmp/$(basename "$deb")" >"$cache/install.log" 2>&1 ||
    { tail -n 30 "$cache/install.log" >&2; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' velkoran); $(grep -c '^Setting up' "$cache/install.log") packages set up"
in_root useradd --create-home --shell /bin/bash anna

step "the programs and the Qt platform plug-in find every library"
for file in /usr/bin/velkoran /usr/bin/velkoran-cli $(in_root sh -c 'ls /usr/lib/*/qt6/plugins/platforms/libqxcb.so'); do
    missing=$(in_root ldd "$file" | grep 'not found' || true)
    check "$file: no library missing" test -z "$missing"
    [[ -z $missing ]] || echo "$missing" >&2
done
check "velkoran --version" test "$(as_anna velkoran --version)" = "velkoran $(dpkg-deb -f "$deb" Version)"
check "velkoran-cli --version" test "$(as_anna velkoran-cli --version)" = "velkoran-cli $(dpkg-deb -f "$deb" Version)"
for file in /usr/share/man/man1/velkoran.1.gz /usr/share/man/man1/velkoran-cli.1.gz \
    /usr/share/bash-completion/completions/velkoran-cli /usr/share/metainfo/org.example.Velkoran.metainfo.xml \
    /usr/share/applications/org.example.Velkoran.desktop /usr/share/velkoran/VELKORAN.HLP \
    /usr/include/velkoran/velkoran_plugin.h /usr/share/pkgconfig/velkoran-plugin.pc \
    /usr/share/cmake/VelkoranPlugin/VelkoranPluginConfig.cmake; do
    check "installed: $file" test -f "$root$file"
done

step "the first start on a virtual display"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool x11-apps >"$cache/tools.log" 2>&1 ||
    { tail -n 30 "$cache/tools.log" >&2; exit 1; }
cat >"$root/tmp/first-start.sh" <<'WALK'
# Runs under xvfb-run as anna: the first start, typed through.
set -u
window() {  # the id of the window named $1, once it shows; fails after 30 s
    local id tries=300
    while ((tries-- > 0)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "the window \"$1\" did not appear" >&2
    return 1
}
# The window $2 as a picture, once two grabs in a row agree: it has painted.
shot() {
    local previous= current tries=50
    while ((tries-- > 0)); do
        xwd -id "$2" -silent >"/tmp/$1.xwd" 2>/dev/null || true
        current=$(md5sum <"/tmp/$1.xwd")
        [[ $current == "$previous" ]] && return 0
        previous=$current
        sleep 0.1
    done
}
velkoran 2>/tmp/velkoran.err &
app=$!
generator=$(window "Codetabelle erzeugen") || exit 1
echo "the window \"Codetabelle erzeugen\" opened"
shot codetabelle "$generator"
xdotool windowfocus --sync "$generator"
# Exactly the 100 keys the table takes.
xdotool type --delay 15 "$(printf 'Velkoran%.0s' {1..13} | cut -c 1-100)"
done_window=$(window "Vorgang beendet") || exit 1
echo "the code table is made: \"Vorgang beendet\""
xdotool windowfocus --sync "$done_window"
xdotool key Return
main=$(window "Velkoran [0-9.]*") || exit 1
echo "the main window opened"
shot hauptfenster "$main"
xdotool windowfocus --sync "$main"
xdotool key Escape
wait "$app"
echo "the window program ended with status $?"
WALK
chmod 644 "$root/tmp/first-start.sh"
status=0
as_anna xvfb-run -a -s "-screen 0 1024x768x24" bash /tmp/first-start.sh || status=$?
check "the first start went through (status $status)" test "$status" -eq 0
for picture in codetabelle hauptfenster; do
    [[ -f $root/tmp/$picture.xwd ]] || continue
    if command -v convert >/dev/null; then
        convert "xwd:$root/tmp/$picture.xwd" "$cache/$picture.png" && echo "saved $cache/$picture.png"
    else
        cp "$root/tmp/$picture.xwd" "$cache/" && echo "saved $cache/$picture.xwd"
    fi
done
[[ -s $root/tmp/velkoran.err ]] && { echo "velkoran's standard error:"; cat "$root/tmp/velkoran.err"; }
data=$root/home/anna/.config/velkoran
check "the code table lies in ~/.config/velkoran" test -s "$data/VELKORAN.COD"
check "the settings were saved in ~/.config/velkoran" test -s "$data/VELKORAN.INI"

step "velkoran-cli --count 3"
passwords=$(as_anna velkoran-cli --count 3)
echo "$passwords"
check "three passwords" test "$(grep -c . <<<"$passwords")" -eq 3

step "apt-get purge velkoran"
before=$(cd "$data" && sha256sum VELKORAN.COD VELKORAN.INI)
in_root apt-get purge -y -qq velkoran >"$cache/purge.log" 2>&1 || { tail -n 20 "$cache/purge.log" >&2; exit 1; }
check "the programs are gone" test ! -e "$root/usr/bin/velkoran" -a ! -e "$root/usr/bin/velkoran-cli"
check "nothing of the package is left in /usr/share/velkoran" test ! -e "$root/usr/share/velkoran"
check "anna's files are left alone" test "$(cd "$data" && sha256sum VELKORAN.COD VELKORAN.INI)" = "$before"

if ((failed)); then
    echo "The package check failed." >&2
    exit 1
fi
echo "The package installs, runs and removes cleanly in a fresh $suite root."
