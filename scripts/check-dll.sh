#!/usr/bin/env bash
# The module exports exactly ImportTable and Linkage and imports only the
# functions of Windows' own DLLs listed in the allow-list (each of them is
# in Windows XP; the allow-list itself is checked against the functions XP
# lacks):  check-dll.sh MODULE.dll [ALLOW-LIST [XP-MISSING-LIST]]
set -u
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
dll=$1
allow=${2:-$root/package/allowed-imports.txt}
missing=${3:-$root/package/imports-missing-on-xp.txt}
dump=$(i686-w64-mingw32-objdump -p "$dll") || exit 1
exports=$(echo "$dump" | sed -n '/Ordinal\/Name Pointer\] Table/,/^$/p' | grep -E '^\s*\[ *[0-9]+\]' | grep -oE '\] +[A-Za-z_@0-9]+' | awk '{print $2}' | sort | tr '\n' ' ')
if [ "$exports" != "ImportTable Linkage " ]; then
  echo "unexpected exports: $exports"; exit 1
fi
[ -f "$allow" ] || { echo "no allow-list $allow"; exit 1; }
# "DLL function" per import, the DLL's name in upper case; an import by
# ordinal has no name and is never allowed.
imports=$(echo "$dump" | awk '
  /DLL Name:/ { dll = toupper($3); next }
  dll != "" && /^\t[0-9a-f]+\t/ { if (NF >= 3) print dll, $3; else print dll, "ordinal-" $2 }
  /^ *$/ { }' | sort -u)
[ -n "$imports" ] || { echo "no imports found in $dll"; exit 1; }
allowed=$(grep -vE '^\s*(#|$)' "$allow" | sort -u)
[ -f "$missing" ] || { echo "no list of the functions Windows XP lacks $missing"; exit 1; }
newer=$(comm -12 <(echo "$allowed") <(grep -vE '^\s*(#|$)' "$missing" | sort -u))
if [ -n "$newer" ]; then
  echo "$allow allows functions Windows XP lacks:"
  echo "$newer" | sed 's/^/  /'
  exit 1
fi
bad=$(comm -23 <(echo "$imports") <(echo "$allowed"))
if [ -n "$bad" ]; then
  echo "$dll imports functions outside $allow:"
  echo "$bad" | sed 's/^/  /'
  exit 1
fi
echo "exports: $exports; $(echo "$imports" | wc -l) imports, all allowed: $(echo "$imports" | awk '{print $1}' | uniq | tr '\n' ' ')"
