// The frame guard in play over queries that meet nothing: large precise
// slopes stacked over the player's fighter, who stands in their empty half,
// asked there with collision_line, collision_rectangle and position_meeting
// (each slope's box covers the place, none of its pixels is solid there). On
// a clock read off the guard's own work count, a frame spent in such queries
// is cut within the rule and play stops at the controller's End Step, to the
// main menu, with the notice and the console line.
#include <functional>
#include <string>

#include "hostile_levels.h"
#include "runtime/core/frame_guard.h"

namespace test_frame_guard_queries {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr const char* kPath = "slow queries.dlv";
constexpr const char* kPopup = hostile::kSlowPopup;
constexpr const char* kLine = hostile::kSlowLine;
constexpr int kSlopes = 200;
// A loop's calls: the cut is set at about a tenth of them.
constexpr int kCalls = 2000;

int64_t g_nsPerUnit = 1;
int64_t WorkClock() { return FrameGuard_WorkDone() * g_nsPerUnit; }
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }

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
}

void DismissPopups() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
}

std::string StopLine() {
    const std::string& log = drassel::Log();
    const size_t at = log.find(kLine);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

struct Query {
    const char* name;
    // Asked as the fighter, above it in the slopes' empty half; true when something was met.
    std::function<bool(double x, double y)> ask;
};

TEST(FrameGuardQueries, AFrameOfQueriesThatMeetNothingIsCutAndPlayStops) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Slopes(kSlopes)));
    const Query queries[] = {
        {"collision_line",
         [](double x, double y) {
             return bi::collision_line(x - 40, y - 100, x + 40, y - 180, obj::oParSolid, 1, 0).real() != -4;
         }},
        {"collision_rectangle",
         [](double x, double y) {
             return bi::collision_rectangle(x - 20, y - 180, x + 20, y - 140, obj::oParSolid, 1, 0).real() != -4;
         }},
        {"position_meeting",
         [](double x, double y) { return kit::truthy(bi::position_meeting(x, y - 140, obj::oParSolid)); }},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(q.name);
        DismissPopups();
        hostile::Play(kPath, 30);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
        ASSERT_NE(fighter, nullptr);
        double x = 0, y = 0;
        int64_t units = 0;
        {
            drassel::InGame in(fighter);
            x = Value(kit::self[var::x]).real();
            y = Value(kit::self[var::y]).real();
            // Every slope is tested, none meets.
            const int64_t before = FrameGuard_WorkDone();
            EXPECT_FALSE(q.ask(x, y));
            units = FrameGuard_WorkDone() - before;
        }
        ASSERT_GE(units, kSlopes / 2);
        g_nsPerUnit = 10 * FRAME_GUARD_CUT_NS / (units * kCalls) + 1;
        kit::set_frame_guard(1, &WorkClock, &IdleClock);
        drassel::ClearLog();
        // Outside an event the check throws nothing: the loop asks until the guard stops.
        int calls = 0;
        FrameGuard_BeginFrame();
        {
            drassel::InGame in(fighter);
            for (; calls < kCalls && !FrameGuard_Stopping(); ++calls) q.ask(x, y);
        }
        EXPECT_TRUE(FrameGuard_Stopping());
        // Stopped at the first check past the cut.
        EXPECT_LE(calls * units * g_nsPerUnit, FRAME_GUARD_CUT_NS + (FRAME_GUARD_CHECK_UNITS + units) * g_nsPerUnit);
        FrameGuard_EndFrame();
        ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
        const std::string line = StopLine();
        EXPECT_NE(line.find("(cut inside it; the cut at 1.500 s)"), std::string::npos) << line;
        EXPECT_EQ(hostile::PopupText(), kPopup);
        EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
        EXPECT_EQ(drassel::LastError(), "");
        EXPECT_FALSE(FrameGuard_Stopping());
        kit::set_frame_guard(0);
    }
    DismissPopups();
}

}  // namespace

}  // namespace test_frame_guard_queries
