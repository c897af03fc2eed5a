#!/usr/bin/env bash
# The module exports exactly ImportTable and Linkage and imports only Windows system DLLs.
set -u
dll=$1
dump=$(i686-w64-mingw32-objdump -p "$dll") || exit 1
exports=$(echo "$dump" | sed -n '/Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s*\[ *[0-9]+\]' | grep -oE '\] +[A-Za-z_@0-9]+' | awk '{print $2}' | sort | tr '\n' ' ')
if [ "$exports" != "ImportTable Linkage " ]; then
  echo "unexpected exports: $exports"; exit 1
fi
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|WINMM|COMCTL32|COMDLG32|DSOUND|DINPUT8|MSVCRT|OLE32)\.dll$'
bad=0
for dll_name in $(echo "$dump" | awk '/DLL Name:/{print $3}'); do
  if ! echo "$dll_name" | tr '[:lower:]' '[:upper:]' | sed 's/\.DLL$/.dll/' | grep -qE "$allowed"; then
    echo "imports a non-system DLL: $dll_name"; bad=1
  fi
done
[ $bad -eq 0 ] || exit 1
echo "exports: $exports; imports: $(echo "$dump" | awk '/DLL Name:/{printf "%s ", $3}')"
