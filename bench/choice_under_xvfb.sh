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
source "$source_dir/bench/xvfb_player.sh"
if [ -n "${3:-}" ]; then
  mkdir -p "$scratch/demo/scr"
  sed "s/cloud_drift -1 0.6 0/cloud_drift -1 $3 0/" "$source_dir/demo/scr/s02.txt" \
    > "$scratch/demo/scr/s02.txt"
fi
start_player
sleep 9; x mousemove 877 464 click 1; sleep 7
x mousemove 640 450 keydown ctrl; sleep 28; x keyup ctrl; sleep 2; x mousemove 100 100; sleep 1
cpu choice 15; cpu choice 15
stop_player
