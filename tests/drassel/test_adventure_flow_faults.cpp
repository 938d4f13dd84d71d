// Faults the adventure run brought out, each held in place on a small scene.
#include "tests/drassel/test_chunks_scene.h"

namespace test_adventure_flow_faults {

namespace {

using drassel::access::Get;
using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

using AdventureFaults = scene::Scene;

// A level whose terrain asks for a repaint in its first step, before the
// camera has drawn once (a vanishing block does so every step): the terrain
// grid is still laid out on the first draw and its chunk painted.
TEST_F(AdventureFaults, ARepaintRequestBeforeTheFirstDrawKeepsTheTerrainLayout) {
    CInstance* camera = Make(0, 0, obj::obj_camera);
    Block(0, 300, 640, 60);
    Block(200, 236, 16, 64, obj::obj_blockVanish);
    Prepare();
    {
        scene::InGame g(anchor);
        kit::global[var::inEditor] = false;
        game::request_terrain_redraw();
    }
    EXPECT_EQ(Cell(camera, var::surf2, 0, 5), 3) << "still waiting for its layout";
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 0, 1), 0);
    EXPECT_EQ(Cell(camera, var::surf2, 0, 2), 236);
    EXPECT_EQ(Cell(camera, var::surf2, 0, 3), 640);
    EXPECT_EQ(Cell(camera, var::surf2, 0, 4), 124);
    const double surface = Cell(camera, var::surf2, 0, 0);
    ASSERT_TRUE(SurfaceExists(surface));
    EXPECT_NE(Pixel(surface, 10, 100) >> 24, 0u) << "the floor is painted";
    EXPECT_NE(Pixel(surface, 205, 10) >> 24, 0u) << "the vanishing block is painted";
    // Requests after the layout still repaint.
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 0, 5), 0) << "the block's requests were served";
}

}  // namespace

}  // namespace test_adventure_flow_faults
