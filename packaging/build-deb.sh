#!/bin/sh
# Builds a Release tree configured for /usr and makes the Debian package
# kestro_<version>_<arch>.deb in it with cpack -G DEB.
# Usage: packaging/build-deb.sh [BUILD_DIR]    (default: build-deb beside the sources)
# JOBS sets the parallel build jobs (default 2).
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-deb}

command -v dpkg-shlibdeps >/dev/null 2>&1 || {
    echo "build-deb.sh: dpkg-shlibdeps is missing (package dpkg-dev; scripts/deps.sh installs it)" >&2
    exit 1
}
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build_dir" -j "${JOBS:-2}"
rm -f "$build_dir"/kestro_*.deb
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/kestro_*.deb
