#!/usr/bin/env bash
# The import check on small DLLs made here and on the module with changed
# lists: exports other than ImportTable and Linkage fail it, and so does an
# allow-list that lets in a function Windows XP lacks.
#   check_dll_test.sh CHECK-DLL.SH MODULE.dll ALLOW-LIST WORK-FOLDER
set -u
check=$1 module=$2 allow=$3 work=$4
mkdir -p "$work"
failures=0

# A DLL with the given exports that calls the given KERNEL32 function.
make_dll() {  # OUT "EXPORT ..." FUNCTION
  local src=$work/$(basename "$1" .dll).c
  {
    echo '#include <windows.h>'
    for e in $2; do echo "__declspec(dllexport) int $e;"; done
    echo "BOOL WINAPI DllMain(HINSTANCE h, DWORD r, LPVOID p) { (void)h; (void)r; (void)p; return $3() != 0; }"
  } >"$src"
  i686-w64-mingw32-gcc-win32 -shared -nostdlib -Wl,-e,_DllMain@12 -o "$1" "$src" -lkernel32 || exit 1
}

# expect NAME WANTED-RC TEXT-IN-OUTPUT CHECK-ARGS...
expect() {
  local name=$1 want=$2 text=$3
  shift 3
  local out rc
  out=$("$check" "$@" 2>&1)
  rc=$?
  if [ $((rc != 0)) -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: rc $rc, output:"; echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

make_dll "$work/two.dll" "ImportTable Linkage" GetCurrentProcessId
make_dll "$work/three.dll" "ImportTable Linkage Extra" GetCurrentProcessId
make_dll "$work/one.dll" "ImportTable" GetCurrentProcessId
make_dll "$work/vista.dll" "ImportTable Linkage" GetTickCount64

with_tick64=$work/allowed-with-GetTickCount64.txt
{ cat "$allow"; echo "KERNEL32.DLL GetTickCount64"; } >"$with_tick64"

expect "the two exports and an allowed import pass" 0 "exports: ImportTable Linkage ;" "$work/two.dll" "$allow"
expect "a third export fails" 1 "unexpected exports: Extra ImportTable Linkage " "$work/three.dll" "$allow"
expect "a missing export fails" 1 "unexpected exports: ImportTable " "$work/one.dll" "$allow"
expect "an import XP lacks fails" 1 "  KERNEL32.DLL GetTickCount64" "$work/vista.dll" "$allow"
expect "allowing it fails too" 1 "  KERNEL32.DLL GetTickCount64" "$work/vista.dll" "$with_tick64"
expect "the module with GetTickCount64 allowed fails" 1 "$with_tick64 allows functions Windows XP lacks:" \
  "$module" "$with_tick64"
expect "a missing list of what XP lacks fails" 1 "no list of the functions Windows XP lacks $work/none.txt" \
  "$module" "$allow" "$work/none.txt"
exit $((failures != 0))
