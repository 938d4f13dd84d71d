// Skewed and tiled sprite drawing, checked by the pixels they cover.
#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"

namespace test_drawing {

namespace {

using kit::Value;
using kitgame::GameTest;

// The packing puts red in the low byte and blue in the third, so this is red 60, green 0, blue
// 150.
constexpr int kBlock = 60 + 150 * 65536;  // spr_block's colour

// Gives each test its own 32 by 32 surface, freed before the base fixture is torn down.
class DrawingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        surface = bi::surface_create(32, 32);
        block = kit::asset("spr_block");
    }
    void TearDown() override {
        bi::surface_free(surface);
        GameTest::TearDown();
    }
    // The match is exact, so a tinted or half-transparent pixel counts as not covered. The tests
    // therefore draw with white and alpha 1.
    bool Covered(int x, int y) { return bi::surface_getpixel(surface, x, y) == kBlock; }
    Value surface, block;
};

TEST_F(DrawingTest, CroppedTilesFillExactlyTheArea) {
    bi::surface_set_target(surface);
    // The frame is 8 by 8, so 20 by 12 needs two and a half tiles across and one and a half down,
    // which crops both ways.
    game::draw_sprite_tiled_cropped(block, 0, 2, 3, 20, 12, 0xFFFFFF, 1);
    bi::surface_reset_target();
    // Uncropped tiles would reach x 25 and y 18, so the scan goes far enough to see them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 28; ++x) {
            const bool inside = x >= 2 && x < 22 && y >= 3 && y < 15;
            EXPECT_EQ(Covered(x, y), inside) << x << "," << y;
        }
    EXPECT_EQ(LastError(), "");
}

TEST_F(DrawingTest, WholeTilesByCountAndNoneForZeroColumns) {
    bi::surface_set_target(surface);
    // The last two arguments are columns and rows. Zero columns draw nothing, even with 3 rows.
    game::draw_sprite_tiled_bounds(block, 0, 0, 0, 0, 3);
    game::draw_sprite_tiled_bounds(block, 0, 16, 0, 2, 1);
    bi::surface_reset_target();
    EXPECT_FALSE(Covered(4, 4));
    EXPECT_TRUE(Covered(16, 0));
    EXPECT_TRUE(Covered(31, 7));
    EXPECT_FALSE(Covered(31, 8));
}

TEST_F(DrawingTest, AnUnskewedQuadCoversTheFramesRectangleAndSkewMovesTheFarEdge) {
    bi::surface_set_target(surface);
    game::DrawSpriteSkewExt(block, 0, 4, 4, 1, 1, 0, 0xFFFFFF, 1, 0, 0);
    bi::surface_reset_target();
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) EXPECT_EQ(Covered(x, y), x >= 4 && x < 12 && y >= 4 && y < 12) << x << "," << y;

    const Value second = bi::surface_create(32, 32);
    bi::surface_set_target(second);
    // Origin on the top edge: the top stays, the bottom moves 8 pixels left.
    game::DrawSpriteSkewExt(block, 0, 12, 4, 1, 1, 0, 0xFFFFFF, 1, 8, 0);
    bi::surface_reset_target();
    // Unskewed, the frame would span x 12 to 19 on each row. In row 11 the skew has moved it about
    // 7.5 pixels left, so x 6 is covered and x 18 is not.
    EXPECT_EQ(bi::surface_getpixel(second, 16, 4), Value(kBlock));
    EXPECT_EQ(bi::surface_getpixel(second, 6, 11), Value(kBlock));
    EXPECT_NE(bi::surface_getpixel(second, 18, 11), Value(kBlock));
    bi::surface_free(second);
}

}  // namespace

}  // namespace test_drawing
