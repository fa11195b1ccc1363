#!/bin/bash
# choice_under_xvfb.sh -- the SDL player's CPU at the demo's choice, where clouds drift
# behind the choice bars, driven with xdotool in a running Xvfb with openbox (window at
# its default place on a 1280 x 900 screen).
# Usage: bench/choice_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR [SPEED]]
# SPEED replaces the clouds' 0.6 pixels a frame through a loose copy of the scene's
# script: 0 gives the same scene standing still.
set -u
display=":$1"
build=${2:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
cp -r "$build/demo" "$scratch/demo"
if [ -n "${3:-}" ]; then
  mkdir -p "$scratch/demo/scr"
  sed "s/cloud_drift -1 0.6 0/cloud_drift -1 $3 0/" "$source_dir/demo/scr/s02.txt" \
    > "$scratch/demo/scr/s02.txt"
fi
DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/Vizido" --game "$scratch/demo" >/dev/null 2>&1 &
pid=$!
x() { DISPLAY=$display xdotool "$@"; }
cpu() {
  local a b
  a=$(awk '{print $14+$15}' /proc/$pid/stat); sleep 15; b=$(awk '{print $14+$15}' /proc/$pid/stat)
  printf '%-14s CPU %s %%\n' "$1" "$(echo "scale=2; ($b-$a)*100/$(getconf CLK_TCK)/15" | bc)"
}
sleep 9; x mousemove 877 464 click 1; sleep 7
x mousemove 640 450 keydown ctrl; sleep 28; x keyup ctrl; sleep 2; x mousemove 100 100; sleep 1
cpu choice; cpu choice
kill $pid; wait $pid 2>/dev/null
rm -rf "$scratch"
