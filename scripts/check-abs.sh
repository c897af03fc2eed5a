#!/usr/bin/env bash
# |x| is Abs (src/math/magnitude.h), never fabs: the 32-bit MinGW headers
# make fabs an x87 instruction in inline assembly, a round trip of the value
# through memory that the compiler cannot drop, in the module's hot loops.
cd "$1" || exit 2
hits=$(grep -rnE '\bfabs[fl]?[[:space:]]*\(' src --include='*.h' --include='*.cpp')
if [ -n "$hits" ]; then echo "$hits"; exit 1; fi
echo "no fabs in the module's code"
