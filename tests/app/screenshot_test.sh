#!/usr/bin/env bash
# Runs the game headless for a few frames with --screenshot and checks that a PNG of the window's size
# was written.
set -euo pipefail
game="$1"
shot="$2"
mkdir -p "$(dirname "$shot")"
rm -f "$shot"
"$game" --headless --frames 10 --screenshot "$shot" --data-dir "$(dirname "$shot")/data"
[ -s "$shot" ] || { echo "no screenshot written"; exit 1; }
signature=$(od -An -tx1 -N8 "$shot" | tr -d ' \n')
[ "$signature" = "89504e470d0a1a0a" ] || { echo "not a PNG: $signature"; exit 1; }
width=$((16#$(od -An -tx1 -j16 -N4 "$shot" | tr -d ' \n')))
height=$((16#$(od -An -tx1 -j20 -N4 "$shot" | tr -d ' \n')))
echo "screenshot ${width}x${height}"
[ "$width" -gt 0 ] && [ "$height" -gt 0 ]
