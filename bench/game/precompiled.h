// The game benchmarks' precompiled header: the game tests' own and the benchmark library's.
#pragma once

#include <benchmark/benchmark.h>

#include "tests/drassel/precompiled.h"
