#!/usr/bin/env bash
# A fatal error in an object's create event: the headless program writes the
# whole error report (where, what, the call stack) and exits with code 1.
set -u
program="$1"
builder="$2"
content="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
fail() { echo "$1"; shift; for f in "$@"; do [ -f "$f" ] && cat "$f"; done; exit 1; }

"$builder" "$content" -o "$work/fatal.win" >/dev/null || fail "build-archive failed"
"$program" -game "$work/fatal.win" -headless -output "$work/out.txt" >"$work/stdout.txt" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "exit code $rc, expected 1" "$work/stdout.txt" "$work/out.txt"

hashes=$(printf '#%.0s' $(seq 1 92))
dashes=$(printf -- '-%.0s' $(seq 1 92))
{
    printf 'ERROR!!! :: %s\n' "$hashes"
    printf 'FATAL ERROR in\naction number 1\nof Create Event\nfor object obj_fatal:\n\n\n'
    printf "Unable to find any instance for object index '7'\n"
    printf '%s\n%s\n' "$hashes" "$dashes"
    printf 'called from - zdl_Object_obj_fatal_Create_0 (line 4)\n\n'
} >"$work/expected.txt"
cmp -s "$work/expected.txt" "$work/out.txt" || {
    echo "the report differs (expected, then written):"
    diff "$work/expected.txt" "$work/out.txt"
    exit 1
}
echo "ok"
