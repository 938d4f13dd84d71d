#!/usr/bin/env bash
# Installs what is missing, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDRAL_BUILD_TESTS=OFF -DZINDRAL_BUILD_BENCH=OFF
cmake --build build --target drassel drassel-runner
exec ./build/game/drassel "$@"
