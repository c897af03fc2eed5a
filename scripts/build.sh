#!/usr/bin/env bash
# Configures and builds both builds: build/native and build/win32.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build/native" -j "$jobs"
# A cache made with another toolchain keeps its old compiler: start it afresh.
toolchain="$root/cmake/mingw-i686.cmake"
stamp="$root/build/win32/toolchain.sum"
fresh=()
if [ -f "$root/build/win32/CMakeCache.txt" ] && ! cmp -s <(sha1sum <"$toolchain") "$stamp" 2>/dev/null; then
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$root/build/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
sha1sum <"$toolchain" >"$stamp"
cmake --build "$root/build/win32" -j "$jobs"
