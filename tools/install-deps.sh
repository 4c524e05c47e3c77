#!/usr/bin/env bash
# Puts every Debian package that building, testing, benchmarking and the demo need on this machine.
# Idempotent: when everything is there it says nothing and asks no package server.
set -euo pipefail

packages=(
    g++ clang libclang-rt-14-dev cmake ninja-build pkg-config
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libacl1-dev acl libsqlite3-dev sqlite3
    qt6-base-dev xvfb xauth libxcb1-dev fonts-dejavu-core
    hyperfine samba-common-bin samba smbclient libsmbclient-dev iproute2 procps
    locales dpkg-dev man-db nlohmann-json3-dev libssl-dev
    chromium
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
