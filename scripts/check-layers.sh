#!/usr/bin/env bash
# The source folders form layers; a file may include headers of its own
# folder or of a lower one, never of a higher one, so no two folders include
# each other. Lowest first:
layers=(math host settings engine sound input features ui core win32)
cd "$1" || exit 2
rank() { local i; for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
bad=0
while IFS= read -r file; do
  folder=${file#src/}; folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then echo "$file: folder $folder has no place in the layers"; bad=1; continue; fi
  while IFS= read -r inc; do
    target=${inc%%/*}
    [ -d "src/$target" ] || continue
    r=$(rank "$target")
    if [ "$r" -lt 0 ] || [ "$r" -gt "$own" ]; then
      echo "$file includes $inc: $folder may not reach up to $target"; bad=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' -o -name '*.rc' | sort)
[ $bad -eq 0 ] && echo "includes follow the layers: ${layers[*]}"
exit $bad
