#!/usr/bin/env bash
# drassel-runner (no embedded archive) given "-game" on a file that does not
# exist ends with the runtime's message and exit code 1, not a crash.
set -u
runner="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
missing="$work/missing.win"
out="$("$runner" -game "$missing" 2>&1)"
rc=$?
if [ "$rc" -ne 1 ]; then
    echo "expected exit code 1, got $rc"
    echo "$out"
    exit 1
fi
if ! grep -qF "Unable to find game!!" <<<"$out"; then
    echo "the runtime's message is missing:"
    echo "$out"
    exit 1
fi
if [ -e "$missing" ]; then
    echo "the runner created the missing game file"
    exit 1
fi
echo "ok"
