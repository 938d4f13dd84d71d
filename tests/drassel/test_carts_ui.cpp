// The cartridge screens' parts in the running game: the modal popup, the text
// field, the carousel's easing and the assembler's and Workshop actions.
#include <cmath>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "runtime/instance/instance.h"

namespace test_carts_ui {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_carts_ui") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* Made(const Value& id, int object) {
    for (CInstance* i = drassel::FindInstance(object); i != nullptr; i = i->next)
        if (i->id == id.int32()) return i;
    return nullptr;
}

// Moves the pointer to a point in GUI coordinates.
void PointAt(double gx, double gy) {
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    const double gw = bi::display_get_gui_width().real(), gh = bi::display_get_gui_height().real();
    drassel::MouseMove(static_cast<int>((gx + 0.5) * w / gw), static_cast<int>((gy + 0.5) * h / gh));
}

// Pixels of grey level `level` (red = green = blue) inside a GUI rectangle of the last frame.
int PixelsInBox(double gx, double gy, double gw, double gh, int level) {
    const drassel::Frame f = drassel::ReadFrame();
    const double guiW = bi::display_get_gui_width().real(), guiH = bi::display_get_gui_height().real();
    const int x0 = static_cast<int>(gx * f.width / guiW), x1 = static_cast<int>((gx + gw) * f.width / guiW);
    const int y0 = static_cast<int>(gy * f.height / guiH), y1 = static_cast<int>((gy + gh) * f.height / guiH);
    int n = 0;
    for (int y = y0; y < y1 && y < f.height; ++y)
        for (int x = x0; x < x1 && x < f.width; ++x) {
            const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
            if (p[0] == level && p[1] == level && p[2] == level) ++n;
        }
    return n;
}

CInstance* Popup(int buttons) {
    InGame g(drassel::FindInstance(obj::obj_setup));
    // A script that does nothing: only the callback branch lets button 1 close the box.
    const Value script = scr::scr_Pistol_stats;
    if (buttons == 0)
        game::popup_create("Hello");
    else
        game::popup_create_ext("Pick one", script, buttons, "YES", "NO");
    return drassel::FindInstance(obj::obj_popup);
}

// The centre of button i of a popup, in GUI coordinates.
void PointAtButton(CInstance* p, int i) {
    Inst s(p);
    const double step = (s[var::width].get().real() - 10) / s[var::buttonCount].get().real();
    const double left = s[var::x].get().real() + 10 + step * i;
    const double top = s[var::y].get().real() + s[var::height].get().real() - 20;
    PointAt(left + (step - 10) / 2, top + 5);
}

}  // namespace

TEST(CartUi, PopupFiresOnlyOnPressAndReleaseOverOneButton) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::Frames(2);
    CInstance* p = Popup(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Inst(p)[var::buttonText][0].get().text(), "YES");
    EXPECT_EQ(Inst(p)[var::pressed].get().real(), -1);

    // Pressed on one button, released on the other: nothing fires, disarmed.
    PointAtButton(p, 0);
    drassel::Frames(1);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(Inst(p)[var::pressed].get().real(), 0);
    // The press was taken from everything after the popup.
    EXPECT_FALSE(bi::mouse_check_button(1).real() > 0.5);
    PointAtButton(p, 1);
    drassel::Frames(1);
    drassel::ClearLog();
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_popup), 1);
    EXPECT_EQ(Inst(p)[var::pressed].get().real(), -1);

    // Pressed and released on button 1: the callback runs, the popup goes.
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(Inst(p)[var::pressed].get().real(), 1);
    drassel::ClearLog();
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_popup), 0);

    // No callback: only the leftmost button closes the box, whatever the count.
    CInstance* q = Popup(0);
    ASSERT_NE(q, nullptr);
    (Inst(q))[var::buttonCount] = 2;
    (Inst(q))[var::buttonText][1] = "NO";
    PointAtButton(q, 1);
    drassel::Frames(1);
    drassel::MouseClick(0, 0);  // moves; then press and release off the buttons
    PointAtButton(q, 1);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_popup), 1);
    EXPECT_EQ(Inst(q)[var::pressed].get().real(), -1);
    PointAtButton(q, 0);
    drassel::Frames(1);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_popup), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartUi, TextFieldFocusTypingRepeatAndScroll) {
    ASSERT_TRUE(drassel::Boot({.pixels = true})) << drassel::BootFailure();
    drassel::Frames(2);
    CInstance* f = nullptr;
    {
        InGame g(drassel::FindInstance(obj::obj_setup));
        f = Made(bi::instance_create(20, 30, obj::obj_textField), obj::obj_textField);
        // The field measures its text in the font its own drawing left; it
        // lives beside the assembler, where no info bar sets another font
        // in its step first and no carousel draws over it.
        for ([[maybe_unused]] CInstance* bar : kit::with(obj::obj_infobar)) bi::instance_destroy();
        for ([[maybe_unused]] CInstance* menu : kit::with(obj::obj_cartMenu)) bi::instance_destroy();
    }
    ASSERT_NE(f, nullptr);
    Inst t(f);
    EXPECT_EQ(t[var::caption].get().text(), "LEVEL NAME");
    EXPECT_EQ(t[var::width].get().real(), 158);
    EXPECT_EQ(t[var::keyHold].get().real(), 30);
    // Empty and without the focus: the silver hint over the white box.
    drassel::Frames(1);
    EXPECT_GT(PixelsInBox(20, 30, 158, 10, 192), 0);
    EXPECT_GT(PixelsInBox(20, 30, 158, 10, 255), 0);

    // Keys typed before the focus are lost; a click inside takes the focus.
    kit::global[var::keyboard_string] = "zz";
    PointAt(25, 33);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(t[var::active].get().real(), 1);
    EXPECT_EQ(t[var::text].get().text(), "");
    // With the focus the hint is gone.
    EXPECT_EQ(PixelsInBox(20, 30, 158, 10, 192), 0);

    // Three characters in one step go in at the cursor.
    kit::global[var::keyboard_string] = "abc";
    drassel::Frames(1);
    EXPECT_EQ(t[var::text].get().text(), "abc");
    EXPECT_EQ(t[var::cursorPos].get().real(), 3);
    t[var::cursorPos] = 1;
    kit::global[var::keyboard_string] = "XY";
    drassel::Frames(1);
    EXPECT_EQ(t[var::text].get().text(), "aXYbc");
    EXPECT_EQ(t[var::cursorPos].get().real(), 3);

    // Backspace held: once on the press, again 30 steps later, then every 3.
    t[var::text] = "abcdefghij";
    t[var::cursorPos] = 10;
    t[var::textPos] = 0;
    drassel::KeyDown(SDL_SCANCODE_BACKSPACE);
    std::vector<int> lengths;
    for (int step = 1; step <= 37; ++step) {
        drassel::Frames(1);
        lengths.push_back(static_cast<int>(t[var::text].get().text().size()));
    }
    drassel::KeyUp(SDL_SCANCODE_BACKSPACE);
    drassel::Frames(1);
    EXPECT_EQ(lengths[0], 9);
    EXPECT_EQ(lengths[29], 9);
    EXPECT_EQ(lengths[30], 8);
    EXPECT_EQ(lengths[32], 8);
    EXPECT_EQ(lengths[33], 7);
    EXPECT_EQ(lengths[36], 6);
    EXPECT_EQ(t[var::cursorPos].get().real(), 6);

    // Delete removes the character after the cursor, with the same repeat;
    // at the end of the text it does nothing.
    t[var::cursorPos] = 0;
    drassel::KeyDown(SDL_SCANCODE_DELETE);
    drassel::Frames(31);
    drassel::KeyUp(SDL_SCANCODE_DELETE);
    drassel::Frames(1);
    EXPECT_EQ(t[var::text].get().text(), "cdef");
    EXPECT_EQ(t[var::cursorPos].get().real(), 0);
    t[var::cursorPos] = 4;
    drassel::KeyTap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(t[var::text].get().text(), "cdef");

    // A long text typed into a narrow field scrolls: what lies between the
    // first shown character and the cursor fits.
    t[var::width] = 40;
    kit::global[var::keyboard_string] = "the quick brown fox jumps";
    drassel::Frames(1);
    {
        InGame g(f);
        const double pos = t[var::textPos].get().real();
        const double cur = t[var::cursorPos].get().real();
        EXPECT_GT(pos, 0);
        bi::draw_set_font(t[var::font]);
        const Value shown = bi::string_copy(t[var::text], pos + 1, cur - pos);
        EXPECT_LE(bi::string_width(shown).real(), 36);
        const Value more = bi::string_copy(t[var::text], pos, cur - pos + 1);
        EXPECT_GT(bi::string_width(more).real(), 36);
    }
    // Left with textPos 5 and cursorPos 6: cursor 5, textPos 4.
    t[var::textPos] = 5;
    t[var::cursorPos] = 6;
    drassel::KeyTap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(t[var::cursorPos].get().real(), 5);
    EXPECT_EQ(t[var::textPos].get().real(), 4);

    // A click outside drops the focus and shows the text from its start.
    PointAt(300, 200);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    EXPECT_EQ(t[var::active].get().real(), 0);
    EXPECT_EQ(t[var::cursorPos].get().real(), 0);
    EXPECT_EQ(t[var::textPos].get().real(), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartUi, CarouselEasesBoxesAndKeepsSurfacesForTheVisibleBand) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* m = nullptr;
    {
        InGame g(drassel::FindInstance(obj::obj_setup));
        m = Made(bi::instance_create(0, 0, obj::obj_cartMenu), obj::obj_cartMenu);
    }
    InGame g(m);
    kit::global[var::view_xview][0] = 200;
    // Two rows of cartridges (slots 0..6), filler slots 7..9.
    for (int r = 0; r < 7; ++r) {
        kit::self[var::pkg](r, 2) = spr::spr_cartDefault;
        kit::self[var::pkg](r, 3) = -4;
        kit::self[var::pkg](r, 13) = 272 + 74 * (r % 5);
        kit::self[var::pkg](r, 14) = 218 + 74 * (r / 5);
        kit::self[var::pkg](r, 19) = 0;
        kit::self[var::list][r] = r;
    }
    for (int s = 7; s < 10; ++s) kit::self[var::list][s] = -2;
    kit::self[var::listTotal] = 10;
    kit::self[var::packageSelected] = 0;
    kit::self[var::selectionActive] = 0;
    kit::self[var::yOffset] = -74;
    kit::self[var::time] = 1;
    kit::self[var::bcsurf] = -4;
    kit::self[var::selSurf] = -4;
    kit::self[var::card_width] = 64;
    kit::self[var::card_height] = 64;
    for (int k = 0; k < 5; ++k) kit::self[var::cInfo][k] = 272 + 74 * k;

    game::step_game_package();
    // Columns ease halfway toward 272 + 74k - 200.
    EXPECT_DOUBLE_EQ(kit::self[var::cInfo][0].get().real(), 172);
    EXPECT_DOUBLE_EQ(kit::self[var::cInfo][4].get().real(), 468);
    // Slot 0 eases (time - 0 = 1); slot 1 pauses (time - 1 = 0, the view at rest).
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](0, 13).get().real(), 172);
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](1, 13).get().real(), 346);
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](2, 13).get().real(), 320);
    // y follows the scroll at once: 144 + 74 row + yOffset.
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](0, 14).get().real(), 70);
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](6, 14).get().real(), 144);
    EXPECT_TRUE(bi::surface_exists(kit::self[var::pkg](0, 3)).real() > 0.5);
    EXPECT_TRUE(bi::surface_exists(kit::self[var::bcsurf]).real() > 0.5);
    EXPECT_TRUE(bi::surface_exists(kit::self[var::selSurf]).real() > 0.5);

    // While the view moves every box eases; a box leaving the band keeps its
    // surface, as one of the boxes shown most recently.
    kit::global[var::view_xview][0] = 100;
    kit::self[var::time] = 2;
    kit::self[var::yOffset] = -200;
    const Value old = kit::self[var::pkg](0, 3);
    game::step_game_package();
    EXPECT_DOUBLE_EQ(kit::self[var::pkg](2, 13).get().real(), 320 + (272 + 148 - 100 - 320) * 0.5);
    EXPECT_TRUE(bi::surface_exists(old).real() > 0.5);
    EXPECT_EQ(kit::self[var::pkg](0, 3).get().real(), old.real());
    EXPECT_TRUE(bi::surface_exists(kit::self[var::pkg](6, 3)).real() > 0.5);

    // The sway: 27 sin(0.018 time + 0.2 column + 0.2 row) degrees.
    EXPECT_NEAR(game::CarouselSway(0, 0).real(), 0, 1e-12);
    EXPECT_NEAR(game::CarouselSway(100, 7).real(), 27 * std::sin(1.8 + 0.4 + 0.2), 1e-5);

    // Drawing without the main menu's page shown draws nothing; with it shown,
    // every box and the frame go through the perspective view.
    game::draw_game_packages();
    if (drassel::InstanceCount(obj::obj_mainmenu) == 0) bi::instance_create(0, 0, obj::obj_mainmenu);
    for (CInstance* i = drassel::FindInstance(obj::obj_mainmenu); i != nullptr; i = i->next)
        if (i->object_index == obj::obj_mainmenu) (Inst(i))[var::mm](0, 1) = 1;
    kit::global[var::view_xview][0] = 200;
    kit::self[var::yOffset] = -74;
    game::step_game_package();
    game::draw_game_packages();
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartUi, AssemblerAndWorkshopActionsWithoutSteam) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();

    // A Workshop entry: without Steam the subscription fails and nothing is marked.
    CInstance* entry = Made(bi::instance_create(0, 0, obj::obj_modMenuSection), obj::obj_modMenuSection);
    CInstance* a = Made(bi::instance_create(0, 0, obj::obj_cartAssembler), obj::obj_cartAssembler);
    kit::global[var::dFile] = -1;
    {
        InGame g(entry);
        kit::self[var::wid] = 123;
        kit::self[var::isSubscribed] = 0;
        game::menu_callback(501, 2);
        EXPECT_EQ(kit::self[var::isSubscribed].get().real(), 0);
        EXPECT_EQ(kit::global[var::dFile].get().real(), -1);
    }

    // The upload check: the used slots must be one run, and the cartridge saved.
    Inst s(a);
    s[var::levelCount] = 6;
    s[var::saved] = 0;
    s[var::workshopID] = "";
    s[var::new_item] = -1;
    struct Case {
        std::vector<int> slots;
        const char* popup;
    };
    const Case cases[] = {
        {{}, "Invalid Cart#Cannot upload to Steam Workshop"},
        {{0, 2}, "Invalid Cart#Cannot upload to Steam Workshop"},
        {{0, 1}, "Cart Not Saved#Cannot upload to Steam Workshop"},
        {{2, 3}, "Cart Not Saved#Cannot upload to Steam Workshop"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i) s[var::levels][i] = "";
        for (int slot : c.slots) s[var::levels][slot] = "carts/x/levels/L.dlv";
        {
            InGame g(entry);
            game::menu_callback(610, 2);
            game::menu_callback(610, 1);  // the refresh call does nothing
        }
        CInstance* p = drassel::FindInstance(obj::obj_menuPopup);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Inst(p)[var::text].get().text(), c.popup);
        bi::instance_destroy(p->id);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0);
    }

    // Saved, with Steam said to run: a pending creation keeps the button quiet.
    s[var::saved] = 1;
    kit::global[var::steamAPI] = 1;
    s[var::new_item] = 5;
    drassel::ClearLog();
    {
        InGame g(entry);
        game::menu_callback(610, 2);
    }
    EXPECT_EQ(s[var::new_item].get().real(), 5);
    EXPECT_NE(drassel::Log().find("already pending"), std::string::npos);
    EXPECT_EQ(drassel::Log().find("NO WSID"), std::string::npos);

    // The answer of a creation: a result other than 1 is reported, no item id.
    {
        InGame g(a);
        const Value map = bi::ds_map_create();
        bi::ds_map_set(map, "id", 5);
        bi::ds_map_set(map, "event_type", "ugc_create_item");
        bi::ds_map_set(map, "result", 2);
        bi::ds_map_set(map, "published_file_id", 999);
        game::CartItemCreated(map);
        EXPECT_EQ(kit::self[var::workshopID].get().text(), "");
        EXPECT_EQ(kit::self[var::new_item].get().real(), -1);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
        // Accepted: the id is kept as text.
        kit::self[var::new_item] = 6;
        bi::ds_map_set(map, "id", 6);
        bi::ds_map_set(map, "result", 1);
        game::CartItemCreated(map);
        EXPECT_EQ(kit::self[var::workshopID].get().text(), "999");
        bi::ds_map_destroy(map);
    }

    // The kind: "Battle" sets 1, "Adventure" keeps what is there. The page it
    // builds replaces every item, the chosen one too: each choice is a new item.
    s[var::cartType] = 0;
    for (const auto& [kind, type] : {std::pair<const char*, int>{"Adventure", 0}, {"Battle", 1}}) {
        const Value chosen = bi::instance_create(0, 0, obj::obj_modMenuSection);
        {
            InGame g(Made(chosen, obj::obj_modMenuSection));
            kit::self[var::text] = kind;
            game::menu_callback(605, 2);
        }
        EXPECT_EQ(s[var::cartType].get().real(), type);
        const CInstance* gone = Made(chosen, obj::obj_modMenuSection);
        EXPECT_TRUE(gone == nullptr || gone->marked) << kind;
    }
    entry = Made(bi::instance_create(0, 0, obj::obj_modMenuSection), obj::obj_modMenuSection);
    {
        InGame g(entry);
        // Save: every item hidden, shown again by the assembler's alarm.
        s[var::cartID] = "-1_KACT";
        s[var::cartName] = "N";
        s[var::cartDesc] = "D";
        s[var::cartVersion] = 1;
        s[var::playerCount] = 1;
        s[var::cartSpr] = spr::spr_cartDefault;
        for (int i = 0; i < 10; ++i) {
            s[var::levels][i] = "";
            s[var::levelChanged][i] = 0;
        }
        kit::global[var::version] = "1.0.2";
        game::menu_callback(604, 2);
        EXPECT_EQ(kit::self[var::page].get().real(), -2);
        EXPECT_EQ(s[var::alarm][0].get().real(), 120);
        EXPECT_TRUE(drassel::SaveFileExists("carts/-1_KACT/cart.de"));
    }

    // An empty, unedited slot of a Battle cartridge opens ready on an empty level.
    CInstance* editor = Made(bi::instance_create(0, 0, obj::obj_editor), obj::obj_editor);
    ASSERT_NE(editor, nullptr);
    (Inst(editor))[var::editorReady] = 0;
    s[var::assemblerActive] = 1;
    {
        InGame g(entry);
        kit::self[var::lev] = 2;
        kit::self[var::page] = 1;
        game::menu_callback(606, 2);
        EXPECT_EQ(kit::self[var::page].get().real(), -2);
    }
    EXPECT_EQ(s[var::selectedLevel].get().real(), 2);
    EXPECT_EQ(kit::global[var::inEditor].get().real(), 1);
    EXPECT_EQ(kit::global[var::gameMode].get().real(), 1);
    EXPECT_EQ(s[var::assemblerActive].get().real(), 0);
    EXPECT_EQ(Inst(editor)[var::editorReady].get().real(), 1);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_carts_ui
