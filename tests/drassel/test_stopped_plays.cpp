// Levels stopped again and again, by the frame guard (on a clock that reads
// the guard's own work count, never real time) and by the memory ceiling,
// each stop's notice dismissed: at the main menu after the twentieth, the
// game holds what it held at the menu of a fresh start, within 24 MiB of
// resident memory (caches the first plays fill among them), with the same
// live surfaces. Each resident reading is the least of a few, each after the
// GL driver's threads ran what they were given.
#include <cstdio>
#include <string>
#include <vector>

#include "hostile_levels.h"
#include "platform/allocator.h"
#include "process_status.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/memory_count.h"
#include "runtime/render/device.h"
#include "runtime/render/surface.h"

namespace test_stopped_plays {

namespace {

namespace var = kit::var;

constexpr const char* kPath = "stopped.dlv";
constexpr int kStops = 20;
constexpr double kResidentSlack = 24.0 * 1024 * 1024;
constexpr int kResidentReadings = 4, kFramesBetweenReadings = 10;

int64_t g_nsPerUnit = 1;
int64_t WorkClock() { return FrameGuard_WorkDone() * g_nsPerUnit; }
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }

int LiveSurfaces() {
    int n = 0;
    for (int id = 0; id < SurfaceIdCounter; ++id)
        if (GR_Surface_Get(id) != nullptr) ++n;
    return n;
}

struct AtTheMenu {
    double resident = 0, heap = 0, count = 0;
    int surfaces = 0;
};

// The main menu some frames after coming there.
AtTheMenu ReadAtTheMenu() {
    drassel::Frames(3);
    AtTheMenu at;
    at.surfaces = LiveSurfaces();
    at.count = static_cast<double>(Memory_Held());
    for (int i = 0; i < kResidentReadings; ++i) {
        if (i > 0) drassel::Frames(kFramesBetweenReadings);
        GR_D3D_WaitIdle();
        const double now = drassel::StatusBytes("VmRSS");
        if (i == 0 || now < at.resident) at.resident = now;
    }
    at.heap = static_cast<double>(Allocator_BytesInUse());
    return at;
}

double Mib(double bytes) { return bytes / (1024.0 * 1024.0); }

struct StopCase {
    const char* name;
    hostile::Level (*level)();
    // Once the level plays: what stops it.
    void (*stop)();
    const char* line;
};

void GuardPastTheCut() {
    g_nsPerUnit = FRAME_GUARD_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1;
    kit::set_frame_guard(1, &WorkClock, &IdleClock);
}

void CeilingAboveTheCount() {
    drassel::InSetup as;
    kit::set_memory_ceiling(kit::memory_held() + 512 * 1024);
}

const StopCase kCases[] = {
    {"FrameGuard", [] { return hostile::Slopes(200); }, &GuardPastTheCut,
     "frame guard: the level is left for the main menu"},
    {"MemoryCeiling", &hostile::Spawners, &CeilingAboveTheCount, "memory ceiling: the level is left for the main menu"},
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StoppedPlays : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedPlays, TwentyLeaveTheMainMenuAsAFreshStartHoldsIt) {
    const StopCase& c = GetParam();
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    kit::set_frame_guard(0);
    if (drassel::RoomIndex() != rm::rm_mainMenu) {
        drassel::InSetup as;
        bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    ASSERT_TRUE(hostile::Write(kPath, c.level()));
    const AtTheMenu fresh = ReadAtTheMenu();
    AtTheMenu last;
    for (int n = 1; n <= kStops; ++n) {
        SCOPED_TRACE(n);
        drassel::ClearLog();
        hostile::Play(kPath, 30);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        c.stop();
        const bool stopped = drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
        kit::set_frame_guard(0);
        {
            drassel::InSetup as;
            kit::set_memory_ceiling(game::kMemoryCeiling);
        }
        ASSERT_TRUE(stopped) << drassel::Log();
        ASSERT_NE(drassel::Log().find(c.line), std::string::npos) << drassel::Log();
        drassel::Frames(12);
        ASSERT_NE(hostile::PopupText(), "");
        drassel::KeyTap(SDL_SCANCODE_X);
        drassel::Frames(1);
        ASSERT_EQ(hostile::PopupText(), "");
        last = ReadAtTheMenu();
        std::printf("%s %d: resident %.1f MiB, heap %.1f MiB, count %.1f MiB, surfaces %d\n", c.name, n,
                    Mib(last.resident), Mib(last.heap), Mib(last.count), last.surfaces);
    }
    std::printf("%s: at the menu of a fresh start and after %d stops: resident %.1f / %.1f MiB, heap in use %.1f / "
                "%.1f MiB, count %.1f / %.1f MiB, surfaces %d / %d\n",
                c.name, kStops, Mib(fresh.resident), Mib(last.resident), Mib(fresh.heap), Mib(last.heap),
                Mib(fresh.count), Mib(last.count), fresh.surfaces, last.surfaces);
    EXPECT_EQ(last.surfaces, fresh.surfaces);
#if !defined(ZINDRAL_SANITIZE) && !defined(ZINDRAL_SANITIZE_THREAD)
    // A sanitizer holds freed memory back in its quarantine.
    EXPECT_LE(last.resident, fresh.resident + kResidentSlack)
        << Mib(last.resident - fresh.resident) << " MiB more resident";
#endif
    EXPECT_EQ(drassel::LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(By, StoppedPlays, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

}  // namespace

}  // namespace test_stopped_plays
