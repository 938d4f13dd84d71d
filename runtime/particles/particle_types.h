// Particle types: the recipes particles are made from, kept in one global
// table addressed by index, and the rules that turn a type's ranges, colours
// and alphas into per-particle values.
#pragma once

#include <cstdint>

struct Particle;

// Shapes 0-13 (pt_shape_pixel ... pt_shape_snow).
constexpr int PARTICLE_SHAPE_COUNT = 14;

// Distributions of a range draw.
enum : int {
    PARTICLE_DISTR_LINEAR = 0,
    PARTICLE_DISTR_GAUSSIAN = 1,
    PARTICLE_DISTR_INVGAUSSIAN = 2,
};

// Colour modes.
enum : int {
    PARTICLE_COLOUR_ONE = 0,
    PARTICLE_COLOUR_TWO = 1,
    PARTICLE_COLOUR_THREE = 2,
    PARTICLE_COLOUR_RGB = 3,
    PARTICLE_COLOUR_HSV = 4,
    PARTICLE_COLOUR_MIX = 5,
};

// Angles in degrees (counter-clockwise, 0 right); speeds in pixels per step;
// life in steps; colours red + green * 256 + blue * 65536.
struct ParticleType {
    int32_t sprite;
    bool spriteAnimate;
    bool spriteStretch;
    bool spriteRandom;
    int32_t shape;
    float sizeMin, sizeMax;
    float sizeIncrement;
    float sizeWiggle;
    float xScale, yScale;
    int32_t lifeMin, lifeMax;
    int32_t deathType;
    int32_t deathNumber;  // -k: one particle with a chance of one in k
    int32_t stepType;
    int32_t stepNumber;   // -k: one particle with a chance of one in k
    float speedMin, speedMax;
    float speedIncrement, speedWiggle;
    float directionMin, directionMax;
    float directionIncrement, directionWiggle;
    float gravityAmount;
    float gravityDirection;
    float orientationMin, orientationMax;
    float orientationIncrement, orientationWiggle;
    bool orientationRelative;
    int32_t colourMode;
    int32_t colour[6];
    float alphaStart, alphaMiddle, alphaEnd;
    bool additive;
};

struct ParticleTypeTable {
    ParticleType** items;
    int length;
};
extern ParticleTypeTable ParticleTypes;

// The type at the index, null when the index is outside the table or its slot is empty.
ParticleType* ParticleType_Get(int index);

int ParticleType_Create();
void ParticleType_Destroy(int index);
bool ParticleType_Exists(int index);
void ParticleType_Clear(int index);
void ParticleType_FreeAll();

void ParticleType_Shape(int index, int shape);
void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int index, float min, float max, float increment, float wiggle);
void ParticleType_Scale(int index, float xscale, float yscale);
void ParticleType_Life(int index, int min, int max);
void ParticleType_Step(int index, int number, int type);
void ParticleType_Death(int index, int number, int type);
void ParticleType_Speed(int index, float min, float max, float increment, float wiggle);
void ParticleType_Direction(int index, float min, float max, float increment, float wiggle);
void ParticleType_Orientation(int index, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_Gravity(int index, float amount, float direction);
void ParticleType_Color1(int index, int colour);
void ParticleType_Color2(int index, int start, int end);
void ParticleType_Color3(int index, int start, int middle, int end);
void ParticleType_ColorMix(int index, int colour1, int colour2);
void ParticleType_ColorRGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_ColorHSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
void ParticleType_Alpha1(int index, float alpha);
void ParticleType_Alpha2(int index, float start, float end);
void ParticleType_Alpha3(int index, float start, float middle, float end);
void ParticleType_Blend(int index, bool additive);

// A value in [min, max) drawn with the distribution; min when the range is empty or backwards.
float Particle_RandomInRange(float min, float max, int distribution);
// Sets the particle's colour from its type, age and lifetime (nothing when the type is missing).
void Particle_ComputeColour(Particle* particle);
// The alpha of a particle of the type at that age and lifetime.
float Particle_AlphaAt(const ParticleType* type, int age, int lifetime);

// Truncation toward zero of a float, saturated to the int32 range (NaN gives 0).
int32_t Particle_Trunc(double value);
// A triangle wave between -1 and 1 over [0, 4) (a particle's wiggle).
inline float Particle_Tri(float f) { return f <= 2.0f ? f - 1.0f : 3.0f - f; }
