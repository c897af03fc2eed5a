#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine; does nothing
# for packages that are already there.
set -euo pipefail

need=(cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev
      g++-mingw-w64-i686-win32 mingw-w64-i686-dev binutils-mingw-w64-i686
      wine wine32:i386 libasound2:i386 xvfb xauth procps
      clang libclang-rt-14-dev
      nsis pandoc zip unzip)

missing=()
# The demo report: its reader, plots, videos and the check of its page.
need+=(python3 gnuplot-nox ffmpeg libcairo2-dev pkg-config chromium)
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
