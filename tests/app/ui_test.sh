#!/usr/bin/env bash
# Uses the UI for real: kavi7 shows its UI test canvas in an X window on a virtual display (Xvfb);
# xdotool clicks the button, drags the slider from end to end, types into the text field and selects
# the last word with Shift+Left, and the game's log must show the click, the slider reaching its far end,
# the typed text and the selection. Writes a screenshot of the canvas when it quits (the click count,
# the moved slider and the field with its selection and caret). Exits 77 (skipped) without Xvfb or
# xdotool.
set -euo pipefail
game="$1"
work="$2"
source "$(dirname "$0")/virtual_display.sh"

"$game" --ui-test --data-dir "$work/data" --screenshot "$work/ui.png" &
kavi=$!
window=$(timeout 60 xdotool search --sync --name '^Kavi7$' | head -n1) || {
    echo "no game window appeared"
    exit 1
}
log="$work/data/kavi7.log"
for _ in $(seq 300); do
    grep -q "ui: ready" "$log" 2>/dev/null && break
    sleep 0.1
done
xdotool windowfocus --sync "$window" || true
# Waits for a log line ending in exactly $1.
wait_for_line() {
    for _ in $(seq 600); do
        grep -q -- "$1\$" "$log" && return 0
        sleep 0.1
    done
    echo "missing in the log: $1"
    grep "ui:" "$log" || true
    exit 1
}
wait_for() {
    for _ in $(seq 600); do
        grep -qF "$1" "$log" && return 0
        sleep 0.1
    done
    echo "missing in the log: $1"
    grep "ui:" "$log" || true
    exit 1
}
# The 1280x720 window: the button's centre is at (340, 360) from the top-left, the slider runs from
# x 640 to 1040 at y 360, the text field's centre is at (840, 450). Frames are slow under the
# sanitizers, so each step waits for the game.
xdotool mousemove --window "$window" 340 360
sleep 1
xdotool click 1
wait_for "ui: button clicked 1"
xdotool mousemove --window "$window" 660 360
sleep 1
xdotool mousedown 1
wait_for "ui: slider"
for x in 700 800 900 1000 1030; do
    xdotool mousemove --window "$window" "$x" 360
    sleep 0.5
done
# Released only once the game saw the pointer near the far end (frames can be seconds apart here).
wait_for "ui: slider 0.9"
xdotool mouseup 1
sleep 0.5
xdotool mousemove --window "$window" 840 450
sleep 1
xdotool click 1
wait_for_line "ui: editing"
xdotool type --delay 150 "Kavi7 city"
wait_for "ui: input Kavi7 city"
# One Left per step: two presses inside one slow frame would count as one.
xdotool keydown shift
sleep 0.5
for selected in y ty ity city; do
    xdotool key Left
    wait_for_line "ui: selection $selected"
done
xdotool keyup shift
sleep 0.5
kill -TERM "$kavi"
wait "$kavi" || { echo "the game did not quit cleanly"; exit 1; }
kavi=""
[ -s "$work/ui.png" ] || { echo "no screenshot written"; exit 1; }
echo "the button took the click, the slider followed the drag and the field took the typing and selection"
