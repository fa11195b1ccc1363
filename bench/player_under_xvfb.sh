#!/bin/bash
# player_under_xvfb.sh -- the SDL player's CPU and resident memory on the demo's screens,
# driven with xdotool in a running Xvfb with openbox (window at its default place on a
# 1280 x 900 screen). Usage: bench/player_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR]
set -u
display=":$1"
build=${2:-build}
source "$(dirname "$0")/xvfb_player.sh"
start_player
# VmRSS, its split by mapping kind from /proc/PID/smaps, and the shared libraries mapped.
rss() {
  local libs
  libs=$(awk '$6 ~ /\.so/ {print $6}' /proc/$pid/maps | sort -u | wc -l)
  awk -v label="$1" -v rss="$(awk '/VmRSS/{print $2}' /proc/$pid/status)" -v libs="$libs" '
    /^[0-9a-f]+-[0-9a-f]+ /{n=$6; k=(n==""||n=="[heap]"||n=="[stack]")?(n==""?"anon":n):(n~/SYSV/?"shm":"file")}
    /^Rss:/{t[k]+=$2}
    END{printf "%-14s RSS %6d kB: heap %d, anon %d, files %d, shm %d; %d libraries\n", label, rss, t["[heap]"], t["anon"], t["file"], t["shm"], libs}' /proc/$pid/smaps
}
away() { x mousemove 100 100; sleep 1; }
sleep 9; away; rss title; cpu title
x mousemove 877 464 click 1; sleep 7; away; rss page; cpu page
x mousemove 640 450 click 4; sleep 2; away; cpu backlog
x mousemove 640 450 key Escape; sleep 2; x mousemove 697 616 click 1; sleep 2; away; cpu save-screen
x mousemove 640 450 key Escape; sleep 2
x mousemove 640 450 keydown ctrl; sleep 28; x keyup ctrl; sleep 2; away; rss choice; cpu choice
x mousemove 640 500 click 3; sleep 2; rss menu; x key Escape; sleep 1
x mousemove 947 616 click 1; sleep 3; away; rss option; cpu option
sleep 5; rss option-later
stop_player
