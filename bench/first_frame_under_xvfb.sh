#!/bin/bash
# first_frame_under_xvfb.sh -- the SDL player's CPU (utime + stime) from its start to
# 1.5 s and to 3 s, on a copy of the demo without its opening movie (the title comes
# first), in a running Xvfb with openbox: the bring-up and the first frames.
# Usage: bench/first_frame_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR [RUNS]]
set -u
display=":$1"
build=${2:-build}
runs=${3:-3}
source "$(dirname "$0")/xvfb_player.sh"
rm -f "$scratch/demo/opening.mpg"
ticks() { awk '{print $14+$15}' /proc/$pid/stat; }
for ((run = 0; run < runs; ++run)); do
  start_player
  sleep 1.5; a=$(ticks); sleep 1.5; b=$(ticks)
  printf '%-14s CPU by 1.5 s %d ms, by 3 s %d ms\n' first-frame \
    $((a * 1000 / $(getconf CLK_TCK))) $((b * 1000 / $(getconf CLK_TCK)))
  kill $pid; wait $pid 2>/dev/null
done
rm -rf "$scratch"
