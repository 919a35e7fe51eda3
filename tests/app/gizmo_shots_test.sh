#!/usr/bin/env bash
# Shows the move, height and rotate gizmos over a building of the game scene in a real X window on a
# virtual display (Xvfb), one screenshot each: $work/gizmo-move.png, gizmo-height.png, gizmo-rotate.png.
# The driver fails when the pointer does not bring its gizmo up. Exits 77 (skipped) without Xvfb.
set -euo pipefail
driver="$1"
work="$2"
source "$(dirname "$0")/virtual_display.sh"

for gizmo in move height rotate; do
    shot="$work/gizmo-$gizmo.png"
    "$driver" "$gizmo" "$shot" "$work/data-$gizmo" >"$work/$gizmo.log" 2>&1 || {
        echo "the $gizmo gizmo did not show"
        grep -v "^\[Info\]" "$work/$gizmo.log" | tail -20
        exit 1
    }
    [ -s "$shot" ] || { echo "no screenshot of the $gizmo gizmo"; exit 1; }
    signature=$(od -An -tx1 -N8 "$shot" | tr -d ' \n')
    [ "$signature" = "89504e470d0a1a0a" ] || { echo "$shot is not a PNG: $signature"; exit 1; }
    echo "gizmo $gizmo: $shot"
done
