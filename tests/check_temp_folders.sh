#!/usr/bin/env bash
# The temporary folder every test of a ctest run is given.
#   prepare <folder>: made empty before the run.
#   check <folder>:   after the run it holds no program's temporary folder (drassel-*).
set -u
mode="$1"
folder="$2"
case "$mode" in
prepare)
    rm -rf "$folder" && mkdir -p "$folder"
    ;;
check)
    [ -d "$folder" ] || { echo "no folder $folder"; exit 1; }
    left="$(find "$folder" -mindepth 1 -maxdepth 1 -name 'drassel-*' -printf '%f\n' | sort)"
    if [ -n "$left" ]; then
        echo "$(wc -l <<<"$left") temporary folders left in $folder:"
        head -n 20 <<<"$left"
        exit 1
    fi
    echo "no temporary folder left in $folder"
    ;;
*)
    echo "usage: $0 prepare|check <folder>"
    exit 2
    ;;
esac
