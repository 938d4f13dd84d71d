// The built-in effects: systems and types made on first use, the speed factor,
// and the settings and placement of the effect kinds.
#include <cmath>

#include "particle_test_support.h"

namespace test_effects {

namespace {

class Effects : public ParticleTest {
protected:
    // Sets both inputs of the speed factor: the speed the room asks for and the rate measured.
    void SetSpeed(int roomSpeed, int fps) {
        room->speed = roomSpeed;
        RunState.fps = fps;
    }
};

TEST_F(Effects, TheFirstEffectMakesTwoSystemsAndThirtyFiveTypes) {
    // A single effect in the upper layer must create both systems, although the particle goes into
    // one of them.
    Effect_Create(false, EFFECT_STAR, 10, 10, 1, 0xFF);
    EXPECT_TRUE(ParticleSystem_Exists(EffectSystemBelow));
    EXPECT_TRUE(ParticleSystem_Exists(EffectSystemAbove));
    EXPECT_EQ(ParticleSystem_Get(EffectSystemBelow)->depth, 100000.0f);
    EXPECT_EQ(ParticleSystem_Get(EffectSystemAbove)->depth, -100000.0f);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemAbove), 1);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemBelow), 0);
    // The type table starts empty, so the effect types take slots 0 to 34 in order and the next
    // type created gets 35.
    for (int i = 0; i < EFFECT_TYPE_COUNT; ++i) EXPECT_EQ(Effect_TypeIndex(i), i);
    EXPECT_EQ(ParticleType_Create(), 35);
    // Freeing all types makes them again, in the lowest free slots.
    ParticleType_FreeAll();
    // Freed types report -1 until another effect call creates them again.
    EXPECT_EQ(Effect_TypeIndex(0), -1);
    // This type takes slot 0, which pushes the first effect type to slot 1.
    ParticleType_Create();
    Effect_Create(true, 99, 0, 0, 0, 0);  // an unknown kind still makes what is missing
    EXPECT_EQ(Effect_TypeIndex(0), 1);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemBelow), 0);
}

TEST_F(Effects, TheSpeedFactorFollowsRoomSpeedAndMeasuredRate) {
    struct Case {
        int speed, fps;
        float factor;
    };
    // The expected factor is 30 divided by a rate, and at most 1. The rate is the room speed while
    // the measured rate is close to it: 55 of 60 gives 30/60 and 110 of 120 gives 30/120. Further
    // off, the measured rate counts: 50 of 60 gives 30/50 and 90 of 120 gives 30/90.
    const Case cases[] = {{30, 30, 1.0f},        {20, 60, 1.0f},        {60, 30, 1.0f},
                          {60, 60, 0.5f},        {60, 55, 0.5f},        {60, 45, 30.0f / 45.0f},
                          {120, 90, 30.0f / 90.0f}, {120, 110, 30.0f / 120.0f}, {60, 50, 30.0f / 50.0f}};
    for (const Case& c : cases) {
        SetSpeed(c.speed, c.fps);
        EXPECT_FLOAT_EQ(Effect_SpeedFactor(), c.factor) << c.speed << " " << c.fps;
    }
}

TEST_F(Effects, AMediumRingGrowsAtTheRateOfTheSpeedFactor) {
    struct Case {
        int speed, fps;
        float grow;
        int lifeMin, lifeMax;
    };
    // Halving the factor halves the growth and doubles the life, so the final size stays the same:
    // 0.25 * 15 and 0.125 * 30 are both 3.75.
    const Case cases[] = {{30, 30, 0.25f, 13, 15}, {60, 60, 0.125f, 26, 30}};
    for (const Case& c : cases) {
        SetSpeed(c.speed, c.fps);
        // The type already exists in the second case, so its settings must be written again on
        // each call to follow the new speed.
        Effect_Create(true, EFFECT_RING, 50, 60, 1, 0x00FF00);
        const ParticleType& t = *ParticleType_Get(Effect_TypeIndex(7));
        EXPECT_FLOAT_EQ(t.sizeIncrement, c.grow);
        EXPECT_EQ(t.lifeMin, c.lifeMin);
        EXPECT_EQ(t.lifeMax, c.lifeMax);
        EXPECT_EQ(t.shape, 6);
        // The ring of the first case is still in the system, so the newest particle is the last
        // one.
        const Particle& p = P(EffectSystemBelow, ParticleSystem_ParticleCount(EffectSystemBelow) - 1);
        EXPECT_EQ(p.colour, 0x00FF00);
        EXPECT_EQ(p.x, 50.0f);
        EXPECT_EQ(p.size, 0.0f);
    }
}

TEST_F(Effects, AnExplosionMakesItsCoreThenADarkPuff) {
    Effect_Create(false, EFFECT_EXPLOSION, 5, 5, 2, 0x0000FF);
    const int ps = EffectSystemAbove;
    // Stops the test on a wrong count, because P indexes the particle array without a check.
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 21);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(P(ps, i).colour, 0x0000FF);
    // The last of the 21 particles is the puff: it ignores the colour passed in and uses black and
    // a type of its own.
    EXPECT_EQ(P(ps, 20).colour, 0);
    EXPECT_EQ(P(ps, 20).type, Effect_TypeIndex(5));
    EXPECT_EQ(P(ps, 0).type, Effect_TypeIndex(4));
    EXPECT_FLOAT_EQ(P(ps, 0).speed, 7.0f);
}

TEST_F(Effects, RainAndSnowIgnoreThePositionAndStartAboveTheRoom) {
    // The ranges follow from the room: 768 is 1.2 times the width of 640, and snow uses the same
    // span moved left by 60. The lifetimes are a fifth and a half of the height of 480.
    struct Case {
        int kind, size, count;
        float xMin, xMax;
        int life;
    };
    // Room 640 x 480 at speed 30.
    const Case cases[] = {{EFFECT_RAIN, 2, 9, 0, 768, 96}, {EFFECT_SNOW, 0, 1, -60, 708, 240},
                          {EFFECT_SNOW, 2, 7, -60, 708, 240}};
    for (const Case& c : cases) {
        Effect_Clear();
        // 5000 lies far outside the room, so a position that was used would break the range
        // checks. Thirty calls give the random placement a chance to reach its limits.
        for (int n = 0; n < 30; ++n) Effect_Create(true, c.kind, 5000, 5000, c.size, 0);
        const int ps = EffectSystemBelow;
        ASSERT_EQ(ParticleSystem_ParticleCount(ps), 30 * c.count) << c.kind;
        for (int i = 0; i < 30 * c.count; ++i) {
            ASSERT_GE(P(ps, i).y, -30.0f);
            ASSERT_LT(P(ps, i).y, -10.0f);
            ASSERT_GE(P(ps, i).x, c.xMin);
            ASSERT_LT(P(ps, i).x, c.xMax);
            ASSERT_EQ(P(ps, i).lifetime, c.life);
        }
    }
}

TEST_F(Effects, SmokeIsScatteredAroundThePosition) {
    Effect_Create(true, EFFECT_SMOKE, 100, 200, 2, 0);
    const int ps = EffectSystemBelow;
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 16);
    // Size 2 scatters up to 30 pixels each way, with the upper end excluded: x runs from 70 to
    // below 130 around 100.
    for (int i = 0; i < 16; ++i) {
        EXPECT_GE(P(ps, i).x, 70.0f);
        EXPECT_LT(P(ps, i).x, 130.0f);
        // Offsets are whole pixels, so x has no fraction.
        EXPECT_EQ(P(ps, i).x, std::floor(P(ps, i).x));
        EXPECT_GE(P(ps, i).y, 170.0f);
        EXPECT_LT(P(ps, i).y, 230.0f);
    }
}

TEST_F(Effects, ClearEmptiesBothSystemsAndADestroyedSystemIsMadeAgain) {
    // Both indices are still -1 here, and clearing must cope with that.
    Effect_Clear();  // nothing made yet
    Effect_Create(true, EFFECT_FIREWORK, 0, 0, 0, 0);
    Effect_Create(false, EFFECT_CLOUD, 0, 0, 1, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemBelow), 75);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemAbove), 1);
    Effect_Clear();
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemBelow), 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemAbove), 0);
    const int above = EffectSystemAbove;
    ParticleSystem_Destroy(EffectSystemBelow);
    // Clearing with one system gone must neither fail nor bring that system back.
    Effect_Clear();
    EXPECT_FALSE(ParticleSystem_Exists(EffectSystemBelow));
    Effect_Create(true, EFFECT_SPARK, 0, 0, 0, 0);
    // Just the missing system is rebuilt; the surviving one keeps its index.
    EXPECT_EQ(EffectSystemAbove, above);
    ASSERT_TRUE(ParticleSystem_Exists(EffectSystemBelow));
    EXPECT_EQ(ParticleSystem_Get(EffectSystemBelow)->depth, 100000.0f);
    EXPECT_EQ(ParticleSystem_ParticleCount(EffectSystemBelow), 1);
}

}  // namespace

}  // namespace test_effects
