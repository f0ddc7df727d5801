#!/usr/bin/env bash
# Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/) from the
# tests' fixtures. Texts are given with printf's %b escapes (\xHH, \r, \n,
# and \\ for a backslash); the input layouts are described at the top of
# each target's source.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C

bytes() { printf '%b' "$1"; }
length() { printf '%b' "$1" | wc -c; }
u8() { printf "\\x$(printf %02x $(($1 & 255)))"; }
u16() { u8 "$1"; u8 $(($1 >> 8)); }
u32() { u8 "$1"; u8 $(($1 >> 8)); u8 $(($1 >> 16)); u8 $(($1 >> 24)); }
field() { u8 "$(length "$1")"; bytes "$1"; }

corpus=corpus
target=
start() {
    target=$1
    rm -rf "${corpus:?}/$target"
    mkdir -p "$corpus/$target"
}
seed() { cat > "$corpus/$target/$1"; }

# --- settings_reader_writer: the file, then operations ---------------------
file() { u16 "$(length "$1")"; bytes "$1"; }
read_text() { u8 0; field "$1"; field "$2"; u8 "$3"; }
write_text() { u8 1; field "$1"; field "$2"; field "$3"; }
write_int() { u8 2; field "$1"; field "$2"; u32 "$3"; }
remove_key() { u8 3; field "$1"; field "$2"; }

start settings_reader_writer
{ file '[S]\r\nk="abc"\r\n'; read_text S k 100; read_text S k 2; } | seed quotes
{ file "[S]\r\nk='abc'\r\nj=\"\"abc\"\"\r\nm=\"abc'\r\n"; read_text S j 100; read_text S m 100; } | seed quote-pairs
{ file '[S]\r\n\t k \t= \t" a b " \t\r\n'; read_text S k 100; } | seed blanks
{ file '[S]\r\nk=a=b\r\n'; read_text S k 100; } | seed equals
{ file '[Einstellungen]\r\nLaenge=5\r\n'; read_text EINSTELLUNGEN laenge 100; } | seed ascii-case
{ file '[\xC4\x8C]\r\n\xD6\x9F=5\r\n[S]\r\n\xD7=5\r\n'; read_text '\xE4\x9C' '\xF6\xFF' 100; read_text S '\xF7' 100; } \
    | seed code-page-case
{ file '  [ S ]  \r\nk=v\r\n'; read_text S k 100; } | seed section-blanks
{ file '[S]\nk=v\nj=w'; read_text S j 100; write_text S j x; } | seed lf-lines
{ file 'k=0\r\n[S]\r\njunk\r\nk=1\r\nK=2\r\n[s]\r\nj=2\r\n'; read_text S k 100; read_text s j 100; remove_key S k; } \
    | seed first-wins
{ file '[S]\r\nk=abcdef\r\n'; read_text S k 4; read_text S k 0; read_text S k 1; read_text S missing 3; } \
    | seed buffers
{ file '[S]\r\nk=\r\n[T]\r\nk=v\r\n'; read_text S k 100; read_text T j 100; } | seed empty-value
{ file '[S]\r\nk=2147483648\r\nj= -8 \r\nm=12abc\r\nn=-99999999999999999999999\r\n'; read_text S k 12; \
  read_text S j 12; read_text S m 12; read_text S n 12; write_int S k -5; } | seed integers
{ file '; note\n[A]\r\nx=1\r\n k = old \r\ny=2\r\n\r\n[B]\nz=3'; write_text a K new; } | seed in-place
{ file '[A]\r\nx=1'; write_text A k v; write_text B k v; } | seed no-last-break
{ file '[A]\r\n; note\r\n[B]\r\n'; write_text A k v; } | seed after-header
{ file '[Plugin]\r\n  Weird = "q" \r\nno equals\n\t\r\n[Velkoran]\r\nk=1\r\n'; write_text Velkoran k 2; } \
    | seed plugin-kept
{ file '[A]\r\nk=1\r\n[a]\r\nk=2\r\n'; write_text a j 3; } | seed equal-sections
{ file '[A]\r\n'; write_text A k 'a "x" ;'"'"; write_text A j ' x'; write_text ' A ' '\tk ' '"q"'; } | seed quoting
{ file '[A]\r\nx=1\r\nk=2\nk=3\r\n[B]\r\nk=4\r\n'; remove_key a K; remove_key C k; } | seed remove
{ file '[A]\r\nk=1\r\n'; write_text A k 'a\rb'; write_text A k 'a\x00b'; write_text A '' v; write_text A 'k=j' v; \
  write_text A ' [k' v; write_text 'A]' k v; write_text 'A\r' k v; } | seed refused
{ file '; von Hand\r\n[Einstellungen]\r\nzahlen=1\r\n\r\n[PlugIn]\r\ngone=x\r\nstays=y\r\n[Listen]\r\nVergleich=9'
  write_text Einstellungen Win_X 214; write_text einstellungen ZAHLEN 0; write_text Listen Anzahl 7
  remove_key PlugIn gone; write_text Einstellungen Muster ' a\\01 '; write_text Neu k ''
  write_int Einstellungen Win_X -3; remove_key Listen Vergleich; } | seed group
{ file '\xEF\xBB\xBF[Einstellungen]\r\nMuster=\xC3\xA4\\01\r\n\xC3\x84nderung=1\r\n'; read_text Einstellungen Muster 100
  read_text Einstellungen '\xC4nderung' 100; write_text Einstellungen Muster '\xE4\x80x'; } | seed utf8-mark
{ file '[S]\r\nk=a\x00b\r\nj=\x00\r\n'; read_text S k 100; read_text S j 100; } | seed zero-byte
{ file '\xEF\xBB\xBF[V]\r\n\xC3\x8A=1'; write_text V '\xDA' 2; } | seed utf8-distinct-letters
{ file '[S]\r\nk=a\rb'; read_text S k 16; } | seed lone-cr
{ file ''; write_text Allgemein Zeichen 'M\xE4rz \xDF'; write_int Allgemein Anzahl -5; read_text allgemein zeichen 100; } \
    | seed new-file

# --- code_table_reader: the file --------------------------------------------
# The tests' known table: 20..200 and two entries that fill all four bytes.
known_entry() {
    case $1 in
        7) echo $((0x01020304)) ;;
        42) echo -5 ;;
        *) echo $((20 + ($1 * 73 + 11) % 181)) ;;
    esac
}
known_entries() {  # [count]
    local i
    for ((i = 0; i < ${1:-100}; i++)); do u32 "$(known_entry $i)"; done
}
start code_table_reader
{ bytes VELKORAN10CODE; known_entries; } | seed known
# Ten entries and the two low bytes of the eleventh.
{ bytes VELKORAN10CODE; known_entries 10; u16 "$(known_entry 10)"; } | seed short
{ bytes VELKORAN10CODE; known_entries; bytes 'trailing'; } | seed long
{ bytes VELKORAN10CODF; known_entries; } | seed wrong-magic
bytes VELKORAN10COD | seed short-magic
bytes VELKORAN10CODE | seed magic-only

# --- builder: flags, lengths, seed, stir, policy, special set, table, pattern
# Code tables as in the tests: the known one, near the maximum, negative, extremes.
table_known() { field '\x14\x00\x00\x00\xC3\x00\x00\x00\x04\x03\x02\x01\xFB\xFF\xFF\xFF'; }
table_near_max() { field '\xFF\xFF\xFF\x7F\x2E\xFC\xFF\x7F'; }
table_negative() { field '\x00\x00\x00\x80\x39\x30\x00\x80'; }
table_extremes() { field '\x00\x00\x00\x80\xFF\xFF\xFF\x7F\xFF\xFF\xFF\xFF'; }
build() {  # flags min max seed c1 v1 c2 v2 policy special table pattern
    u32 "$1"; u8 $(($2 - 1)); u8 $(($3 - 1)); u32 "$4"; u16 "$5"; u16 "$6"; u16 "$7"; u16 "$8"; u8 "$9"
    u16 "$(length "${10}")"; bytes "${10}"; "${11}"; bytes "${12}"
}
default_set='!?-_,.:;|@\xA7$%&/()=*#+~{}[]\\'
start builder
build 63 6 16 4711 17 733 401 29 0 "$default_set" table_known '\\01AAA$02' | seed defaults
build 33 12 4 99 999 1000 3 1000 0 "$default_set" table_near_max '100$00\\00x' | seed swapped
build 63 8 8 5 1000 997 0 1000 0 "$default_set" table_negative '$16' | seed equal
build 2 1 2 2024 3 617 88 5 0 "$default_set" table_known 'x\\64y\\abz' | seed neighbours
build 8 3 3 3 250 999 7 123 0 "$default_set" table_extremes '$-0z\\$05' | seed space
build 49 10 12 123 3 617 88 5 1 "$default_set" table_known '\\63\\-1\\99' | seed always-lower
build 17 12 12 2024 500 1000 1000 0 2 '\xE4\xA7x' table_near_max 'ab\\1' | seed always-upper
build 16 5 9 77 999 1000 3 1000 3 '##' table_extremes '$ 2-$+4' | seed both-policies
build 4 3 9 31337 250 999 7 123 0 '\x80' table_negative '$04$04\\04' | seed special
build -1 20 3 4711 17 733 401 29 0 "$default_set" table_known "$(printf 'x%.0s' {1..1490})\$01\$01\$01" \
    | seed length-limit

# --- text_conversion: any bytes ---------------------------------------------
start text_conversion
bytes 'M\xE4rz \xDF' | seed cp1252
bytes '\xE2\x82\xAC\xC2\xA7x' | seed utf8
bytes 'a\xC5\x82' | seed beyond-cp1252
bytes '\xF0\x9F\x98\x80' | seed emoji
bytes 'a\xE4' | seed not-utf8
bytes '\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80' | seed malformed
bytes '\x80\x81\x8D\x8F\x90\x9D\x9F\xC2\x81\xC2\x9D' | seed controls
bytes 'a\x00b' | seed zero-byte

# --- cli_parser: the arguments, separated by zero bytes ---------------------
args() { local first=1 arg; for arg in "$@"; do ((first)) || u8 0; first=0; bytes "$arg"; done; }
start cli_parser
args --classes 63 --min 8 --max 12 --count 10 | seed classes
args --classes -1 --min 99 --max 99 | seed longest
args --pattern 'Ab\\01-\\02$32\\00$00x' --count 3 | seed pattern
args --classes 4 --special-chars '\xE2\x82\xAC\xC2\xA7x' --encoding cp1252 | seed special-chars
args --classes 17 --umlaut-policy upper --min 12 --max 12 | seed umlauts
args --seed 4294967295 --stir 1,2,3,1000 --code-table T.COD --settings S.INI | seed randomness
args --count=5 --window 999 --min-diff 99 --label number --start 32000 --step 32000 | seed numbers
args --label weekday --start Sonntag | seed weekday
args --label date --start 2024-02-29 --count 3 | seed date
args --label time --start 23:59:59 | seed time
args --template Kurz --list-templates | seed template
args --new-code-table --force --output=out.txt | seed new-code-table
args --pattern 'a\xC5\x82' | seed pattern-beyond-cp1252
args --stir 1,,3,4 | seed stir-empty
args --colour=red | seed unknown
args --label number --start '\xFF' | seed not-utf8
