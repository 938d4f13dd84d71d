#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The compilers, the linker and the tests allocate their large blocks in transparent huge
# pages, where the kernel offers them: page faults are much of a test's boot.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}"
# A new warning fails the build; ZINDRAL_WERROR=OFF ./test.sh builds on a compiler whose warnings differ.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDRAL_WERROR="${ZINDRAL_WERROR:-ON}"
cmake --build build
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
cd build
# One test more than cores: a test waits at times on its GL driver's and its sound mixer's
# threads (its boot above all), and the one more fills those waits.
ctest --output-on-failure -j"$(($(nproc) + 1))"
