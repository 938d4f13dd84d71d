#!/usr/bin/env bash
# Two runs of play-level with one --seed draw the same frames and end in the
# same state: the demo level played for a while with keys pressed, its last
# frame and its state dump saved by each run, byte for byte alike. The second
# run rasterises only the frame it saves (--pixels-at-reads).
set -u
play="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
fail() { echo "$1"; shift; for f in "$@"; do [ -f "$f" ] && tail -20 "$f"; done; exit 1; }

"$play" --write-demo "$work/demo.dlv" >"$work/demo.txt" 2>&1 || fail "play-level --write-demo failed" "$work/demo.txt"
for run in 1 2; do
    pixels=()
    [[ $run == 2 ]] && pixels=(--pixels-at-reads)
    "$play" "$work/demo.dlv" battle --frames 90 --seed 7 --press "${pixels[@]}" --screenshot "$work/frame$run.png" \
        --dump "$work/dump$run.txt" >"$work/run$run.txt" 2>&1 ||
        fail "play-level run $run failed" "$work/run$run.txt"
done
cmp -s "$work/frame1.png" "$work/frame2.png" || fail "two runs with --seed 7 drew different frames"
grep -q '^instance [0-9]* obj_hmnPlayer ' "$work/dump1.txt" || fail "the dump holds no fighter" "$work/dump1.txt"
cmp -s "$work/dump1.txt" "$work/dump2.txt" || { diff "$work/dump1.txt" "$work/dump2.txt" | head -5 | cut -c1-200;
    fail "two runs with --seed 7 ended in different states"; }
"$play" "$work/demo.dlv" --seed x >/dev/null 2>&1 && fail "play-level took --seed x"
"$play" "$work/demo.dlv" --dump "$work/x.txt" >/dev/null 2>&1 && fail "play-level took --dump without --frames"
exit 0
