// Chunk paints the frame guard's rule cuts: the painting's tiles are the
// guard's work, so a paint of many tiles meets its checks; a chunk cut half
// painted is painted whole again before it is shown, and the surface target
// the paint set is back after the frame. The guard's clock reads its own
// work count (so many nanoseconds a unit): never real time.
#include <vector>

#include "game/scripts/camera/camera.h"
#include "runtime/core/frame_guard.h"
#include "runtime/render/surface.h"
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
bool Playing() { return true; }

// The camera's draw of its chunk grids in a frame of a level that plays,
// the guard's rule broken at the frame's first check (the stage's frames
// are not play: this frame is run by hand, as the run loop runs one).
void DrawCutAtTheFirstCheck(CInstance* camera) {
    g_nsPerUnit = FRAME_GUARD_CUT_NS / FRAME_GUARD_CHECK_UNITS + 1;
    kit::set_frame_guard(1, &WorkClock);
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

}  // namespace

}  // namespace test_chunks_cut
