#!/usr/bin/env bash
# Portable code must build natively: no Windows or DirectX header outside src/win32.
cd "$1" || exit 2
hits=$(grep -rnE '#include *[<"](windows|windef|winuser|winbase|winreg|mmsystem|dsound|dinput|commctrl|commdlg)\.h' \
  src --include='*.h' --include='*.cpp' | grep -v '^src/win32/')
if [ -n "$hits" ]; then echo "$hits"; exit 1; fi
echo "portable code is free of Windows headers"
