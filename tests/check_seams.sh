#!/usr/bin/env bash
# A seam is a weak function definition. Once the real (strong) definition lands
# in the same static library, a leftover weak one can be linked in its place.
# Fails when a function of the library is defined both weak and strong.
set -euo pipefail
lib="$1"
clash=$(nm --defined-only "$lib" | awk '
    NF == 3 && $2 == "W" { weak[$3] = 1 }
    NF == 3 && $2 == "T" { strong[$3] = 1 }
    END { for (s in weak) if (s in strong) print s }' | c++filt | sort)
if [ -n "$clash" ]; then
    echo "Weak seam definitions left beside their real definitions (delete the seams):"
    echo "$clash"
    exit 1
fi
echo "no weak seam shadows a real definition"
