// Particle types: the table, defaults, setters and the range, colour and alpha rules.
#include <cmath>

#include "particle_test_support.h"

namespace test_particle_types {

namespace {

// Checks particle types from the table slot and its defaults to the values a particle derives from
// them. Setters write into the type, Particle_InitFromType draws a particle's birth values from
// it, and the colour and alpha functions then evaluate it against age and lifetime. Ranges are
// half-open and random, so those tests draw many samples and compare bounds or shares. Some
// particles are built by hand, to set age and lifetime directly without stepping a system.
class ParticleTypeTest : public ParticleTest {};

TEST_F(ParticleTypeTest, ANewTypeHasTheDefaults) {
    const ParticleType& t = *ParticleType_Get(ParticleType_Create());
    EXPECT_EQ(t.sprite, -1);
    EXPECT_TRUE(t.spriteAnimate);
    EXPECT_FALSE(t.spriteStretch || t.spriteRandom || t.orientationRelative || t.additive);
    EXPECT_EQ(t.shape, 0);
    EXPECT_EQ(t.sizeMin, 1.0f);
    EXPECT_EQ(t.sizeMax, 1.0f);
    EXPECT_EQ(t.xScale, 1.0f);
    EXPECT_EQ(t.yScale, 1.0f);
    EXPECT_EQ(t.lifeMin, 100);
    EXPECT_EQ(t.lifeMax, 100);
    EXPECT_EQ(t.gravityDirection, 270.0f);
    EXPECT_EQ(t.colourMode, 0);
    // The first three parameters start white (16777215 is 0xFFFFFF) and the last three start at 0.
    const int32_t colours[6] = {16777215, 16777215, 16777215, 0, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.colour[i], colours[i]) << i;
    EXPECT_EQ(t.alphaStart, 1.0f);
    EXPECT_EQ(t.alphaMiddle, 1.0f);
    EXPECT_EQ(t.alphaEnd, 1.0f);
}

TEST_F(ParticleTypeTest, CreationTakesTheLowestFreeSlotAndTheTableNeverShrinks) {
    EXPECT_EQ(ParticleType_Create(), 0);
    EXPECT_EQ(ParticleType_Create(), 1);
    EXPECT_EQ(ParticleType_Create(), 2);
    ParticleType_Destroy(1);
    EXPECT_FALSE(ParticleType_Exists(1));
    EXPECT_EQ(ParticleType_Create(), 1);
    ParticleType_Destroy(2);
    // Unlike the table of systems, this one keeps its length of 3 when the last type goes. The
    // freed slot is still handed out again.
    EXPECT_EQ(ParticleTypes.length, 3);
    EXPECT_EQ(ParticleType_Create(), 2);
    // Index 3 is the first one past the table. Setting a shape there must not lengthen it.
    for (int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(ParticleType_Exists(bad));
        ParticleType_Shape(bad, 3);  // ignored
        ParticleType_Destroy(bad);
    }
    EXPECT_EQ(ParticleTypes.length, 3);
}

TEST_F(ParticleTypeTest, ClearKeepsColourParametersFourToSixAndTheBlend) {
    const int t = ParticleType_Create();
    ParticleType_ColorRGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_Blend(t, true);
    ParticleType_Speed(t, 1, 2, 3, 4);
    // Resets only part of the type: colour parameters 0 to 2 and the speed go back to defaults,
    // while 3 to 5 and the blend flag carry over. Code that reuses a cleared type has to set those
    // itself.
    ParticleType_Clear(t);
    const ParticleType& p = *ParticleType_Get(t);
    EXPECT_EQ(p.colourMode, 0);
    EXPECT_EQ(p.colour[0], 16777215);
    EXPECT_EQ(p.colour[2], 16777215);
    EXPECT_EQ(p.colour[3], 4);
    EXPECT_EQ(p.colour[5], 6);
    EXPECT_TRUE(p.additive);
    EXPECT_EQ(p.speedMax, 0.0f);
}

TEST_F(ParticleTypeTest, ShapeAfterSpriteDrawsTheShapeAgainAndAlpha2SetsTheMiddle) {
    const int t = ParticleType_Create();
    ParticleType_Sprite(t, 7, false, true, true);
    EXPECT_EQ(ParticleType_Get(t)->sprite, 7);
    ParticleType_Shape(t, 4);
    // The sprite takes precedence while it is set, so choosing a shape has to reset it to -1.
    EXPECT_EQ(ParticleType_Get(t)->sprite, -1);
    EXPECT_EQ(ParticleType_Get(t)->shape, 4);
    ParticleType_Alpha2(t, 1.0f, 0.0f);
    // Two alphas are stored as three, with the middle at their mean: (1 + 0) / 2 = 0.5.
    EXPECT_EQ(ParticleType_Get(t)->alphaMiddle, 0.5f);
    ParticleType_Sprite(t, 99, true, false, false);  // stored unchecked
    EXPECT_EQ(ParticleType_Get(t)->sprite, 99);
}

TEST_F(ParticleTypeTest, LifetimesAreDrawnFromTheRangeAndTruncated) {
    struct Case {
        int min, max, lo, hi;
    };
    // A range of 10 to 20 yields 10 to 19, because the upper bound is never drawn and the fraction
    // is cut off. An empty or reversed range always gives its minimum.
    const Case cases[] = {{10, 20, 10, 19}, {30, 30, 30, 30}, {30, 10, 30, 30}};
    const int t = ParticleType_Create();
    for (const Case& c : cases) {
        ParticleType_Life(t, c.min, c.max);
        // Start values beyond any expected lifetime, so the first draw replaces both. With ten
        // possible values, 2000 draws are practically certain to meet both ends.
        int lo = 1 << 30, hi = -1;
        for (int i = 0; i < 2000; ++i) {
            Particle p{};
            Particle_InitFromType(0, 0, t, &p);
            lo = std::min(lo, p.lifetime);
            hi = std::max(hi, p.lifetime);
        }
        EXPECT_EQ(lo, c.lo) << c.min << " " << c.max;
        EXPECT_EQ(hi, c.hi) << c.min << " " << c.max;
    }
}

TEST_F(ParticleTypeTest, RangeDrawsFollowTheirDistribution) {
    // Share of draws over (0, 1) in the middle half, and the bounds.
    struct Case {
        int distribution;
        double middleMin, middleMax;
    };
    // The middle half holds about 50% of an even draw. The bell-shaped draw must put clearly more
    // there and the inverted one clearly less. The bands are wide against the sampling noise,
    // below 0.004 for 20000 draws.
    const Case cases[] = {{PARTICLE_DISTR_LINEAR, 0.47, 0.53},
                          {PARTICLE_DISTR_GAUSSIAN, 0.80, 0.90},
                          {PARTICLE_DISTR_INVGAUSSIAN, 0.10, 0.25}};
    for (const Case& c : cases) {
        int middle = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            const float v = Particle_RandomInRange(0.0f, 1.0f, c.distribution);
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
            middle += v >= 0.25f && v < 0.75f;
        }
        EXPECT_GT(middle / double(n), c.middleMin) << c.distribution;
        EXPECT_LT(middle / double(n), c.middleMax) << c.distribution;
    }
    // An empty or reversed range returns its first bound whatever the distribution.
    EXPECT_EQ(Particle_RandomInRange(5.0f, 5.0f, 1), 5.0f);
    EXPECT_EQ(Particle_RandomInRange(5.0f, 2.0f, 0), 5.0f);
}

TEST_F(ParticleTypeTest, TwoAndThreeColourTypesBlendWithAge) {
    const int t = ParticleType_Create();
    Particle p{};
    p.type = t;
    p.lifetime = 10;
    ParticleType_Color2(t, 0x0000FF, 0xFF0000);
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0x0000FF);
    p.age = 5;
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0x800080);  // 127.5 rounds to even on both channels
    // One step before the end the blend must not have arrived yet: at 9 of 10 it is nine tenths of
    // the way.
    p.age = 9;
    Particle_ComputeColour(&p);
    EXPECT_NE(p.colour, 0xFF0000);
    p.age = 12;  // past the end: held at the end colour
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0xFF0000);

    ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
    // Age 5 of 10 is the midpoint, where the first half of the blend ends and the second begins,
    // so the middle colour appears unmixed.
    p.age = 5;
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0x00FF00);
    p.age = 10;
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0xFF0000);

    ParticleType_Color1(t, 0x123456);  // one colour: kept after birth
    // An arbitrary marker. With a single colour the function writes only at age 0, so the marker
    // survives at age 10 and is replaced after the age is reset.
    p.colour = 77;
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 77);
    p.age = 0;
    Particle_ComputeColour(&p);
    EXPECT_EQ(p.colour, 0x123456);
}

TEST_F(ParticleTypeTest, RandomColourModesDrawAtBirthOnly) {
    const int t = ParticleType_Create();
    // The arguments are minimum and maximum pairs for red, green and blue. Green between 100 and
    // 101 truncates to 100, and blue has an empty range, so both are fixed while red varies from
    // 10 to 19.
    ParticleType_ColorRGB(t, 10, 20, 100, 101, 200, 200);
    for (int i = 0; i < 200; ++i) {
        Particle p{};
        Particle_InitFromType(0, 0, t, &p);
        // Red sits in the low byte and blue in the third, so 0x0000FF is red.
        const int r = p.colour & 0xFF, g = (p.colour >> 8) & 0xFF, b = (p.colour >> 16) & 0xFF;
        ASSERT_GE(r, 10);
        ASSERT_LT(r, 20);
        ASSERT_EQ(g, 100);
        ASSERT_EQ(b, 200);
        // Any age above 0 will do: recomputing must not draw a new random colour, or the particle
        // would flicker.
        p.age = 5;
        const int born = p.colour;
        Particle_ComputeColour(&p);
        ASSERT_EQ(p.colour, born);
    }
    ParticleType_ColorHSV(t, 0, 0, 0, 0, 255, 255);  // no saturation, full value: white
    Particle p{};
    Particle_InitFromType(0, 0, t, &p);
    EXPECT_EQ(p.colour, 0xFFFFFF);
    ParticleType_ColorMix(t, 0x000000, 0x0000FE);
    for (int i = 0; i < 100; ++i) {
        Particle_InitFromType(0, 0, t, &p);
        // The two mixed colours differ only in red, so a bit outside the low byte would mean the
        // blend spilled into another channel.
        ASSERT_EQ(p.colour & ~0xFF, 0);
    }
}

TEST_F(ParticleTypeTest, AlphaRunsFromStartThroughMiddleToEnd) {
    const int t = ParticleType_Create();
    ParticleType_Alpha3(t, 1.0f, 0.5f, 0.0f);
    const ParticleType* type = ParticleType_Get(t);
    struct Case {
        int age, lifetime;
        float alpha;
    };
    // At age 2 of 10 the first half is 40% done: 1.0 - 0.4 * 0.5 = 0.8. A lifetime of zero or less
    // has no usable ratio, so the middle alpha is returned.
    const Case cases[] = {{0, 10, 1.0f}, {2, 10, 0.8f}, {5, 10, 0.5f}, {10, 10, 0.0f}, {3, 0, 0.5f}, {3, -4, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(Particle_AlphaAt(type, c.age, c.lifetime), c.alpha, 1e-6) << c.age;
}

}  // namespace

}  // namespace test_particle_types
