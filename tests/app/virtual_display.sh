# Sourced by the end-to-end tests that play the game in a real X window. Expects $work; starts Xvfb on a
# free display, exports DISPLAY, and kills Xvfb and the game ($kavi, set by the caller) on exit. Exits 77
# (skipped) without Xvfb or xdotool.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "Xvfb or xdotool is not installed: skipped"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"

xvfb=""
kavi=""
cleanup() {
    [ -n "$kavi" ] && kill "$kavi" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_VIDEODRIVER=x11
