#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, ASan and UBSan in
# build/fuzz and runs each for SECONDS (default 60), one after another, on a
# working copy of its seed corpus (build/fuzz/corpus/<target>; the seeds in
# fuzz/corpus are never written). Prints each target's executions and final
# corpus; a crash fails the script and names the input that caused it.
# Naming targets runs only those (two runs at once use both cores).
#   bash scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(settings_reader_writer code_table_reader builder text_conversion cli_parser)
usage() {
    echo "usage: $0 [SECONDS [TARGET...]]; targets: ${all_targets[*]}" >&2
    exit 2
}
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
targets=("${all_targets[@]}")
if (($# > 1)); then
    targets=("${@:2}")
    for target in "${targets[@]}"; do
        [[ " ${all_targets[*]} " == *" $target "* ]] || usage
    done
fi

# clang, and libFuzzer with the sanitizer runtimes (Debian's compiler-rt).
bash scripts/install-deps.sh --packages cmake ninja-build clang libclang-rt-14-dev

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORAN_FUZZ=ON \
    -DVELKORAN_BUILD_GUI=OFF -DVELKORAN_BUILD_TESTS=OFF -DVELKORAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

# The settings and code-table targets write their files into a private
# directory under TMPDIR: in memory where possible, since every settings
# write is synced to disk.
scratch_root=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_root=/dev/shm
scratch=$(mktemp -d "$scratch_root/velkoran-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    cp fuzz/corpus/"$target"/* "$corpus"/

    echo "== $target: ${seconds} s"
    status=0
    TMPDIR=$scratch "$build/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?

    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    inputs=$(find "$corpus" -type f | wc -l)
    size=$(find "$corpus" -type f -printf '%s\n' | awk '{ total += $1 } END { print total + 0 }')
    echo "   executions: ${executions:-?}, corpus: $inputs inputs, $size bytes"
    if ((status != 0)); then
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        grep -E '^\*\*\* |ERROR: (AddressSanitizer|libFuzzer|UndefinedBehaviorSanitizer)|runtime error' "$log" |
            head -n 5 | sed 's/^/   /' || true
        echo "   FAILED (exit $status); input: ${input:-none written}; log: $log"
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "Fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "All ${#targets[@]} fuzz targets ran ${seconds} s each without a fault."
