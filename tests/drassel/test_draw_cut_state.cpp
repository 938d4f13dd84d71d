// Draws cut by the frame guard's rule: in the draw a cut throws nothing and
// the event under way runs on to its end, so what it set for its drawing
// (the placement tint's fog, the terrain palette's shader, a surface target)
// is put back by its own code. Each event is cut at every one of its units
// in turn, on a clock that reads the guard's own work count.
#include <string>
#include <vector>

#include "game/scripts/level/level.h"
#include "runtime/core/frame_guard.h"
#include "runtime/render/surface.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_draw_cut_state {

namespace {

using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

// Past the rule at the first check of a frame.
int64_t PastAtOnce() { return FrameGuard_WorkDone() * FRAME_GUARD_CUT_NS; }
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }
bool Playing() { return true; }

class DrawCutState : public scene::Scene {
protected:
    void TearDown() override {
        kit::set_frame_guard_playing_test(nullptr);
        kit::set_frame_guard_playing(false);
        kit::set_frame_guard(0);
    }

    // The units of `self`'s draw event `number`, uncut.
    static int64_t Units(CInstance* self, int number) {
        const int64_t before = FrameGuard_WorkDone();
        Draw(self, number);
        return FrameGuard_WorkDone() - before;
    }
    static void Draw(CInstance* self, int number) {
        scene::InGame g(self);
        bi::event_perform(8, number);
    }
    // A frame of play whose draw runs the event with the guard's check at its
    // unit `at`, the rule broken there; the stop is taken after it.
    static void CutAt(CInstance* self, int number, int64_t at) {
        kit::set_frame_guard(1, &PastAtOnce, &IdleClock);
        kit::set_frame_guard_playing_test(&Playing);
        FrameGuard_BeginFrame();
        FrameGuard_CheckAfter(at);
        FrameGuard_SetDrawing(true);
        Draw(self, number);
        FrameGuard_SetDrawing(false);
        EXPECT_TRUE(FrameGuard_Stopping()) << "cut at unit " << at;
        FrameGuard_EndFrame();
        kit::take_frame_guard_stop();
        kit::set_frame_guard(0);
    }
};

TEST_F(DrawCutState, ADrawCutAtAnyOfItsUnitsPutsItsStateBack) {
    // Red while it cannot be placed: a decoration tiled over the view, in
    // the placement tint's fog.
    CInstance* deco = Make(0, 0, obj::obj_decoBrick);
    Set(deco, var::image_xscale, 800);
    Set(deco, var::image_yscale, 400);
    Set(deco, var::placeable, 0);
    // The terrain in its palette's shader, moving blocks drawn within it.
    for (int i = 0; i < 40; ++i) {
        CInstance* b = Block(16.0 * i, 100, 16, 16, obj::obj_movingBlock);
        Set(b, var::active, 0);
    }
    Block(0, 340, 640, 20);
    Prepare();
    CInstance* camera = Make(0, 0, obj::obj_camera);
    drassel::Frames(2);
    ASSERT_TRUE(kit::draw_state_plain());

    struct Case {
        const char* what;
        CInstance* self;
        int number;
    };
    const Case cases[] = {
        {"the tinted decoration", deco, 0},
        {"the camera's terrain over the instances", camera, 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t units = Units(c.self, c.number);
        ASSERT_GE(units, 2) << "a unit inside the event";
        for (int64_t at = 1; at <= units; ++at) {
            const int surfaces = SurfaceStackTop;
            CutAt(c.self, c.number, at);
            EXPECT_TRUE(kit::draw_state_plain()) << "fog off and no shader after a cut at unit " << at;
            EXPECT_EQ(SurfaceStackTop, surfaces) << "cut at unit " << at;
        }
    }
    // Play draws on as before.
    drassel::Frames(2);
    EXPECT_TRUE(kit::draw_state_plain());
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_draw_cut_state
