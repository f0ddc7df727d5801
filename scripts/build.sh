#!/usr/bin/env bash
# Configures and builds one flavour of the project:
#   release  optimised programs and benchmarks in build/release
#   test     the tests under AddressSanitizer and UBSan in build/test
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
    release) args=(-DCMAKE_BUILD_TYPE=Release -DVELKORAN_BUILD_TESTS=OFF -DVELKORAN_BUILD_BENCH=ON) ;;
    test) args=(-DCMAKE_BUILD_TYPE=Debug -DVELKORAN_SANITIZE=ON -DVELKORAN_BUILD_TESTS=ON -DVELKORAN_BUILD_BENCH=OFF) ;;
    *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

cmake -S . -B "build/$flavour" -G Ninja "${args[@]}"
cmake --build "build/$flavour"
