// Chunk paints the frame guard's rule cuts: the painting's tiles are the
// guard's work, so a paint of many tiles meets its checks; a chunk cut half
// painted is painted whole again before it is shown, and the surface target
// the paint set is back after the frame; a test play stopped inside a paint
// goes back to editing, and the next one shows its chunks whole. The guard's
// clock reads its own work count (so many nanoseconds a unit): never real
// time.
#include <string>
#include <utility>
#include <vector>

#include "game/scripts/camera/camera.h"
#include "runtime/core/frame_guard.h"
#include "runtime/render/surface.h"
#include "game/scripts/editor/panel_pass.h"
#include "tests/drassel/hostile_levels.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_chunks_cut {

namespace {

using kit::Value;
using scene::Deco;
namespace var = kit::var;

constexpr int kSurface = 0, kState = 5;
constexpr int kNewSurface = 1;

int64_t g_nsPerUnit = 1;
int64_t WorkClock() { return FrameGuard_WorkDone() * g_nsPerUnit; }
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }
bool Playing() { return true; }

// The camera's draw of its chunk grids in a frame of a level that plays,
// the guard's rule broken at the frame's first check (the stage's frames
// are not play: this frame is run by hand, as the run loop runs one).
void DrawCutAtTheFirstCheck(CInstance* camera) {
    g_nsPerUnit = FRAME_GUARD_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1;
    kit::set_frame_guard(1, &WorkClock, &IdleClock);
    kit::set_frame_guard_playing_test(&Playing);
    FrameGuard_BeginFrame();
    FrameGuard_SetDrawing(true);
    {
        scene::InGame g(camera);
        for (kit::OwnVar grid : {var::surf1, var::surf2, var::surf3}) game::keep_chunk_grid(grid);
    }
    FrameGuard_SetDrawing(false);
    FrameGuard_EndFrame();
}

void GuardOff() {
    kit::set_frame_guard_playing_test(nullptr);
    kit::set_frame_guard_playing(false);
    kit::set_frame_guard(0);
}

class ChunksCut : public scene::Scene {
protected:
    void TearDown() override { GuardOff(); }

    // Clears a surface as a paint that draws nothing leaves it.
    static void Clear(double surface) {
        scene::InGame g(drassel::FindInstance(obj::obj_setup));
        bi::surface_set_target(surface);
        bi::draw_clear_alpha(16777215, 0);
        bi::surface_reset_target();
    }
};

// Two chunks the view shows, the first under 24 decorations of 256 x 256
// bricks (16 x 16 tiles) each 16 px right of the last: more tiles than a
// check's units, so the layout's paint of the first chunk is cut inside it
// and the second is left. Both are marked, and the grid's next run paints
// them whole before they are drawn.
TEST_F(ChunksCut, ChunksCutOrLeftByACutPaintArePaintedWholeBeforeTheyAreShown) {
    std::vector<Deco> rows = {{0, 0, 16, 16, 0, spr::spr_decoBrick}};
    for (int i = 0; i < 24; ++i) rows.push_back({512.0 + 16 * i, 0, 256, 256, 0, spr::spr_decoBrick});
    rows.push_back({1100, 300, 64, 64, 0, spr::spr_decoBrick});
    Container(0, rows);
    kit::global[var::view_xview][0] = 512;
    CInstance* camera = Make(0, 0, obj::obj_camera);
    const int surfacesBefore = SurfaceStackTop;
    DrawCutAtTheFirstCheck(camera);
    ASSERT_TRUE(FrameGuard_Stopping()) << "the paint met a check past the rule";
    ASSERT_EQ(Rows(camera, var::surf1), 2);
    const double s0 = Cell(camera, var::surf1, 0, kSurface), s1 = Cell(camera, var::surf1, 1, kSurface);
    ASSERT_TRUE(SurfaceExists(s0));
    ASSERT_TRUE(SurfaceExists(s1));
    EXPECT_EQ(Cell(camera, var::surf1, 0, kState), kNewSurface) << "cut inside";
    EXPECT_EQ(Cell(camera, var::surf1, 1, kState), kNewSurface) << "left";
    EXPECT_EQ(SurfaceStackTop, surfacesBefore) << "the paint's surface target is back";

    // What a cut paint leaves past the rule: what it had not drawn unpainted.
    Clear(s0);
    Clear(s1);
    GuardOff();
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf1, 0, kState), 0);
    EXPECT_EQ(Cell(camera, var::surf1, 1, kState), 0);
    EXPECT_EQ(Pixel(s0, 8, 8) >> 24, 255u) << "the first row";
    EXPECT_EQ(Pixel(s0, 520, 100) >> 24, 255u) << "the first large row";
    EXPECT_EQ(Pixel(s1, 1130 - 1024, 100) >> 24, 255u) << "the last large row alone";
    EXPECT_EQ(Pixel(s1, 1100 - 1024 + 8, 308) >> 24, 255u) << "the last row";
    EXPECT_EQ(Pixel(s1, 1100 - 1024 + 8, 280) >> 24, 0u) << "nothing between";
    EXPECT_EQ(drassel::LastError(), "");
}

// The scene's readers of grids and surfaces.
struct Read : scene::Scene {
    using Scene::Pixel;
    using Scene::Rows;
    using Scene::SurfaceExists;
};

// The camera's decoration chunk of a test play: whether every pixel of its
// 24 large rows is painted (their corners and the last one's far edge).
bool DecorationChunkWhole() {
    CInstance* camera = drassel::FindInstance(obj::obj_camera);
    if (camera == nullptr || Read::Rows(camera, var::surf1) != 1) return false;
    const double s = kit::Inst(camera)[var::surf1](0, kSurface).get().real();
    if (!Read::SurfaceExists(s)) return false;
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{620, 4}, std::pair{8, 250}, std::pair{620, 250}})
        if ((Read::Pixel(s, x, y) >> 24) != 255u) return false;
    return true;
}

void TestPlay() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* a : kit::with(obj::obj_cartAssembler)) kit::self[var::assemblerActive] = 0;
    for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
}

// The human's fighter of a test play taken to `x`, the view after it.
void TakeTheFighterTo(double x) {
    CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
    ASSERT_NE(fighter, nullptr);
    drassel::access::Set(fighter, var::x, x);
}

// A test play whose view comes near decorations far to the right: the frame
// that paints them is cut inside the paint, play goes back to editing, and
// the next test play paints them whole.
TEST(ChunksCutInATestPlay, TheNextTestPlayAfterAStopInsideAPaintShowsItsChunksWhole) {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    kit::set_frame_guard(0);
    ASSERT_TRUE(hostile::EnterEditor());
    hostile::Level level = hostile::Base("far decorations", 4096);
    std::vector<std::string> rows;
    for (int i = 0; i < 24; ++i) rows.push_back(hostile::Fields({double(i), -1, 3000.0 + 16 * i, 200, 0, 256, 256, 0}));
    hostile::Records(level, "obj_decoBrick", rows);
    ASSERT_TRUE(hostile::Write("far.dlv", level));
    hostile::Edit("far.dlv", 2);
    TestPlay();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    drassel::Frames(5);
    ASSERT_FALSE(DecorationChunkWhole()) << "not near the view yet";
    const int64_t before = FrameGuard_WorkDone();
    drassel::Frames(1);
    ASSERT_LT(FrameGuard_WorkDone() - before, FRAME_GUARD_CHECK_UNITS / 2) << "a frame of play meets no check";

    g_nsPerUnit = FRAME_GUARD_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1;
    kit::set_frame_guard(1, &WorkClock, &IdleClock);
    drassel::ClearLog();
    TakeTheFighterTo(3100);
    ASSERT_TRUE(drassel::FramesUntil(120, [] {
        drassel::InSetup as;
        return kit::truthy(kit::global[var::inEditor]);
    })) << drassel::Log();
    EXPECT_NE(drassel::Log().find("frame guard: the test play goes back to the editor"), std::string::npos)
        << drassel::Log();
    kit::set_frame_guard(0);
    drassel::Frames(5);
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    drassel::Frames(2);

    TestPlay();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    drassel::Frames(5);
    TakeTheFighterTo(3100);
    EXPECT_TRUE(drassel::FramesUntil(120, [] { return DecorationChunkWhole(); }));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_chunks_cut
