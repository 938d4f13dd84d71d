/*
 * Keeps one process-wide generator: 16 state words, a position and a tempering mask. Seeding
 * refills the words and resets the position, and the typed draws all take their bits from
 * Random_Next, so each call shifts the sequence for later callers. Nothing here locks the shared
 * state.
 */
#include "runtime/core/random.h"

#include "platform/timing.h"

namespace {

constexpr uint32_t kMaskCurrent = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

struct WellState {
    uint32_t words[16];
};

// The linear congruential fill: 32-bit wrap, arithmetic shift by 16, top bit cleared.
constexpr WellState SeedState(uint32_t seed) {
    WellState s{};
    uint32_t x = seed;
    for (uint32_t& w : s.words) {
        // From seed 0 the first word is 2531011 >> 16 = 38; that shifted word, not the full
        // product, feeds the next round.
        const int32_t next = static_cast<int32_t>(x * 214013u + 2531011u);
        x = static_cast<uint32_t>(next >> 16) & 0x7FFFFFFFu;
        w = x;
    }
    return s;
}

// The process starts seeded with 0.
WellState g_state = SeedState(0);
uint32_t g_index = 0;
uint32_t g_mask = kMaskCurrent;

}  // namespace

uint32_t RandomSeed = 0;

uint32_t Random_SetSeed(uint32_t seed) {
    RandomSeed = seed;
    g_state = SeedState(seed);
    // The position restarts with the words so that a seed reproduces its sequence; g_mask keeps
    // its setting.
    g_index = 0;
    return seed;
}

void Random_SetOldVersion(bool old) { g_mask = old ? kMaskOld : kMaskCurrent; }

uint32_t Random_Next() {
    uint32_t* state = g_state.words;
    uint32_t a = state[g_index];
    uint32_t c = state[(g_index + 13) & 15];
    const uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = state[(g_index + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    state[g_index] = a;
    const uint32_t d = a ^ ((a << 5) & g_mask);
    // Adding 15 modulo 16 steps back one slot: 0 goes to 15.
    g_index = (g_index + 15) & 15;
    a = state[g_index];
    state[g_index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return state[g_index];
}

double Random_Real(double x) {
    // The factor is 2^-32, so the largest output, 4294967295, stays below 1.
    const double r = static_cast<double>(Random_Next()) * 2.3283064365386963e-10;
    return x == 1.0 ? r : r * x;
}

uint32_t Random_Int(int n) {
    const uint32_t r = Random_Next();
    // Negating in unsigned handles the smallest int, whose magnitude 2147483648 does not fit in an
    // int.
    const uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return magnitude == 0 ? 0u : r % magnitude;
}

int64_t Random_Int64(int64_t n) {
    // Two outputs are consumed even when n is 0, the low half first.
    const uint64_t r1 = Random_Next();
    const uint64_t r2 = Random_Next();
    const uint64_t v = ((r2 << 32) | r1) & 0x7FFFFFFFFFFFFFFFull;
    const uint64_t magnitude = n < 0 ? 0ull - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (magnitude == 0) return 0;
    const uint64_t m = v % magnitude;  // below 2^63
    return n < 0 ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
}

namespace {
bool g_seedFixed = false;
uint32_t g_fixedSeed = 0;
}  // namespace

void Random_FixSeed(uint32_t seed) {
    g_seedFixed = true;
    g_fixedSeed = seed;
}

uint32_t Random_Randomize() {
    if (g_seedFixed) return Random_SetSeed(g_fixedSeed);
    const uint64_t t = static_cast<uint64_t>(Timing_GetTime()) + static_cast<uint64_t>(Timing_GetStartCount());
    const uint32_t lo = static_cast<uint32_t>(t);
    const uint32_t hi = static_cast<uint32_t>(t >> 32);
    const uint32_t seed = (hi + lo) ^ static_cast<uint32_t>((t >> 16) & 0xFFFFu) ^ (lo << 16);
    return Random_SetSeed(seed);
}
