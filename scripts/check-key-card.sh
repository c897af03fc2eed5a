#!/usr/bin/env bash
# The manual's key card prints on a page of its own, one A4 page and one
# Letter page, as headless Chromium prints it:
#   check-key-card.sh Manual.html WORK_DIR
set -u
html=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
grep -q 'class="key-card"' "$html" || { echo "the manual has no key card"; exit 1; }
grep -q 'break-before: page' "$html" && grep -q 'break-after: page' "$html" ||
  { echo "the key card does not print on a page of its own"; exit 1; }
bad=0
for size in A4 Letter; do
  # The manual's head (its styles) with the key card alone, on that paper.
  python3 - "$html" "$work/card-$size.html" "$size" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
head = text[:text.index("<body")]
# Pandoc makes the card's block a div or a section: the element with the class.
m = re.search(r'<(\w+)[^>]*class="key-card"[^>]*>', text)
tag, start = m.group(1), m.start()
depth, end = 0, len(text)
for t in re.finditer(r"<%s\b|</%s>" % (tag, tag), text[start:]):
    depth += 1 if not t.group(0).startswith("</") else -1
    if depth == 0:
        end = start + t.end()
        break
page = "<style>@page { size: %s; margin: 15mm; }</style>" % sys.argv[3]
open(sys.argv[2], "w", encoding="utf-8").write(
    head.replace("</head>", page + "</head>") + "<body>" + text[start:end] + "</body></html>")
PY
  timeout 90 chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
    --print-to-pdf="$work/card-$size.pdf" "file://$work/card-$size.html" >"$work/chromium-$size.log" 2>&1
  pages=$(grep -ao '/Count [0-9]*' "$work/card-$size.pdf" 2>/dev/null | head -n 1 | awk '{print $2}')
  if [ "$pages" != 1 ]; then
    echo "the key card prints on ${pages:-no} $size pages"; bad=1
  else
    echo "key card: one $size page"
  fi
done
exit $bad
