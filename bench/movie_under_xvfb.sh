#!/bin/bash
# movie_under_xvfb.sh -- the SDL player's CPU while the demo's opening movie plays in a
# window (from 0.6 s to 3.6 s after the start; every thread's time on a CPU from
# /proc/PID/task/*/schedstat), in a running Xvfb with openbox; then ffmpeg decoding the
# same file alone (-threads 1, CPU time as a share of the movie's 4.0 s).
# Usage: bench/movie_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR [RUNS]]
set -u
display=":$1"
build=${2:-build}
runs=${3:-3}
source "$(dirname "$0")/xvfb_player.sh"
ns() { cat /proc/$pid/task/*/schedstat 2>/dev/null | awk '{t+=$1} END{print t}'; }
for ((run = 0; run < runs; ++run)); do
  start_player
  sleep 0.6
  a=$(ns); sleep 3; b=$(ns)
  printf '%-14s CPU %.2f %%\n' movie "$(echo "($b-$a)/30000000" | bc -l)"
  kill $pid; wait $pid 2>/dev/null
done
rm -rf "$scratch"
/usr/bin/time -f '%U %S' ffmpeg -nostdin -loglevel error -threads 1 \
  -i "$build/demo/opening.mpg" -f null - 2>&1 | tail -1 |
  awk '{printf "%-14s CPU %.2f %% (%.2f s of CPU for the 4.0 s movie)\n", "ffmpeg", ($1+$2)*100/4, $1+$2}'
