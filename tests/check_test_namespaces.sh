#!/usr/bin/env bash
# Every test file of a batched test program keeps its code in a namespace named
# after the file, so that the files compiled together never see one another's
# helpers: "namespace test_x {" in tests/<area>/test_x.cpp.
set -u
tests="$1"
status=0
while IFS= read -r f; do
    name="$(basename "$f" .cpp)"
    if ! grep -q "^namespace $name {" "$f"; then
        echo "$f: no 'namespace $name {'"
        status=1
    fi
done < <(find "$tests" -mindepth 2 -name 'test_*.cpp' -not -path "$tests/play_level/*" | sort)
exit $status
