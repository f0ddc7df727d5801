#!/usr/bin/env bash
# The bash completion of velkoran-cli, as bash calls it: COMP_WORDS and
# COMP_CWORD set (the last word is the one completed), then the function;
# COMPREPLY holds the offers. Templates come from the real program.
#   bash-completion-test.sh VELKORAN-CLI COMPLETION-SCRIPT
set -uo pipefail
cli=$1
. "$2"
. "$(dirname "$0")/TestLib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/mit Leerzeichen"
touch "$work/table.cod" "$work/tabelle 2.cod" "$work/anderes.txt"
ini="$work/mit Leerzeichen/VELKORAN.INI"
printf '[Vorlagen]\r\nName1=Bank\r\nMuster1=\\33\\33\\02\\02\r\nName2=Zwei Buchstaben\r\nMuster2=\\01\\01$02\r\nName3=Zwischenraum\r\nMuster3=$63\r\n' >"$ini"
other="$work/other.ini"
printf '[Vorlagen]\r\nName1=Anderswo\r\nMuster1=\\01\r\n' >"$other"

# Outside a real completion compopt refuses; this one notes what was asked.
compopt() { asked_compopt="$*"; }

# expect WHAT OFFERS WORD...: OFFERS joined by "|", in the order offered.
expect() {
    local what=$1 offers=$2
    shift 2
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    asked_compopt=
    _velkoran_cli
    same "$what" "$offers" "$(IFS='|'; echo "${COMPREPLY[*]}")"
}

expect "an option by its start" "--label" --lab
expect "options sharing a start" "--min|--min-diff" --min
expect "the short help" "-h" -h
expect "--label's kinds" "none|number|weekday|date|time" --label ""
expect "--label's kinds by their start" "date" --label d
expect "a kind after --label=, split at the =" "weekday" --label = w
expect "the kinds right after --label=" "none|number|weekday|date|time" --label =
expect "a kind in --label=... as one word" "--label=time" --label=ti
expect "--umlaut-policy's policies" "none|lower|upper|both" --umlaut-policy ""
expect "--encoding's encodings" "utf8|utf-8|cp1252" --encoding ""
expect "--strength's forms" "text|json" --strength ""
expect "an option after --strength, which needs no value" "--code-table|--count" --strength --co
expect "nothing for a number" "" --count ""
expect "the options after a number" "--window" --count 5 --wi

expect "files for --code-table" "$work/tabelle 2.cod|$work/table.cod" --code-table "$work/ta"
same "file names are quoted by readline" "-o filenames" "$asked_compopt"
expect "files for --new-code-table" "$work/anderes.txt" --new-code-table "$work/an"
expect "files for --settings, typed with a backslash" "$ini" --settings "${work// /\\ }/mit\\ Leerzeichen/VEL"
expect "files for --output after --output=" "$work/anderes.txt" --output = "$work/and"

expect "every template of the settings given" "Bank|Zwei Buchstaben|Zwischenraum" --settings "$ini" --template ""
same "template names are quoted by readline" "-o filenames" "$asked_compopt"
expect "templates by their start" "Zwei Buchstaben|Zwischenraum" --settings "$ini" --template Zw
expect "a template begun with a backslash-escaped space" "Zwei Buchstaben" --settings "$ini" --template 'Zwei\ B'
expect "a template begun in double quotes" "Zwei Buchstaben" --settings "$ini" --template '"Zwei B'
expect "a template begun in single quotes" "Zwei Buchstaben" --settings "$ini" --template "'Zwei"
expect "the settings given as --settings=FILE, the path quoted" "Zwei Buchstaben" \
    --settings = "\"$ini\"" --count 2 --template "Zwei"
expect "the last --settings counts" "Anderswo" --settings "$ini" --settings "$other" --template ""
expect "no templates from a settings file that is missing" "" --settings "$work/fehlt.ini" --template ""
finish
