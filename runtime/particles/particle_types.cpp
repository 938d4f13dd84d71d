/*
 * Holds the table of particle types and turns their ranges into the values of single particles.
 * The setters write straight into a type and do nothing for an index without one. Particles refer
 * to a type by index, so a change to it reaches living particles wherever the type is read again,
 * as in the colour rule. That rule and the alpha rule work from age and lifetime, and random
 * values come from one range draw with three distributions.
 */
#include "runtime/particles/particle_types.h"

#include <cmath>
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/graphics/colour_util.h"
#include "runtime/particles/effects.h"
#include "runtime/particles/particle_system.h"
#include "runtime/instance/lifecycle.h"

ParticleTypeTable ParticleTypes = {nullptr, 0};

namespace {

// All three channels at 255: 255 + 255 * 256 + 255 * 65536.
constexpr int32_t kWhite = 16777215;

// Every field of the defaults except colour parameters 4-6 and the additive flag.
void WriteDefaults(ParticleType* t) {
    // No sprite; ParticleType_Shape writes the same value when it switches a type to a shape.
    t->sprite = -1;
    t->spriteAnimate = true;
    t->spriteStretch = false;
    t->spriteRandom = false;
    t->shape = 0;
    t->sizeMin = t->sizeMax = 1.0f;
    t->sizeIncrement = t->sizeWiggle = 0.0f;
    t->xScale = t->yScale = 1.0f;
    t->lifeMin = t->lifeMax = 100;
    t->deathType = t->deathNumber = 0;
    t->stepType = t->stepNumber = 0;
    t->speedMin = t->speedMax = t->speedIncrement = t->speedWiggle = 0.0f;
    t->directionMin = t->directionMax = t->directionIncrement = t->directionWiggle = 0.0f;
    t->gravityAmount = 0.0f;
    // Straight down, as angles run counter-clockwise from the right.
    t->gravityDirection = 270.0f;
    t->orientationMin = t->orientationMax = t->orientationIncrement = t->orientationWiggle = 0.0f;
    t->orientationRelative = false;
    t->colourMode = PARTICLE_COLOUR_ONE;
    t->colour[0] = t->colour[1] = t->colour[2] = kWhite;
    t->alphaStart = t->alphaMiddle = t->alphaEnd = 1.0f;
}

// One channel or HSV component drawn from two parameters read as unsigned words.
int32_t DrawComponent(int32_t lo, int32_t hi) {
    // A negative parameter becomes a huge positive one here, and Particle_Trunc then caps the
    // result. For 50 and 200 a uniform draw of 0.5 gives 125.
    const float min = static_cast<float>(static_cast<uint32_t>(lo));
    const float max = static_cast<float>(static_cast<uint32_t>(hi));
    return Particle_Trunc(Particle_RandomInRange(min, max, PARTICLE_DISTR_LINEAR));
}

}  // namespace

int32_t Particle_Trunc(double value) {
    // NaN is the one value that differs from itself. It has to be caught first, because it would
    // fail both range tests below and reach the cast.
    if (!(value == value)) return 0;
    // Converting a double outside the int32 range is undefined in C++, so both ends are capped
    // before the cast. Inside the range -2.7 becomes -2.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

ParticleType* ParticleType_Get(int index) {
    if (index < 0 || index >= ParticleTypes.length) return nullptr;
    return ParticleTypes.items[index];
}

// Reuses the lowest empty slot before lengthening the table, so the index of a destroyed type
// comes back into use.
int ParticleType_Create() {
    MemoryCeiling_NoteMaking(MemoryGrowth::Particles);
    int slot = 0;
    while (slot < ParticleTypes.length && ParticleTypes.items[slot] != nullptr) ++slot;
    if (slot == ParticleTypes.length) {
        ParticleTypes.items = static_cast<ParticleType**>(
            MEM_REALLOC(ParticleTypes.items, sizeof(ParticleType*) * static_cast<size_t>(slot + 1)));
        ParticleTypes.length = slot + 1;
    }
    // The memory must start at zero: WriteDefaults leaves the last three colour parameters and the
    // additive flag alone.
    auto* t = static_cast<ParticleType*>(MEM_ALLOC_CLEAR(sizeof(ParticleType)));
    WriteDefaults(t);
    ParticleTypes.items[slot] = t;
    return slot;
}

// The table keeps its length and the slot turns null. Particles that still hold the index find no
// type, until a new type takes the slot and they follow that one.
void ParticleType_Destroy(int index) {
    ParticleType* t = ParticleType_Get(index);
    if (t == nullptr) return;
    WriteDefaults(t);
    MEM_FREE(t);
    ParticleTypes.items[index] = nullptr;
}

bool ParticleType_Exists(int index) { return ParticleType_Get(index) != nullptr; }

// The index and the additive flag survive, so a type set to additive blending stays additive.
void ParticleType_Clear(int index) {
    if (ParticleType* t = ParticleType_Get(index)) WriteDefaults(t);
}

void ParticleType_FreeAll() {
    for (int i = 0; i < ParticleTypes.length; ++i) MEM_FREE(ParticleTypes.items[i]);
    MEM_FREE(ParticleTypes.items);
    ParticleTypes.items = nullptr;
    ParticleTypes.length = 0;
    Effect_ForgetTypes();
}

// ---- Setters ----

void ParticleType_Shape(int index, int shape) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->shape = shape;
        // A shape and a sprite exclude each other from this side only: ParticleType_Sprite leaves
        // the shape number as it is.
        t->sprite = -1;
    }
}

void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool random) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->sprite = sprite;
        t->spriteAnimate = animate;
        t->spriteStretch = stretch;
        t->spriteRandom = random;
    }
}

// The range is stored unchecked, here and in the other range setters. When max is not above min,
// Particle_RandomInRange gives min.
void ParticleType_Size(int index, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->sizeMin = min;
        t->sizeMax = max;
        t->sizeIncrement = increment;
        t->sizeWiggle = wiggle;
    }
}

void ParticleType_Scale(int index, float xscale, float yscale) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->xScale = xscale;
        t->yScale = yscale;
    }
}

void ParticleType_Life(int index, int min, int max) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->lifeMin = min;
        t->lifeMax = max;
    }
}

// Takes the number before the type, as does ParticleType_Death; both are plain integers, so a
// swapped pair still compiles.
void ParticleType_Step(int index, int number, int type) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->stepNumber = number;
        t->stepType = type;
    }
}

void ParticleType_Death(int index, int number, int type) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->deathNumber = number;
        t->deathType = type;
    }
}

void ParticleType_Speed(int index, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->speedMin = min;
        t->speedMax = max;
        t->speedIncrement = increment;
        t->speedWiggle = wiggle;
    }
}

void ParticleType_Direction(int index, float min, float max, float increment, float wiggle) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->directionMin = min;
        t->directionMax = max;
        t->directionIncrement = increment;
        t->directionWiggle = wiggle;
    }
}

void ParticleType_Orientation(int index, float min, float max, float increment, float wiggle, bool relative) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->orientationMin = min;
        t->orientationMax = max;
        t->orientationIncrement = increment;
        t->orientationWiggle = wiggle;
        t->orientationRelative = relative;
    }
}

void ParticleType_Gravity(int index, float amount, float direction) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->gravityAmount = amount;
        t->gravityDirection = direction;
    }
}

// The colour modes share one parameter array, and colourMode decides how it is read. Each colour
// setter therefore writes the mode together with the entries that mode uses.
void ParticleType_Color1(int index, int colour) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_ONE;
        t->colour[0] = colour;
    }
}

void ParticleType_Color2(int index, int start, int end) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_TWO;
        t->colour[0] = start;
        t->colour[1] = end;
    }
}

void ParticleType_Color3(int index, int start, int middle, int end) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_THREE;
        t->colour[0] = start;
        t->colour[1] = middle;
        t->colour[2] = end;
    }
}

// The blend between the two colours is drawn at birth, whereas ParticleType_Color2 fades from one
// to the other over the lifetime.
void ParticleType_ColorMix(int index, int colour1, int colour2) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_MIX;
        t->colour[0] = colour1;
        t->colour[1] = colour2;
    }
}

void ParticleType_ColorRGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_RGB;
        // Minimum and maximum pairs in the order red, green, blue, which Particle_ComputeColour
        // relies on when it reads entries 0-1, 2-3 and 4-5.
        const int32_t p[6] = {rmin, rmax, gmin, gmax, bmin, bmax};
        std::memcpy(t->colour, p, sizeof p);
    }
}

void ParticleType_ColorHSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->colourMode = PARTICLE_COLOUR_HSV;
        // The same pair layout as for RGB, with hue, saturation and value in turn.
        const int32_t p[6] = {hmin, hmax, smin, smax, vmin, vmax};
        std::memcpy(t->colour, p, sizeof p);
    }
}

// All three alphas are set by each alpha setter, so Particle_AlphaAt needs no mode to tell one,
// two or three values apart.
void ParticleType_Alpha1(int index, float alpha) {
    if (ParticleType* t = ParticleType_Get(index)) t->alphaStart = t->alphaMiddle = t->alphaEnd = alpha;
}

void ParticleType_Alpha2(int index, float start, float end) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->alphaStart = start;
        // The midpoint makes both halves of the fade one straight line. From 1 to 0 the middle is
        // 0.5, and a quarter through the life the alpha is 0.75.
        t->alphaMiddle = (start + end) * 0.5f;
        t->alphaEnd = end;
    }
}

void ParticleType_Alpha3(int index, float start, float middle, float end) {
    if (ParticleType* t = ParticleType_Get(index)) {
        t->alphaStart = start;
        t->alphaMiddle = middle;
        t->alphaEnd = end;
    }
}

void ParticleType_Blend(int index, bool additive) {
    if (ParticleType* t = ParticleType_Get(index)) t->additive = additive;
}

// ---- Rules ----

float Particle_RandomInRange(float min, float max, int distribution) {
    const float range = static_cast<float>(static_cast<double>(max) - static_cast<double>(min));
    // Written as a negation so that a NaN range also returns min, along with an empty or backwards
    // one.
    if (!(range > 0.0f)) return min;
    constexpr double kSixth = static_cast<double>(1.0f / 6.0f);
    if (distribution == PARTICLE_DISTR_GAUSSIAN || distribution == PARTICLE_DISTR_INVGAUSSIAN) {
        float x;
        // Rejection sampling of a bell curve cut off at three deviations: x is uniform between -3
        // and 3 and is kept with probability exp(-x * x / 2). That is 1 at the centre and about
        // 0.011 at the ends, where nearly every draw is repeated.
        for (;;) {
            x = static_cast<float>((Random_Real(1.0) - 0.5) * 6.0);
            const float g = static_cast<float>(std::exp(-(static_cast<double>(x) * x) / 2.0));
            const double r = Random_Real(1.0);
            if (g > r) break;
        }
        // Shifts x to 0-6 and scales it to the range, so the middle is the likeliest. An x of 1.5
        // lands at 4.5 / 6, three quarters of the way up.
        if (distribution == PARTICLE_DISTR_GAUSSIAN)
            return static_cast<float>(min + (static_cast<double>(x) + 3.0) * kSixth * range);
        // Moves the lower half of the bell above the upper half, which puts the peak at both ends
        // of the range. An x of 0.3 lands at 0.05 and one of -0.3 at 0.95.
        if (x < 0.0f) x += 6.0f;
        return static_cast<float>(min + static_cast<double>(x) * kSixth * range);
    }
    return static_cast<float>(min + Random_Real(1.0) * range);
}

void Particle_ComputeColour(Particle* particle) {
    const ParticleType* t = ParticleType_Get(particle->type);
    if (t == nullptr) return;
    const int a = particle->age, life = particle->lifetime;
    const auto* p = t->colour;
    // After birth only the two- and three-colour modes change. The others keep the colour they got
    // at age 0, so a random colour is not drawn again on each call. A lifetime of zero or less
    // skips this branch and its division.
    if (a > 0 && life > 0) {
        if (t->colourMode == PARTICLE_COLOUR_TWO) {
            float f = static_cast<float>(a) / static_cast<float>(life);
            // An age past the lifetime holds the end colour.
            if (f > 1.0f) f = 1.0f;
            particle->colour = static_cast<int32_t>(MergeColour(uint32_t(p[0]), uint32_t(p[1]), f));
        } else if (t->colourMode == PARTICLE_COLOUR_THREE) {
            // Runs from 0 to 2: the first half of the life blends start to middle, the second
            // middle to end. At age 75 of 100 it is 1.5, halfway between middle and end.
            float f = 2.0f * static_cast<float>(a) / static_cast<float>(life);
            if (f > 2.0f) f = 2.0f;
            particle->colour = static_cast<int32_t>(f < 1.0f ? MergeColour(uint32_t(p[0]), uint32_t(p[1]), f)
                                                             : MergeColour(uint32_t(p[1]), uint32_t(p[2]), f - 1.0f));
        }
        return;
    }
    switch (t->colourMode) {
    case PARTICLE_COLOUR_ONE:
    case PARTICLE_COLOUR_TWO:
    case PARTICLE_COLOUR_THREE:
        particle->colour = p[0];
        break;
    case PARTICLE_COLOUR_RGB: {
        const int32_t r = DrawComponent(p[0], p[1]);
        const int32_t g = DrawComponent(p[2], p[3]);
        const int32_t b = DrawComponent(p[4], p[5]);
        // Packs red lowest, so 10, 20 and 30 give 10 + 5120 + 1966080 = 1971210. The channels are
        // not masked: a red of 300 carries into green.
        particle->colour = static_cast<int32_t>(uint32_t(r) + uint32_t(g) * 256u + uint32_t(b) * 65536u);
        break;
    }
    case PARTICLE_COLOUR_HSV: {
        const int32_t h = DrawComponent(p[0], p[1]);
        const int32_t s = DrawComponent(p[2], p[3]);
        const int32_t v = DrawComponent(p[4], p[5]);
        HSVTriple triple;
        HSV_Set(&triple, h, s, v);
        particle->colour = static_cast<int32_t>(HSV_ToColour(&triple));
        break;
    }
    case PARTICLE_COLOUR_MIX:
        particle->colour =
            static_cast<int32_t>(MergeColour(uint32_t(p[0]), uint32_t(p[1]), static_cast<float>(Random_Real(1.0))));
        break;
    // An unknown mode leaves the colour the particle already had.
    default:
        break;
    }
}

float Particle_AlphaAt(const ParticleType* t, int age, int lifetime) {
    // Avoids dividing by zero when there is no lifetime to measure the age against.
    if (lifetime <= 0) return t->alphaMiddle;
    const float f = 2.0f * static_cast<float>(age) / static_cast<float>(lifetime);
    // The factor reaches 1 at half the life, where both formulas give the middle alpha and the
    // fade has no jump. At age 75 of 100 it is 1.5, an even mix of middle and end.
    if (f < 1.0f) return (1.0f - f) * t->alphaStart + f * t->alphaMiddle;
    return (2.0f - f) * t->alphaMiddle + (f - 1.0f) * t->alphaEnd;
}
