#!/usr/bin/env bash
# Installs the Debian packages that building, the demo and the tests need,
# only those that are missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  libspandsp-dev libtiff-dev
  libfreetype-dev fonts-dejavu-core
  libncurses-dev libcups2-dev
  ghostscript imagemagick netpbm libtiff-tools tmux strace
  iaxmodem efax
  cups groff-base man-db
  dpkg-dev
  clang-14 libclang-rt-14-dev e2fsprogs util-linux
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
