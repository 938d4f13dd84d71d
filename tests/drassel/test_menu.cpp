// The main menu in the running game: its entries walked by menu input, its
// page items clicked to change and save the settings, and its screens compared
// with checked-in images.
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/instance/instance.h"
#include "virtual_pad.h"

namespace test_menu {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;

// Runs game code from the test with the given instance as self.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_menu") {}
    kit::Enter enter;
    kit::Frame frame;
};

// The settings the setup object reads at start-up, then the main menu room.
CInstance* EnterMainMenu() {
    // The boot passes the intro to the main menu; the test's settings take
    // effect when the room starts again.
    drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    {
        InGame g(drassel::FindInstance(obj::obj_setup));
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        kit::global[var::screenScale] = 1;
        kit::global[var::vsync] = 0;
        kit::global[var::version] = "1.0.2";
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::Frames(1);
    drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    return drassel::FindInstance(obj::obj_mainmenu);
}

Value Get(CInstance* i, kit::OwnVar v) { return Inst(i)[v].get(); }
double Num(CInstance* i, kit::OwnVar v) { return Get(i, v).real(); }
double Global(kit::OwnVar v) { return kit::global[v].get().real(); }

// One press of a keyboard menu key (W up, S down, E accept, Q decline).
void Key(SDL_Scancode key) { drassel::KeyTap(key); }

// Two pads, for players 0 and 1: the control setup made afresh finds them
// and gives player p pad p.
std::unique_ptr<drassel::VirtualPad> g_pads[2];
void ConnectPads() {
    for (int p = 0; p < 2; ++p) {
        const std::string name = "Drassel Pad " + std::to_string(p);
        g_pads[p] = std::make_unique<drassel::VirtualPad>(name.c_str());
        ASSERT_NE(g_pads[p]->joystick, nullptr) << SDL_GetError();
    }
    drassel::Frames(2);
    InGame g(drassel::FindInstance(obj::obj_setup));
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_controlSetup)) bi::instance_destroy();
    bi::instance_create(0, 0, obj::obj_controlSetup);
}

// One step with a pad's button pressed, then one with it released.
void Pad(int pad, SDL_GameControllerButton button) {
    g_pads[pad]->Button(button, true);
    drassel::Frames(1);
    g_pads[pad]->Button(button, false);
    drassel::Frames(1);
}

// The mouse over a point of the main menu room (the view shows x 0 to 640).
void PointAt(double roomX, double roomY) {
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    drassel::MouseMove(static_cast<int>(roomX * w / 640.0), static_cast<int>(roomY * h / 360.0));
    drassel::Frames(1);
}

// The page item of a page with an action id.
CInstance* Item(double page, double sID) {
    for (CInstance* i = drassel::FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next) {
        if (i->object_index != obj::obj_modMenuSection || i->marked) continue;
        if (Num(i, var::page) == page && Num(i, var::sID) == sID) return i;
    }
    return nullptr;
}
int ItemsOnPage(double page) {
    int n = 0;
    for (CInstance* i = drassel::FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next)
        if (i->object_index == obj::obj_modMenuSection && !i->marked && Num(i, var::page) == page) ++n;
    return n;
}

// A click of the left button with the pointer on a page item's box (page
// coordinates are the room's less (211, 10) on the main menu).
void PointAtItem(CInstance* item) {
    PointAt(211 + Inst(item)[var::x].get().real() + 5, 10 + Inst(item)[var::y].get().real() + 5);
}
void ClickItem(CInstance* item) {
    PointAtItem(item);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    PointAt(5, 5);
}

std::string ConfigValue(const std::string& key) {
    const std::string ini = drassel::ReadSaveFile("config.ini");
    std::smatch m;
    if (!std::regex_search(ini, m, std::regex(key + R"(\s*=\s*"?([-0-9.]+))"))) return "";
    return m[1];
}

}  // namespace

TEST(MainMenu, TheEntriesAndPagesFollowTheMenuInput) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ConnectPads();
    CInstance* menu = EnterMainMenu();
    ASSERT_NE(menu, nullptr) << drassel::Log();
    drassel::Frames(2);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_EQ(Num(menu, var::mmSelected), 0);
    EXPECT_EQ(Global(var::pageSelected), 0);
    EXPECT_EQ(ItemsOnPage(3), 18);
    EXPECT_EQ(ItemsOnPage(5), 7);
    if (drassel::FindInstance(obj::obj_controlSetup) == nullptr) {
        EXPECT_EQ(ItemsOnPage(4), 11);  // tabs, types, selector, device label; no binding rows
    }

    // Down and up from the keyboard move the highlight, wrapping at both ends.
    const struct { SDL_Scancode key; double row, page; } walk[] = {
        {SDL_SCANCODE_S, 1, 1}, {SDL_SCANCODE_S, 2, 3}, {SDL_SCANCODE_W, 1, 1},
        {SDL_SCANCODE_W, 0, 0}, {SDL_SCANCODE_W, 5, 6}, {SDL_SCANCODE_S, 0, 0},
        {SDL_SCANCODE_S, 1, 1}, {SDL_SCANCODE_S, 2, 3}, {SDL_SCANCODE_S, 3, 4},
    };
    for (const auto& w : walk) {
        Key(w.key);
        EXPECT_EQ(Num(menu, var::mmSelected), w.row);
        EXPECT_EQ(Global(var::pageSelected), w.page);
    }
    Key(SDL_SCANCODE_W);  // back to OPTIONS

    // Accepting from the keyboard saves the controls but keeps the pointer off;
    // from a gamepad the pointer comes on, moves with the stick and leaves on decline.
    std::remove((drassel::SaveArea() + "controls.ini").c_str());
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(menu, var::cursor), 0);
    EXPECT_TRUE(drassel::SaveFileExists("controls.ini"));
    Pad(1, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Num(menu, var::cursor), 1);
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTX, -9830);  // -0.3
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTY, 6553);   // 0.2, inside the dead band
    drassel::Frames(1);
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    g_pads[1]->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(Num(menu, var::cx), 98);
    EXPECT_EQ(Num(menu, var::cy), 100);
    Key(SDL_SCANCODE_S);  // the highlight stays in pointer mode
    EXPECT_EQ(Num(menu, var::mmSelected), 2);
    Pad(0, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(Num(menu, var::cursor), 0);

    // "CARTRIDGE SELECT" slides the view to the carousel and the menu stops listening.
    Key(SDL_SCANCODE_W);
    Key(SDL_SCANCODE_W);
    ASSERT_EQ(Num(menu, var::mmSelected), 0);
    Key(SDL_SCANCODE_E);
    EXPECT_EQ(Num(menu, var::switchToCartMenu), 1);
    drassel::Frames(80);
    {
        InGame g(menu);
        EXPECT_EQ(kit::self[var::view_xview][0].get().real(), 200);
    }
    Key(SDL_SCANCODE_S);
    EXPECT_EQ(Num(menu, var::mmSelected), 0);
    EXPECT_EQ(drassel::LastError(), "");

    // Leaving for the intro, which passes on to the main menu by itself,
    // builds the menu afresh.
    {
        InGame g(menu);
        bi::room_goto(rm::rm_intro);
    }
    drassel::Frames(1);
    EXPECT_EQ(drassel::FindInstance(obj::obj_mainmenu), nullptr);
    ASSERT_TRUE(drassel::FramesUntil(120, [] {
        return drassel::RoomIndex() == rm::rm_mainMenu && drassel::FindInstance(obj::obj_mainmenu) != nullptr;
    }));
    drassel::Frames(2);
    CInstance* again = drassel::FindInstance(obj::obj_mainmenu);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Num(again, var::mmSelected), 0);
    EXPECT_EQ(ItemsOnPage(3), 18);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_TRUE(drassel::Running());
}

TEST(MainMenu, AnOptionChangedIsSavedToTheConfigFile) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ConnectPads();
    CInstance* menu = EnterMainMenu();
    ASSERT_NE(menu, nullptr) << drassel::Log();
    Key(SDL_SCANCODE_S);
    Key(SDL_SCANCODE_S);
    ASSERT_EQ(Global(var::pageSelected), 3);
    drassel::Frames(2);

    CInstance* soundLabel = nullptr;
    {
        InGame g(menu);
        const Value id = kit::self[var::menSLabel];
        for (CInstance* i = drassel::FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next)
            if (i->id == id.int32()) soundLabel = i;
    }
    ASSERT_NE(soundLabel, nullptr);
    EXPECT_EQ(Get(soundLabel, var::text).text(), "50%");

    // Sound "+": one step up, the label and config.ini follow.
    ClickItem(Item(3, 306));
    EXPECT_EQ(Global(var::soundVolume), 6);
    EXPECT_EQ(Get(soundLabel, var::text).text(), "60%");
    EXPECT_EQ(std::stod(ConfigValue("soundVolume")), 6);
    EXPECT_NE(drassel::ReadSaveFile("config.ini").find("[config]"), std::string::npos)
        << drassel::ReadSaveFile("config.ini");

    // At 10 "+" changes nothing and writes nothing.
    {
        InGame g(menu);
        kit::global[var::soundVolume] = 10;
    }
    std::remove((drassel::SaveArea() + "config.ini").c_str());
    ClickItem(Item(3, 306));
    EXPECT_EQ(Global(var::soundVolume), 10);
    EXPECT_FALSE(drassel::SaveFileExists("config.ini"));

    // Music "-" at 1 gives 0, shown as 00%.
    {
        InGame g(menu);
        kit::global[var::musicVolume] = 1;
    }
    ClickItem(Item(3, 309));
    EXPECT_EQ(Global(var::musicVolume), 0);
    EXPECT_EQ(std::stod(ConfigValue("musicVolume")), 0);

    // VSync toggles on, its button reads ON and the file holds 1.
    CInstance* vsyncButton = Item(3, 302);
    ASSERT_NE(vsyncButton, nullptr);
    EXPECT_EQ(Get(vsyncButton, var::text).text(), "OFF");
    ClickItem(vsyncButton);
    EXPECT_EQ(Global(var::vsync), 1);
    EXPECT_EQ(Get(vsyncButton, var::text).text(), "ON");
    EXPECT_EQ(std::stod(ConfigValue("vsync")), 1);

    // Screen scale "-" at 1 keeps 1 but still writes it.
    ClickItem(Item(3, 304));
    EXPECT_EQ(Global(var::screenScale), 1);
    EXPECT_EQ(std::stod(ConfigValue("screenScale")), 1);

    // In pointer mode the accept of any control set clicks the item under the pointer.
    Pad(1, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(Num(menu, var::cursor), 1);
    CInstance* musicPlus = Item(3, 308);
    {
        InGame g(menu);
        kit::self[var::cx] = 211 + Inst(musicPlus)[var::x].get().real() + 4;
        kit::self[var::cy] = 10 + Inst(musicPlus)[var::y].get().real() + 4;
    }
    drassel::Frames(1);
    Pad(0, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Global(var::musicVolume), 1);
    EXPECT_EQ(std::stod(ConfigValue("musicVolume")), 1);
    Pad(0, SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(Num(menu, var::cursor), 0);

    // A press on a button, released off it, does nothing.
    const double before = Global(var::soundVolume);
    CInstance* minus = Item(3, 307);
    PointAtItem(minus);
    drassel::MouseDown(SDL_BUTTON_LEFT);
    drassel::Frames(1);
    PointAt(5, 5);
    drassel::MouseUp(SDL_BUTTON_LEFT);
    drassel::Frames(2);
    EXPECT_EQ(Global(var::soundVolume), before);
    EXPECT_EQ(Num(minus, var::clicked), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_menu
