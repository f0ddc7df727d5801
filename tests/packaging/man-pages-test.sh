#!/usr/bin/env bash
# The manual pages as built: groff and mandoc find nothing to warn about, man
# shows them with options a reader can copy, whatis reads their names, and
# every option that `velkoran-cli --help` names has an entry in velkoran-cli(1).
#   man-pages-test.sh VELKORAN-CLI DOCS-DIR
set -uo pipefail
cli=$1
docs=$2
. "$(dirname "$0")/TestLib.sh"

for page in velkoran.1 velkoran-cli.1; do
    file=$docs/$page
    same "$page: groff -man -ww warns of nothing" "" "$(groff -man -ww -z "$file" 2>&1)"
    same "$page: mandoc -T lint finds nothing" "" "$(mandoc -T lint "$file" 2>&1)"
    shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -P cat -l "$file" 2>&1)
    check "$page: man shows its German name section" grep -q '^BEZEICHNUNG' <<<"$shown"
    check "$page: man shows umlauts" grep -q 'Passwörter' <<<"$shown"
    check "$page: whatis reads its name" lexgrog "$file"
done

shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -P cat -l "$docs/velkoran-cli.1" 2>&1)
check "velkoran-cli.1: options print with ASCII hyphens" grep -qF -- '--new-code-table [DATEI]' <<<"$shown"

# The tags of the page's entries (the line after each .TP), as plain text.
tags=$(awk '/^\.TP/ { getline; print }' "$docs/velkoran-cli.1" | sed -e 's/\\-/-/g' -e 's/\\f[BIR]//g')
mapfile -t options < <("$cli" --help | grep -oE '(^|[ ,(])--?[a-z][a-z-]*' | sed 's/^[ ,(]//' | sort -u)
check "--help names options at all (${#options[@]})" test "${#options[@]}" -gt 20
for option in "${options[@]}"; do
    check "velkoran-cli.1 has an entry for $option" grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$tags"
done
finish
