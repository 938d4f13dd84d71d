// The one random generator of the runtime: WELL512a, seeded through a linear
// congruential fill of its 16 state words.
#pragma once

#include <cstdint>

// The last seed given to Random_SetSeed.
extern uint32_t RandomSeed;

// Stores the seed and refills the state; returns the seed.
uint32_t Random_SetSeed(uint32_t seed);
// Selects the old tempering mask (0xDA442D20) or the current one (0xDA442D24).
void Random_SetOldVersion(bool old);
// The next 32-bit output.
uint32_t Random_Next();
// Uniform in [0, x).
double Random_Real(double x);
// Next output modulo |n| (0 for n = 0).
uint32_t Random_Int(int n);
// A 63-bit random value modulo |n|, negated for n < 0 (0 for n = 0).
int64_t Random_Int64(int64_t n);
// Seeds from the clock (or with the fixed seed, below); returns the new seed.
uint32_t Random_Randomize();
// From now on every Random_Randomize seeds with `seed` instead of the clock,
// so that two runs of one build draw the same numbers.
void Random_FixSeed(uint32_t seed);
