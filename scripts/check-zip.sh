#!/usr/bin/env bash
# The zip holds exactly the staged tree, byte for byte, with its read-me
# named after the add-on, in Windows line ends and naming the version:
#   check-zip.sh ZIP TREE VERSION
set -u
zip=$1
tree=$2
version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unzip -q "$zip" -d "$tmp" || { echo "cannot unpack $zip"; exit 1; }
readme="Sightvantage2004 README.txt"
expected=("$readme" Sightvantage2004.cfg Modules/Sightvantage2004.dll Sightvantage/Manual.html Sightvantage/LICENSE.txt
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
# Every line of the read-me ends in CR LF.
lf=$(grep -c '' "$tmp/$readme")
crlf=$(grep -c $'\r$' "$tmp/$readme")
[ "$lf" = "$crlf" ] || { echo "$readme: $((lf - crlf)) of $lf lines without CR LF"; exit 1; }
head -n 1 "$tmp/$readme" | grep -qF "Sightvantage 2004 $version" || { echo "$readme does not name version $version"; exit 1; }
grep -q 'MIT License' "$tmp/Sightvantage/LICENSE.txt" || { echo "the licence is not the MIT licence"; exit 1; }
echo "zip: ${#expected[@]} files as staged, the read-me in CR LF with version $version"
