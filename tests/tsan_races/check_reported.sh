#!/usr/bin/env bash
# Each race shape (run ten times over by the program) is reported under the given
# suppressions, naming the project's racing function; the same program without
# the project thread's access gives no report, so what the suppressions hide of
# the libraries stays hidden.
set -u
program="$1"
suppressions="$2"
failed=0
# shape, the project function the report must name
cases=(
    "gl-callback OnDebugMessage"
    "al-callback OnALEvent"
    "gl-upload RaceGLUpload"
    "al-upload RaceALUpload"
    "texture-upload WriteGlRect"
    "compressed-upload WriteGlRect"
    "read-back ReadGlRect"
)
for entry in "${cases[@]}"; do
    read -r shape function <<<"$entry"
    for mode in race calm; do
        out="$(TSAN_OPTIONS="suppressions=$suppressions:exitcode=66" "$program" "$shape" "$mode" 2>&1)"
        rc=$?
        reports="$(grep -c "WARNING: ThreadSanitizer:" <<<"$out")"
        if [ "$mode" = race ]; then
            if [ "$rc" -ne 66 ] || ! grep -q "WARNING: ThreadSanitizer: data race" <<<"$out" ||
               ! grep -q "$function" <<<"$out"; then
                echo "$shape: the race was not reported (exit code $rc):"
                echo "$out"
                failed=1
            fi
        elif [ "$rc" -ne 0 ] || [ "$reports" -ne 0 ]; then
            echo "$shape, calm: exit code $rc, $reports reports:"
            echo "$out"
            failed=1
        fi
    done
done
[ "$failed" -eq 0 ] && echo "ok"
exit "$failed"
