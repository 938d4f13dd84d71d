// The frame guard and the memory ceiling inside the draw, on clocks that read
// the pixels the draws covered (never real time). Decorations of 800 x 400
// stacked over the view tile the camera's chunk surfaces: a frame of that
// paint is cut within the rule and play stops with the notice; past the rule
// the draw draws nothing more, and each draw event's own code runs on to its
// end and puts back the state it set; a paint whose memory passes the ceiling
// stops play with the ceiling's notice, and what play holds stays near it.
#include <malloc.h>

#include <fstream>
#include <string>

#include "hostile_levels.h"
#include "process_status.h"
#include "runtime/core/frame_guard.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/shader_state.h"

namespace test_draw_guard {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr const char* kPath = "draws.dlv";
using hostile::kCeilingLine;
using hostile::kCeilingPopup;
using hostile::kSlowLine;
using hostile::kSlowPopup;

// The fake clocks: the process's reads the pixels drawn since it was set, so
// many nanoseconds each; the main thread's is idle.
uint64_t g_pixelsFrom = 0;
int64_t g_nsPerPixel = 1;
int64_t PixelClock() { return static_cast<int64_t>(GR_PixelsSubmitted() - g_pixelsFrom) * g_nsPerPixel; }
int64_t IdleClock() { return 0; }

void GuardOnPixels(int64_t nsPerPixel) {
    g_pixelsFrom = GR_PixelsSubmitted();
    g_nsPerPixel = nsPerPixel;
    kit::set_frame_guard(1, &IdleClock, &PixelClock);
}

void ClosePopups() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
}

void BootToMenu() {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    kit::set_frame_guard(0);
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
        kit::global[var::inEditor] = 0;
        if (drassel::RoomIndex() != rm::rm_mainMenu) bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
    ClosePopups();
}

// `count` obj_decoBrick of 800 x 400 px at one place over the player's view.
hostile::Level Decorations(int count) {
    hostile::Level level = hostile::Base("decorations", 2048);
    std::vector<std::string> decorations;
    for (int i = 0; i < count; ++i)
        decorations.push_back(hostile::Fields({static_cast<double>(i), -1, 0, 200, 0, 800, 400, 1}));
    hostile::Records(level, "obj_decoBrick", decorations);
    return level;
}

std::string LineOf(const char* start) {
    const std::string& log = drassel::Log();
    const size_t at = log.find(start);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

// The pixels of the next frame.
uint64_t PixelsOfAFrame() {
    const uint64_t before = GR_PixelsSubmitted();
    drassel::Frames(1);
    return GR_PixelsSubmitted() - before;
}

// The first frame after the load paints the chunks in view: its pixels, the
// guard off.
uint64_t PixelsOfThePaint(const std::string& path) {
    hostile::StartPlay(path);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    const uint64_t pixels = PixelsOfAFrame();
    hostile::LeavePlay();
    return pixels;
}

// A frame whose work is the paint of the chunks (the main thread idle, the
// process's clock moving with the pixels) is cut inside the paint: what it
// drew past the limit is at most what the guard's checks and the device's
// throttle let through, and play stops with the notice and the line.
TEST(DrawGuard, APaintPastTheRuleIsCutInsideItAndPlayStops) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, Decorations(300)));
    const uint64_t paint = PixelsOfThePaint(kPath);
    // Far more than a check's units and the throttle's pieces.
    ASSERT_GT(paint, uint64_t{50} << 20);

    // The paint would take four times the limit of the first frame after a load.
    const int64_t limit = FRAME_GUARD_PROCESS_AFTER_LOAD_NS;
    const int64_t nsPerPixel = 4 * limit / static_cast<int64_t>(paint) + 1;
    drassel::ClearLog();
    hostile::StartPlay(kPath);
    drassel::Frames(1);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    GuardOnPixels(nsPerPixel);
    const uint64_t cut = PixelsOfAFrame();
    // Past the limit by at most a check's pixels and the throttle's queue.
    const uint64_t atTheLimit = static_cast<uint64_t>(limit / nsPerPixel);
    EXPECT_GE(cut, atTheLimit);
    EXPECT_LE(cut, atTheLimit + FRAME_GUARD_CHECK_UNITS * GR_PIXELS_PER_UNIT + (uint64_t{40} << 20)) << paint;
    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    const std::string line = LineOf(kSlowLine);
    EXPECT_NE(line.find("the first frame after its load took "), std::string::npos) << line;
    EXPECT_NE(line.find(" of process CPU (cut inside it;"), std::string::npos) << line;
    EXPECT_EQ(hostile::PopupText(), kSlowPopup);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_FALSE(FrameGuard_Stopping());
    kit::set_frame_guard(0);
    ClosePopups();

    // The level played again, the guard off, paints whole.
    EXPECT_NEAR(static_cast<double>(PixelsOfThePaint(kPath)), static_cast<double>(paint), 1e-6 * paint);
}

// Past the rule inside a fighter's draw event (its aura copies in fog, its
// sprite through the palette swap): the rest of the event's draws draw
// nothing, its code runs on to its end, which turns the fog off and resets
// the shader, and later draws of the frame draw nothing either.
TEST(DrawGuard, PastTheRuleTheDrawDrawsNothingMoreAndItsEventsPutTheirStateBack) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Base("fighter", 1024)));
    hostile::Play(kPath, 30);
    CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
    ASSERT_NE(fighter, nullptr);
    // A fighter grown over the view, with its aura on.
    const auto grow = [&] {
        drassel::InGame in(fighter);
        kit::self[var::xscale] = 40;
        kit::self[var::yscale] = 40;
        kit::self[var::auraSize] = 3;
        kit::self[var::pp] = 1;
        kit::self[var::image_indexPrev] = -7;
    };
    const auto draw = [&] {
        const uint64_t before = GR_PixelsSubmitted();
        drassel::InGame in(fighter);
        bi::event_perform(8, 0);
        bi::draw_rectangle(0, 0, 600, 300, false);
        GR_Batch_Flush();
        return GR_PixelsSubmitted() - before;
    };
    const auto endedWhole = [&] {
        drassel::InGame in(fighter);
        EXPECT_NE(kit::self[var::image_indexPrev].get().real(), -7) << "the event ran to its end";
        EXPECT_EQ(g_GPUState.GetRenderState(GPU_RS_FOGENABLE), 0u) << "the fog was turned off";
        EXPECT_EQ(CurrentShader, nullptr) << "the palette swap was reset";
    };

    // Uncut: the aura's copies, the sprite, the rectangle.
    grow();
    FrameGuard_BeginFrame();
    GR_D3D_BeginScene();
    FrameGuard_SetDrawing(true);
    const uint64_t whole = draw();
    FrameGuard_SetDrawing(false);
    GR_D3D_EndScene();
    FrameGuard_EndFrame();
    endedWhole();
    ASSERT_GT(whole, uint64_t{1} << 20);

    // Past the cut at the first poll of the clocks, which comes inside the
    // event: within a check's units of draws (a unit's pixels each).
    ASSERT_GT(whole, FRAME_GUARD_CHECK_UNITS * GR_PIXELS_PER_UNIT + (uint64_t{1} << 20));
    grow();
    GuardOnPixels(FRAME_GUARD_PROCESS_CUT_NS);
    drassel::ClearLog();
    FrameGuard_BeginFrame();
    GR_D3D_BeginScene();
    FrameGuard_SetDrawing(true);
    const uint64_t cut = draw();
    EXPECT_TRUE(FrameGuard_Stopping());
    EXPECT_TRUE(GR_DrawsCut());
    EXPECT_GT(cut, 0u);
    EXPECT_LT(cut, whole) << "the event's first draws only";
    // Nothing more of the frame's draw is drawn.
    EXPECT_EQ(draw(), 0u);
    FrameGuard_SetDrawing(false);
    GR_D3D_EndScene();
    FrameGuard_EndFrame();
    endedWhole();

    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    EXPECT_NE(LineOf(kSlowLine), "") << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), kSlowPopup);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_FALSE(GR_DrawsCut());
    kit::set_frame_guard(0);
    ClosePopups();
}

#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
#define SKIP_UNDER_SANITIZERS() \
    GTEST_SKIP() << "resident memory under the sanitizer holds its shadow and quarantine besides the heap"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

// A paint of hundreds of decorations in one frame holds no copy of them all
// (held for the surface's next paint) and no unbounded queue in the driver:
// what the process grows by stays some tens of MiB, the guard and the
// ceiling not acting.
TEST(DrawGuard, APaintOfManyDecorationsHoldsLittleMemory) {
    SKIP_UNDER_SANITIZERS();
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, Decorations(600)));
    drassel::Frames(2);
    malloc_trim(0);
    const double resident = drassel::StatusBytes("VmRSS");
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    drassel::ClearLog();
    const uint64_t paint = PixelsOfThePaint(kPath);
    const double grown = drassel::StatusBytes("VmHWM") - resident;
    EXPECT_GT(paint, uint64_t{100} << 20);
    // Each chunk's paint was held whole, and kept for its next paint: 320 MiB here.
    EXPECT_LT(grown, 96.0 * 1024 * 1024) << grown / 1048576 << " MiB";
    EXPECT_EQ(LineOf(kCeilingLine), "") << drassel::Log();
    EXPECT_EQ(LineOf(kSlowLine), "") << drassel::Log();
}

// Resident memory past the ceiling at a fence of the device's throttle
// inside the draw (what the driver holds for queued work): the rest of the
// frame's draw draws nothing, and play stops with the ceiling's notice at the
// next step's end; the next frame draws again, and the game goes on.
TEST(DrawGuard, ResidentMemoryPastTheCeilingInsideTheDrawStopsPlay) {
    SKIP_UNDER_SANITIZERS();
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Base("fighter", 1024)));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    drassel::ClearLog();
    const auto drawn = [] {
        const uint64_t before = GR_PixelsSubmitted();
        drassel::InSetup as;
        bi::draw_rectangle(0, 0, 300, 200, false);
        GR_Batch_Flush();
        return GR_PixelsSubmitted() - before;
    };
    FrameGuard_BeginFrame();
    GR_D3D_BeginScene();
    FrameGuard_SetDrawing(true);
    // Within the ceiling the fence's reading lets the draw go on.
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(kit::memory_held() + 8.0 * 1024 * 1024);
    }
    EXPECT_TRUE(GR_Batch_ThrottleHook());
    EXPECT_GT(drawn(), 0u);
    {
        // 32 MiB more resident, not counted.
        std::vector<char> held(size_t{32} << 20);
        for (size_t i = 0; i < held.size(); i += 4096) held[i] = 1;
        EXPECT_FALSE(GR_Batch_ThrottleHook());
        EXPECT_TRUE(GR_DrawsCut());
        EXPECT_EQ(drawn(), 0u);
    }
    FrameGuard_SetDrawing(false);
    EXPECT_FALSE(GR_DrawsCut()) << "only the room's draw is cut";
    GR_D3D_EndScene();
    FrameGuard_EndFrame();
    ASSERT_TRUE(drassel::FramesUntil(3, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
    EXPECT_NE(LineOf(kCeilingLine), "") << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), kCeilingPopup);
    EXPECT_EQ(drassel::LastError(), "");
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    ClosePopups();
    FrameGuard_SetDrawing(true);
    EXPECT_FALSE(GR_DrawsCut()) << "a later frame draws";
    FrameGuard_SetDrawing(false);
    drassel::ClearLog();
    hostile::Play(kPath, 10);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(LineOf(kCeilingLine), "") << drassel::Log();
    hostile::LeavePlay();
}

// Outside play (the main menu, the editor) nothing stops past the ceiling:
// resident memory past it at a fence of the throttle is the console's, and
// the draw draws on whole (a picture or a panel painted once is never left
// half painted).
TEST(DrawGuard, ResidentMemoryPastTheCeilingInsideTheDrawOutsidePlayCutsNothing) {
    SKIP_UNDER_SANITIZERS();
    BootToMenu();
    const struct Case {
        const char* name;
        bool editor;
        int room;
    } cases[] = {{"the main menu", false, rm::rm_mainMenu}, {"the editor", true, rm::rm_editor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.editor) {
            ASSERT_TRUE(hostile::EnterEditor());
        }
        ASSERT_EQ(drassel::RoomIndex(), c.room);
        drassel::ClearLog();
        {
            drassel::InSetup as;
            kit::set_memory_ceiling(kit::memory_held() + 8.0 * 1024 * 1024);
        }
        FrameGuard_BeginFrame();
        GR_D3D_BeginScene();
        FrameGuard_SetDrawing(true);
        {
            std::vector<char> held(size_t{32} << 20);
            for (size_t i = 0; i < held.size(); i += 4096) held[i] = 1;
            EXPECT_TRUE(GR_Batch_ThrottleHook());
            EXPECT_FALSE(GR_DrawsCut());
            const uint64_t before = GR_PixelsSubmitted();
            {
                drassel::InSetup as;
                bi::draw_rectangle(0, 0, 300, 200, false);
                GR_Batch_Flush();
            }
            EXPECT_GT(GR_PixelsSubmitted() - before, 0u);
        }
        FrameGuard_SetDrawing(false);
        GR_D3D_EndScene();
        FrameGuard_EndFrame();
        drassel::Frames(2);
        EXPECT_EQ(drassel::RoomIndex(), c.room);
        EXPECT_EQ(hostile::PopupText(), "");
        {
            drassel::InSetup as;
            kit::set_memory_ceiling(game::kMemoryCeiling);
        }
        EXPECT_EQ(drassel::LastError(), "");
    }
}

}  // namespace

}  // namespace test_draw_guard
