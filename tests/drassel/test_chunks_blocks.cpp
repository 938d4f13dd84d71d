// The block-drawing scripts that paint terrain pieces into the chunks: the
// quarter turns, the stretched pieces and the editor's two looks.
#include <algorithm>
#include <string>
#include <vector>

#include "game/scripts/level/level.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/render/device.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_chunks_blocks {

namespace {

using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

// Where a draw landed on a 64 x 64 surface: the box of its opaque pixels.
struct Marks {
    int count = 0, left = 64, top = 64, right = -1, bottom = -1;
    uint32_t first = 0;
};

class Blocks : public scene::Scene {
protected:
    void SetUp() override {
        Start();
        scene::InGame g(anchor);
        kit::global[var::terrainColor][0] = bi::make_colour_rgb(0, 200, 0);
        kit::global[var::terrainColor][1] = bi::make_colour_rgb(0, 100, 0);
        GR_D3D_StartFrame();
        game::set_terrain_color();
        GR_D3D_EndFrame(false);
        surface = bi::surface_create(64, 64).real();
    }
    // Draws the piece onto the cleared surface through `draw`, inside a
    // frame; `before` runs first with the surface as target.
    template <class D, class B>
    Marks Draw(CInstance* piece, D&& draw, B&& before) {
        {
            scene::InGame g(piece);
            GR_D3D_StartFrame();
            bi::surface_set_target(surface);
            bi::draw_clear_alpha(0, 0);
            before();
            draw();
            shaderAfter = bi::shader_current().real();
            bi::shader_reset();
            bi::surface_reset_target();
            GR_D3D_EndFrame(false);
        }
        Marks m;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t p = Pixel(surface, x, y);
                if ((p >> 24) == 0) continue;
                if (m.count++ == 0) m.first = p;
                m.left = std::min(m.left, x);
                m.top = std::min(m.top, y);
                m.right = std::max(m.right, x);
                m.bottom = std::max(m.bottom, y);
            }
        return m;
    }
    template <class D>
    Marks Draw(CInstance* piece, D&& draw) {
        return Draw(piece, draw, [] {});
    }
    double surface = -1;
    double shaderAfter = -1;
};

// Quarter turns stay on the piece's 16 x 16 cell at scale 1; any other angle
// draws nothing.
TEST_F(Blocks, TurnedPiecesStayOnTheirCell) {
    CInstance* slope = Make(16, 16, obj::obj_slope45);
    Set(slope, var::image_xscale, 2);
    struct Case {
        const char* name;
        Value angle;
        bool drawn;
    };
    const std::vector<Case> cases = {{"0", 0, true},       {"90", 90, true},     {"180", 180, true},
                                     {"270", 270, true},   {"360", 360, false},  {"-90", -90, false},
                                     {"45", 45, false},    {"text", "90", false}};
    std::vector<uint32_t> firsts;
    for (const Case& c : cases) {
        Set(slope, var::angle, c.angle);
        const Marks m = Draw(slope, [] { game::scr_draw_terrain(); });
        if (!c.drawn) {
            EXPECT_EQ(m.count, 0) << "angle " << c.name;
            continue;
        }
        EXPECT_GT(m.count, 0) << "angle " << c.name;
        EXPECT_GE(m.left, 16) << "angle " << c.name;
        EXPECT_GE(m.top, 16) << "angle " << c.name;
        EXPECT_LE(m.right, 31) << "angle " << c.name;
        EXPECT_LE(m.bottom, 31) << "angle " << c.name;
    }
}

// Stretched pieces take their size from their scale and are never turned.
TEST_F(Blocks, StretchedPiecesTakeTheirScale) {
    CInstance* block = Block(4, 8, 3, 2);
    Set(block, var::angle, 90);
    const Marks m = Draw(block, [] { game::scr_draw_stretchable(); });
    EXPECT_EQ(m.count, 6);
    EXPECT_EQ(m.left, 4);
    EXPECT_EQ(m.top, 8);
    EXPECT_EQ(m.right, 6);
    EXPECT_EQ(m.bottom, 9);
}

// In the editor a placeable piece is drawn in the terrain colours and a palette
// swap that was on stays on; one that cannot be placed is drawn red, with fog
// only for its own draw; in play neither look applies.
TEST_F(Blocks, TheEditorsLooksAndTheSwapTheyFound) {
    CInstance* block = Block(0, 0, 4, 4);
    const double palShader = kit::global[var::Pal_Shader].get().real();
    auto swapOn = [] { game::pal_swap_set(kit::global[var::terrainPal], 1, true); };
    auto red = [](uint32_t p) { return (p & 0xFFFFFF) == 0x0000FF || (p & 0xFFFFFF) == 0xFF0000; };

    kit::global[var::inEditor] = 1;
    Set(block, var::placeable, 1);
    const Marks swapped = Draw(block, [] { game::scr_draw_stretchable(); });
    EXPECT_EQ(swapped.count, 16);
    EXPECT_EQ(shaderAfter, -1) << "no swap found, none left on";
    const Marks kept = Draw(block, [] { game::scr_draw_stretchable(); }, swapOn);
    EXPECT_EQ(kept.first, swapped.first);
    EXPECT_EQ(shaderAfter, palShader) << "the swap found stays on";

    Set(block, var::placeable, 0);
    const Marks fogged = Draw(block, [] { game::scr_draw_stretchable(); });
    EXPECT_TRUE(red(fogged.first)) << std::hex << fogged.first;
    const Marks after = Draw(block, [] { bi::draw_sprite(kit::self[var::sprite_index], 0, 0, 0); });
    EXPECT_FALSE(red(after.first)) << "fog is off after the draw";

    kit::global[var::inEditor] = 0;
    const Marks plain = Draw(block, [] { game::scr_draw_stretchable(); });
    EXPECT_EQ(plain.first, after.first) << "in play the piece is drawn as it is";
    EXPECT_NE(plain.first, swapped.first);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_chunks_blocks
