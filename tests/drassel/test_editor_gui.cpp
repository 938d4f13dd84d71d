// The editor's draw-GUI event: the test-ready condition behind "TEST LEVEL"
// and "SAVE LEVEL", the selection handles, the start-up and file pages, and
// the custom-variant dialog's frame and title.
#include "editor_draw_fixture.h"

namespace test_editor_gui {

namespace {

using namespace editordraw;

constexpr int64_t kGrey = 0x808080;

class Gui : public EditorDraw {
protected:
    void SetUp() override {
        EditorDraw::SetUp();
        // The file page: the page that calls no panel script.
        Page(2, 0);
        Set(var::menuColor, Rgb(200, 0, 0));
    }
    void Page(double tab, double layer) {
        Set(var::tab, tab);
        Set(var::layer, layer);
    }
    static bool Drawn(int64_t c) { return c != kBack; }
    int Lit(const Pixels& p, int x, int y, int w, int h) { return p.Count(x, y, w, h, Drawn); }
};

TEST_F(Gui, TestingAndSavingAreOfferedExactlyWhenTheLevelIsTestable) {
    struct Case {
        int mode, spawns, goals, place, lock;
        bool ready;
    } cases[] = {
        {0, 1, 1, 1, 0, true},  {0, 0, 1, 1, 0, false}, {0, 1, 0, 1, 0, false}, {0, 2, 3, 1, 0, true},
        {1, 4, 0, 1, 0, true},  {1, 3, 1, 1, 0, false}, {1, 5, 0, 1, 0, false}, {0, 1, 1, 0, 0, false},
        {0, 1, 1, 1, 1, false}, {1, 4, 0, 1, 2, false}, {2, 4, 1, 1, 0, false},
    };
    // The grey pixels of the two texts' areas with the button available and
    // without it.
    auto greys = [&](const Pixels& p) {
        return std::pair{p.CountColour(W - 61, H - 9, 61, 9, kGrey), p.CountColour(PX + 10, 53, 140, 9, kGrey)};
    };
    std::pair<int, int> ready, unready;
    for (const Case& c : cases) {
        {
            InGame g;
            bi::instance_destroy(obj::obj_parentGame);
        }
        for (int k = 0; k < c.spawns; ++k) Place(obj::obj_spawn, 40 + 40 * k, 300);
        for (int k = 0; k < c.goals; ++k) Place(obj::obj_goal, 40 + 70 * k, 100);
        SetGlobal(var::gameMode, c.mode);
        Set(var::place, c.place);
        Set(var::inputLock, c.lock);
        const auto now = greys(DrawGui());
        if (&c == &cases[0]) ready = now;
        if (&c == &cases[1]) {
            unready = now;
            ASSERT_GT(unready.first, ready.first) << "grey text when unavailable";
            ASSERT_GT(unready.second, ready.second);
        }
        EXPECT_EQ(now, c.ready ? ready : unready)
            << "mode " << c.mode << " spawns " << c.spawns << " goals " << c.goals << " place " << c.place
            << " lock " << c.lock;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Gui, HandlesFollowTheSelectionsKindAndAngle) {
    // A 40 x 20 block (rotatable, stretchable both ways) at (100, 120).
    const Value block = Place(obj::obj_block, 100, 120);
    double sx = 1, sy = 1, vx = 0, vy = 0;
    {
        InGame g;
        kit::of(block)[var::image_xscale] = 40;
        kit::of(block)[var::image_yscale] = 20;
        sx = W / kit::global[var::view_wview][0].get().real();
        sy = H / kit::global[var::view_hview][0].get().real();
        vx = kit::global[var::view_xview][0].get().real();
        vy = kit::global[var::view_yview][0].get().real();
    }
    Set(var::current, block);
    Set(var::currentType, 0);
    Set(var::currentPart, 0);
    const int L = static_cast<int>((100 - vx) * sx), R = static_cast<int>((140 - vx) * sx);
    const int T = static_cast<int>((120 - vy) * sy), B = static_cast<int>((140 - vy) * sy);
    const int CX = static_cast<int>((120 - vx) * sx), CY = static_cast<int>((130 - vy) * sy);
    struct Box {
        int x, y, size;
    };
    const Box rotateL{L - 16, T - 16, 8}, rotateR{R + 8, T - 16, 8};
    const Box right{R, CY - 3, 7}, left{L - 8, CY - 3, 7}, top{CX - 3, T - 8, 7}, bottom{CX - 3, B, 7};
    auto shown = [&](const Pixels& p, const Box& b) { return Lit(p, b.x, b.y, b.size, b.size) > 0; };

    Pixels p = DrawGui();
    for (const Box& b : {rotateL, rotateR, right, left, top, bottom}) EXPECT_TRUE(shown(p, b)) << b.x << "," << b.y;
    EXPECT_EQ(Lit(p, L, T, R - L, B - T), 0) << "nothing over the object itself";

    // A platform (stretchable across only, not rotatable): at angle 0 the
    // side handles, at 90 the top and bottom ones.
    Set(var::currentType, 6);
    for (auto [angle, sides] : {std::pair{0, true}, {90, false}, {180, true}, {270, false}}) {
        {
            InGame g;
            kit::of(block)[var::angle] = angle;
        }
        p = DrawGui();
        EXPECT_FALSE(shown(p, rotateL));
        EXPECT_FALSE(shown(p, rotateR));
        EXPECT_EQ(shown(p, right), sides) << angle;
        EXPECT_EQ(shown(p, left), sides) << angle;
        EXPECT_EQ(shown(p, top), !sides) << angle;
        EXPECT_EQ(shown(p, bottom), !sides) << angle;
    }

    // A selection out of the catalogue's range, or gone, has no handles.
    Set(var::currentType, 40);
    p = DrawGui();
    EXPECT_EQ(Lit(p, 0, 0, PX, H), 0);
    Set(var::currentType, 0);
    {
        InGame g;
        bi::instance_destroy(block);
    }
    p = DrawGui();
    EXPECT_EQ(Lit(p, 0, 0, PX, H), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Gui, AnActiveMovingBlockShowsNoHandles) {
    const Value mover = Place(obj::obj_movingBlock, 100, 120);
    Set(var::current, mover);
    Set(var::currentType, 2);
    Set(var::currentPart, 1);
    for (auto [active, handles] : {std::pair{0, true}, {1, false}}) {
        {
            InGame g;
            kit::of(mover)[var::active] = active;
        }
        EXPECT_EQ(Lit(DrawGui(), 0, 0, PX, H) > 0, handles) << active;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Gui, PagesByStateFromTheStartUpPageToThePanelFrame) {
    // Before a level is open: the room sizes, no tabs, no test button.
    Set(var::editorReady, 0);
    Set(var::layer, 0);
    Pixels p = DrawGui();
    EXPECT_EQ(p.CountColour(PX + 2, 2, 36, 10, 0xC0C0C0) + p.CountColour(PX + 42, 2, 36, 10, kGrey), 0);
    EXPECT_EQ(Lit(p, 0, 0, PX, H), 0) << "nothing left of the panel";
    const Pixels startup = p;
    Set(var::layer, 1);
    p = DrawGui();
    const int64_t panel = p.at(PX + 3, H / 2);
    EXPECT_EQ(p.CountColour(PX, 0, 160, H, panel), 160 * H) << "no buttons on another layer";
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(startup.Count(PX + 10, 23 + 24 * i, 140, 19, [&](int64_t c) { return c != panel; }), 140 * 19 / 2)
            << "room-size button " << i;

    // The frame: the active tab silver, the others grey.
    Set(var::editorReady, 1);
    Set(var::tab, 3);
    p = DrawGui();
    EXPECT_GT(p.CountColour(PX + 122, 2, 36, 10, 0xC0C0C0), 100);
    EXPECT_GT(p.CountColour(PX + 2, 2, 36, 10, kGrey), 100);
    // The help page writes white lines; a tab out of range leaves the frame.
    const int white = p.CountColour(PX + 10, 23, 140, 230, 0xFFFFFF);
    EXPECT_GT(white, 200);
    Set(var::tab, 7);
    p = DrawGui();
    EXPECT_EQ(p.CountColour(PX + 10, 23, 140, 230, 0xFFFFFF), 0);
    EXPECT_EQ(p.CountColour(PX + 2, 2, 156, 10, 0xC0C0C0), 0);

    // The room-size page has its "GO BACK" button at the panel's bottom left.
    Page(2, 1);
    const Pixels sizes = DrawGui();
    Set(var::layer, 0);
    const Pixels file = DrawGui();
    int differ = 0;
    for (int j = H - 11; j < H; ++j)
        for (int i = PX; i < PX + 45; ++i) differ += sizes.at(i, j) != file.at(i, j);
    EXPECT_GT(differ, 45 * 11 / 2);
    EXPECT_EQ(drassel::LastError(), "");
}

class Dialog : public Gui {
protected:
    // The lit span of a row of the title's band: its left and right ends.
    std::pair<int, int> TitleSpan(const Pixels& p, int y0) {
        int lo = W, hi = -1;
        for (int j = y0 + 10; j < y0 + 20; ++j)
            for (int i = 0; i < W; ++i)
                if (p.at(i, j) == 0xFFFFFF) {
                    lo = std::min(lo, i);
                    hi = std::max(hi, i);
                }
        return {lo, hi};
    }
};

TEST_F(Dialog, TheBlockVariantDialogIsCentredAndTitledByItsState) {
    Set(var::inputLock, 4);
    Set(var::blockType, 0);  // no body for this category
    Set(var::newCustom, 1);
    const int x = W / 2 - 150, y = H / 2 - 100;
    for (int inEditor : {1, 0}) {
        SetGlobal(var::inEditor, inEditor);
        const Pixels p = DrawGui();
        // Inside, the dialog's red over the dimmed screen; outside, dimmed.
        EXPECT_GT(Red(p.at(x + 2, y + 40)), 150) << inEditor;
        EXPECT_GT(Red(p.at(x + 297, y + 150)), 150);
        EXPECT_LT(Red(p.at(x - 2, y + 40)), 100);
        EXPECT_LT(Red(p.at(x + 302, y + 150)), 100);
        EXPECT_LT(Red(p.at(x + 100, y - 2)), 100);
        // The rule under the title and the two buttons.
        EXPECT_EQ(p.at(x + 150, y + 22), 0xFFFFFF);
        const int64_t face = p.at(x + 2, y + 40);
        EXPECT_GT(p.Count(x + 1, y + 189, 45, 11, [&](int64_t c) { return c != face; }), 200);
        EXPECT_GT(p.Count(x + 255, y + 189, 45, 11, [&](int64_t c) { return c != face; }), 200);
        EXPECT_EQ(p.Count(x + 50, y + 189, 200, 11, [&](int64_t c) { return c != face; }), 0);
        // "Regular Blocks: New Custom Object", centred on the dialog.
        const auto [lo, hi] = TitleSpan(p, y);
        EXPECT_GT(hi - lo, 120);
        EXPECT_LE(std::abs((lo + hi) / 2 - (x + 150)), 4);
    }
    SetGlobal(var::inEditor, 1);

    // An existing variant shows its own name; a damaged row shows none.
    {
        InGame g;
        kit::of(editor)[var::customObjects](0, 3) = "Ab";
    }
    Set(var::newCustom, 0);
    Set(var::currentCustom, 0);
    auto [lo, hi] = TitleSpan(DrawGui(), y);
    EXPECT_GT(hi - lo, 4);
    EXPECT_LT(hi - lo, 20);
    for (const Value& row : {Value(3), Value(-1)}) {
        Set(var::currentCustom, row);
        std::tie(lo, hi) = TitleSpan(DrawGui(), y);
        EXPECT_EQ(hi, -1) << row.text();
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_editor_gui
