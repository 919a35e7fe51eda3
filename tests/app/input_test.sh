#!/usr/bin/env bash
# Plays the game for real: kavi7 runs in an X window on a virtual display (Xvfb) and xdotool sends key
# presses, pointer moves, clicks and wheel steps. With --log-input the game logs what its debug input
# actions see; each kind of input must show up there. Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
game="$1"
work="$2"
source "$(dirname "$0")/virtual_display.sh"

"$game" --log-input --data-dir "$work/data" &
kavi=$!
window=$(timeout 60 xdotool search --sync --name '^Kavi7$' | head -n1) || {
    echo "no game window appeared"
    exit 1
}
log="$work/data/kavi7.log"
for _ in $(seq 100); do
    grep -q "input: logging" "$log" 2>/dev/null && break
    sleep 0.1
done
xdotool windowfocus --sync "$window" || true
# Frames are slow on the software renderer under the sanitizers: after each input, wait until the game
# logged what it should have seen, so no two steps fall into one frame.
count() { grep -cF "input: $1" "$log" || true; }
step() {
    local expected="$1"
    shift
    local before
    before=$(count "$expected")
    xdotool "$@"
    for _ in $(seq 600); do
        [ "$(count "$expected")" -gt "$before" ] && return 0
        sleep 0.1
    done
    echo "missing in the log after xdotool $*: input: $expected"
    grep "input:" "$log" || true
    exit 1
}
# The 1280x720 window measures the pointer from its bottom-left corner.
step "Debug/Point performed (100, 620)" mousemove --window "$window" 100 100
step "Debug/Point performed (300, 520)" mousemove --window "$window" 300 200
step "Debug/Click performed 1" click 1
step "Debug/Click performed 1" click 3
step "Debug/Zoom performed 120" click 4
step "Debug/Zoom performed -120" click 5
step "Debug/Key performed 1" key space
step "Debug/Move performed (-1, 0)" key a
step "Debug/Undo performed 1" key ctrl+z
kill -TERM "$kavi"
wait "$kavi" || { echo "the game did not quit cleanly"; exit 1; }
kavi=""

echo "every kind of input reached the game's actions"
