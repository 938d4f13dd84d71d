// The frame guard in play, on a clock that reads the guard's own work count
// (so many nanoseconds a unit): never real time. Large slopes stacked over
// the player's fighter, who stands in their empty half, make every fighter's
// step test each of them precisely. A frame cut inside such a test ends the
// event there and play stops at the controller's End Step, to the main menu
// or from a test play back to editing, with a notice and a console line; a
// level within the rule plays on; a restart's reload is not counted.
#include <string>

#include "hostile_levels.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/movement/movement.h"
#include "runtime/core/callstack.h"
#include "runtime/core/frame_guard.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object.h"

namespace test_frame_guard {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr const char* kPath = "slow.dlv";
constexpr const char* kPopup = hostile::kSlowPopup;
constexpr const char* kLine = hostile::kSlowLine;

// The fake clock: the units the guard has counted, so many nanoseconds each.
int64_t g_nsPerUnit = 1;
int64_t WorkClock() { return FrameGuard_WorkDone() * g_nsPerUnit; }

int64_t IdleClock();

// The main thread's clock reads the work; the process's is idle.
void Guard(int64_t nsPerUnit) {
    g_nsPerUnit = nsPerUnit;
    kit::set_frame_guard(1, &WorkClock, &IdleClock);
}

void BootToMenu() {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    kit::set_frame_guard(0);
    {
        drassel::InSetup as;
        kit::global[var::inEditor] = 0;
        if (drassel::RoomIndex() != rm::rm_mainMenu) bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    drassel::Frames(1);
}

// A level whose fighter spawns below the map: knocked out in its first
// step, so obj_game's End Step restarts the room every frame. `blocks` still
// blocks off to the right make each reload long.
hostile::Level Restarting(int blocks) {
    hostile::Level level = hostile::Base("restarts", 8192, false);
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 800, 640 + 200, 0, 1, 1, 0})});
    std::vector<std::string> still;
    for (int i = 0; i < blocks; ++i)
        still.push_back(hostile::Fields({static_cast<double>(i + 1), -1, 1000.0 + 2 * i, 200, 0, 1, 1}));
    hostile::Records(level, "obj_block", still);
    return level;
}

// Fake clocks of the process: one the test moves itself, and one idle.
int64_t g_heldNs = 0;
int64_t HeldClock() { return g_heldNs; }
int64_t IdleClock() { return 0; }

// The guard's units of the next frame.
int64_t UnitsOfAFrame() {
    const int64_t before = FrameGuard_WorkDone();
    drassel::Frames(1);
    return FrameGuard_WorkDone() - before;
}

std::string StopLine() {
    const std::string& log = drassel::Log();
    const size_t at = log.find(kLine);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

// Nothing of the cut events is left over between frames.
void NothingLeftOver() {
    EXPECT_EQ(EventNestingDepth, 0);
    EXPECT_EQ(FrameGuardCatching, 0);
    EXPECT_EQ(FrameGuardUncut, 0);
    EXPECT_EQ(CallStack_Head(), nullptr);
    EXPECT_EQ(kit::g_ctx.self, nullptr);
    EXPECT_FALSE(FrameGuard_Stopping());
}

// Plays the level for `frames` frames: it plays on, nothing said.
void PlaysOn(const std::string& path, int frames) {
    drassel::ClearLog();
    hostile::Play(path, frames);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    EXPECT_EQ(StopLine(), "") << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), "");
    EXPECT_EQ(drassel::LastError(), "");
}

// A cut inside the fighter's step (its first check comes inside its tests
// of the slopes) ends that step before it places the fighter's boxes; the
// next frame's End Step sends play to the main menu with the notice and the
// line. The game goes on: the level replayed within the rule plays on.
TEST(FrameGuard, ACutInsideAQueryEndsTheEventAndPlayGoesToTheMainMenu) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(200)));
    hostile::Play(kPath, 30);
    CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
    ASSERT_NE(fighter, nullptr);
    // The fighter's step tests every slope: far more than a check's units.
    ASSERT_GT(UnitsOfAFrame(), 2 * FRAME_GUARD_CHECK_UNITS);

    // The first check of a frame is past the cut.
    Guard(FRAME_GUARD_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1);
    Value hurtBox;
    {
        drassel::InGame in(fighter);
        hurtBox = kit::self[var::hurtBox].get();
        game::set_var_of(hurtBox, var::x, -5000);
    }
    drassel::ClearLog();
    FrameGuard_BeginFrame();
    {
        drassel::InGame in(fighter);
        bi::event_perform(3, 0);
        EXPECT_TRUE(FrameGuard_Stopping());
        // Its boxes are placed after the tests: not reached.
        EXPECT_EQ(game::var_of(hurtBox, var::x).real(), -5000);
        EXPECT_EQ(EventNestingDepth, 0);
        EXPECT_EQ(FrameGuardCatching, 0);
        EXPECT_EQ(CallStack_Head(), &in.frame);
        EXPECT_EQ(kit::g_ctx.self, fighter);
        // No other instance event of the step runs (uncut, it would place the boxes).
        bi::event_perform(3, 0);
        EXPECT_EQ(game::var_of(hurtBox, var::x).real(), -5000);
    }
    FrameGuard_EndFrame();

    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    const std::string line = StopLine();
    EXPECT_NE(line.find("(cut inside it; the cut at 1.500 s)"), std::string::npos) << line;
    EXPECT_NE(line.find("the limit 5.000 s over 10"), std::string::npos) << line;
    EXPECT_NE(drassel::Log().find("frame guard: the level is left for the main menu"), std::string::npos)
        << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), kPopup);
    EXPECT_EQ(hostile::Count(obj::obj_parentGame), 0);
    EXPECT_EQ(drassel::LastError(), "");
    NothingLeftOver();
    drassel::Frames(30);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();

    // Ten of its frames take less than the window's limit: it plays on.
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    const int64_t units = 13000;
    Guard(FRAME_GUARD_WINDOW_NS / FRAME_GUARD_WINDOW_FRAMES / 2 / units);
    PlaysOn(kPath, 90);
    NothingLeftOver();
    kit::set_frame_guard(0);
    hostile::LeavePlay();
}

// Frames each well below the cut that pass 5 s together within ten: play stops.
// From a test play on the editor: back to editing the level as tested, its
// slopes there, the file it was opened from byte for byte.
TEST(FrameGuard, ATestPlayPastTheWindowGoesBackToEditingTheLevelAsTested) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(200)));
    const std::string file = drassel::ReadSaveFile(kPath);
    ASSERT_NE(file, "");
    hostile::Edit(kPath, 2);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_slope45), 200);
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* a : kit::with(obj::obj_cartAssembler)) kit::self[var::assemblerActive] = 0;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    drassel::Frames(5);
    const int64_t units = UnitsOfAFrame();
    ASSERT_GT(units, 2 * FRAME_GUARD_CHECK_UNITS);
    // 0.75 s a frame: below the cut, past the window in the seventh frame.
    Guard(FRAME_GUARD_CUT_NS / 2 / units);
    drassel::ClearLog();
    int frames = 0;
    ASSERT_TRUE(drassel::FramesUntil(FRAME_GUARD_WINDOW_FRAMES + 2, [&] {
        ++frames;
        drassel::InSetup as;
        return kit::truthy(kit::global[var::inEditor]);
    })) << drassel::Log();
    EXPECT_GE(frames, 7);
    const std::string line = StopLine();
    // Cut inside the frame that takes the window past its limit.
    EXPECT_NE(line.find("7 frames counted, 5.0"), std::string::npos) << line;
    EXPECT_NE(line.find("(the limit 5.000 s over 10)"), std::string::npos) << line;
    EXPECT_NE(drassel::Log().find("frame guard: the test play goes back to the editor"), std::string::npos)
        << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), kPopup);
    drassel::Frames(10);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_slope45), 200);
    EXPECT_EQ(drassel::ReadSaveFile(kPath), file);
    EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    NothingLeftOver();
    kit::set_frame_guard(0);
}

// A restart reloads the level inside play: the reload and the frame after
// it would pass the cut, yet they are not counted and play goes on; a later
// stop's line names what was counted apart. The frame after the reload is
// held to the window's limit alone.
TEST(FrameGuard, ARestartsReloadIsNotCounted) {
    BootToMenu();
    hostile::Level level = hostile::Base("many blocks", 8192);
    std::vector<std::string> blocks;
    for (int i = 0; i < 3000; ++i)
        blocks.push_back(hostile::Fields({static_cast<double>(i), -1, 1000.0 + 2 * i, 200, 0, 1, 1}));
    hostile::Records(level, "obj_block", blocks);
    ASSERT_TRUE(hostile::Write(kPath, level));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    const int64_t frame = UnitsOfAFrame();
    const auto restart = [] {
        drassel::InSetup as;
        bi::room_restart();
    };
    restart();
    const int64_t switched = UnitsOfAFrame();
    const int64_t afterLoad = UnitsOfAFrame();
    const int64_t reload = switched + afterLoad;
    drassel::Frames(3);
    ASSERT_GT(reload, 20 * frame);
    ASSERT_GT(afterLoad, 20 * frame);
    // The reload and its next frame would take 2 s; a window of frames
    // played since the last load that stood apart, it stands apart too.
    Guard(2'000'000'000 / reload);
    drassel::ClearLog();
    drassel::Frames(FRAME_GUARD_WINDOW_FRAMES);
    restart();
    drassel::Frames(30);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(StopLine(), "") << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), "");
    // Made slow after a reload, the level stops; the line names the reloads.
    restart();
    drassel::Frames(3);
    Guard(FRAME_GUARD_CUT_NS / frame + 1);
    ASSERT_TRUE(drassel::FramesUntil(20, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    std::string line = StopLine();
    EXPECT_NE(line.find("; counted apart: loads and 2 frames after them, "), std::string::npos) << line;
    EXPECT_EQ(drassel::LastError(), "");

    // The frame after a reload that alone would pass the window's limit stops play.
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    Guard(1);
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    restart();
    drassel::Frames(1);
    drassel::ClearLog();
    Guard(2 * FRAME_GUARD_AFTER_LOAD_NS / afterLoad);
    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    line = StopLine();
    EXPECT_NE(line.find("the first frame after its load took "), std::string::npos) << line;
    EXPECT_NE(line.find(" of main-thread CPU (cut inside it; alone it may take 5.000 s); counted apart: "),
              std::string::npos)
        << line;
    EXPECT_EQ(hostile::PopupText(), kPopup);
    EXPECT_EQ(drassel::LastError(), "");
    kit::set_frame_guard(0);
}

// A level that restarts every frame: the load the player asked for stands
// apart, every reload after it is counted in the frame after it, and play
// stops within a window of frames, though no frame alone passes a limit.
TEST(FrameGuard, ALevelRestartingEveryFrameIsStoppedWithinAWindow) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, Restarting(3000)));
    hostile::Play(kPath, 10);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    // Each frame the fighter is knocked out, and the room restarts.
    drassel::ClearLog();
    drassel::Frames(5);
    EXPECT_EQ(hostile::Occurrences(drassel::Log(), "start death animation"), 5u) << drassel::Log();
    // A frame with the reload after it.
    const int64_t units = UnitsOfAFrame();
    hostile::LeavePlay();
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);

    struct Case {
        const char* name;
        int64_t frameNs;  // a frame with its reload
        const char* said;
    };
    const Case cases[] = {
        // Below the cut and the frame after a load's limit: the window passes.
        {"each below the cut", 900'000'000, "(the limit 5.000 s over 10)"},
        // The reload alone past the cut: the next frame starts past it.
        {"a reload past the cut", 2'000'000'000, "(cut inside it; the cut at 1.500 s); 1 frame counted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Guard(c.frameNs / units);
        drassel::ClearLog();
        hostile::StartPlay(kPath);
        drassel::Frames(1);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        // Its first frame stands apart; the next reload is its second load.
        ASSERT_TRUE(drassel::FramesUntil(1 + FRAME_GUARD_WINDOW_FRAMES, [] {
            return drassel::RoomIndex() == rm::rm_mainMenu;
        })) << drassel::Log();
        const std::string line = StopLine();
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_NE(line.find("; counted apart: loads and 1 frame after them, "), std::string::npos) << line;
        EXPECT_NE(line.find(" counted in frames"), std::string::npos) << line;
        EXPECT_EQ(hostile::PopupText(), kPopup);
        EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
        EXPECT_EQ(drassel::LastError(), "");
        NothingLeftOver();
        drassel::Frames(5);
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
        kit::set_frame_guard(0);
        {
            drassel::InSetup as;
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
        }
        drassel::Frames(1);
    }
}

// The work of other threads (the renderer's on a software driver) is
// measured on the process's clock while the main thread's stays idle: a
// frame past its cut is cut inside, frames past its window stop play.
TEST(FrameGuard, WorkOnTheProcessClockAloneStopsPlay) {
    struct Case {
        const char* name;
        int64_t nsPerUnit;  // of the process's clock; 0: a frame of 2 s
        const char* said;
    };
    const Case cases[] = {
        {"past the cut", FRAME_GUARD_PROCESS_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1,
         " of process CPU (cut inside it; the cut at 2.250 s); 1 frame counted"},
        {"past the window", 0, "8 frames counted, 15."},
    };
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(200)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostile::Play(kPath, 30);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        const int64_t units = UnitsOfAFrame();
        ASSERT_GT(units, 2 * FRAME_GUARD_CHECK_UNITS);
        g_nsPerUnit = c.nsPerUnit != 0 ? c.nsPerUnit : 2'000'000'000 / units;
        kit::set_frame_guard(1, &IdleClock, &WorkClock);
        drassel::ClearLog();
        ASSERT_TRUE(drassel::FramesUntil(FRAME_GUARD_WINDOW_FRAMES + 2,
                                         [] { return drassel::RoomIndex() == rm::rm_mainMenu; }))
            << drassel::Log();
        const std::string line = StopLine();
        EXPECT_NE(line.find(c.said), std::string::npos) << line;
        EXPECT_NE(line.find("(the limit 15.000 s over 10)"), std::string::npos) << line;
        EXPECT_EQ(hostile::PopupText(), kPopup);
        EXPECT_EQ(drassel::LastError(), "");
        NothingLeftOver();
        kit::set_frame_guard(0);
        {
            drassel::InSetup as;
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
        }
        drassel::Frames(1);
    }
}

// Where the main thread waits on the renderer (the device's fence), no
// unit is counted: the poll there reads the clocks, marks the stop past the
// rule without a throw, and the level stops with the notice.
TEST(FrameGuard, APollPastTheRuleStopsTheLevel) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(20)));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    g_heldNs = 0;
    kit::set_frame_guard(1, &IdleClock, &HeldClock);
    drassel::ClearLog();
    drassel::Frames(FRAME_GUARD_WINDOW_FRAMES);
    EXPECT_EQ(StopLine(), "");
    EXPECT_FALSE(FrameGuard_Poll());

    FrameGuard_BeginFrame();
    g_heldNs += FRAME_GUARD_PROCESS_CUT_NS - 1;
    EXPECT_FALSE(FrameGuard_Poll());
    EXPECT_FALSE(FrameGuard_Stopping());
    g_heldNs += 1;
    {
        // Inside an event, as at a draw's fence wait: nothing is thrown.
        ++FrameGuardCatching;
        EXPECT_TRUE(FrameGuard_Poll());
        --FrameGuardCatching;
    }
    EXPECT_TRUE(FrameGuard_Stopping());
    EXPECT_TRUE(FrameGuard_Poll());
    FrameGuard_EndFrame();

    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    const std::string line = StopLine();
    EXPECT_NE(line.find("a frame of 2.250 s of process CPU (cut inside it; the cut at 2.250 s)"), std::string::npos)
        << line;
    EXPECT_EQ(hostile::PopupText(), kPopup);
    EXPECT_EQ(drassel::LastError(), "");
    NothingLeftOver();
    // Outside play the poll reads nothing.
    g_heldNs += 100 * FRAME_GUARD_PROCESS_WINDOW_NS;
    EXPECT_FALSE(FrameGuard_Poll());
    kit::set_frame_guard(0);
}

// Where a cut came: the event's nesting, its type, and whether a `with`
// had self on an instance of another object than the event's.
struct CutAt {
    int depth = -1;
    int type = -1;
    bool inWith = false;
};

bool OfObject(const CInstance* self, int object) {
    for (int o = self->object_index; o >= 0;) {
        if (o == object) return true;
        const CObjectZD* found = ObjectMap_Find(o);
        if (found == nullptr) return false;
        o = found->parent;
    }
    return false;
}

// Where a cut is wanted: at a read number, or at the first read after a
// number in a Create run from another event, inside a `with`, or between
// the events of a pass.
enum class Want { Read, Create, With, Edge };

CutAt Here() {
    return {EventNestingDepth, CurrentEventType,
            kit::g_ctx.self != nullptr && EventNestingDepth > 0 && !OfObject(kit::g_ctx.self, CurrentEventObject)};
}

bool Wanted(Want want, const CutAt& at) {
    switch (want) {
    case Want::Read: return true;
    case Want::Create: return at.depth > 1 && at.type == EV_CREATE;
    case Want::With: return at.inWith;
    case Want::Edge: return at.depth == 0;
    }
    return false;
}

// A clock read at every unit of work (it arms the next check at the next
// unit) that jumps far past the rule at the read wanted, and notes where the
// guard stood then.
int64_t g_reads = 0;
int64_t g_cutFrom = -1;
Want g_want = Want::Read;
int64_t g_jumpNs = 0;
CutAt g_cutAt;
int64_t JumpingClock() {
    ++g_reads;
    if (g_cutFrom >= 0 && g_reads >= g_cutFrom) {
        const CutAt at = Here();
        if (Wanted(g_want, at)) {
            g_jumpNs += 100 * FRAME_GUARD_WINDOW_NS;
            g_cutAt = at;
            g_cutFrom = -1;
        }
    }
    FrameGuard_CheckAfter(1);
    return g_jumpNs;
}

// Cuts all over a crowd's frames: at an event's edge, inside a `with`,
// and at reads spread over the frame. Each leaves nothing behind, and the level plays on after them as
// a level does. No object takes the stop: the test takes it after each cut
// frame.
TEST(FrameGuard, CutsAllOverAFrameLeaveNothingBehind) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::EnemyCrowd(200)));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    const int64_t units = UnitsOfAFrame();
    ASSERT_GT(units, FRAME_GUARD_CHECK_UNITS + 1000);
    kit::set_frame_guard_controller(-1);
    kit::set_frame_guard(1, &JumpingClock, &IdleClock);
    const Want wants[] = {Want::Read, Want::With, Want::Edge};
    int cuts[3] = {};
    for (int frame = 0; frame < 90; ++frame) {
        const int kind = frame % 3;
        g_want = wants[kind];
        // Read 1 is the frame's start, read 2 the first check after its first units.
        g_cutFrom = g_reads + 2 + (frame * 97) % ((units - FRAME_GUARD_CHECK_UNITS) / (kind == 0 ? 1 : 4));
        drassel::Frames(1);
        g_cutFrom = -1;
        const FrameGuardReport r = FrameGuard_Take();
        if (!r.cut) continue;
        ++cuts[kind];
        SCOPED_TRACE(frame);
        NothingLeftOver();
        EXPECT_EQ(drassel::LastError(), "");
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    }
    EXPECT_GT(cuts[0], 20);
    EXPECT_GT(cuts[1], 20);
    EXPECT_GT(cuts[2], 20);
    kit::set_frame_guard(0);
    kit::set_frame_guard_controller(obj::obj_setup);
    // The level plays on, whole.
    drassel::ClearLog();
    drassel::Frames(30);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    EXPECT_EQ(drassel::LastError(), "");
    NothingLeftOver();
    hostile::LeavePlay();
}

// A ki blast's Create runs its parent's, which makes its hit box (whose
// Create runs) and sets it inside a `with`. A cut at each read of the
// guard's clock in it ends the nest there: the caller's event goes on with
// its own state put back, the blast made (once), its hit box made at most
// once, and nothing left of the nest.
TEST(FrameGuard, CutsInsideACreateLeaveNothingBehind) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(20)));
    hostile::Play(kPath, 30);
    CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
    ASSERT_NE(fighter, nullptr);
    kit::set_frame_guard_controller(-1);
    kit::set_frame_guard(1, &JumpingClock, &IdleClock);
    g_want = Want::Read;
    int inCreate = 0, inWith = 0, nested = 0, read = 0;
    for (;; ++read) {
        ASSERT_LT(read, 1000);
        const int blasts = drassel::InstanceCount(obj::obj_proKiBlast);
        const int boxes = drassel::InstanceCount(obj::obj_hitBoxProjectile);
        FrameGuard_BeginFrame();
        // The clock is read at the next unit.
        FrameGuard_CheckAfter(1);
        {
            drassel::InGame in(fighter);
            g_cutFrom = g_reads + 1 + read;
            bi::instance_create(kit::self[var::x].get(), kit::self[var::y].get() - 200, obj::obj_proKiBlast);
            g_cutFrom = -1;
            EXPECT_EQ(EventNestingDepth, 0);
            EXPECT_EQ(FrameGuardCatching, 0);
            EXPECT_EQ(FrameGuardUncut, 0);
            EXPECT_EQ(CallStack_Head(), &in.frame);
            EXPECT_EQ(kit::g_ctx.self, fighter);
        }
        FrameGuard_EndFrame();
        const FrameGuardReport r = FrameGuard_Take();
        EXPECT_EQ(drassel::InstanceCount(obj::obj_proKiBlast), blasts + 1);
        EXPECT_LE(drassel::InstanceCount(obj::obj_hitBoxProjectile), boxes + 1);
        // Past the reads of the whole nest: it ran uncut.
        if (!r.cut) break;
        SCOPED_TRACE(read);
        if (g_cutAt.type == EV_CREATE) ++inCreate;
        if (g_cutAt.inWith) ++inWith;
        if (g_cutAt.depth > 1) ++nested;
        EXPECT_EQ(drassel::LastError(), "");
    }
    EXPECT_GT(read, 3);
    EXPECT_GT(inCreate, 2);
    EXPECT_GT(inWith, 0);
    EXPECT_GT(nested, 0);
    kit::set_frame_guard(0);
    kit::set_frame_guard_controller(obj::obj_setup);
    // A stop leaves the level: the blasts cut half made go with it, unrun.
    hostile::LeavePlay();
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_proKiBlast), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hitBoxProjectile), 0);
    EXPECT_EQ(drassel::LastError(), "");
    NothingLeftOver();
}

}  // namespace

}  // namespace test_frame_guard
