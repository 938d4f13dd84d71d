#!/usr/bin/env bash
# The crowd scenes (bench/crowd-scenes writes them; scripts/compare-scenes.sh
# plays them) played twice by one play-level with one --seed, the second time
# all on one core beside busy processes there, give the same frame and the
# same state dump at every STEP-th frame up to FRAMES. Each run rasterises only
# the frames it saves (--pixels-at-reads).
#
#   check_scenes_seed.sh PLAY_LEVEL CROWD_SCENES
#
# Environment: FRAMES (900, a multiple of STEP), STEP (30), SEED (7), BUSY
# (busy processes beside the second runs, 2).
set -u
play="$1"
scenes="$2"
FRAMES=${FRAMES:-900}
STEP=${STEP:-30}
SEED=${SEED:-7}
BUSY=${BUSY:-2}
work="$(mktemp -d)"
busy=()
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# crowd-scenes ends without its exit's clean-up: its temporary folder goes with ours.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
fail() { echo "$1"; shift; for f in "$@"; do [ -f "$f" ] && tail -20 "$f"; done; exit 1; }

# A fresh save area for one program.
area() {
    rm -rf "$work/home/$1" && mkdir -p "$work/home/$1/data" "$work/home/$1/config"
    echo "$work/home/$1"
}

h=$(area scenes)
HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" "$scenes" "$h/data/Drassel Engine/" \
    >"$work/scenes.txt" 2>"$work/scenes.log" || fail "crowd-scenes failed" "$work/scenes.log"
grep -q '^shared-ledges	' "$work/scenes.txt" || fail "no shared-ledges scene" "$work/scenes.txt"

# The first core this may run on: the loaded runs share it.
core=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//; s/[,-].*//')
pin=()

# Plays every scene once (run 1 or 2), all at once, each in a save area of its own.
play_all() {
    local run=$1 pids=() name file mode
    while IFS=$'\t' read -r name file mode; do
        local out="$work/$run/$name"
        mkdir -p "$out"
        local home
        home=$(area "$run-$name")
        # shellcheck disable=SC2086 # the mode is play-level's words
        env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
            "${pin[@]}" "$play" "$h/data/Drassel Engine/$file" $mode --frames "$FRAMES" --every "$STEP" --seed "$SEED" --pixels-at-reads \
            --screenshot "$out/shot.png" --dump "$out/state.txt" >"$out/log" 2>&1 &
        pids+=($!)
    done <"$work/scenes.txt"
    local code=0
    for pid in "${pids[@]}"; do wait "$pid" || code=1; done
    return $code
}

play_all 1 || fail "a first run failed" "$work"/1/*/log
[[ -n $core ]] && pin=(taskset -c "$core")
for ((i = 0; i < BUSY; ++i)); do
    "${pin[@]}" bash -c 'while :; do :; done' &
    busy+=($!)
done
play_all 2 || fail "a run beside the busy processes failed" "$work"/2/*/log
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
busy=()

status=0
while IFS=$'\t' read -r name _ _; do
    for ((f = STEP; f <= FRAMES; f += STEP)); do
        suffix="-$f"
        [[ $f == "$FRAMES" ]] && suffix=""
        a="$work/1/$name" b="$work/2/$name"
        [[ -f "$a/shot$suffix.png" && -f "$a/state$suffix.txt" ]] || fail "$name: no frame $f" "$a/log"
        if ! cmp -s "$a/shot$suffix.png" "$b/shot$suffix.png" || ! cmp -s "$a/state$suffix.txt" "$b/state$suffix.txt"; then
            echo "$name: the runs differ from frame $f"
            diff "$a/state$suffix.txt" "$b/state$suffix.txt" | head -6 | cut -c1-200
            status=1
            break
        fi
    done
done <"$work/scenes.txt"
exit $status
