#!/usr/bin/env bash
# Plays the same levels with two builds and tells whether they gave the same
# frames and the same state: every level of the shipped cartridges (the
# adventure's levels, the battle stages) and play-level's demo level, each for
# FRAMES frames with one --seed, by each build's play-level, headless. The last
# frames are compared byte for byte, and so are the state dumps (--dump), but
# for the variables one of the builds does not have.
#
#   scripts/compare-builds.sh OLD_BUILD NEW_BUILD [OUT]
#
# OLD_BUILD and NEW_BUILD are build folders with tests/play-level,
# game/game_archive.win and game/shipped_carts (and, for HOSTILE=1,
# bench/hostile-carts); with a play-level from before --dump the frames
# alone are compared, from before --press the cases that press keys are
# left out. The levels are the old build's: the shipped cartridges it
# wrote and the demo level its play-level writes (a level file holds the
# moment it was written, so each build's own would differ). OUT (default: a
# new temporary folder) gets for each case and build the screenshot, the
# dump and the log, and for each case that differs the dumps' diff
# (diff/CASE.diff).
#
# Environment: FRAMES (300), SEED (7), JOBS (runs at once, 4), HOSTILE=1 also
# plays the levels of hostile-carts (thousands of objects each) for
# HOSTILE_FRAMES (20) frames. GUARD=SCALE plays each build with its frame
# guard's limits scaled by SCALE (0: off) where its play-level takes --guard
# (one from before plays with the game's own).
#
# Prints one line per case, "same" or what differs, and exits 0 when every
# case is the same, 1 when one differs, 2 when a build could not play a case.
set -u

usage() { echo "usage: scripts/compare-builds.sh OLD_BUILD NEW_BUILD [OUT]" >&2; exit 2; }
[[ $# -ge 2 && $# -le 3 ]] || usage
OLD=$(cd "$1" 2>/dev/null && pwd) || usage
NEW=$(cd "$2" 2>/dev/null && pwd) || usage
dumps=1
presses=1
for b in "$OLD" "$NEW"; do
    [[ -x "$b/tests/play-level" ]] || { echo "no tests/play-level in $b" >&2; exit 2; }
    [[ -f "$b/game/game_archive.win" ]] || { echo "no game/game_archive.win in $b" >&2; exit 2; }
    # A play-level from before --dump: the frames alone are compared.
    "$b/tests/play-level" 2>&1 | grep -q -- --dump || dumps=0
    "$b/tests/play-level" 2>&1 | grep -q -- --press || presses=0
done
GUARD=${GUARD:-}
guards=()
for b in "$OLD" "$NEW"; do
    g=""
    [[ -n $GUARD ]] && "$b/tests/play-level" 2>&1 | grep -q -- --guard && g=$GUARD
    guards+=("$g")
done
OLD_GUARD=${guards[0]}
NEW_GUARD=${guards[1]}
OUT=${3:-$(mktemp -d /tmp/compare-builds.XXXXXX)}
mkdir -p "$OUT" && OUT=$(cd "$OUT" && pwd)
FRAMES=${FRAMES:-300}
SEED=${SEED:-7}
JOBS=${JOBS:-4}
HOSTILE=${HOSTILE:-0}
HOSTILE_FRAMES=${HOSTILE_FRAMES:-20}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

rm -rf "$OUT/levels" "$OUT/old" "$OUT/new" "$OUT/diff" "$OUT/home"
mkdir -p "$OUT/levels" "$OUT/old" "$OUT/new" "$OUT/diff" "$OUT/home"
notes=()
[[ $dumps == 0 ]] && notes+=("a build's play-level has no --dump: the frames alone are compared")
[[ $presses == 0 ]] && notes+=("a build's play-level has no --press: the cases that press keys are left out")
[[ -n $GUARD && ( -z $OLD_GUARD || -z $NEW_GUARD ) ]] && notes+=("a build's play-level has no --guard: it plays with the game's own frame guard")

# A fresh save area for one run.
home_for() {
    local h="$OUT/home/$1"
    rm -rf "$h" && mkdir -p "$h/data" "$h/config"
    echo "$h"
}

# The cases, one a line: NAME LEVEL MODE [ARGS...].
cases="$OUT/cases.txt"
: >"$cases"
h=$(home_for demo)
if ! HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
    "$OLD/tests/play-level" --archive "$OLD/game/game_archive.win" --write-demo "$OUT/levels/demo.dlv" \
    >"$OUT/old/write-demo.log" 2>&1; then
    echo "the old build's play-level --write-demo failed (see $OUT/old/write-demo.log)" >&2
    exit 2
fi
echo "demo-battle $OUT/levels/demo.dlv battle --press" >>"$cases"
echo "demo-battle-4-stamina $OUT/levels/demo.dlv battle --players 4 --stamina --press" >>"$cases"
echo "demo-adventure $OUT/levels/demo.dlv adventure --press" >>"$cases"

shipped="$OLD/game/shipped_carts"
[[ -d "$shipped" ]] || { echo "no shipped cartridges in $shipped" >&2; exit 2; }
for cart in "$shipped"/*/; do
    id=$(basename "$cart")
    # A battle cartridge's stages have their pictures beside them.
    mode=adventure; [[ -d "$cart/images" ]] && mode=battle
    for level in "$cart"levels/*.dlv; do
        [[ -f "$level" ]] || continue
        name="${id#-}-$(basename "$level" .dlv)"
        cp "$level" "$OUT/levels/$name.dlv"
        echo "$name $OUT/levels/$name.dlv $mode --press" >>"$cases"
        if [[ $mode == battle ]]; then
            echo "$name-4 $OUT/levels/$name.dlv battle --players 4 --press" >>"$cases"
        else
            echo "$name-idle $OUT/levels/$name.dlv adventure" >>"$cases"
        fi
    done
done

if [[ $HOSTILE == 1 ]]; then
    gen="$OLD/bench/hostile-carts"
    [[ -x "$gen" ]] || { echo "HOSTILE=1 needs $gen" >&2; exit 2; }
    h=$(home_for hostile)
    if ! HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
        "$gen" "$h/data/Drassel Engine/" >"$OUT/hostile-carts.txt" 2>"$OUT/hostile-carts.log"; then
        echo "hostile-carts failed (see $OUT/hostile-carts.log)" >&2
        exit 2
    fi
    while IFS=$'\t' read -r id _ file _; do
        cp "$h/data/Drassel Engine/$file" "$OUT/levels/$id.dlv"
        echo "$id $OUT/levels/$id.dlv adventure --frames $HOSTILE_FRAMES --press" >>"$cases"
    done <"$OUT/hostile-carts.txt"
fi

if [[ $presses == 0 ]]; then
    grep -v -- ' --press' "$cases" >"$cases.idle"
    mv "$cases.idle" "$cases"
fi

# One case with one build: its screenshot, dump and log in OUT/BUILD/.
play() {
    local build=$1 name=$2 level=$3 mode=$4
    shift 4
    local dir=$OLD guard=$OLD_GUARD
    [[ $build == new ]] && dir=$NEW guard=$NEW_GUARD
    local frames=$FRAMES
    if [[ ${1:-} == --frames ]]; then frames=$2; shift 2; fi
    local h
    h=$(home_for "$build-$name")
    local dump=()
    [[ $dumps == 1 ]] && dump=(--dump "$OUT/$build/$name.txt")
    [[ -n $guard ]] && dump+=(--guard "$guard")
    HOME="$h" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
        "$dir/tests/play-level" "$level" "$mode" "$@" --archive "$dir/game/game_archive.win" --frames "$frames" \
        --seed "$SEED" --screenshot "$OUT/$build/$name.png" "${dump[@]}" >"$OUT/$build/$name.log" 2>&1
    echo $? >"$OUT/$build/$name.rc"
    rm -rf "$h"
}
export -f play home_for
export OLD NEW OUT FRAMES SEED dumps OLD_GUARD NEW_GUARD
while read -r line; do
    echo "old $line"
    echo "new $line"
done <"$cases" | xargs -P "$JOBS" -L 1 bash -c 'play "$@"' _

# The dump without the variables that the other dump's build lacks, nor the
# list of names itself.
comparable() {
    awk 'NR == FNR { if ($1 == "variables") for (i = 2; i <= NF; ++i) known[$i] = 1; next }
         $1 == "variables" { next }
         /^  [A-Za-z_][A-Za-z0-9_]* = / && !($1 in known) { next }
         { print }' "$2" "$1"
}

# Variables of one dump's build that the other's lacks.
only_in() {
    comm -23 <(awk '$1 == "variables" { for (i = 2; i <= NF; ++i) print $i }' "$1" | sort) \
             <(awk '$1 == "variables" { for (i = 2; i <= NF; ++i) print $i }' "$2" | sort) | tr '\n' ' '
}

status=0
first=""
while read -r name _; do
    rcOld=$(cat "$OUT/old/$name.rc" 2>/dev/null || echo "?")
    rcNew=$(cat "$OUT/new/$name.rc" 2>/dev/null || echo "?")
    if [[ $rcOld != 0 || $rcNew != 0 ]]; then
        printf '%-28s FAILED TO PLAY (old %s, new %s; see %s/{old,new}/%s.log)\n' "$name" "$rcOld" "$rcNew" "$OUT" "$name"
        status=2
        continue
    fi
    [[ -z $first ]] && first=$name
    what=()
    cmp -s "$OUT/old/$name.png" "$OUT/new/$name.png" || what+=("frame")
    if [[ $dumps == 0 ]]; then
        :
    elif ! diff -u <(comparable "$OUT/old/$name.txt" "$OUT/new/$name.txt") \
        <(comparable "$OUT/new/$name.txt" "$OUT/old/$name.txt") >"$OUT/diff/$name.diff"; then
        lines=$(grep -c '^[-+][^-+]' "$OUT/diff/$name.diff")
        what+=("dump ($lines lines, diff/$name.diff)")
    else
        rm -f "$OUT/diff/$name.diff"
    fi
    if [[ ${#what[@]} -eq 0 ]]; then
        printf '%-28s same\n' "$name"
    else
        printf '%-28s DIFFERS: %s\n' "$name" "${what[*]}"
        [[ $status == 0 ]] && status=1
    fi
done <"$cases"

if [[ -n $first && $dumps == 1 ]]; then
    added=$(only_in "$OUT/new/$first.txt" "$OUT/old/$first.txt")
    gone=$(only_in "$OUT/old/$first.txt" "$OUT/new/$first.txt")
    [[ -n $added ]] && notes+=("variables only the new build has (left out): $added")
    [[ -n $gone ]] && notes+=("variables only the old build has (left out): $gone")
fi
for n in "${notes[@]}"; do echo "note: $n"; done
case $status in
0) echo "all $(wc -l <"$cases") cases the same (frames $FRAMES, seed $SEED); output in $OUT" ;;
1) echo "the builds differ; output in $OUT" ;;
*) echo "some cases did not play; output in $OUT" ;;
esac
exit $status
