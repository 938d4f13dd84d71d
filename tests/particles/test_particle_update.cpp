// One step of a system: life, spawning, motion with gravity and wiggles,
// appearance, streams and compaction.
#include <cmath>

#include "particle_test_support.h"
#include "runtime/core/frame_guard.h"

namespace test_particle_update {

namespace {

// Steps systems and checks what one pass does to each particle, in order: age and death, step
// spawning, motion, then appearance, with emitter streams last. New particles are appended to the
// array being walked, so those spawned during the pass are visited in it too, while streamed ones
// wait for the next step. Most tests make a type, place one particle of it through OneParticle and
// step the system by hand. Random outcomes are checked by expected counts with a tolerance.
class ParticleUpdate : public ParticleTest {
protected:
    // A system with one particle of a fresh type set up by the caller.
    int OneParticle(int type, float x = 0, float y = 0) {
        const int ps = ParticleSystem_Create(-1, true);
        ParticleSystem_CreateParticles(ps, x, y, type, 1);
        return ps;
    }
};

TEST_F(ParticleUpdate, VectorToDirectionGivesDirectionInRangeAndSpeed) {
    struct Case {
        float vx, vy, before, direction, speed;
    };
    // Directions run counterclockwise in degrees while y grows downwards, so a vy of 2 points to
    // 270. A zero vector has no direction and keeps the old one, wrapped into a full turn: 725
    // becomes 5.
    const Case cases[] = {{1, 0, 5, 0, 1},     {0, 2, 5, 270, 2},    {0, -2, 5, 90, 2},
                          {0, 0, 33, 33, 0},   {-1, 0, 5, 180, 1},   {1, -1, 5, 45, std::sqrt(2.0f)},
                          {1, 1, 5, 315, std::sqrt(2.0f)}, {0, 0, 725, 5, 0}};
    for (const Case& c : cases) {
        float d = c.before, s = -1;
        Particle_VectorToDirection(c.vx, c.vy, &d, &s);
        EXPECT_NEAR(d, c.direction, 1e-3) << c.vx << "," << c.vy;
        EXPECT_NEAR(s, c.speed, 1e-5) << c.vx << "," << c.vy;
    }
}

TEST_F(ParticleUpdate, GravityBendsTheMotionAndChangesTheStoredSpeed) {
    const int t = ParticleType_Create();
    ParticleType_Speed(t, 4, 4, 0, 0);
    ParticleType_Gravity(t, 0.5f, 270);
    const int ps = OneParticle(t);
    ParticleSystem_Update(ps);
    // Gravity of 0.5 towards 270 turns the motion (4, 0) into (4, 0.5). Its length is the root of
    // 16 + 0.25, and the angle is 7.125 degrees below the x axis, 360 - 7.125 = 352.875.
    EXPECT_NEAR(P(ps, 0).speed, std::sqrt(16.25), 1e-4);
    EXPECT_NEAR(P(ps, 0).direction, 352.875, 0.01);
    EXPECT_NEAR(P(ps, 0).x, 4.0, 1e-3);
    EXPECT_NEAR(P(ps, 0).y, 0.5, 1e-3);

    const int t2 = ParticleType_Create();
    ParticleType_Speed(t2, 1, 1, 0, 0);
    // Negative gravity towards 0 cancels the speed of 1 exactly. With no motion left, the stored
    // direction must stay at 0.
    ParticleType_Gravity(t2, -1, 0);
    const int ps2 = OneParticle(t2);
    ParticleSystem_Update(ps2);
    EXPECT_EQ(P(ps2, 0).speed, 0.0f);
    EXPECT_EQ(P(ps2, 0).direction, 0.0f);
}

TEST_F(ParticleUpdate, SpeedNeverGoesNegative) {
    const int t = ParticleType_Create();
    ParticleType_Speed(t, 3.5f, 3.5f, -1, 0);
    const int ps = OneParticle(t);
    // The increment is applied before the move, so the first move is 2.5 and not 3.5. From 0.5 the
    // next value would be -0.5, which is held at 0 so the particle stops instead of backing up.
    const float expected[] = {2.5f, 1.5f, 0.5f, 0.0f, 0.0f};
    float x = 0;
    for (float e : expected) {
        ParticleSystem_Update(ps);
        EXPECT_EQ(P(ps, 0).speed, e);
        x += e;
        EXPECT_NEAR(P(ps, 0).x, x, 1e-4);
    }
}

TEST_F(ParticleUpdate, SpeedWiggleVariesTheMoveNotTheStoredSpeed) {
    const int t = ParticleType_Create();
    ParticleType_Speed(t, 3, 3, 0, 2);
    ParticleType_Life(t, 1000, 1000);
    const int ps = OneParticle(t);
    std::vector<float> moves;
    for (int i = 0; i < 40; ++i) {
        const float before = P(ps, 0).x;
        ParticleSystem_Update(ps);
        moves.push_back(P(ps, 0).x - before);
        // The wiggle is added for the move alone. If it reached the stored speed, the offsets
        // would pile up from step to step.
        ASSERT_EQ(P(ps, 0).speed, 3.0f);
    }
    float lo = 99, hi = -99;
    for (size_t i = 0; i < moves.size(); ++i) {
        lo = std::min(lo, moves[i]);
        hi = std::max(hi, moves[i]);
        // The wiggle repeats every 20 steps, so each move in the second half must match the one 20
        // steps earlier.
        if (i >= 20) {
            EXPECT_NEAR(moves[i], moves[i - 20], 1e-4) << i;
        }
    }
    // A speed of 3 with a wiggle of 2 spans 1 to 5, and both ends are reached within a period.
    EXPECT_NEAR(lo, 1.0f, 1e-4);
    EXPECT_NEAR(hi, 5.0f, 1e-4);
}

TEST_F(ParticleUpdate, AParticleOfLifetimeOneDiesInItsFirstStepAndSpawnsItsDeathParticles) {
    const int dead = ParticleType_Create();
    const int t = ParticleType_Create();
    ParticleType_Life(t, 1, 1);
    ParticleType_Death(t, 3, dead);
    ParticleType_Speed(t, 5, 5, 0, 0);
    const int ps = OneParticle(t, 10, 20);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(P(ps, i).type, dead);
        EXPECT_EQ(P(ps, i).age, 1);  // visited in the same pass
        // Death comes before motion, so the parent's speed of 5 never shifts the point where its
        // death particles appear.
        EXPECT_EQ(P(ps, i).x, 10.0f);
    }
}

TEST_F(ParticleUpdate, StepParticlesAreSpawnedAtThePositionBeforeTheMove) {
    const int child = ParticleType_Create();
    ParticleType_Life(child, 50, 50);
    const int t = ParticleType_Create();
    ParticleType_Step(t, 2, child);
    ParticleType_Speed(t, 1, 1, 0, 0);
    const int ps = OneParticle(t, 5, 5);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 3);
    EXPECT_EQ(P(ps, 0).type, t);  // creation order kept
    EXPECT_EQ(P(ps, 1).type, child);
    // The children have no speed of their own, so they still show the spawn point 5 while the
    // parent has gone on to 6.
    EXPECT_EQ(P(ps, 1).x, 5.0f);
    EXPECT_EQ(P(ps, 0).x, 6.0f);
}

TEST_F(ParticleUpdate, AStepTypeOfItsOwnTypeIsReportedAndSpawnsNothing) {
    const int t = ParticleType_Create();
    ParticleType_Step(t, 1, t);
    const int ps = OneParticle(t);
    for (int i = 0; i < 3; ++i) {
        // Clears the last error so that each step has to report anew. Otherwise the message of the
        // first step would satisfy the later checks.
        Error_ResetState();
        ParticleSystem_Update(ps);
        EXPECT_NE(LastError().find("Error: a particle cannot spawn another of the same type"), std::string::npos);
    }
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 1);
}

TEST_F(ParticleUpdate, NegativeSpawnNumbersSpawnWithAChance) {
    const int child = ParticleType_Create();
    ParticleType_Life(child, 1000, 1000);
    const int stepper = ParticleType_Create();
    ParticleType_Life(stepper, 1000, 1000);
    ParticleType_Step(stepper, -10, child);
    const int ps = OneParticle(stepper);
    for (int i = 0; i < 500; ++i) ParticleSystem_Update(ps);
    // A number of -10 spawns one child in ten steps on average, so 500 steps give about 50, with
    // the stepper itself subtracted. Lifetimes of 1000 keep deaths out of the count.
    EXPECT_NEAR(ParticleSystem_ParticleCount(ps) - 1, 50, 20);

    const int dier = ParticleType_Create();
    ParticleType_Life(dier, 1, 1);
    ParticleType_Death(dier, -2, child);
    const int ps2 = ParticleSystem_Create(-1, true);
    ParticleSystem_CreateParticles(ps2, 0, 0, dier, 1000);
    ParticleSystem_Update(ps2);
    // All 1000 parents die in the first step and each leaves a child with a chance of one half.
    EXPECT_NEAR(ParticleSystem_ParticleCount(ps2), 500, 60);
}

TEST_F(ParticleUpdate, DeadParticlesAreCompactedInOrderAndTheirRecordsKept) {
    const int shortLived = ParticleType_Create();
    ParticleType_Life(shortLived, 1, 1);
    const int longLived = ParticleType_Create();
    const int ps = ParticleSystem_Create(-1, true);
    for (int i = 0; i < 6; ++i) ParticleSystem_CreateParticles(ps, float(i), 0, i % 2 ? longLived : shortLived, 1);
    ParticleSystem_Update(ps);
    ASSERT_EQ(ParticleSystem_ParticleCount(ps), 3);
    // The long-lived particles were made at x 1, 3 and 5, and closing the gaps must not reorder
    // them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(P(ps, i).x, float(2 * i + 1));
    EXPECT_NE(ParticleSystem_Get(ps)->particles[5], nullptr);  // a spare
}

TEST_F(ParticleUpdate, ParticlesOfADestroyedTypeAgeAndDieButDoNotMove) {
    const int t = ParticleType_Create();
    ParticleType_Speed(t, 2, 2, 0, 0);
    ParticleType_Life(t, 3, 3);
    const int ps = OneParticle(t);
    // The particle keeps its type index and its own lifetime of 3, so it can still age and die
    // without the type.
    ParticleType_Destroy(t);
    ParticleSystem_Update(ps);
    EXPECT_EQ(P(ps, 0).x, 0.0f);
    EXPECT_EQ(P(ps, 0).age, 1);
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
}

TEST_F(ParticleUpdate, AppearanceFollowsSizeIncrementAndAlpha) {
    const int t = ParticleType_Create();
    ParticleType_Size(t, 0.5f, 0.5f, -0.2f, 0);
    ParticleType_Alpha2(t, 1.0f, 0.0f);
    ParticleType_Life(t, 10, 10);
    const int ps = OneParticle(t);
    // Each step takes 0.2 off the size: 0.5, 0.3, 0.1, then held at 0 instead of -0.1.
    const float sizes[] = {0.3f, 0.1f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        ParticleSystem_Update(ps);
        EXPECT_NEAR(P(ps, 0).size, sizes[i], 1e-6);
        EXPECT_NEAR(P(ps, 0).alpha, 1.0f - 0.1f * float(i + 1), 1e-6);
    }
}

TEST_F(ParticleUpdate, StreamsBurstAfterTheMoveAndUpdateAllHonoursTheAutomaticFlag) {
    const int t = ParticleType_Create();
    const int on = ParticleSystem_Create(-1, true);
    const int off = ParticleSystem_Create(-1, true);
    ParticleSystem_AutomaticUpdate(off, false);
    for (int ps : {on, off}) {
        const int e = ParticleSystem_CreateEmitter(ps);
        ParticleEmitter_Region(ps, e, 0, 10, 0, 10, 0, 0);
        ParticleEmitter_Stream(ps, e, t, 2);
    }
    ParticleSystem_UpdateAll();
    ParticleSystem_UpdateAll();
    // Two steps of two particles each. The first pair ages once in the second step, and the pair
    // streamed there stays at age 0.
    EXPECT_EQ(ParticleSystem_ParticleCount(on), 4);
    EXPECT_EQ(P(on, 0).age, 1);  // made in the first step, advanced once
    EXPECT_EQ(P(on, 2).age, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(off), 0);
}

TEST_F(ParticleUpdate, ASpawningChainStopsAtTheLimitOfOnePass) {
    const int t = ParticleType_Create();
    ParticleType_Life(t, 1, 1);
    // A type may name itself for its death particles, unlike for its step particles. Each one dies
    // in the pass that made it and spawns the next, so without the limit the pass would never end.
    // The cut is reported once and leaves no particle.
    ParticleType_Death(t, 1, t);
    const int ps = OneParticle(t);
    ParticleSystem_Update(ps);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
    EXPECT_EQ(console.Count("spawned in one step"), 1);
}

// The frame guard counts a step's work by its particles (a unit each), made
// and updated, whoever steps the system.
TEST_F(ParticleUpdate, AStepCountsItsParticlesForTheFrameGuard) {
    const int t = ParticleType_Create();
    ParticleType_Life(t, 1000, 1000);
    ParticleType_Speed(t, 1, 2, 0, 0);
    for (const int count : {1000, 4000}) {
        const int ps = ParticleSystem_Create(-1, true);
        // The counter keeps running, so each check works on a difference.
        int64_t before = FrameGuard_WorkDone();
        ParticleSystem_CreateParticles(ps, 0, 0, t, count);
        EXPECT_GE(FrameGuard_WorkDone() - before, count);
        before = FrameGuard_WorkDone();
        ParticleSystem_Update(ps);
        EXPECT_GE(FrameGuard_WorkDone() - before, count);
        // The upper bound keeps a particle from being charged more than twice in one step. Two
        // sizes show that the work grows with the count.
        EXPECT_LE(FrameGuard_WorkDone() - before, 2 * count);
        ParticleSystem_Destroy(ps);
    }
}

}  // namespace

}  // namespace test_particle_update
