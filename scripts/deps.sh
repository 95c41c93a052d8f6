#!/usr/bin/env bash
# Installs the Debian packages that building, the demo and the tests need,
# only those that are missing.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libbenchmark-dev
  libspandsp-dev libtiff-dev libpng-dev
  libfreetype-dev fonts-dejavu-core
  libncurses-dev libcups2-dev
  ghostscript imagemagick netpbm libtiff-tools poppler-utils tmux strace
  postfix python3
  iaxmodem efax
  cups groff-base man-db
  dpkg-dev
  clang-14 libclang-rt-14-dev e2fsprogs util-linux
  libsofia-sip-ua-dev kamailio kamailio-tls-modules sip-tester
  tshark iproute2 openssl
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
  # Postfix for the fax-to-e-mail test: local delivery only, asked nothing.
  if printf '%s\n' "${missing[@]}" | grep -qx postfix; then
    printf '%s\n' "postfix postfix/main_mailer_type select Local only" "postfix postfix/mailname string localhost" |
      $SUDO debconf-set-selections
  fi
  # tshark: decodes the SIP calls' captured RTP and T.38; no setuid capture.
  if printf '%s\n' "${missing[@]}" | grep -qx tshark; then
    echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
