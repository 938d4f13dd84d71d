#!/usr/bin/env bash
# The game starts on its embedded archive and on a "-game" archive:
#  - "-headless" ends with exit code 0 once the first room is made;
#  - a windowed run draws frames until it is told to close (SIGTERM, as the
#    window manager's close ends up), then shuts down cleanly with its frame
#    statistics.
set -u
game="$1"
runner="$2"
builder="$3"
content="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
fail() { echo "$1"; shift; for f in "$@"; do [ -f "$f" ] && tail -20 "$f"; done; exit 1; }

# Headless on the embedded archive: the start-up log up to the first room.
"$game" -headless -output "$work/out.txt" -debugoutput "$work/debug.txt" >"$work/headless.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "drassel -headless: exit code $rc" "$work/headless.txt" "$work/out.txt"
for line in "IFF wad found" "InitZDLFunctions" "Create Window" "LoadGameData()" "Finished PrepareGame()" "Run_Start"; do
    grep -qF "$line" "$work/out.txt" || fail "drassel -headless: \"$line\" missing from the log" "$work/out.txt"
done

# Headless on an archive of our own through the runner.
"$builder" "$content" -o "$work/room.win" >/dev/null || fail "build-archive failed"
"$runner" -game "$work/room.win" -headless >"$work/runner.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "drassel-runner -game -headless: exit code $rc" "$work/runner.txt"

# Windowed: frames run until the close request.
"$game" -output "$work/win_out.txt" -debugoutput "$work/win_debug.txt" >"$work/window.txt" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
    grep -qF "Run_Start" "$work/win_out.txt" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "drassel ended before it was asked to" "$work/window.txt" "$work/win_out.txt"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "drassel ended before it was asked to" "$work/window.txt"
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "drassel: exit code $rc after the close request" "$work/window.txt"
grep -qF "avgFPS" "$work/window.txt" || fail "drassel: no frame statistics at shutdown" "$work/window.txt"
echo "ok"
