// The twelve built-in effects: ordinary particle types and two ordinary
// systems, one drawn behind everything and one in front, made on first use.
#pragma once

// Effect kinds (ef_explosion ... ef_snow).
enum : int {
    EFFECT_EXPLOSION = 0,
    EFFECT_RING = 1,
    EFFECT_ELLIPSE = 2,
    EFFECT_FIREWORK = 3,
    EFFECT_SMOKE = 4,
    EFFECT_SMOKEUP = 5,
    EFFECT_STAR = 6,
    EFFECT_SPARK = 7,
    EFFECT_FLARE = 8,
    EFFECT_CLOUD = 9,
    EFFECT_RAIN = 10,
    EFFECT_SNOW = 11,
};
constexpr int EFFECT_TYPE_COUNT = 35;

// The two system indices (-1 until made) and the first effect type (-1 until made).
extern int EffectSystemBelow;
extern int EffectSystemAbove;
int Effect_TypeIndex(int n);

void Effect_Create(bool below, int kind, float x, float y, int size, int colour);
void Effect_Clear();
float Effect_SpeedFactor();
void Effect_EnsureSystems();
void Effect_CreateTypes();
// All types were freed: they are made again by the next effect.
void Effect_ForgetTypes();
