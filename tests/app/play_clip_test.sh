#!/usr/bin/env bash
# Plays a known clip through SDL's disk output (--play-clip) and checks the recording: silence before the
# output sample the game logged, then the clip's two levels at full scale on both channels, each exactly
# as long as in the file.
set -euo pipefail
game="$1"
dir="$2"
mkdir -p "$dir"
rm -f "$dir/out.raw" "$dir/clip.wav"

# 16-bit mono 48 kHz WAV: 2400 frames at +0.25, then 2400 at -0.5.
{
    printf 'RIFF\xa4\x25\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x80\xbb\x00\x00\x00\x77\x01\x00\x02\x00\x10\x00'
    printf 'data\x80\x25\x00\x00'
    for _ in $(seq 2400); do printf '\x00\x20'; done
    for _ in $(seq 2400); do printf '\x00\xc0'; done
} > "$dir/clip.wav"

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/out.raw" \
    "$game" --headless --play-clip "$dir/clip.wav" --data-dir "$dir/data" 2> "$dir/log.txt" || {
    cat "$dir/log.txt"
    exit 1
}
start=$(grep -o 'from output sample [0-9]*' "$dir/log.txt" | awk '{print $4}')
[ -n "$start" ] || { echo "the game did not say where the clip starts"; cat "$dir/log.txt"; exit 1; }

frames=$(( $(stat -c %s "$dir/out.raw") / 8 ))
# frame_at N -> "left right" of output frame N (float32 stereo)
frame_at() { od -An -tf4 -j $(( $1 * 8 )) -N 8 "$dir/out.raw" | awk '{printf "%g %g", $1, $2}'; }
expect() {
    local frame=$1 want=$2
    local got
    got=$(frame_at "$frame")
    if [ "$got" != "$want" ]; then
        echo "frame $frame (clip starts at $start): got '$got', want '$want'"
        exit 1
    fi
}
[ "$frames" -ge $((start + 4800)) ] || { echo "recording too short: $frames frames"; exit 1; }
expect $((start - 1)) "0 0"
expect "$start" "0.25 0.25"
expect $((start + 2399)) "0.25 0.25"
expect $((start + 2400)) "-0.5 -0.5"
expect $((start + 4799)) "-0.5 -0.5"
if [ "$frames" -gt $((start + 4800)) ]; then
    expect $((start + 4800)) "0 0"
fi
echo "clip heard at frame $start of $frames"
