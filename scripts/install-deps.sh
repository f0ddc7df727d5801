#!/usr/bin/env bash
# Installs from Debian's packages what Velkoran needs to build, test and
# benchmark (the tests check the manual pages with groff, mandoc and man, and
# the desktop files with appstream's and the desktop entry's validators);
# with --walk also what the screenshot walk needs (a virtual display, a
# window manager, X tools, and the accessibility bus with its Python client
# for the screen-reader check); with --bench what bench/start-bench.sh needs
# (a virtual display, a window manager, a D-Bus message bus and GNU time); with
# --package also what scripts/package.sh needs
# to build, check and try the Debian package (debhelper, lintian, debootstrap);
# with --packages only the packages named after it (for the other scripts'
# own needs). Asks apt only when something is missing.
# Usage: scripts/install-deps.sh [--walk | --bench | --package | --packages PACKAGE...]
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-translations-l10n fonts-wine fonts-liberation2 poppler-utils
    groff-base mandoc man-db appstream desktop-file-utils
)
case ${1:-} in
    --walk) packages+=(xvfb xauth xdotool x11-utils xclip openbox imagemagick dbus-daemon at-spi2-core python3-pyatspi) ;;
    --bench) packages+=(xvfb xauth x11-utils openbox dbus-daemon time) ;;
    --package) packages+=(build-essential debhelper dpkg-dev lintian debootstrap) ;;
    --packages) shift; packages=("$@") ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
