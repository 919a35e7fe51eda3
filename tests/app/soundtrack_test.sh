#!/usr/bin/env bash
# Runs the game's title through SDL's disk output four times with different volume settings and checks
# the recorded peak against the generated content: the title theme (peak 0.5) plays on the music bus,
# the title chime (peak 0.6) on the general bus, and each is scaled by its bus's volume and nothing else.
set -euo pipefail
game="$1"
dir="$2"
mkdir -p "$dir"

# The recording needs real time more than pictures: the faster software renderer keeps the 300 frames
# near five seconds where the reference one takes minutes.
export GALLIUM_DRIVER=llvmpipe

# peak MUSIC GENERAL -> the largest absolute sample of a five-second run (longer than one theme loop)
peak() {
    local run="$dir/music$1-general$2"
    rm -rf "$run"
    mkdir -p "$run"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/out.raw" \
        "$game" --headless --frames 300 --data-dir "$run/data" \
        --set frameRate=60 --set musicVolume="$1" --set generalVolume="$2" 2> "$run/log.txt" || {
        cat "$run/log.txt"
        exit 1
    }
    if grep -q "No sound for the cue\|cannot play sound" "$run/log.txt"; then
        echo "the game could not play its title sound"
        cat "$run/log.txt"
        exit 1
    fi
    sox -t raw -e floating-point -b 32 -c 2 -r 48000 "$run/out.raw" -n stat 2>&1 |
        awk '/Maximum amplitude/ {hi = $3} /Minimum amplitude/ {lo = -$3} END {print (hi > lo ? hi : lo)}'
}

# expect WHAT GOT WANT: within 2 % of the wanted level
expect() {
    if ! awk -v got="$2" -v want="$3" 'BEGIN {d = got - want; if (d < 0) d = -d; exit !(d <= 0.02 * want)}'; then
        echo "$1: peak $2, want $3"
        exit 1
    fi
    echo "$1: peak $2 (want $3)"
}

expect "theme at music volume 1" "$(peak 1 0)" 0.5
expect "theme at music volume 0.5" "$(peak 0.5 0)" 0.25
expect "chime at general volume 1" "$(peak 0 1)" 0.6
expect "chime at general volume 0.5" "$(peak 0 0.5)" 0.3
echo "title sound follows the volume settings"
