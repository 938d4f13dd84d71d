// The palette swap drawn for real: the test archive's shd_pal_swapper under
// the offscreen driver, a sprite drawn with a palette row and without.
#include "game/scripts/utilities/utilities.h"
#include "kit_game.h"

namespace test_palette {

namespace {

using kit::Value;
using kitgame::GameTest;

// Red sits in the lowest byte and blue in the highest: Rgb(0, 255, 0) is 65280 and Rgb(0, 0, 255)
// is 16711680. Channels must be 0 to 255, since a larger one would carry into the next.
constexpr int Rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }

TEST_F(GameTest, ASpriteDrawnWithAPaletteTakesItsColoursAndWithoutKeepsItsOwn) {
    using namespace kit::var;
    const Value shader = kit::asset("shd_pal_swapper");
    const Value art = kit::asset("spr_art");
    const Value palette = kit::asset("pal_test");
    // Asserted, so a missing asset stops the test before anything is drawn with a bad index.
    ASSERT_GE(art, 0);
    ASSERT_GE(palette, 0);
    // Runs before the first pal_swap_set, because it fills in the Pal_ globals checked next. With
    // one argument it leaves Pal_Map undefined.
    game::pal_swap_init_system(0);
    EXPECT_GE(kit::global[Pal_UVs].get(), 0) << "the shader has the palette uniforms";
    EXPECT_GE(kit::global[Pal_Texture].get(), 0);
    EXPECT_TRUE(kit::global[Pal_Map].get().is_undefined());
    EXPECT_EQ(game::pal_swap_get_pal_count(palette), Value(3));
    EXPECT_EQ(game::pal_swap_get_color_count(palette), Value(2));
    (void)shader;

    // Each of the four rows takes one draw of the same sprite under another palette setting, so a
    // single surface holds all the results.
    const Value surface = bi::surface_create(4, 4);
    bi::surface_set_target(surface);
    game::pal_swap_set(palette, 1, false);
    bi::draw_sprite(art, 0, 0, 0);
    game::pal_swap_set(palette, 2, false);
    bi::draw_sprite(art, 0, 0, 1);
    game::pal_swap_set(palette, 0, false);
    bi::draw_sprite(art, 0, 0, 2);
    game::pal_swap_reset();
    bi::draw_sprite(art, 0, 0, 3);
    // Drawing to the surface ends here, before its pixels are read back.
    bi::surface_reset_target();

    // The art's pixel 0 is Rgb(60, 0, 150), the colour in row 0 of the palette, so palette 1 turns
    // it into row 0 of column 1, which is red. Pixel 1 matches row 1 and turns green. Pixel 2 is a
    // grey that no row lists, so it comes through unchanged.
    const struct {
        int x, y, colour;
        const char* what;
    } pixels[] = {
        {0, 0, Rgb(255, 0, 0), "palette 1, row 0"},  {1, 0, Rgb(0, 255, 0), "palette 1, row 1"},
        {2, 0, Rgb(200, 200, 200), "palette 1, a colour of no row"},
        {0, 1, Rgb(0, 0, 255), "palette 2, row 0"},
        {0, 2, Rgb(60, 0, 150), "palette 0, row 0"}, {1, 2, Rgb(20, 0, 48), "palette 0, row 1"},
        {0, 3, Rgb(60, 0, 150), "swap off"},         {1, 3, Rgb(20, 0, 48), "swap off"},
        {2, 3, Rgb(200, 200, 200), "swap off"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(bi::surface_getpixel(surface, p.x, p.y), Value(p.colour)) << p.what << " at " << p.x << "," << p.y;
    bi::surface_free(surface);
    EXPECT_EQ(LastError(), "");
}

TEST_F(GameTest, APaletteSpritesColourTableIsBuiltOnce) {
    using namespace kit::var;
    const Value palette = kit::asset("pal_test");
    game::pal_swap_init_system(0, false);
    EXPECT_TRUE(kit::global[Pal_Map].get().is_undefined());
    game::pal_swap_init_system(0, true);
    const Value map = kit::global[Pal_Map];
    ASSERT_FALSE(map.is_undefined());
    game::pal_swap_index_palette(palette);
    // The map goes from palette sprite to its colour table. Comparing the stored value before and
    // after the second call shows that the first list is kept and not built anew.
    const Value table = bi::ds_map_find_value(map, palette);
    game::pal_swap_index_palette(palette);
    EXPECT_EQ(bi::ds_map_find_value(map, palette), table) << "a second call changes nothing";
    EXPECT_EQ(bi::ds_list_size(table), Value(3));
    // The arguments are the palette column, then the colour row: (1, 1) is the green that palette
    // 1 gives in the drawing test.
    EXPECT_EQ(game::pal_swap_get_pal_color(palette, 0, 0), Value(Rgb(60, 0, 150)));
    EXPECT_EQ(game::pal_swap_get_pal_color(palette, 1, 1), Value(Rgb(0, 255, 0)));
    EXPECT_EQ(game::pal_swap_get_pal_color(palette, 2, 0), Value(Rgb(0, 0, 255)));
    // The map is destroyed and the global set back to undefined together, so that the global does
    // not keep the id of a destroyed map.
    bi::ds_map_destroy(map);
    kit::global[Pal_Map] = Value::Undefined();
}

TEST_F(GameTest, TheTerrainPaletteSurfaceIsMadeWhenLostAndReused) {
    using namespace kit::var;
    // The -1 stands for a surface that does not exist, which makes set_terrain_color create one.
    kit::global[terrainPal] = -1;
    kit::global[terrainColor][0] = Rgb(10, 20, 30);
    kit::global[terrainColor][1] = Rgb(40, 50, 60);
    game::set_terrain_color();
    const Value surface = kit::global[terrainPal];
    ASSERT_TRUE(kit::truthy(bi::surface_exists(surface)));
    game::set_terrain_color();
    EXPECT_EQ(kit::global[terrainPal].get(), surface) << "an existing surface is reused";
    bi::surface_free(surface);
    EXPECT_EQ(LastError(), "");
}

TEST_F(GameTest, TheTerrainPaletteSurfaceHoldsTheSourceAndTerrainColours) {
    using namespace kit::var;
    kit::global[terrainPal] = -1;
    kit::global[terrainColor][0] = Rgb(10, 20, 30);
    kit::global[terrainColor][1] = Rgb(40, 50, 60);
    game::set_terrain_color();
    const Value surface = kit::global[terrainPal];
    ASSERT_TRUE(kit::truthy(bi::surface_exists(surface)));
    // Column 0 holds the colours to look for and column 1 their replacements, one pair per row:
    // Rgb(60, 0, 150) at (0, 0) is paired with terrainColor[0] at (1, 0).
    EXPECT_EQ(bi::surface_getpixel(surface, 0, 0), Value(Rgb(60, 0, 150)));
    EXPECT_EQ(bi::surface_getpixel(surface, 0, 1), Value(Rgb(20, 0, 48)));
    EXPECT_EQ(bi::surface_getpixel(surface, 1, 0), Value(Rgb(10, 20, 30)));
    EXPECT_EQ(bi::surface_getpixel(surface, 1, 1), Value(Rgb(40, 50, 60)));
    bi::surface_free(surface);
}

}  // namespace

}  // namespace test_palette
