// Two human fighters on the test stage, driven by keys as a player presses
// them (player 1 on the default keys, player 2 bound to keys nobody presses):
// states and positions checked step by step.
#include "tests/drassel/fighter_stage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "game/resources.h"

namespace test_fighter_stage {

namespace {

using namespace stage;
using kit::Value;
namespace var = kit::var;

TEST_F(FighterStage, StandsOnTheFloorAfterAppearing) {
    // y grows downward, so 304 is the floor here and anything higher up reads as a smaller number.
    EXPECT_EQ(a.y(), 304) << a.trace();
    EXPECT_EQ(b.y(), 304) << b.trace();
    EXPECT_EQ(a.get(var::onGround), Value(1));
}

TEST_F(FighterStage, DashesRunsBrakesAndStands) {
    // Latched over the hold, because a Dash that has already given way to Run can't be seen
    // afterwards.
    bool dashed = false, ran = false;
    double lastX = a.x();
    Hold(SDL_SCANCODE_D, 30, [&](int) {
        dashed = dashed || a.in(var::Dash);
        ran = ran || a.in(var::Run);
        // Compares with the step before, not with the start, so a single step backwards fails even
        // if the fighter ends up further right.
        EXPECT_GE(a.x(), lastX) << a.trace();
        EXPECT_EQ(a.y(), 304) << a.trace();
        lastX = a.x();
    });
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(ran);
    // These checks depend on the hold being long enough: within its 30 steps the fighter must get
    // through Dash into Run and reach exactly 3.75. A shorter hold could stop during the
    // acceleration.
    EXPECT_TRUE(a.in(var::Run)) << a.trace();
    EXPECT_DOUBLE_EQ(a.get(var::vx).real(), 3.75) << "top running speed";
    EXPECT_TRUE(drassel::FramesUntil(3, [&] { return a.in(var::Brake); })) << a.trace();
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return a.in(var::Idle); })) << a.trace();
    EXPECT_EQ(a.get(var::vx), Value(0));
    EXPECT_GT(a.x(), 300);
}

TEST_F(FighterStage, JumpsTwiceInTheAirAndLands) {
    // The highest point is the smallest y, hence std::min here and a limit of 304 - 40 = 264 that
    // the top must stay below.
    double top = a.y();
    bool jumped = false, doubleJumped = false;
    Hold(SDL_SCANCODE_SPACE, 12, [&](int) {
        jumped = jumped || a.in(var::Jump1);
        top = std::min(top, a.y());
    });
    EXPECT_TRUE(jumped) << a.trace();
    // Still off the ground, so the next press has to count as a jump in the air and not as a new
    // jump from the floor.
    EXPECT_FALSE(truthy(a.get(var::onGround))) << a.trace();
    Hold(SDL_SCANCODE_SPACE, 4, [&](int) { doubleJumped = doubleJumped || a.in(var::Jump2); });
    // Jump2 may show during the short second press or after it, so the flag is carried on through
    // these 20 frames while the rise goes on.
    for (int i = 0; i < 20; ++i) {
        drassel::Frames(1);
        doubleJumped = doubleJumped || a.in(var::Jump2);
        top = std::min(top, a.y());
    }
    EXPECT_TRUE(doubleJumped) << a.trace();
    EXPECT_LT(top, 304 - 40) << "two jumps rise well above the floor";
    EXPECT_TRUE(drassel::FramesUntil(120, [&] { return a.in(var::Land); })) << a.trace();
    EXPECT_EQ(a.y(), 304);
    EXPECT_TRUE(drassel::FramesUntil(30, [&] { return a.in(var::Idle); })) << a.trace();
}

TEST_F(FighterStage, RunsOverTheHillWithoutSinkingOrFloating) {
    double highest = 304;
    Hold(SDL_SCANCODE_A, 60, [&](int i) {
        // Only steps on the ground are compared with the terrain; the callback's step index tells
        // where on the hill a mismatch happened.
        if (truthy(a.get(var::onGround))) { EXPECT_TRUE(StandsOnTerrain(a)) << "step " << i << ": " << a.trace(); }
        highest = std::min(highest, a.y());
    });
    // An exact match works both ways: a larger y would mean the crest was never reached, a smaller
    // one that the fighter rose above it. The crest lies 304 - 288 = 16 pixels over the floor.
    EXPECT_EQ(highest, 288) << "the top of the hill";
    EXPECT_LT(a.x(), 64) << "over the hill and down";
    EXPECT_EQ(a.y(), 304);
}

TEST_F(FighterStage, SlidesDownTheWallAndJumpsOffIt) {
    // Run to the left wall, jump at it holding towards it.
    drassel::KeyDown(SDL_SCANCODE_A);
    // Both conditions matter: Push shows the fighter is pressed against something, x < 30 that it
    // is at the left end of the stage. The key stays down through the jump and the slide.
    ASSERT_TRUE(drassel::FramesUntil(120, [&] { return a.x() < 30 && a.in(var::Push); })) << a.trace();
    drassel::KeyTap(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Wall); })) << a.trace();
    double lastY = a.y();
    for (int i = 0; i < 3; ++i) {
        drassel::Frames(1);
        EXPECT_GE(a.y(), lastY) << "sliding down: " << a.trace();
        lastY = a.y();
    }
    // Let go before the jump, so the movement checked below comes from the wall jump and not from
    // a held direction.
    drassel::KeyUp(SDL_SCANCODE_A);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(drassel::FramesUntil(10, [&] { return a.in(var::WallJump); })) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    const double fromX = a.x();
    drassel::Frames(12);
    EXPECT_GT(a.x(), fromX + 5) << "kicked away from the wall: " << a.trace();
    EXPECT_EQ(a.get(var::facing), Value(1));
}

TEST_F(FighterStage, AnAttackHitsTheOtherFighter) {
    // Walk up to the second fighter, then attack it.
    drassel::KeyDown(SDL_SCANCODE_D);
    ASSERT_TRUE(drassel::FramesUntil(200, [&] { return b.x() - a.x() < 48; })) << a.trace();
    drassel::KeyUp(SDL_SCANCODE_D);
    // Braking carries the fighter on after the key is released. Waiting for Idle makes the attack
    // start from a stand, and the two checks after it confirm that the fighter has not passed its
    // target and still faces right, towards it.
    ASSERT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle); })) << a.trace();
    ASSERT_LT(a.x(), b.x());
    ASSERT_EQ(a.get(var::facing), Value(1));
    const Value damageBefore = b.get(var::dmg);
    drassel::KeyTap(SDL_SCANCODE_J);
    bool stunned = false, paused = false;
    for (int i = 0; i < 40; ++i) {
        drassel::Frames(1);
        // Either reaction counts, and both flags are latched because stun and hit pause can be
        // over before the 40 frames are.
        stunned = stunned || b.in(var::Stun) || b.in(var::Launch);
        paused = paused || b.get(var::hitlag) > 0;
    }
    EXPECT_GT(b.get(var::dmg), damageBefore) << b.trace();
    EXPECT_TRUE(stunned) << b.trace();
    EXPECT_TRUE(paused) << "hit pause";
}

// A fight played from a recording of the keys goes exactly as when it was
// played live: positions and states of both fighters, frame for frame.
TEST(FighterStageRecorded, ARecordedFightPlaysBackStepForStep) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::string folder = std::filesystem::temp_directory_path() / ("drassel_fight_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = folder + "/fight.rec";
    auto trace = [](std::ofstream& out) {
        // Each call writes one line per frame. The space after the damage matters: the count at
        // the end searches for "dmg=0 ", which a value such as 0.5 must not match.
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        for (CInstance* i : kit::with(obj::obj_hmnPlayer))
            out << Fighter{i}.trace() << " dmg=" << Fighter{i}.get(var::dmg).real() << " | ";
        out << "\n";
    };
    // Dash at the other fighter, stop, jab, jump and attack in the air.
    const struct {
        // Counted from 0 and applied before that frame is stepped: D goes down at 100 and up at
        // 163, so it is held for 63 steps.
        int frame;
        SDL_Scancode key;
        bool down;
    } script[] = {{100, SDL_SCANCODE_D, true},  {163, SDL_SCANCODE_D, false},    {175, SDL_SCANCODE_J, true},
                  {177, SDL_SCANCODE_J, false}, {215, SDL_SCANCODE_SPACE, true}, {225, SDL_SCANCODE_SPACE, false},
                  {228, SDL_SCANCODE_J, true},  {230, SDL_SCANCODE_J, false}};
    // Shared by both runs, so that their traces have the same number of lines.
    constexpr int kFrames = 300;
    // Each run boots the game in its own child process, which reports back through its exit code
    // and the trace file in the folder.
    const int recorded = drassel::RunInChild([&] {
        if (!drassel::Boot({.arguments = {"-record", recording}, .saveFiles = {{"controls.ini", Controls()}},
                            .archive = drassel::StageArchive()}))
            return drassel::child_exit::kBootFailed;
        std::ofstream out(folder + "/live.txt");
        for (int f = 0; f < kFrames; ++f) {
            for (const auto& s : script)
                if (s.frame == f) (s.down ? drassel::KeyDown : drassel::KeyUp)(s.key);
            drassel::Frames(1);
            trace(out);
        }
        if (!drassel::Running()) std::fprintf(stderr, "%s\n", drassel::LastError().c_str());
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    ASSERT_EQ(recorded, 0);
    // Presses no keys itself: the input has to come from the recording. The controls are the same
    // as in the live run, so each key keeps its meaning.
    const int played = drassel::RunInChild([&] {
        if (!drassel::Boot({.arguments = {"-playback", recording}, .saveFiles = {{"controls.ini", Controls()}},
                            .archive = drassel::StageArchive()}))
            return drassel::child_exit::kBootFailed;
        std::ofstream out(folder + "/played.txt");
        for (int f = 0; f < kFrames; ++f) {
            drassel::Frames(1);
            trace(out);
        }
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    ASSERT_EQ(played, 0);
    auto read = [&](const char* name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string live = read("live.txt");
    EXPECT_EQ(read("played.txt"), live);
    // The fight did happen: the second fighter took damage.
    const std::string last = live.substr(live.rfind('\n', live.size() - 2) + 1);
    // Two fighters are traced per line, so a count of 1 in the last line means one was hurt and
    // the other was not; without a hit it would be 2.
    size_t unhurt = 0;
    for (size_t at = last.find("dmg=0 "); at != std::string::npos; at = last.find("dmg=0 ", at + 1)) ++unhurt;
    EXPECT_EQ(unhurt, 1u) << last;
    std::filesystem::remove_all(folder);
}

}  // namespace

// With no controls of its own in the save area the stage reads the keys
// shipped beside its archive: each player answers only its own keys.
TEST(FighterStageShippedKeys, EachPlayerAnswersItsOwnKeys) {
    const std::string folder = std::filesystem::path(drassel::StageArchive()).parent_path().string() + "/";
    ASSERT_TRUE(drassel::Boot({.programFolder = folder, .archive = drassel::StageArchive()})) << drassel::BootFailure();
    Fighter a, b;
    {
        // Sorted by player number, so the order in which the instances are visited doesn't matter.
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) (Fighter{i}.get(var::player) == 0 ? a : b) = Fighter{i};
    }
    ASSERT_TRUE(drassel::FramesUntil(240, [&] { return a.in(var::Idle) && b.in(var::Idle); }));
    const double ax = a.x(), bx = b.x();
    drassel::KeyDown(SDL_SCANCODE_LEFT);
    drassel::Frames(20);
    drassel::KeyUp(SDL_SCANCODE_LEFT);
    EXPECT_LT(b.x(), bx - 10) << b.trace();
    // Compared exactly: even a slight drift would mean the arrow key reached player 1.
    EXPECT_EQ(a.x(), ax) << "the arrows are not player 1's: " << a.trace();
    EXPECT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();
    // A new baseline, since the second fighter has walked and braked; ax still holds because the
    // first has not moved.
    const double bStill = b.x();
    drassel::KeyDown(SDL_SCANCODE_D);
    drassel::Frames(20);
    drassel::KeyUp(SDL_SCANCODE_D);
    EXPECT_GT(a.x(), ax + 10) << a.trace();
    EXPECT_EQ(b.x(), bStill) << b.trace();
    // Left alone, both stand: no key reads as held while none is down.
    EXPECT_TRUE(drassel::FramesUntil(60, [&] { return a.in(var::Idle) && b.in(var::Idle); }))
        << a.trace() << " / " << b.trace();
    // Reaching Idle once is not enough; after another 60 frames without input both must be in it
    // again.
    drassel::Frames(60);
    EXPECT_TRUE(a.in(var::Idle) && b.in(var::Idle)) << a.trace() << " / " << b.trace();
}

}  // namespace test_fighter_stage
