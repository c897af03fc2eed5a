#!/usr/bin/env bash
# The built manual holds every picture that its source names, inside the
# file itself:  check-manual.sh Manual.html manual.md
set -u
html=$1
md=$2
[ -s "$html" ] || { echo "no manual $html"; exit 1; }
src=$(dirname "$md")
pictures=$(grep -oE '\]\(images/[^)]+\.png\)' "$md" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u)
[ -n "$pictures" ] || { echo "$md shows no picture"; exit 1; }
bad=0
for p in $pictures; do
  [ -s "$src/$p" ] || { echo "missing picture $src/$p"; bad=1; }
done
# Each picture becomes a data address of its own; none is left as a link.
shown=$(grep -o 'src="data:image/png;base64,' "$html" | wc -l)
wanted=$(grep -oE '\]\(images/[^)]+\.png\)' "$md" | wc -l)
if [ "$shown" -ne "$wanted" ]; then
  echo "the manual shows $shown pictures inside, its source $wanted"; bad=1
fi
if grep -q 'src="images/' "$html"; then echo "a picture is left as a link"; bad=1; fi
[ $bad -eq 0 ] && echo "manual: $wanted pictures inside"
exit $bad
