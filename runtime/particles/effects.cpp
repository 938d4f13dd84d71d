/*
 * Makes the built-in visual effects by setting up particle types and spawning particles of them
 * into two shared systems, one drawn below and one above. Effect_Create first makes sure that the
 * systems and types exist, then reduces the size to 0, 1 or 2, takes a speed factor and hands over
 * to one builder function. The builders set their type's properties again on each call, as the
 * factor may have changed since the last one. They index the shared Types array without checks, so
 * the types must have been created first.
 */
#include "runtime/particles/effects.h"

#include <cmath>

#include "runtime/core/game_header.h"
#include "runtime/core/random.h"
#include "runtime/core/run_state.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/graphics/room.h"

// These start at -1, but Effect_EnsureSystems asks whether the system exists and does not test for
// -1, so a system destroyed elsewhere is replaced at the next effect.
int EffectSystemBelow = -1;
int EffectSystemAbove = -1;

namespace {

// The ids in Types mean something only while this is true.
bool TypesMade = false;
int Types[EFFECT_TYPE_COUNT];

// First type of each kind; sizes follow (small, medium, large).
enum : int {
    // Takes two entries per size, core first: size 2 uses entries 4 and 5.
    kExplosion = 0,  // core and puff per size
    kRing = 6,
    kEllipse = 9,
    kFirework = 12,
    kSmoke = 15,
    kSmokeUp = 18,
    kStar = 21,
    kSpark = 24,
    kFlare = 27,
    kCloud = 30,
    // Rain and snow have one entry each for all sizes; there the size changes only the number of
    // particles.
    kRain = 33,
    kSnow = 34,
};

// Lifetimes are divided by the factor while speeds are multiplied by it, so the distance covered
// stays the same. With f = 0.5, 20 steps become 40 at half the speed. The result is rounded to the
// nearest whole step.
int Life(float steps, float f) { return static_cast<int>(std::lrint(steps / f)); }

int RoomWidth() { return CurrentRoom != nullptr ? CurrentRoom->width : 0; }
int RoomHeight() { return CurrentRoom != nullptr ? CurrentRoom->height : 0; }

// Spawns 20 small core particles flying outwards in the given colour, and one still puff that
// grows behind them in colour 0 whatever colour was asked for.
void Explosion(int ps, int size, float f, float x, float y, int colour) {
    struct Row {
        float coreSize, coreGrow, speed, slow;
        int lifeMin, lifeMax;
        float puffSize, puffGrow;
        int puffLife;
    };
    static constexpr Row kRows[3] = {{0.1f, 0.05f, 2.0f, -0.1f, 10, 15, 0.1f, 0.1f, 15},
                                     {0.3f, 0.1f, 4.0f, -0.18f, 12, 17, 0.3f, 0.2f, 17},
                                     {0.4f, 0.2f, 7.0f, -0.2f, 15, 20, 0.4f, 0.4f, 20}};
    const Row& r = kRows[size];
    const int core = Types[kExplosion + 2 * size], puff = Types[kExplosion + 2 * size + 1];
    ParticleType_Shape(core, 10);
    ParticleType_Size(core, r.coreSize, r.coreSize, r.coreGrow * f, 0.0f);
    ParticleType_Orientation(core, 0.0f, 360.0f, 0.0f, 0.0f, false);
    ParticleType_Direction(core, 0.0f, 360.0f, 0.0f, 0.0f);
    ParticleType_Speed(core, r.speed * f, r.speed * f, r.slow * f, 0.0f);
    ParticleType_Alpha2(core, 0.6f, 0.0f);
    ParticleType_Life(core, Life(float(r.lifeMin), f), Life(float(r.lifeMax), f));
    ParticleType_Shape(puff, 10);
    ParticleType_Size(puff, r.puffSize, r.puffSize, r.puffGrow * f, 0.0f);
    ParticleType_Orientation(puff, 0.0f, 360.0f, 0.0f, 0.0f, false);
    ParticleType_Alpha2(puff, 0.8f, 0.0f);
    ParticleType_Life(puff, Life(float(r.puffLife), f), Life(float(r.puffLife), f));
    ParticleSystem_CreateParticlesColour(ps, x, y, core, colour, 20);
    ParticleSystem_CreateParticlesColour(ps, x, y, puff, 0, 1);
}

void RingOrEllipse(int ps, bool ellipse, int size, float f, float x, float y, int colour) {
    static constexpr float kRingGrow[3] = {0.15f, 0.25f, 0.4f};
    static constexpr float kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
    static constexpr int kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
    const int t = Types[(ellipse ? kEllipse : kRing) + size];
    ParticleType_Shape(t, 6);
    ParticleType_Alpha2(t, 1.0f, 0.0f);
    // Starts from nothing and grows at each step: a large ring at f = 1 gains 0.4 a step and ends
    // near 8 after 20 steps.
    ParticleType_Size(t, 0.0f, 0.0f, (ellipse ? kEllipseGrow : kRingGrow)[size] * f, 0.0f);
    ParticleType_Life(t, Life(float(kLife[size][0]), f), Life(float(kLife[size][1]), f));
    // The ellipse is the ring's shape squashed to half its height.
    if (ellipse) ParticleType_Scale(t, 1.0f, 0.5f);
    ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

void Firework(int ps, int size, float f, float x, float y, int colour) {
    static constexpr int kCount[3] = {75, 150, 250};
    static constexpr float kSpeed[3] = {3.0f, 6.0f, 8.0f};
    static constexpr float kGravity[3] = {0.1f, 0.15f, 0.17f};
    static constexpr int kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
    const int t = Types[kFirework + 1];
    ParticleType_Shape(t, 8);
    ParticleType_Size(t, 0.1f, 0.2f, 0.0f, 0.0f);
    ParticleType_Direction(t, 0.0f, 360.0f, 0.0f, 0.0f);
    ParticleType_Alpha2(t, 1.0f, 0.4f);
    ParticleType_Gravity(t, kGravity[size] * f, 270.0f);
    // The wide range of speeds fills the burst; equal speeds would give a hollow ring.
    ParticleType_Speed(t, 0.5f * f, kSpeed[size] * f, 0.0f, 0.0f);
    ParticleType_Life(t, Life(float(kLife[size][0]), f), Life(float(kLife[size][1]), f));
    ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, kCount[size]);
}

void Smoke(int ps, bool rising, int size, float f, float x, float y, int colour) {
    static constexpr int kCount[3] = {6, 11, 16};
    static constexpr int kRadius[3] = {5, 15, 30};
    static constexpr float kSize[3][2] = {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1.0f}};
    static constexpr int kLife[3] = {25, 30, 50};
    static constexpr float kRise[3][2] = {{3.0f, 4.0f}, {5.0f, 6.0f}, {6.0f, 7.0f}};
    const int t = Types[(rising ? kSmokeUp : kSmoke) + size];
    ParticleType_Shape(t, 10);
    ParticleType_Alpha2(t, 0.4f, 0.0f);
    ParticleType_Size(t, kSize[size][0], kSize[size][1], -0.01f * f, 0.0f);
    ParticleType_Life(t, Life(float(kLife[size]), f), Life(float(kLife[size]), f));
    if (rising) {
        ParticleType_Speed(t, kRise[size][0] * f, kRise[size][1] * f, 0.0f, 0.0f);
        ParticleType_Direction(t, 90.0f, 90.0f, 0.0f, 0.0f);
    }
    const int r = kRadius[size];
    // Particles are spread over a square of side 2r around the point. The random numbers are drawn
    // y first, then x; swapping them would change the picture a given seed produces.
    for (int i = 0; i < kCount[size]; ++i) {
        const float dy = static_cast<float>(Random_Int(2 * r));
        const float dx = static_cast<float>(Random_Int(2 * r));
        ParticleSystem_CreateParticlesColour(ps, x - r + dx, y - r + dy, t, colour, 1);
    }
}

void StarSparkFlare(int ps, int kind, int size, float f, float x, float y, int colour) {
    static constexpr float kSize[3] = {0.4f, 0.75f, 1.2f};
    static constexpr float kShrink[3] = {-0.02f, -0.03f, -0.04f};
    static constexpr int kLife[3] = {20, 25, 30};
    const int first = kind == EFFECT_STAR ? kStar : kind == EFFECT_SPARK ? kSpark : kFlare;
    const int shape = kind == EFFECT_STAR ? 4 : kind == EFFECT_SPARK ? 9 : 8;
    const int t = Types[first + size];
    ParticleType_Shape(t, shape);
    ParticleType_Orientation(t, 0.0f, 360.0f, 0.0f, 0.0f, false);
    // The shrink rate and the lifetime are matched so that the particle reaches size 0 as it dies:
    // 0.4 - 20 * 0.02, 0.75 - 25 * 0.03 and 1.2 - 30 * 0.04 are all 0. Change one only together
    // with the other.
    ParticleType_Size(t, kSize[size], kSize[size], kShrink[size] * f, 0.0f);
    ParticleType_Life(t, Life(float(kLife[size]), f), Life(float(kLife[size]), f));
    ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

void Cloud(int ps, int size, float f, float x, float y, int colour) {
    static constexpr float kSize[3] = {2.0f, 4.0f, 8.0f};
    const int t = Types[kCloud + size];
    ParticleType_Shape(t, 10);
    ParticleType_Scale(t, 1.0f, 0.5f);
    // Fades in from nothing to 0.3 and out again, so that clouds neither pop up nor vanish
    // suddenly.
    ParticleType_Alpha3(t, 0.0f, 0.3f, 0.0f);
    ParticleType_Life(t, Life(100.0f, f), Life(100.0f, f));
    ParticleType_Size(t, kSize[size], kSize[size], 0.0f, 0.0f);
    ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
}

void Rain(int ps, int size, float f, int colour) {
    static constexpr int kCount[3] = {2, 5, 9};
    const int t = Types[kRain];
    ParticleType_Shape(t, 3);
    ParticleType_Size(t, 0.2f, 0.3f, 0.0f, 0.0f);
    ParticleType_Orientation(t, 0.0f, 0.0f, 0.0f, 0.0f, true);
    ParticleType_Speed(t, 7.0f * f, 7.0f * f, 0.0f, 0.0f);
    ParticleType_Direction(t, 260.0f, 260.0f, 0.0f, 0.0f);
    ParticleType_Alpha1(t, 0.4f);
    // Long enough to cross the room: a height of 480 gives 96 steps, and at speed 7 that is 672
    // pixels. The factor cancels out between life and speed.
    const int life = Life(static_cast<float>(RoomHeight()) * 0.2f, f);
    ParticleType_Life(t, life, life);
    for (int i = 0; i < kCount[size]; ++i) {
        // Drops start 10 to 30 pixels above the top edge, so they are not seen appearing.
        const float y = static_cast<float>(Random_Real(20.0) - 30.0);
        // The range goes to 1.2 room widths because the drops drift left as they fall; otherwise
        // the lower right would stay dry.
        const float x = static_cast<float>(Random_Real(1.0) * 1.2 * RoomWidth());
        ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
    }
}

void Snow(int ps, int size, float f, int colour) {
    static constexpr int kCount[3] = {1, 3, 7};
    const int t = Types[kSnow];
    ParticleType_Shape(t, 13);
    ParticleType_Size(t, 0.1f, 0.25f, 0.0f, 0.0f);
    ParticleType_Alpha1(t, 0.6f);
    ParticleType_Orientation(t, 0.0f, 360.0f, 0.0f, 0.0f, false);
    ParticleType_Speed(t, 2.5f * f, 3.0f * f, 0.0f, 0.0f);
    ParticleType_Direction(t, 240.0f, 300.0f, 0.0f, 20.0f);
    // Snow falls more slowly, so it lives longer: 240 steps for a height of 480, which is at least
    // 600 pixels at speed 2.5.
    const int life = Life(static_cast<float>(RoomHeight()) * 0.5f, f);
    ParticleType_Life(t, life, life);
    for (int i = 0; i < kCount[size]; ++i) {
        const float y = static_cast<float>(Random_Real(20.0) - 30.0);
        // Flakes may drift to either side, so the range begins 60 pixels left of the room.
        const float x = static_cast<float>(Random_Real(1.0) * 1.2 * RoomWidth() - 60.0);
        ParticleSystem_CreateParticlesColour(ps, x, y, t, colour, 1);
    }
}

}  // namespace

// Gives -1 while no types exist, so that ids left over in the array are not handed out.
int Effect_TypeIndex(int n) { return TypesMade && n >= 0 && n < EFFECT_TYPE_COUNT ? Types[n] : -1; }

// Only drops the flag and destroys nothing; the next effect then creates a new set of types.
void Effect_ForgetTypes() { TypesMade = false; }

void Effect_CreateTypes() {
    for (int& t : Types) t = ParticleType_Create();
    TypesMade = true;
}

void Effect_EnsureSystems() {
    if (!ParticleSystem_Exists(EffectSystemBelow)) {
        EffectSystemBelow = ParticleSystem_Create(-1, true);
        // The depth is set only at creation, so a depth changed later is kept for as long as the
        // system exists. Larger depths are drawn further back.
        ParticleSystem_SetDepth(EffectSystemBelow, ArchiveHasLayers ? 50.0f : 100000.0f);
    }
    if (!ParticleSystem_Exists(EffectSystemAbove)) {
        EffectSystemAbove = ParticleSystem_Create(-1, true);
        ParticleSystem_SetDepth(EffectSystemAbove, ArchiveHasLayers ? -15000.0f : -100000.0f);
    }
    if (!TypesMade) Effect_CreateTypes();
}

// Scales per-step motion, tuned for 30 steps a second, to faster games. The result is above 0 and
// at most 1, so Life can divide by it.
float Effect_SpeedFactor() {
    const int s = ArchiveHasLayers ? Particle_Trunc(FrameRateTimer.GetFps())
                                   : (CurrentRoom != nullptr ? CurrentRoom->speed : 0);
    const int p = RunState.fps;
    // Also covers a missing room, where s is 0, and keeps both divisions below away from zero.
    if (s <= 30 || p <= 30) return 1.0f;
    // When the two rates are close the target counts: 60 and 60 give 0.5. When the game falls well
    // behind, the rate reached counts: 60 against 40 is a ratio of 1.5 and gives 30 / 40 = 0.75.
    if (static_cast<float>(s) / static_cast<float>(p) < 1.2f) return 30.0f / static_cast<float>(s);
    return 30.0f / static_cast<float>(p);
}

void Effect_Create(bool below, int kind, float x, float y, int size, int colour) {
    Effect_EnsureSystems();
    const int ps = below ? EffectSystemBelow : EffectSystemAbove;
    // Any size other than 0 and 2 becomes medium, which keeps the index inside the three-entry
    // tables of the builders.
    const int sz = size == 0 ? 0 : size == 2 ? 2 : 1;
    const float f = Effect_SpeedFactor();
    switch (kind) {
    case EFFECT_EXPLOSION: Explosion(ps, sz, f, x, y, colour); break;
    case EFFECT_RING: RingOrEllipse(ps, false, sz, f, x, y, colour); break;
    case EFFECT_ELLIPSE: RingOrEllipse(ps, true, sz, f, x, y, colour); break;
    case EFFECT_FIREWORK: Firework(ps, sz, f, x, y, colour); break;
    case EFFECT_SMOKE: Smoke(ps, false, sz, f, x, y, colour); break;
    case EFFECT_SMOKEUP: Smoke(ps, true, sz, f, x, y, colour); break;
    case EFFECT_STAR:
    case EFFECT_SPARK:
    case EFFECT_FLARE: StarSparkFlare(ps, kind, sz, f, x, y, colour); break;
    case EFFECT_CLOUD: Cloud(ps, sz, f, x, y, colour); break;
    // Rain and snow take no position; they are spread over the width of the room, so x and y have
    // no effect.
    case EFFECT_RAIN: Rain(ps, sz, f, colour); break;
    case EFFECT_SNOW: Snow(ps, sz, f, colour); break;
    default: break;
    }
}

// The system ids and the types are kept, so the next effect can use them again.
void Effect_Clear() {
    ParticleSystem_ClearParticles(EffectSystemBelow);
    ParticleSystem_ClearParticles(EffectSystemAbove);
}
