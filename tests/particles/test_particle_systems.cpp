// Particle systems: the table, particle creation, emitters, regions and bursts.
#include <cmath>
#include <functional>

#include "particle_test_support.h"

namespace test_particle_systems {

namespace {

// Covers the life of a particle system from its table slot to the particles it holds, through the
// public index-based calls. Systems, emitters and types are all named by small integers, so many
// tests check which slot a creation returns and what a stale or out-of-range index does. Particles
// arrive either directly or through an emitter's burst over its region, and both routes are
// checked by count, stored fields and console lines.
class ParticleSystemTest : public ParticleTest {};

TEST_F(ParticleSystemTest, ClearResetsSettingsAndEmittersWhileClearParticlesKeepsThem) {
    const int ps = ParticleSystem_Create(-1, true);
    const int t = ParticleType_Create();
    ParticleSystem_SetDepth(ps, 40.0f);
    ParticleSystem_Position(ps, 3.0f, 4.0f);
    ParticleSystem_AutomaticUpdate(ps, false);
    ParticleSystem_AutomaticDraw(ps, false);
    ParticleSystem_DrawOrder(ps, false);
    EXPECT_EQ(ParticleSystem_CreateEmitter(ps), 0);
    ParticleSystem_CreateParticles(ps, 1, 2, t, 5);
    // Drops the five particles only. The emitter and the depth of 40 survive until
    // ParticleSystem_Clear below, which keeps the system itself alive but returns its settings to
    // their defaults.
    ParticleSystem_ClearParticles(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
    EXPECT_TRUE(ParticleEmitter_Exists(ps, 0));
    EXPECT_EQ(ParticleSystem_Get(ps)->depth, 40.0f);
    ParticleSystem_Clear(ps);
    const ParticleSystem& s = *ParticleSystem_Get(ps);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    EXPECT_EQ(s.emitterCount, 0);
    EXPECT_EQ(s.depth, 0.0f);
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_TRUE(s.automaticUpdate && s.automaticDraw && s.oldToNew);
    EXPECT_EQ(s.layer, -1);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), -1);
    // A system that does not exist answers -1 as well, so this result alone cannot tell it from a
    // system without a named layer.
    EXPECT_EQ(ParticleSystem_GetLayer(ps + 1), -1);
}

TEST_F(ParticleSystemTest, SystemSlotsAreReusedAndInvalidIndicesIgnored) {
    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
    ParticleSystem_Destroy(0);
    EXPECT_FALSE(ParticleSystem_Exists(0));
    EXPECT_EQ(ParticleSystem_ParticleCount(0), 0);
    EXPECT_EQ(ParticleSystem_CreateEmitter(0), -1);
    // The freed slot 0 is taken before the table grows to index 2.
    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
    // Below the table, just past its two live systems, and far beyond it. All three must be
    // ignored without a console line.
    for (int bad : {-1, 2, 50}) {
        EXPECT_FALSE(ParticleSystem_Exists(bad));
        ParticleSystem_Clear(bad);
        ParticleSystem_Update(bad);
        ParticleSystem_Destroy(bad);
    }
    EXPECT_EQ(console.lines.size(), 0u);
}

// The table's walked length ends at its last live system, so a room that once
// held thousands of systems costs later rooms nothing.
TEST_F(ParticleSystemTest, TheTableEndsAtItsLastLiveSystem) {
    for (int i = 0; i < 1000; ++i) ParticleSystem_Create(-1, true);
    ParticleSystem_Destroy(3);
    EXPECT_EQ(ParticleSystems.length, 1000);
    // Slot 3 is already empty, but slot 4 is still live and holds the length at 5.
    for (int i = 999; i >= 5; --i) ParticleSystem_Destroy(i);
    EXPECT_EQ(ParticleSystems.length, 5);
    ParticleSystem_Destroy(4);
    // Removing slot 4 uncovers the gap at 3, so the length falls past both, from 5 to 3, in one
    // call.
    EXPECT_EQ(ParticleSystems.length, 3);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 3);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 4);
    EXPECT_EQ(ParticleSystems.length, 5);
    // Going upwards, slot 4 stays live until the last call, so the whole drop to 0 happens there.
    for (int i = 0; i < 5; ++i) ParticleSystem_Destroy(i);
    EXPECT_EQ(ParticleSystems.length, 0);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 0);
}

TEST_F(ParticleSystemTest, ParticleCreationReportsMissingSystemsAndTypes) {
    const int ps = ParticleSystem_Create(-1, true);
    const int t = ParticleType_Create();
    // A count of zero or less is a silent no-op here. A negative count means a chance only for
    // emitter bursts and for a type's step and death spawns.
    ParticleSystem_CreateParticles(ps, 0, 0, t, 0);
    ParticleSystem_CreateParticles(ps, 0, 0, t, -3);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
    EXPECT_TRUE(console.lines.empty());
    // The index ps + 1 has no system and t + 1 has no type. The colour variant reports under the
    // same function name as the plain one.
    ParticleSystem_CreateParticles(ps + 1, 0, 0, t, 1);
    ParticleSystem_CreateParticlesColour(ps, 0, 0, t + 1, 5, 1);
    EXPECT_EQ(console.Count("part_particles_create :: particle system does not exist!"), 1);
    EXPECT_EQ(console.Count("part_particles_create :: particle type does not exist!"), 1);
    ParticleSystem_CreateParticlesColour(ps, 7, 8, t, 0x123456, 2);
    // Index 1 is the second of the two particles, so the colour and position must reach more than
    // the first. The previous position starts out equal to the current one.
    EXPECT_EQ(P(ps, 1).colour, 0x123456);
    EXPECT_EQ(P(ps, 1).x, 7.0f);
    EXPECT_EQ(P(ps, 1).yPrevious, 8.0f);
    EXPECT_TRUE(P(ps, 1).alive);
    EXPECT_LT(P(ps, 1).wiggleSeed, 100000);
}

TEST_F(ParticleSystemTest, TheParticleArrayGrowsInStepsOfAHundred) {
    const int ps = ParticleSystem_Create(-1, true);
    const int t = ParticleType_Create();
    std::vector<int> capacities;
    for (int i = 0; i < 250; ++i) {
        ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
        const int c = ParticleSystem_Get(ps)->particleCapacity;
        // Records a capacity only when it changes, so the list shows the growth steps: 100 with
        // the first particle, 200 with the 101st and 300 with the 201st.
        if (capacities.empty() || capacities.back() != c) capacities.push_back(c);
    }
    EXPECT_EQ(capacities, (std::vector<int>{100, 200, 300}));
}

TEST_F(ParticleSystemTest, EmitterSlotsAreReusedClearedAndStreamsReportBadIndices) {
    const int ps = ParticleSystem_Create(-1, true);
    EXPECT_EQ(ParticleSystem_CreateEmitter(ps), 0);
    EXPECT_EQ(ParticleSystem_CreateEmitter(ps), 1);
    ParticleEmitter_Region(ps, 0, 1, 2, 3, 4, EMITTER_SHAPE_ELLIPSE, 1);
    ParticleEmitter_Stream(ps, 0, 3, 5);
    ParticleEmitter_Destroy(ps, 0);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    ParticleEmitter_Stream(ps, 0, 4, 6);  // a destroyed emitter: stored silently
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(ParticleSystem_CreateEmitter(ps), 0);
    // The reused slot must show neither the region and stream set before the destruction nor the
    // stream stored while it was destroyed.
    const ParticleEmitter& e = *ParticleSystem_Get(ps)->emitters[0];
    EXPECT_TRUE(e.inUse);
    EXPECT_EQ(e.streamNumber, 0);
    EXPECT_EQ(e.streamType, 0);
    EXPECT_EQ(e.xMax, 0.0f);
    EXPECT_EQ(e.shape, 0);
    EXPECT_EQ(e.distribution, 0);
    // First a missing system, then emitter 2, one past the two slots, then -1. A destroyed emitter
    // within the range is not reported, as shown above.
    ParticleEmitter_Stream(ps + 1, 0, 0, 1);
    ParticleEmitter_Stream(ps, 2, 0, 1);
    ParticleEmitter_Stream(ps, -1, 0, 1);
    EXPECT_EQ(console.Count("part_emitter_stream :: particle system does not exist!"), 1);
    EXPECT_EQ(console.Count("part_emitter_stream :: specified emitter does not exist"), 2);
    ParticleEmitter_DestroyAll(ps);
    EXPECT_EQ(ParticleSystem_Get(ps)->emitterCount, 0);
    // Removing all emitters also resets the count, so numbering starts again at 0.
    EXPECT_EQ(ParticleSystem_CreateEmitter(ps), 0);
}

TEST_F(ParticleSystemTest, BurstsPlaceParticlesInsideTheirRegionShape) {
    using Inside = std::function<bool(float, float)>;
    struct Case {
        int shape, distribution;
        float xmin, xmax;
        Inside inside;
    };
    auto rect = [](float x, float y) { return x >= 0 && x < 100 && y >= 0 && y < 50; };
    // Maps the 100 by 50 region to a unit square around the origin, where the ellipse becomes a
    // circle of radius 0.5, hence 0.25 for the squared distance. The small slack absorbs float
    // rounding.
    auto ellipse = [](float x, float y) {
        const float u = x / 100 - 0.5f, v = y / 50 - 0.5f;
        return u * u + v * v <= 0.25f + 1e-5f;
    };
    auto diamond = [](float x, float y) { return std::fabs(x / 100 - 0.5f) + std::fabs(y / 50 - 0.5f) <= 0.5f + 1e-5f; };
    // The line runs from the corner (0, 0) to (100, 50), so y is half of x.
    auto line = [](float x, float y) { return std::fabs(y - x / 2) < 1e-3f && x >= 0 && x < 100; };
    // With xmin 100 and xmax 0 the draw starts at 100 and moves down, so 100 can occur and 0
    // cannot: the half-open end changes sides.
    auto reversed = [](float x, float y) { return x > 0 && x <= 100 && y >= 0 && y < 50; };
    // Shape 7 is no known shape and falls back to the rectangle. The last case swaps the x bounds,
    // which must still fill the region.
    const Case cases[] = {
        {EMITTER_SHAPE_RECTANGLE, 0, 0, 100, rect}, {EMITTER_SHAPE_ELLIPSE, 0, 0, 100, ellipse},
        {EMITTER_SHAPE_DIAMOND, 1, 0, 100, diamond}, {EMITTER_SHAPE_LINE, 2, 0, 100, line},
        {EMITTER_SHAPE_ELLIPSE, 2, 0, 100, ellipse}, {7, 0, 0, 100, rect},
        {EMITTER_SHAPE_RECTANGLE, 0, 100, 0, reversed}};
    const int t = ParticleType_Create();
    for (const Case& c : cases) {
        const int ps = ParticleSystem_Create(-1, true);
        const int e = ParticleSystem_CreateEmitter(ps);
        ParticleEmitter_Region(ps, e, c.xmin, c.xmax, 0, 50, c.shape, c.distribution);
        ParticleEmitter_Burst(ps, e, t, 200);
        ASSERT_EQ(ParticleSystem_ParticleCount(ps), 200) << c.shape;
        // The 200 particles fill exactly two steps of a hundred, with no third step reserved.
        EXPECT_EQ(ParticleSystem_Get(ps)->particleCapacity, 200);
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(c.inside(P(ps, i).x, P(ps, i).y)) << c.shape << " " << i;
        ParticleSystem_Destroy(ps);
    }
}

TEST_F(ParticleSystemTest, NegativeBurstsEmitOneParticleWithAChance) {
    const int ps = ParticleSystem_Create(-1, true);
    const int e = ParticleSystem_CreateEmitter(ps);
    const int t = ParticleType_Create();
    // A number of -4 emits one particle with a chance of one in four, so 4000 bursts give about
    // 1000. The spread is about 27, which puts the tolerance of 120 beyond four deviations.
    for (int i = 0; i < 4000; ++i) ParticleEmitter_Burst(ps, e, t, -4);
    EXPECT_NEAR(ParticleSystem_ParticleCount(ps), 1000, 120);
    ParticleEmitter_Burst(ps, e, t, 0);
    ParticleEmitter_Destroy(ps, e);
    // Taken after the emitter is destroyed, so the comparison measures just the two refused
    // bursts.
    const int before = ParticleSystem_ParticleCount(ps);
    ParticleEmitter_Burst(ps, e, t, 10);      // not in use
    ParticleEmitter_Burst(ps, e + 1, t, 10);  // out of range
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), before);
    const int e2 = ParticleSystem_CreateEmitter(ps);
    ParticleEmitter_Burst(ps, e2, t + 5, 3);  // a missing type: one line per point
    EXPECT_EQ(console.Count("particle type does not exist"), 3);
}

}  // namespace

}  // namespace test_particle_systems
