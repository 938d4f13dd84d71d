#!/usr/bin/env bash
# Plays the crowd scenes with two builds and tells whether they gave the same
# frames and the same state at every STEP-th frame: the levels that
# bench/crowd-scenes writes (100 punching enemies dropped round the player,
# pressing keys; four spawn points and 40 enemies stacked beside them, no key
# pressed; moving blocks that move, with enemies on them and ledges; enemies
# of two teams fighting on and under a floating block with shared ledges and
# shield enemies sliding into them, no key pressed; a four-player battle among balls and one among pistols,
# pressing keys), each
# by each build's play-level, headless, with one --seed, to frame STEP, 2 STEP
# and so on up to FRAMES: the frames compared byte for byte and the dumps
# (--dump) line for line, but for the variables one of the builds does not
# have (as scripts/compare-builds.sh compares them).
#
#   scripts/compare-scenes.sh OLD_BUILD NEW_BUILD [OUT]
#
# Each build folder needs tests/play-level (with --dump and --press) and
# game/game_archive.win; a play-level with --every plays each scene once,
# one without it once for each frame compared. The levels are written once by NEW_BUILD's
# bench/crowd-scenes (CROWD_SCENES=PROGRAM for another) and played by both.
# OUT (default: a new temporary folder) gets the levels and, for each scene,
# frame and build, the screenshot, the dump and the log, and the dumps' diff
# of the first frame that differs (diff/SCENE-FRAME.diff).
#
# Environment: FRAMES (900, a multiple of STEP), STEP (30), SEED (7), JOBS
# (runs at once, 4).
#
# Prints one line per scene, "same" or the first frame that differs and how,
# and exits 0 when every scene is the same, 1 when one differs, 2 when a build
# could not play one.
set -u

usage() { echo "usage: scripts/compare-scenes.sh OLD_BUILD NEW_BUILD [OUT]" >&2; exit 2; }
[[ $# -ge 2 && $# -le 3 ]] || usage
OLD=$(cd "$1" 2>/dev/null && pwd) || usage
NEW=$(cd "$2" 2>/dev/null && pwd) || usage
for b in "$OLD" "$NEW"; do
    [[ -x "$b/tests/play-level" ]] || { echo "no tests/play-level in $b" >&2; exit 2; }
    [[ -f "$b/game/game_archive.win" ]] || { echo "no game/game_archive.win in $b" >&2; exit 2; }
    for flag in --dump --press; do
        "$b/tests/play-level" 2>&1 | grep -q -- "$flag" || { echo "$b/tests/play-level has no $flag" >&2; exit 2; }
    done
done
GEN=${CROWD_SCENES:-$NEW/bench/crowd-scenes}
[[ -x "$GEN" ]] || { echo "no $GEN" >&2; exit 2; }
OUT=${3:-$(mktemp -d /tmp/compare-scenes.XXXXXX)}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
FRAMES=${FRAMES:-900}
STEP=${STEP:-30}
SEED=${SEED:-7}
JOBS=${JOBS:-4}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

rm -rf "$OUT/levels" "$OUT/old" "$OUT/new" "$OUT/diff" "$OUT/home"
mkdir -p "$OUT/levels" "$OUT/old" "$OUT/new" "$OUT/diff" "$OUT/home"

# A fresh save area for one run.
home_for() {
    local h="$OUT/home/$1"
    rm -rf "$h" && mkdir -p "$h/data" "$h/config"
    echo "$h"
}

h=$(home_for scenes)
if ! HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
    "$GEN" "$h/data/Drassel Engine/" >"$OUT/scenes.txt" 2>"$OUT/scenes.log"; then
    echo "crowd-scenes failed (see $OUT/scenes.log)" >&2
    exit 2
fi
# The runs, one a line: BUILD NAME FRAMES EVERY LEVEL MODE...; EVERY 0 for
# a play-level without --every, which plays to each frame compared.
runs="$OUT/runs.txt"
: >"$runs"
while IFS=$'\t' read -r name file mode; do
    cp "$h/data/Drassel Engine/$file" "$OUT/levels/$name.dlv"
    for build in old new; do
        dir=$OLD
        [[ $build == new ]] && dir=$NEW
        if "$dir/tests/play-level" 2>&1 | grep -q -- --every; then
            echo "$build $name $FRAMES $STEP $OUT/levels/$name.dlv $mode" >>"$runs"
        else
            for ((f = STEP; f <= FRAMES; f += STEP)); do
                echo "$build $name $f 0 $OUT/levels/$name.dlv $mode" >>"$runs"
            done
        fi
    done
done <"$OUT/scenes.txt"

# One run of a scene with one build: the screenshots, dumps and logs of its
# frames in OUT/BUILD/ (NAME-FRAME.png, .txt, .log, .rc).
play() {
    local build=$1 name=$2 frames=$3 every=$4 level=$5
    shift 5
    local dir=$OLD
    [[ $build == new ]] && dir=$NEW
    local h
    h=$(home_for "$build-$name-$frames")
    local extra=()
    [[ $every != 0 ]] && extra=(--every "$every")
    HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
        "$dir/tests/play-level" "$level" "$@" --archive "$dir/game/game_archive.win" --frames "$frames" \
        --seed "$SEED" --screenshot "$OUT/$build/$name.png" --dump "$OUT/$build/$name.txt" "${extra[@]}" \
        >"$OUT/$build/$name-$frames.log" 2>&1
    local rc=$?
    mv "$OUT/$build/$name.png" "$OUT/$build/$name-$frames.png" 2>/dev/null
    mv "$OUT/$build/$name.txt" "$OUT/$build/$name-$frames.txt" 2>/dev/null
    echo $rc >"$OUT/$build/$name-$frames.rc"
    if [[ $every != 0 ]]; then
        for ((f = every; f < frames; f += every)); do
            cp "$OUT/$build/$name-$frames.log" "$OUT/$build/$name-$f.log"
            echo $rc >"$OUT/$build/$name-$f.rc"
        done
    fi
    rm -rf "$h"
}
export -f play home_for
export OLD NEW OUT SEED
xargs -P "$JOBS" -L 1 bash -c 'play "$@"' _ <"$runs"

# The dump without the variables that the other dump's build lacks, nor the
# list of names itself.
comparable() {
    awk 'NR == FNR { if ($1 == "variables") for (i = 2; i <= NF; ++i) known[$i] = 1; next }
         $1 == "variables" { next }
         /^  [A-Za-z_][A-Za-z0-9_]* = / && !($1 in known) { next }
         { print }' "$2" "$1"
}

status=0
while IFS=$'\t' read -r name _ _; do
    verdict="same at every ${STEP}th frame to $FRAMES"
    for ((f = STEP; f <= FRAMES; f += STEP)); do
        o="$OUT/old/$name-$f" n="$OUT/new/$name-$f"
        rcOld=$(cat "$o.rc" 2>/dev/null || echo "?")
        rcNew=$(cat "$n.rc" 2>/dev/null || echo "?")
        if [[ $rcOld != 0 || $rcNew != 0 ]]; then
            verdict="FAILED TO PLAY to frame $f (old $rcOld, new $rcNew; see $o.log, $n.log)"
            status=2
            break
        fi
        what=()
        cmp -s "$o.png" "$n.png" || what+=("frame")
        if ! diff -u <(comparable "$o.txt" "$n.txt") <(comparable "$n.txt" "$o.txt") >"$OUT/diff/$name-$f.diff"; then
            what+=("dump ($(grep -c '^[-+][^-+]' "$OUT/diff/$name-$f.diff") lines, diff/$name-$f.diff)")
        else
            rm -f "$OUT/diff/$name-$f.diff"
        fi
        if [[ ${#what[@]} -gt 0 ]]; then
            verdict="DIFFERS from frame $f: ${what[*]}"
            [[ $status == 0 ]] && status=1
            break
        fi
    done
    printf '%-24s %s\n' "$name" "$verdict"
done <"$OUT/scenes.txt"
case $status in
0) echo "every scene the same (seed $SEED); output in $OUT" ;;
1) echo "the builds differ; output in $OUT" ;;
*) echo "some scenes did not play; output in $OUT" ;;
esac
exit $status
