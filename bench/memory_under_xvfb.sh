#!/bin/bash
# memory_under_xvfb.sh -- the SDL player's resident memory (VmRSS) and its peak so far
# (VmHWM) after each step: the opening movie and the title, a page, the context menu, the
# option screen; driven with xdotool in a running Xvfb with openbox.
# Usage: bench/memory_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR]
set -u
display=":$1"
build=${2:-build}
source "$(dirname "$0")/xvfb_player.sh"
mem() {
  printf '%-14s %s\n' "$1" "$(awk '/VmHWM|VmRSS/{printf "%s %.1f MB  ", $1, $2/1024}' /proc/$pid/status)"
}
start_player
sleep 1.5; mem movie
sleep 7.5; x mousemove 100 100; sleep 1; mem title
x mousemove 877 464 click 1; sleep 7; x mousemove 100 100; sleep 1; mem page
x mousemove 640 500 click 3; sleep 2; mem menu; x key Escape; sleep 1
x mousemove 947 616 click 1; sleep 3; x mousemove 100 100; sleep 1; mem option
x key Escape; sleep 12; mem later
stop_player
