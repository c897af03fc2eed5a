#!/usr/bin/env bash
# The zip holds exactly the staged tree, byte for byte:  check-zip.sh ZIP TREE
set -u
zip=$1
tree=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp" || { echo "cannot unpack $zip"; exit 1; }
expected=(README.txt Sightvantage2004.cfg Modules/Sightvantage2004.dll Sightvantage/Manual.html
  "Sightvantage/Sound/Wind 4-9.wav" "Sightvantage/Sound/Wind 10-X.wav" Sightvantage/Sound/Stress.wav
  Sightvantage/Sound/Walk.wav Sightvantage/Sound/Run.wav Sightvantage/Sound/Crouch.wav
  "Sightvantage/Sound/Ground Noise.wav" "Sightvantage/Sound/Overspeed Noise.wav"
  Sightvantage/Sound/Screech1.wav Sightvantage/Sound/Screech2.wav
  Sightvantage/Sound/Turbulence1.wav Sightvantage/Sound/Turbulence2.wav Sightvantage/Sound/Touchdown.wav)
got=$(cd "$tmp" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$got" != "$want" ]; then
  echo "the zip holds:"; echo "$got"; echo "expected:"; echo "$want"; exit 1
fi
for f in "${expected[@]}"; do
  cmp -s "$tmp/$f" "$tree/$f" || { echo "$f differs from the tree"; exit 1; }
done
echo "zip: ${#expected[@]} files as staged"
