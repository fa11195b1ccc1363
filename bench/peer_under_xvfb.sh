#!/bin/bash
# peer_under_xvfb.sh -- Debian's onscripter (the peer engine, run as a program only) on
# a scene like the demo's choice: the roof background, a 1000 x 300 cut of the demo's
# cloud strip with its alpha moved a pixel every 28 ms by amsp and print 1, a character
# and the message window, all pictures taken from the built demo; CPU as the
# *_under_xvfb.sh scripts measure it, in a running Xvfb with openbox.
# Usage: bench/peer_under_xvfb.sh DISPLAY_NUMBER [BUILD_DIR [SAMPLES]]
set -u
display=":$1"
build=${2:-build}
samples=${3:-2}
game=$(mktemp -d)
"$build/bin/vizido-arc" extract --png "$build/demo/cg.dat" "$game/cg" >/dev/null
convert "$game/cg/cloud_drift.png" -crop 1000x300+0+0 +repage "$game/cloud.png"
cp "$game/cg/ev_roof.png" "$game/bg.png"
cp "$game/cg/koharu_1.png" "$game/chara.png"
cp "$game/cg/win.png" "$game/win.png"
rm -rf "$game/cg"
cat >"$game/0.txt" <<'SCRIPT'
;mode800
*define
game
*start
bg "bg.png",1
lsp 10,":a;cloud.png",0,10
lsp 5,":a;chara.png",200,0
lsp 2,":a;win.png",0,400
print 1
mov %0,0
*loop
resettimer
sub %0,1
if %0<-200 mov %0,0
amsp 10,%0,10
print 1
waittimer 28
goto *loop
SCRIPT
DISPLAY=$display SDL_AUDIODRIVER=dummy /usr/games/onscripter -r "$game" >/dev/null 2>&1 &
pid=$!
cpu() {
  local seconds=${2:-20} a b
  a=$(awk '{print $14+$15}' /proc/$pid/stat); sleep "$seconds"
  b=$(awk '{print $14+$15}' /proc/$pid/stat)
  printf '%-14s CPU %s %%\n' "$1" \
    "$(echo "scale=2; ($b-$a)*100/$(getconf CLK_TCK)/$seconds" | bc)"
}
sleep 5
for ((i = 0; i < samples; ++i)); do cpu onscripter 15; done
kill $pid; wait $pid 2>/dev/null
rm -rf "$game"
