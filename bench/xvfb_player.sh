# xvfb_player.sh -- sourced by the *_under_xvfb.sh scripts: starts the SDL player on a
# scratch copy of the built demo in $display, and measures it.
# Needs: display (":N"), build (the build folder). Sets: scratch, pid.

scratch=$(mktemp -d)
cp -r "$build/demo" "$scratch/demo"

# Starts the player; call after changing the scratch copy, if at all.
start_player() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/bin/Vizido" --game "$scratch/demo" \
    >/dev/null 2>&1 &
  pid=$!
}

x() { DISPLAY=$display xdotool "$@"; }

# CPU of the process over SECONDS (20 unless given): (utime + stime) from /proc/PID/stat.
cpu() {
  local seconds=${2:-20} a b
  a=$(awk '{print $14+$15}' /proc/$pid/stat); sleep "$seconds"
  b=$(awk '{print $14+$15}' /proc/$pid/stat)
  printf '%-14s CPU %s %%\n' "$1" \
    "$(echo "scale=2; ($b-$a)*100/$(getconf CLK_TCK)/$seconds" | bc)"
}

stop_player() {
  kill $pid; wait $pid 2>/dev/null
  rm -rf "$scratch"
}
