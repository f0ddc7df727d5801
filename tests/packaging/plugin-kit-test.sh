#!/usr/bin/env bash
# The plug-in kit as an author gets it: installed alone into a prefix of its
# own, then the C example plug-in built out of tree against it, once with
# CMake's find_package(VelkoranPlugin) and once with pkg-config. Each result
# must be a shared library exporting the example's entry points, and no
# other function.
#   plugin-kit-test.sh CMAKE BUILD-DIR EXAMPLE-DIR VERSION
set -uo pipefail
cmake=$1
build=$2
example=$3
version=$4
. "$(dirname "$0")/TestLib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit=$work/kit
"$cmake" --install "$build" --component PluginKit --prefix "$kit" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
check "the header lies in include/velkoran" test -f "$kit/include/velkoran/velkoran_plugin.h"

export PKG_CONFIG_PATH=$kit/share/pkgconfig
same "pkg-config knows the kit's version" "$version" "$(pkg-config --modversion velkoran-plugin)"
same "pkg-config points into the prefix installed to" "-I$kit/include/velkoran" "$(pkg-config --cflags velkoran-plugin | sed "s/ *$//")"

"$cmake" -S "$example" -B "$work/with-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$kit" >"$work/cmake.log" 2>&1 &&
    "$cmake" --build "$work/with-cmake" >>"$work/cmake.log" 2>&1
check "built with find_package(VelkoranPlugin)" test -f "$work/with-cmake/PLUGIN07.DLL" ||
    cat "$work/cmake.log" >&2

mkdir "$work/with-pkg-config"
# shellcheck disable=SC2046  # the flags are words
cc -shared -fPIC -fvisibility=hidden $(pkg-config --cflags velkoran-plugin) "$example/hallo.c" \
    -o "$work/with-pkg-config/PLUGIN07.DLL"
check "built with pkg-config" test -f "$work/with-pkg-config/PLUGIN07.DLL"

entry_points="_DoIdentName _DoIdentVersion _DoMenuClick _GetDLLMenu"
for plugin in "$work"/with-*/PLUGIN07.DLL; do
    how=${plugin#"$work/"}
    how=${how%%/*}
    same "$how: a shared library" "DYN" "$(readelf -h "$plugin" | awk '/Type:/ { print $2 }')"
    exported=$(nm -D --defined-only "$plugin" | awk '$2 == "T" { print $3 }' | sort | xargs)
    same "$how: exports the entry points, nothing else" "$entry_points" "$exported"
done
finish
