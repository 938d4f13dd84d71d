#!/bin/sh
# Runs the sprite frame of bench_window and the same scene in LÖVE alternately in one X session
# (Xvfb, Mesa's llvmpipe), and prints the medians of each side and their ratio (ours / LÖVE) for
# one texture, two alternating textures and the empty frame (frames per second).
#
#   bench/window/compare_love.sh [build dir] [rounds] [seconds per run]
#
# Installs love and xvfb with apt-get when they are missing (needs root). Both programs run with
# the same heap thresholds (bench_window sets them itself at start-up; LÖVE gets them from
# glibc's environment variables), with vsync off and no audio.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rounds=${2:-3}
seconds=${3:-5}
ours=$build/bench/bench_window
[ -x "$ours" ] || { echo "no $ours: build the target bench_window first" >&2; exit 1; }

if ! command -v love >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y love xvfb xauth
fi

display=:$(( 90 + $$ % 100 ))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null' EXIT INT TERM
sleep 2

export DISPLAY=$display SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
field() { sed -n "s|.* $1 \([0-9.]*\).*|\1|p"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(love --version 2>/dev/null | head -n 1)"
for mode in one two empty; do
    key="sprites/s"
    [ "$mode" = empty ] && key=fps
    : > /tmp/compare_love.ours.$$
    : > /tmp/compare_love.love.$$
    r=1
    while [ "$r" -le "$rounds" ]; do
        line=$("$ours" "$mode" "$seconds")
        echo "  ours  $line"
        echo "$line" | field "$key" >> /tmp/compare_love.ours.$$
        line=$(MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_MMAP_THRESHOLD_=33554432 \
               love "$here/love" "$mode" "$seconds" 2>/dev/null | grep '^mode')
        echo "  LÖVE  $line"
        echo "$line" | field "$key" >> /tmp/compare_love.love.$$
        r=$((r + 1))
    done
    a=$(median < /tmp/compare_love.ours.$$)
    b=$(median < /tmp/compare_love.love.$$)
    echo "$mode: $key median ours $a, LÖVE $b, ours/LÖVE $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
done
rm -f /tmp/compare_love.ours.$$ /tmp/compare_love.love.$$
