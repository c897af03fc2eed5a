#!/usr/bin/env bash
# The stand-in keeps the simulator's fixed words in its section .hostfix at
# 0x47D000: no other section may touch that page, or the linker would have
# moved .hostfix or laid code over it (sections placed above it are fine).
#   check-standin-image.sh standin.exe
set -u
exe=$1
fixed=0x47D000
page_end=$((fixed + 0x1000))
found=0
bad=0
top=0
while read -r idx name size vma _; do
  [[ $idx =~ ^[0-9]+$ ]] || continue
  if [ "$name" = .hostfix ]; then
    [ $((0x$vma)) -eq $((fixed)) ] && found=1
    continue
  fi
  start=$((0x$vma))
  end=$((start + 0x$size))
  if [ $start -lt $page_end ] && [ $end -gt $((fixed)) ]; then
    echo "$name reaches the fixed page: 0x$vma + 0x$size"; bad=1
  fi
  [ $end -le $((fixed)) ] && [ $end -gt $top ] && top=$end
done < <(i686-w64-mingw32-objdump -h "$exe")
[ $found -eq 1 ] || { echo ".hostfix is not at $fixed"; exit 1; }
[ $bad -eq 0 ] || exit 1
printf 'no other section touches the page at %s (last end below it 0x%X)\n' "$fixed" "$top"
