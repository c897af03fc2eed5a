#!/usr/bin/env bash
# Copies the dialog pictures that the Wine dialog tests save into the
# manual's folder, recompressed (the tests write them uncompressed):
#   update-manual-pictures.sh [build/win32/dialog-shots]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$root/build/win32/dialog-shots}
python3 - "$shots" "$root/docs/images" <<'PY'
import glob, os, struct, sys, zlib
shots, out_dir = sys.argv[1], sys.argv[2]
names = ["setup", "about", "keys", "command-select", "key-capture", "motion"]
for name in names:
    data = open(os.path.join(shots, name + ".png"), "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", name
    i, chunks, idat = 8, [], b""
    while i < len(data):
        n = struct.unpack(">I", data[i:i + 4])[0]
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IDAT":
            idat += body
        else:
            chunks.append((kind, body))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    out = b"\x89PNG\r\n\x1a\n"
    for kind, body in chunks:
        if kind == b"IEND":
            out += chunk(b"IDAT", zlib.compress(zlib.decompress(idat), 9))
        out += chunk(kind, body)
    open(os.path.join(out_dir, name + ".png"), "wb").write(out)
    print(name, len(data), "->", len(out))
PY
