// The text drawing helpers on a surface: button pictures in place of their
// marker characters, left-aligned (mode 0) or centred on x (mode 1).
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "runtime/render/device.h"

namespace test_menu_text {

namespace {

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_menu_text") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Pixels of a box of the surface that are not black.
int Lit(const kit::Value& surface, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if ((bi::surface_getpixel(surface, i, j).int64() & 0xFFFFFF) != 0) ++n;
    return n;
}

// Draws on a fresh black 160 x 40 surface and hands it to check.
// (Between frames, as the game's own drawing does inside one.)
template <class Draw>
kit::Value Drawn(Draw draw) {
    GR_D3D_StartFrame();
    const kit::Value s = bi::surface_create(160, 40);
    bi::surface_set_target(s);
    bi::draw_clear_alpha(0, 1);
    bi::draw_set_alpha(1);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_set_font(fnt::fnt_menuSmall);
    bi::draw_set_halign(0);  // the main menu, up after the boot, leaves its own alignment
    draw();
    bi::surface_reset_target();
    GR_D3D_EndFrame(false);
    return s;
}

}  // namespace

TEST(TextHelpers, ButtonPicturesStandWhereTheirMarkersAre) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame g(drassel::FindInstance(obj::obj_setup));

    // Mode 0: the A button at (10, 10), the letter after it at x 29.
    kit::Value s = Drawn([] { game::draw_text_button(10, 10, "«W", 0); });
    EXPECT_GT(Lit(s, 10, 10, 19, 19), 40);
    EXPECT_EQ(Lit(s, 0, 0, 10, 40), 0);
    EXPECT_GT(Lit(s, 29, 10, 12, 14), 5);
    bi::surface_free(s);

    // Mode 1, two markers: the line starts at x - 19 and the pictures stand 3 pixels higher.
    s = Drawn([] { game::draw_text_button(80, 13, "«»", 1); });
    EXPECT_GT(Lit(s, 61, 10, 19, 19), 40);
    EXPECT_GT(Lit(s, 80, 10, 19, 19), 40);
    EXPECT_EQ(Lit(s, 0, 0, 60, 40), 0);
    EXPECT_EQ(Lit(s, 100, 0, 60, 40), 0);
    EXPECT_EQ(Lit(s, 0, 0, 160, 9), 0);
    bi::surface_free(s);

    // Any other mode draws nothing.
    s = Drawn([] { game::draw_text_button(10, 10, "«W", 2); });
    EXPECT_EQ(Lit(s, 0, 0, 160, 40), 0);
    bi::surface_free(s);

    // The shadow: the face in white over a one-pixel shadow of the colour.
    s = Drawn([] {
        bi::draw_set_halign(0);
        bi::draw_set_valign(0);
        game::draw_text_shadow(10, 10, "HH", 0x0000FF);
    });
    int red = 0, white = 0;
    for (int j = 8; j < 30; ++j)
        for (int i = 8; i < 40; ++i) {
            const int64_t c = bi::surface_getpixel(s, i, j).int64() & 0xFFFFFF;
            if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0) ++white;
            if ((c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) < 0x40) ++red;
        }
    EXPECT_GT(white, 3);
    EXPECT_GT(red, 0);
    bi::surface_free(s);

    // A rectangle by corner and size, filled or as an outline.
    s = Drawn([] { game::draw_rectangle_s(20, 5, 30, 20, 1); });
    EXPECT_GT(Lit(s, 20, 5, 31, 1), 25);
    EXPECT_EQ(Lit(s, 25, 10, 20, 10), 0);
    bi::surface_free(s);
    s = Drawn([] { game::draw_rectangle_s(20, 5, 30, 20, 0); });
    EXPECT_GT(Lit(s, 25, 10, 20, 10), 190);
    bi::surface_free(s);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_menu_text
