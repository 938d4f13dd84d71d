#!/usr/bin/env bash
# Plays the real game as a new player would, with hostile cartridges in a fresh
# save area: hostile-carts writes them (two energy fields at scale 16,384;
# 393,215 stacked energy fields; 16,384 enemies at one point; 8,192 moving
# blocks with 8,192 hubs waiting for their arrivals; a level past the level
# budget; 24,574 player spawn points; as many heads as the budget accepts; 1,000 large
# slopes over 1,000 punching enemies, which the frame guard stops),
# then the game runs under Xvfb and is
# driven with xdotool keys and clicks: each cartridge is opened from CARTRIDGE SELECT and played, the
# past-budget level is also opened from its slot in the cartridge assembler
# (then Save Cartridge; its file must stay byte for byte the same), and the
# shipped "Drassel Adventure" level 1 is played last. Screenshots, the game's
# console, the resident memory and a summary land in OUT_DIR; the summary has
# the game's CPU time over a fixed span of each level's play and the resident
# memory at the main menu at the start and after each level is left.
#
#   scripts/play-hostile.sh [BUILD_DIR [OUT_DIR]]
#
# CARTS="ID ..." in the environment plays only those hostile cartridges (their
# ids are hostile-carts' output), the assembler and shipped steps still follow;
# CARTS="" plays none. REPEAT=N plays each of them N times in a row, left each
# time by the pause menu. ASSEMBLER=0 leaves out the assembler step. So
#   CARTS=hostile_7_heads REPEAT=5 ASSEMBLER=0 scripts/play-hostile.sh
#   CARTS= ASSEMBLER=0 scripts/play-hostile.sh
# play the shipped level after five plays of the heads, and from a fresh start.
# PERF=1 records the main thread with perf over each level's span of play
# (perf-TAG.data in OUT_DIR).
#
# Needs Xvfb, xdotool and ImageMagick's import (apt-get install xvfb xdotool
# imagemagick) and the build's drassel and hostile-carts
# (cmake --build build --target drassel hostile-carts).
set -uo pipefail

BUILD=$(realpath "${1:-build}")
OUT=${2:-$(mktemp -d /tmp/play-hostile.XXXXXX)}
mkdir -p "$OUT/shots"
OUT=$(realpath "$OUT")
GAME=$(find "$BUILD" -name drassel -type f -perm -u+x | head -n 1)
GEN=$(find "$BUILD" -name hostile-carts -type f -perm -u+x | head -n 1)
[[ -x "$GAME" && -x "$GEN" ]] || { echo "no drassel or hostile-carts under $BUILD" >&2; exit 2; }
for tool in Xvfb xdotool import convert; do
    command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 2; }
done

export XDG_DATA_HOME="$OUT/data"
SAVE="$XDG_DATA_HOME/Drassel Engine"
SUMMARY="$OUT/summary.txt"
: > "$SUMMARY"
say() { echo "$*" | tee -a "$SUMMARY"; }

# 1. The save area: the shipped cartridges (as a first start copies them) and the hostile ones.
"$GEN" "$SAVE/" > "$OUT/carts.txt" 2> "$OUT/hostile-carts.log" || { cat "$OUT/hostile-carts.log" >&2; exit 1; }
rm -rf "$SAVE/Temp"
# The carousel lists the cartridge folders in the order the directory gives them.
mapfile -t ORDER < <(ls -U "$SAVE/carts")
say "carousel order: ${ORDER[*]}"

# 2. The game under Xvfb, its console in out.txt and dbg.txt.
DISPLAY_NUMBER=90
while [[ -e /tmp/.X$DISPLAY_NUMBER-lock ]]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
export DISPLAY=:$DISPLAY_NUMBER
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
XVFB=$!
sleep 2
"$GAME" -output "$OUT/out.txt" -debugoutput "$OUT/dbg.txt" > "$OUT/stdout.txt" 2>&1 &
PID=$!
MONITOR=
cleanup() {
    [[ -n "$MONITOR" ]] && kill "$MONITOR" 2> /dev/null
    kill "$PID" 2> /dev/null
    sleep 1
    kill "$XVFB" 2> /dev/null
}
trap cleanup EXIT
WIN=$(timeout 60 xdotool search --sync --name "Drassel Engine" | head -n 1)
[[ -n "$WIN" ]] || { echo "the game's window never showed" >&2; exit 1; }
# The keys go to the focused window (the window may not take the focus at once).
for _ in 1 2 3 4 5; do xdotool windowfocus "$WIN" 2> /dev/null && break; sleep 1; done
eval "$(xdotool getwindowgeometry --shell "$WIN")"  # X Y WIDTH HEIGHT
xdotool mousemove 0 0

# The resident memory every half second (phase, seconds, VmRSS kB, VmHWM kB).
echo phase > "$OUT/phase"
(
    while [[ -r /proc/$PID/status ]]; do
        read -r rss hwm < <(awk '/^VmRSS/{r=$2} /^VmHWM/{h=$2} END{print r, h}' /proc/$PID/status)
        echo "$(cat "$OUT/phase") $SECONDS $rss $hwm"
        sleep 0.5
    done
) > "$OUT/memory.log" 2> /dev/null &
MONITOR=$!

alive() { kill -0 "$PID" 2> /dev/null; }
# A key is held for HOLD seconds: longer than a frame, or the game never sees it
# (the menus act on the press, so a long hold acts once). In a level a frame may
# take a second or more (hundreds of thousands of objects drawn on a software
# rasteriser), so keys are held longer there.
HOLD=0.12
key() {  # KEY [SECONDS AFTER]
    xdotool keydown "$1"; sleep "$HOLD"; xdotool keyup "$1"; sleep "${2:-1}"
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
click() {  # X Y (window pixels) [SECONDS AFTER]
    xdotool mousemove --window "$WIN" "$1" "$2"; sleep 0.2
    xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep "${3:-1}"
}
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$OUT/shots/$1.png"; }
# The debug overlay's frame-rate line, enlarged (F1 shows it).
fps_shot() { convert "$OUT/shots/$1.png" -crop 170x24+470+0 +repage -scale 300% "$OUT/shots/$1-fps.png"; }
phase() {  # NAME: the peak resident memory starts again from now
    echo "$1" > "$OUT/phase"
    echo 5 > "/proc/$PID/clear_refs" 2> /dev/null
}
peak() { awk -v p="$1" '$1 == p && $4 > m {m = $4} END {printf "%.0f MiB", m / 1024}' "$OUT/memory.log"; }
resident() { awk '/^VmRSS/ {printf "%.1f MiB", $2 / 1024}' "/proc/$PID/status"; }
# The CPU time (user + system, in clock ticks) of the whole game and of its main thread.
cpu_ticks() {
    local all main
    all=$(sed 's/.*) //' "/proc/$PID/stat" | awk '{print $12 + $13}')
    main=$(sed 's/.*) //' "/proc/$PID/task/$PID/stat" | awk '{print $12 + $13}')
    echo "$all $main"
}
TICK=$(getconf CLK_TCK)

# The carousel keeps its place while the main menu stays; entered again from
# another room it starts on the first cartridge. Rows of five.
CURSOR=0
carousel_to() {  # ID: highlights the cartridge
    local target=-1 i
    for i in "${!ORDER[@]}"; do [[ "${ORDER[$i]}" == "$1" ]] && target=$i; done
    local row=$((CURSOR / 5)) col=$((CURSOR % 5)) trow=$((target / 5)) tcol=$((target % 5))
    while ((trow < row)); do key w; row=$((row - 1)); done
    while ((col < tcol)); do key d; col=$((col + 1)); done
    while ((col > tcol)); do key a; col=$((col - 1)); done
    while ((row < trow)); do key s; row=$((row + 1)); done
    CURSOR=$target
}

# Plays level 1 of an adventure cartridge from the main menu for SECONDS, back
# to the main menu after; a level refused on load shows its popup over the main
# menu. TAG names its screenshots and lines (the ID by default).
play_cart() {  # ID SECONDS [TAG]
    local id=$1 seconds=$2 tag=${3:-$1}
    phase "$tag"
    key e 1.5
    carousel_to "$id"
    shot "$tag-1-carousel"
    key e 1.5
    key e 8
    shot "$tag-2-cart-menu"
    key e 2
    local lines
    lines=$(wc -l < "$OUT/out.txt")
    key e 0
    local start=$SECONDS
    # The level is up when its fighter starts, or refused.
    while alive && ((SECONDS - start < 60)); do
        if tail -n +"$lines" "$OUT/out.txt" | grep -q "start Idle animation\|refused\|frame guard: "; then break; fi
        sleep 1
    done
    local loaded=$((SECONDS - start))
    sleep 2
    shot "$tag-3-entered"
    if tail -n +"$lines" "$OUT/out.txt" | grep -q "refused\|frame guard: "; then
        say "$tag: refused or stopped on play after ${loaded}s: $(tail -n +"$lines" "$OUT/out.txt" | grep -m 1 "refused\|frame guard: ")"
        # "Press any button": a key the main menu does not use (E would open the carousel too).
        key x 3
        shot "$tag-4-popup-dismissed"
    else
        HOLD=2.5
        key F1 1
        hold d 3
        key space 0.5
        key j 0.5
        shot "$tag-4-play"
        fps_shot "$tag-4-play"
        hold d 4
        key j 0.5
        hold a 2
        local t=0 before after
        read -r -a before < <(cpu_ticks)
        local recorder=
        if [[ -n "${PERF:-}" ]]; then
            perf record -q -F 499 ${PERF_CALLS:--g} -t "$PID" -o "$OUT/perf-$tag.data" -- sleep "$seconds" > /dev/null 2>&1 &
            recorder=$!
        fi
        while alive && ((t < seconds)); do sleep 5; t=$((t + 5)); done
        [[ -n "$recorder" ]] && wait "$recorder"
        read -r -a after < <(cpu_ticks) && say "$tag: CPU over ${seconds}s of play: $(awk -v a="$((after[0] - before[0]))" \
            -v m="$((after[1] - before[1]))" -v k="$TICK" -v s="$seconds" \
            '{} END {printf "%.2fs (%.1f ms a second), main thread %.2fs (%.1f ms a second)", a / k, 1000 * a / k / s, m / k, 1000 * m / k / s}' < /dev/null)"
        shot "$tag-5-play"
        fps_shot "$tag-5-play"
        key F1 1
        say "$tag: level up after ${loaded}s (or the wait ended), played ${seconds}s more"
        # Pause menu: RESUME, FULLSCREEN, RETURN TO MENU; then the adventure's menu: QUIT TO MENU.
        key Escape 1.5
        key s 0.5
        key s 0.5
        key e 6
        shot "$tag-6-adventure-menu"
        key s 0.5
        key e 6
        HOLD=0.12
    fi
    CURSOR=0
    sleep 3
    shot "$tag-7-main-menu"
    alive && say "$tag: resident at the main menu after it: $(resident)"
    say "$tag: peak resident memory $(peak "$tag"); game $(alive && echo running || echo ENDED)"
}

sleep 4
shot "0-main-menu"
say "resident at the main menu at the start: $(resident)"
# CARTS="hostile_3_crowd ..." plays only those (each cartridge's memory from a fresh start).
for id in ${CARTS-hostile_1_fields hostile_2_stacked hostile_3_crowd hostile_4_hubs hostile_5_budget hostile_6_spawns hostile_7_heads}; do
    for ((round = 1; round <= ${REPEAT:-1}; round++)); do
        tag=$id
        ((${REPEAT:-1} > 1)) && tag=$id-$round
        alive && play_cart "$id" 20 "$tag"
    done
done

# The past-budget level opened from its slot in the cartridge assembler, then
# Save Cartridge: the level file stays as it was.
if alive && [[ "${ASSEMBLER:-1}" != 0 ]]; then
    id=hostile_5_budget
    phase assembler
    level="$SAVE/carts/$id/levels/Level0.dlv"
    before=$(sha256sum < "$level")
    key e 1.5
    carousel_to "$id"
    key r 6
    shot "assembler-1"
    click 500 61 5   # LEVEL 1
    shot "assembler-2-slot-opened"
    key x 2
    click 250 227 3  # Save Cartridge
    shot "assembler-3-saved"
    after=$(sha256sum < "$level")
    say "assembler: $(grep -m 1 "Level slot 0 not opened" "$OUT/out.txt" || echo "slot 0 opened (no refusal logged)")"
    say "assembler: level file before ${before%% *}, after ${after%% *}: $([[ "$before" == "$after" ]] && echo unchanged || echo CHANGED)"
    click 95 337 6   # Return to Main Menu
    CURSOR=0
    shot "assembler-4-main-menu"
    say "assembler: peak resident memory $(peak assembler); game $(alive && echo running || echo ENDED)"
fi

# 3. A shipped cartridge still plays.
alive && play_cart "-1_D1" 20

say "whole run: peak resident memory $(awk '$4 > m {m = $4} END {printf "%.0f MiB", m / 1024}' "$OUT/memory.log")"
say "game at the end: $(alive && echo running || echo ENDED)"
fatal=$(grep -a -i -m 3 "fatal\|abort" "$OUT/out.txt" "$OUT/dbg.txt" "$OUT/stdout.txt")
say "fatal or abort lines: ${fatal:-none}"
say "\"CreateTexture failed\" lines: $(cat "$OUT/out.txt" "$OUT/dbg.txt" "$OUT/stdout.txt" | grep -a -c "CreateTexture failed")"
say "output in $OUT"
