#!/usr/bin/env bash
# Builds the Debian package build/velkoran_<version>_<arch>.deb with debhelper
# from debian/, from a copy of the sources under build/package/, checks it
# with lintian and appstreamcli, and then tries it in a clean Debian root
# (scripts/package-check.sh): installed with apt, run, removed.
#   bash scripts/package.sh [--no-check]
# --no-check stops after lintian. DEB_BUILD_OPTIONS is passed on
# (parallel=2 unless it says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

check=1
case ${1:-} in
    '') ;;
    --no-check) check= ;;
    *) echo "usage: $0 [--no-check]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --package

# CMake's project() is the one place the version is set; the changelog must agree.
version=$(sed -n 's/^project(Velkoran VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
if [[ $version != "$packaged" ]]; then
    echo "$0: CMakeLists.txt says version $version, debian/changelog $packaged" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=build/velkoran_${version}_${arch}.deb

# The sources as they stand, without build/: the files git tracks or would
# track, or everything outside a git tree. dpkg-buildpackage writes beside
# the tree it builds, so it builds a copy.
stage=build/package
source=$stage/velkoran-$version
rm -rf "$stage"
mkdir -p "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
        tar --null -T - -cf - | tar -xf - -C "$source"
else
    tar --exclude=./build -cf - . | tar -xf - -C "$source"
fi

options=${DEB_BUILD_OPTIONS:-}
[[ $options == *parallel=* ]] || options="parallel=2${options:+ $options}"
echo "Building the package (DEB_BUILD_OPTIONS=\"$options noddebs\"); the log is $stage/build.log"
started=$(date +%s)
if ! (cd "$source" && DEB_BUILD_OPTIONS="$options noddebs" dpkg-buildpackage -b -us -uc) >"$stage/build.log" 2>&1; then
    tail -n 40 "$stage/build.log" >&2
    echo "$0: the package build failed; the whole log is $stage/build.log" >&2
    exit 1
fi
seconds=$(($(date +%s) - started))
mv "$stage/velkoran_${version}_${arch}.deb" "$deb"
echo "Built $deb in ${seconds} s: $(stat -c %s "$deb") bytes," \
    "$(dpkg-deb -f "$deb" Installed-Size) KiB installed"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
lintian --display-info --fail-on error,warning "$deb"
echo "lintian: no error or warning"

echo "== appstreamcli validate-tree (the installed files)"
tree=$stage/tree
dpkg-deb -x "$deb" "$tree"
appstreamcli validate-tree --no-net "$tree"

if [[ -n $check ]]; then
    bash scripts/package-check.sh "$deb"
fi
