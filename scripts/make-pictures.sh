#!/usr/bin/env bash
# Renders the program's pictures from their SVG sources in resources/images/src/
# to the PNGs beside them (resources/images/, the icon sizes under icons/).
# The PNGs are kept in the repository, so a build needs none of this; run it
# after changing an SVG. With --check it renders into a temporary directory
# and only reports PNGs that differ from their sources.
# Usage: scripts/make-pictures.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

check=
case ${1:-} in
    '') ;;
    --check) check=1 ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# rsvg-convert, the font the splash's text is set in, and fc-match to make
# sure that font is the one found.
bash scripts/install-deps.sh --packages librsvg2-bin fonts-liberation2 fontconfig

# A missing font would not fail the render, it would fall back silently.
if ! fc-match -f '%{file}\n' 'Liberation Sans:bold' | grep -q 'LiberationSans-Bold'; then
    echo "$0: Liberation Sans is not the font found for the splash's text" >&2
    exit 1
fi

images=resources/images
# source (in $images/src, without .svg), PNG (in $images), width, height
pictures=(
    "splash splash.png 266 129"
    "close close.png 16 16"
    "button-update button-update.png 16 16"
    "button-close button-close.png 16 16"
)
# The icon's sizes are the build's: one list, in CMakeLists.txt.
sizes=$(sed -n 's/^set(VELKORAN_ICON_SIZES \(.*\))$/\1/p' CMakeLists.txt)
if [ -z "$sizes" ]; then
    echo "$0: no VELKORAN_ICON_SIZES in CMakeLists.txt" >&2
    exit 1
fi
for size in $sizes; do
    pictures+=("velkoran icons/velkoran-$size.png $size $size")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stale=0
for picture in "${pictures[@]}"; do
    read -r source png width height <<<"$picture"
    mkdir -p "$(dirname "$work/$png")"
    # Cairo's PNG writer puts no time or text chunks in the file, so the same
    # SVG gives the same bytes; nothing needs stripping.
    rsvg-convert --width "$width" --height "$height" --format png \
        --output "$work/$png" "$images/src/$source.svg"
    if [[ -n $check ]]; then
        if ! cmp -s "$work/$png" "$images/$png"; then
            echo "out of date: $images/$png (from $images/src/$source.svg)"
            stale=1
        fi
    else
        mkdir -p "$(dirname "$images/$png")"
        cp "$work/$png" "$images/$png"
        echo "$images/$png  ${width}x$height  from src/$source.svg"
    fi
done
exit "$stale"
