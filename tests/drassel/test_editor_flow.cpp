// The editor's panel pass: the first room size, the tab row and the gate, the
// digit keys, the drag flags, the routing of presses, drags and the wheel to
// the panel scripts, test play, saving into a slot, a new level and the
// hand-back to the cartridge assembler.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "editor_flow_fixture.h"
#include "runtime/core/run_state.h"

namespace test_editor_flow {

namespace {

namespace fs = std::filesystem;
using drassel::editorflow::EditorFlow;
using drassel::editorflow::Input;
using game::PanelScript;
namespace var = kit::var;
using kit::Value;

constexpr double kNone = 0;

std::string SavePath(const std::string& name) { return drassel::SaveArea() + name; }

// ---- first room size ----

// The three size buttons of a fresh editor, GUI x from panelX + 10 to W - 10.
TEST_F(EditorFlow, TheFirstRoomSizeIsChosenOnTheSizeButtons) {
    Open("Adventure", 0);
    ASSERT_EQ(E(var::editorReady).real(), 0);
    const double w = GuiW(), px = PanelX();
    const struct {
        double gx, gy;
        double layer;
        double side;  // kNone: nothing chosen
        bool overPanel;
    } cases[] = {
        {w - 150, 23, 0, 2048, true}, {w - 150, 42, 0, kNone, true}, {w - 150, 44, 0, kNone, true},
        {w - 150, 47, 0, 4096, true}, {w - 150, 65, 0, 4096, true}, {w - 150, 66, 0, kNone, true},
        {w - 150, 71, 0, 8192, true}, {w - 150, 89, 0, 8192, true}, {w - 150, 90, 0, kNone, true},
        {px + 9, 23, 0, kNone, true}, {w - 11, 23, 0, 2048, true},   {w - 10, 23, 0, kNone, true},
        {w - 150, 23, 1, kNone, true}, {px - 1, 23, 0, kNone, false},
    };
    for (const auto& c : cases) {
        SetE(var::editorReady, 0);
        SetE(var::mapWidth, 704);
        SetE(var::mapHeight, 448);
        SetE(var::layer, c.layer);
        SetE(var::clickedMap, 1);
        // The pass's gate closed: only the size choice acts on the press.
        SetGlobal(var::inEditor, 0);
        Press(c.gx, c.gy);
        const bool chosen = c.side != kNone;
        const double side = chosen ? c.side : 0;
        EXPECT_EQ(E(var::editorReady).real(), chosen ? 1 : 0) << c.gx << "," << c.gy;
        EXPECT_EQ(E(var::mapWidth).real(), chosen ? side : 704) << c.gx << "," << c.gy;
        EXPECT_EQ(E(var::mapHeight).real(), chosen ? side : 448) << c.gx << "," << c.gy;
        if (chosen) {
            EXPECT_EQ(Global(var::room_width).real(), side);
            EXPECT_EQ(Global(var::room_height).real(), side);
            EXPECT_EQ(E(var::layer).real(), 0);
        }
        EXPECT_EQ(E(var::clickedMap).real(), c.overPanel ? 0 : 1) << c.gx << "," << c.gy;
    }
    // Once a size is chosen the buttons are ignored.
    SetE(var::editorReady, 1);
    SetE(var::mapWidth, 2048);
    SetE(var::clickedMap, 1);
    Press(w - 150, 71);
    EXPECT_EQ(E(var::mapWidth).real(), 2048);
    EXPECT_EQ(E(var::clickedMap).real(), 1);
}

// ---- tab row, gate ----

// A press on a tab cell only switches the page; below the row on "HELP" a
// press does nothing. A closed gate (not editing, input modes 1, 4, 5) lets
// no press through. The pass does not look at `pause`.
TEST_F(EditorFlow, TabCellsSwitchThePageBehindTheGate) {
    Open("Adventure", 0);
    const double px = PanelX();
    const struct {
        double gx, gy;
        double inEditor, lock, pause;
        double tab, layer, scroll;  // after the press; scroll: both positions
        double clickedMap;
    } cases[] = {
        {px, 0, 1, 0, 0, 0, 0, 0, 0},        {px + 39, 11, 1, 0, 0, 0, 0, 0, 0},
        {px + 40, 0, 1, 0, 0, 1, 0, 7, 0},   {px + 79, 11, 1, 0, 0, 1, 0, 7, 0},
        {px + 80, 0, 1, 0, 0, 2, 0, 7, 0},   {px + 120, 0, 1, 0, 0, 3, 0, 7, 0},
        {px + 159, 11, 1, 0, 0, 3, 0, 7, 0}, {px + 40, 12, 1, 0, 0, 3, 1, 7, 0},
        {px + 40, 100, 1, 0, 0, 3, 1, 7, 0}, {px + 40, 0, 0, 0, 0, 3, 1, 7, 1},
        {px + 40, 0, 1, 1, 0, 3, 1, 7, 1},   {px + 40, 0, 1, 4, 0, 3, 1, 7, 1},
        {px + 40, 0, 1, 5, 0, 3, 1, 7, 1},   {px + 40, 0, 0.9, 0, 0, 3, 1, 7, 1},
        {px + 40, 0, 1, 0, 1, 1, 0, 7, 0},
    };
    for (const auto& c : cases) {
        SetE(var::editorReady, 1);
        SetE(var::tab, 3);
        SetE(var::layer, 1);
        SetE(var::scrollPos, 7);
        SetE(var::scrollPos2, 7);
        SetE(var::clickedMap, 1);
        SetE(var::inputLock, c.lock);
        SetGlobal(var::inEditor, c.inEditor);
        SetGlobal(var::pause, c.pause);
        Press(c.gx, c.gy);
        const std::string at = std::to_string(c.gx - px) + "," + std::to_string(c.gy) + " lock " +
                               std::to_string(c.lock) + " inEditor " + std::to_string(c.inEditor);
        EXPECT_EQ(E(var::tab).real(), c.tab) << at;
        EXPECT_EQ(E(var::layer).real(), c.layer) << at;
        EXPECT_EQ(E(var::scrollPos).real(), c.scroll) << at;
        EXPECT_EQ(E(var::scrollPos2).real(), c.scroll) << at;
        EXPECT_EQ(E(var::clickedMap).real(), c.clickedMap) << at;
        EXPECT_EQ(E(var::inputLock).real(), c.lock) << at;
    }
    // "GO BACK" of the object list: the category list again, scrolled to the top.
    SetGlobal(var::pause, 0);
    SetE(var::inputLock, 0);
    SetGlobal(var::inEditor, 1);
    const double h = GuiH();
    for (const double gx : {px, px + 44}) {
        SetE(var::tab, 0);
        SetE(var::layer, 1);
        SetE(var::scrollPos, 7);
        SetE(var::scrollPos2, 7);
        Press(gx, gx == px ? h - 11 : h - 1);
        EXPECT_EQ(E(var::tab).real(), 0);
        EXPECT_EQ(E(var::layer).real(), 0) << gx - px;
        EXPECT_EQ(E(var::scrollPos).real(), 0);
        EXPECT_EQ(E(var::scrollPos2).real(), 0);
    }
}

// ---- digit keys ----

TEST_F(EditorFlow, DigitKeysSwitchTheTabWhileNoInputModeHolds) {
    Open("Adventure", 0);
    const double px = PanelX();
    const struct {
        std::vector<int> keys;
        double gx;
        double lock, inEditor;
        double tab, layer;
    } cases[] = {
        {{49}, 10, 0, 1, 0, 0},      {{50}, 10, 0, 1, 1, 0},     {{51}, 10, 0, 1, 2, 0},
        {{52}, 10, 0, 1, 3, 0},      {{49, 51}, 10, 0, 1, 0, 0}, {{51, 52}, px + 50, 0, 1, 2, 0},
        {{97}, 10, 0, 1, 2, 1},      {{50}, 10, 2, 1, 2, 1},     {{50}, 10, 3, 1, 2, 1},
        {{50}, px + 50, 3, 1, 2, 1}, {{50}, 10, 1, 1, 2, 1},     {{50}, 10, 5, 1, 2, 1},
        {{50}, 10, 0, 0, 2, 1},      {{51}, 10, 0, 1, 2, 0},
    };
    for (const auto& c : cases) {
        SetE(var::editorReady, 1);
        SetE(var::tab, 2);
        SetE(var::layer, 1);
        SetE(var::inputLock, c.lock);
        SetGlobal(var::inEditor, c.inEditor);
        Pass({.gx = c.gx, .gy = 200, .keys = c.keys});
        EXPECT_EQ(E(var::tab).real(), c.tab) << c.keys[0] << " lock " << c.lock;
        EXPECT_EQ(E(var::layer).real(), c.layer) << c.keys[0] << " lock " << c.lock;
    }
}

// ---- drag flags ----

// On pages with no panel scripts ("OPTIONS", "HELP"): a held button over the
// panel keeps the drag flags, a release or a press that began on the map
// clears them; off the panel or in a link choice nothing changes.
TEST_F(EditorFlow, DragFlagsClearOnlyOverThePanelWithTheButtonFree) {
    Open("Adventure", 0);
    const double px = PanelX();
    const struct {
        double gx;
        bool held;
        double clickedMap, lock, tab;
        double flags;
    } cases[] = {
        {px + 50, true, 0, 0, 2, 1},  {px + 50, true, 1, 0, 2, 0}, {px + 50, false, 0, 0, 2, 0},
        {px + 50, false, 0, 0, 3, 0}, {px + 50, true, 0, 0, 3, 1}, {px - 1, false, 0, 0, 2, 1},
        {px + 50, false, 0, 2, 2, 1}, {px + 50, false, 0, 3, 2, 1}, {px + 50, false, 0, 4, 2, 1},
    };
    for (const auto& c : cases) {
        SetE(var::editorReady, 1);
        SetGlobal(var::inEditor, 1);
        SetE(var::tab, c.tab);
        SetE(var::layer, 0);
        SetE(var::inputLock, c.lock);
        SetE(var::clickedMap, c.clickedMap);
        for (kit::OwnVar f : {var::clickedScroll, var::clickedScroll2, var::clickedSlider}) SetE(f, 1);
        Pass({.gx = c.gx, .gy = 200, .held = c.held});
        for (kit::OwnVar f : {var::clickedScroll, var::clickedScroll2, var::clickedSlider})
            EXPECT_EQ(E(f).real(), c.flags) << c.gx - px << " held " << c.held << " map " << c.clickedMap
                                            << " lock " << c.lock;
    }
}

// ---- routing to the panel scripts ----

TEST(EditorPanelRoute, ScriptsByPageCategoryAndMode) {
    using P = PanelScript;
    const std::vector<P> objectList = {P::object_list_step};
    const struct {
        Value tab, layer, blockType;
        int mode;
        std::vector<P> scripts;
    } cases[] = {
        // A press (mode 0): the category's list, then its options.
        {0, 0, 11, 0, {P::category_list_step}},
        {0, 1, 0, 0, objectList},
        {0, 1, 1, 0, {P::object_list_step, P::object_options_step}},
        {0, 1, 2, 0, {P::moving_list_step, P::moving_options_step}},
        {0, 1, 3, 0, {P::object_list_step, P::object_options_step}},
        {0, 1, 4, 0, {P::object_list_step, P::object_options_step}},
        {0, 1, 5, 0, {P::object_list_step, P::door_options_step}},
        {0, 1, 6, 0, objectList},
        {0, 1, 7, 0, {P::object_list_step, P::conceal_options_step}},
        {0, 1, 8, 0, objectList},
        {0, 1, 9, 0, objectList},
        {0, 1, 10, 0, {P::object_list_step, P::object_options_step}},
        {0, 1, 11, 0, {P::object_list_step, P::trigger_options_step}},
        {0, 1, 12, 0, objectList},
        {0, 1, 13, 0, objectList},
        {0, 1, 14, 0, {P::object_list_step, P::object_options_step}},
        {0, 1, 15, 0, {P::spawn_list_step, P::spawn_options_step}},
        {0, 1, 16, 0, objectList},
        {0, 1, 17, 0, objectList},
        {0, 1, 18, 0, objectList},
        {0, 1, -3, 0, objectList},
        {0, 1, 2.9, 0, {P::moving_list_step, P::moving_options_step}},
        {0, 1, -0.5, 0, objectList},
        {0, 1, "2", 0, objectList},
        {0, 2, 1, 0, {}},
        {1, 0, 1, 0, {P::misc_step}},
        {1, 3, 1, 0, {P::misc_step}},
        {2, 0, 1, 0, {}},
        {3, 0, 1, 0, {}},
        {4, 0, 1, 0, {}},
        {1e-11, 1 + 1e-11, 5, 0, {P::object_list_step, P::door_options_step}},
        // Held (1) and the wheel (2, 3).
        {0, 0, 15, 1, {P::category_list_step}},
        {0, 0, 15, 3, {P::category_list_step}},
        {0, 1, 2, 1, {P::moving_list_step}},
        {0, 1, 2, 2, {P::moving_list_step}},
        {0, 1, 11, 1, {P::object_list_step, P::trigger_options_step}},
        {0, 1, 11, 3, {P::object_list_step, P::trigger_options_step}},
        {0, 1, 15, 1, {P::spawn_list_step, P::spawn_options_step}},
        {0, 1, 15, 2, {P::spawn_list_step}},
        {0, 1, 15, 3, {P::spawn_list_step}},
        {0, 1, 1, 1, objectList},
        {0, 1, 5, 2, objectList},
        {0, 1, 14, 3, objectList},
        {0, 2, 1, 1, {}},
        {1, 0, 0, 1, {P::misc_step}},
        {1, 1, 0, 2, {P::misc_step}},
        {2, 0, 0, 1, {}},
        {3, 1, 0, 3, {}},
    };
    for (const auto& c : cases) {
        const std::vector<P> got = game::panel_route(c.tab, c.layer, c.blockType, c.mode);
        std::string names;
        for (P s : got) names += std::string(game::panel_script_name(s)) + " ";
        EXPECT_EQ(got, c.scripts) << "tab " << c.tab.real() << " layer " << c.layer.real() << " type "
                                  << c.blockType.text() << " mode " << c.mode << ": " << names;
    }
}

// ---- test play ----

// An adventure level needs a spawner and a goal, a placeable selection and
// no input mode; the button's rectangle is W - 63 to W, H - 11 to H.
TEST_F(EditorFlow, TestLevelPlaysAFileOfItsOwn) {
    Open("Adventure", 2);
    const double w = GuiW(), h = GuiH();  // TEST LEVEL's corner
    SetE(var::editorReady, 1);
    SetE(var::tab, 3);
    fs::create_directories(SavePath("Temp"));
    std::ofstream(SavePath("Temp/Level5.dlv")) << "slot 5";
    const Value spawn = Place(obj::obj_spawn, 64, 64);
    // Not testable yet: the press goes to the "HELP" page, which ignores it.
    const struct {
        bool goal;
        double place;
        double gx, gy;
    } refused[] = {{false, 1, w - 63, h - 11}, {true, 0, w - 63, h - 11}, {true, 1, w - 64, h - 11},
                   {true, 1, w - 63, h - 12}};
    Value goal = -4;
    for (const auto& c : refused) {
        if (c.goal && !Alive(goal)) goal = Place(obj::obj_goal, 200, 64);
        SetE(var::place, c.place);
        Press(c.gx, c.gy);
        EXPECT_EQ(Global(var::inEditor).real(), 1) << c.goal << " " << c.place << " " << c.gx << "," << c.gy;
        EXPECT_FALSE(fs::exists(SavePath("Temp/TestLevel2.dlv")));
    }
    SetE(var::place, 1);
    SetE(var::current, spawn);
    SetE(var::currentCustom, 3);
    {
        drassel::InSetup g;
        for (int i = 0; i < 4; ++i) kit::self[var::playerReady][i] = 0;
    }
    PressTestLevel();
    EXPECT_EQ(Global(var::inEditor).real(), 0);
    EXPECT_EQ(E(var::current).real(), -4);
    EXPECT_EQ(E(var::currentCustom).real(), -1);
    {
        drassel::InSetup g;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(kit::self[var::playerReady][i].get().real(), 1) << i;
    }
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/TestLevel2.dlv")));
    EXPECT_FALSE(fs::exists(SavePath("Temp/Level2.dlv"))) << "the slot's own file is only saved";
    EXPECT_EQ(drassel::ReadSaveFile("Temp/Level5.dlv"), "slot 5") << "other slots' files untouched";
    EXPECT_FALSE(Alive(spawn)) << "the edited objects are replaced by the loaded ones";
    EXPECT_FALSE(Alive(goal));
    // The file is read at the editor's Step of the next step, once the
    // edited objects are gone; the screen keeps its picture meanwhile. The
    // press came between frames, so the next frame is the step it belongs to.
    EXPECT_EQ(Count(obj::obj_spawn), 0);
    EXPECT_FALSE(RunState.drawEventEnabled);
    drassel::Frames(1);
    EXPECT_EQ(Count(obj::obj_spawn), 0) << "not in the step that tore the level down";
    EXPECT_FALSE(RunState.drawEventEnabled);
    drassel::Frames(1);
    EXPECT_TRUE(RunState.drawEventEnabled);
    EXPECT_EQ(Count(obj::obj_spawn), 1);
    EXPECT_EQ(Count(obj::obj_goal), 1);
    EXPECT_EQ(Count(obj::obj_game), 1);
    // The editor is dormant: keys and presses do nothing now.
    SetE(var::tab, 3);
    Pass({.gx = 10, .gy = 10, .keys = {49}});
    EXPECT_EQ(E(var::tab).real(), 3);
    drassel::Frames(2);
}

// When the test play's file cannot be written the level is not torn down.
TEST_F(EditorFlow, TestLevelKeepsTheLevelWhenItsFileIsNotWritten) {
    Open("Adventure", 4);
    SetE(var::editorReady, 1);
    SetE(var::tab, 3);
    fs::create_directories(SavePath("Temp/TestLevel4.dlv"));  // a folder where the file goes
    const Value spawn = Place(obj::obj_spawn, 64, 64);
    const Value goal = Place(obj::obj_goal, 200, 64);
    PressTestLevel();
    EXPECT_EQ(Global(var::inEditor).real(), 1);
    EXPECT_TRUE(Alive(spawn));
    EXPECT_TRUE(Alive(goal));
    EXPECT_EQ(Count(obj::obj_game), 0);
    EXPECT_NE(drassel::Log().find("was not written"), std::string::npos) << drassel::Log();
}

// A battle stage is testable with exactly four spawners; a decided test
// battle goes back to editing the stage as it was written.
TEST_F(EditorFlow, TestBattleNeedsFourSpawnersAndReturnsToEditing) {
    Open("Battle", 1);
    ASSERT_EQ(E(var::editorReady).real(), 1) << "a stage needs no size";
    SetE(var::tab, 3);
    Place(obj::obj_block, 0, 300);
    std::vector<Value> spawns;
    for (int n = 0; n < 3; ++n) spawns.push_back(Place(obj::obj_spawn, 100 + 100 * n, 200));
    for (int n = 0; n < 3; ++n) drassel::access::Set(drassel::access::Of(spawns[n]), var::spawn, n);
    PressTestLevel();
    EXPECT_EQ(Global(var::inEditor).real(), 1) << "three spawners";
    spawns.push_back(Place(obj::obj_spawn, 400, 200));
    drassel::access::Set(drassel::access::Of(spawns[3]), var::spawn, 3);
    const Value fifth = Place(obj::obj_spawn, 500, 200);
    PressTestLevel();
    EXPECT_EQ(Global(var::inEditor).real(), 1) << "five spawners";
    {
        drassel::InSetup g;
        bi::instance_destroy(fifth);
    }
    PressTestLevel();
    ASSERT_EQ(Global(var::inEditor).real(), 0) << "four spawners";
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/TestLevel1.dlv")));
    drassel::Frames(3);
    EXPECT_EQ(Count(obj::obj_hmnPlayer), 4) << "all four player slots ready";
    CInstance* match = drassel::FindInstance(obj::obj_game);
    ASSERT_NE(match, nullptr);
    drassel::access::Set(match, var::gameEnd, 1);
    SetGlobal(var::room_speed, 3);
    drassel::Frames(2);
    EXPECT_EQ(Global(var::inEditor).real(), 1);
    EXPECT_EQ(Count(obj::obj_hmnPlayer), 0);
    EXPECT_EQ(Count(obj::obj_spawn), 4);
    EXPECT_EQ(Count(obj::obj_block), 1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_TRUE(RunState.drawEventEnabled);
}

// A test battle decided in the Begin Step of a frame tears the played level
// down and queues the read before the editor's Step of that frame: that Step
// counts its frame but lets no input of the frame act on the empty level
// (START NEW LEVEL, a tab key, a press that would place a part on the map).
TEST_F(EditorFlow, ABattleTestEndedInItsBeginStepLetsNoInputOfThatStepAct) {
    Open("Battle", 1);
    SetE(var::tab, 3);
    Place(obj::obj_block, 0, 300);
    for (int n = 0; n < 4; ++n) drassel::access::Set(drassel::access::Of(Place(obj::obj_spawn, 100 + 100 * n, 200)), var::spawn, n);
    const struct {
        const char* what;
        int tab;
        double gx, gy;  // a press there, when gx > 0
        SDL_Scancode key;
    } cases[] = {
        {"no input", 2, 0, 0, SDL_SCANCODE_UNKNOWN},
        {"START NEW LEVEL", 2, PanelX() + 20, 30, SDL_SCANCODE_UNKNOWN},
        {"a tab key", 2, 0, 0, SDL_SCANCODE_1},
        {"a press on the map", 0, 200, 150, SDL_SCANCODE_UNKNOWN},
    };
    for (const auto& c : cases) {
        SetE(var::tab, 3);
        PressTestLevel();
        ASSERT_EQ(Global(var::inEditor).real(), 0) << c.what;
        drassel::Frames(3);
        ASSERT_EQ(Count(obj::obj_hmnPlayer), 4) << c.what;
        CInstance* match = drassel::FindInstance(obj::obj_game);
        ASSERT_NE(match, nullptr) << c.what;
        drassel::access::Set(match, var::gameEnd, 1);
        SetGlobal(var::room_speed, 3);
        // This frame's input, for the editor's Step that follows the Begin Step.
        SetE(var::tab, c.tab);
        SetE(var::layer, 0);
        if (c.gx > 0) {
            PointAt(c.gx, c.gy);
            drassel::MouseMove(IODeviceMouseX[0], IODeviceMouseY[0]);
            drassel::MouseDown(SDL_BUTTON_LEFT);
        }
        if (c.key != SDL_SCANCODE_UNKNOWN) drassel::KeyDown(c.key);
        const double frames = Global(var::frameCount).real();
        drassel::Frames(1);
        EXPECT_EQ(Global(var::inEditor).real(), 1) << c.what;
        EXPECT_EQ(Global(var::frameCount).real(), frames + 1) << c.what << ": the editor's Step counts its frame";
        EXPECT_FALSE(RunState.drawEventEnabled) << c.what;
        if (c.gx > 0) drassel::MouseUp(SDL_BUTTON_LEFT);
        if (c.key != SDL_SCANCODE_UNKNOWN) drassel::KeyUp(c.key);
        drassel::Frames(1);
        EXPECT_TRUE(RunState.drawEventEnabled) << c.what;
        EXPECT_EQ(E(var::tab).real(), c.tab) << c.what;
        EXPECT_EQ(E(var::editorReady).real(), 1) << c.what;
        EXPECT_EQ(Count(obj::obj_hmnPlayer), 0) << c.what;
        EXPECT_EQ(Count(obj::obj_spawn), 4) << c.what;
        EXPECT_EQ(Count(obj::obj_block), 1) << c.what;
        EXPECT_EQ(Count(obj::obj_parentGame), 5) << c.what;
    }
}

// A read still queued when the room ends is dropped, and drawing comes back.
TEST_F(EditorFlow, ALevelReadQueuedAtRoomEndIsDroppedAndDrawingComesBack) {
    Open("Adventure", 3);
    SetE(var::editorReady, 1);
    SetE(var::tab, 3);
    Place(obj::obj_spawn, 64, 64);
    Place(obj::obj_goal, 200, 64);
    PressTestLevel();
    ASSERT_FALSE(RunState.drawEventEnabled);
    {
        drassel::InSetup g;
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::Frames(2);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    EXPECT_TRUE(RunState.drawEventEnabled);
    EXPECT_EQ(Count(obj::obj_spawn), 0);
}

// ---- saving ----

// Where a slot's level is saved: a bare name in the cartridge's levels
// folder, else the slot's temporary file.
TEST_F(EditorFlow, ASlotSavesInsideTheCartridgesLevelsFolderOnly) {
    Open("Adventure", 0);
    drassel::InGame g(Asm());
    kit::self[var::cartID] = "abc";
    kit::global[var::activeCartPath] = "carts/old/";
    const Value temp = "Temp\\Level0.dlv";
    const struct {
        Value entry;
        bool kept;
    } cases[] = {
        {"carts/abc/levels/one.dlv", true},
        {"carts/abc//levels/one.dlv", true},
        {"carts\\abc\\levels\\one.dlv", true},
        {"carts/old//levels/two.dlv", true},
        {"Temp\\Level0.dlv", true},
        {"Temp/Level0.dlv", true},
        {"", false},
        {5, false},
        {"one.dlv", false},
        {"Temp\\Level3.dlv", false},
        {"carts/abc/levels/", false},
        {"carts/abc/levels/..", false},
        {"carts/abc/levels/../../../x.dlv", false},
        {"carts/abc/levels/sub/x.dlv", false},
        {"carts/abc/levels/c:x.dlv", false},
        {"carts/abc/other/x.dlv", false},
        {"carts/other/levels/x.dlv", false},
        {"carts/abc/../levels/x.dlv", false},
        {"/home/someone/carts/abc/levels/x.dlv", false},
        {"../carts/abc/levels/x.dlv", false},
    };
    for (const auto& c : cases) {
        const Value got = game::editor_slot_save_path(c.entry, temp);
        EXPECT_EQ(got.text(), c.kept ? c.entry.text() : temp.text()) << bi::string(c.entry).text();
    }
}

// SAVE LEVEL on "OPTIONS": only a testable level; an empty slot takes the
// temporary file as its name; a slot's own name is used while the slot's
// temporary file goes all the same; a name outside the cartridge is not.
TEST_F(EditorFlow, SaveLevelWritesTheSlotsFile) {
    Open("Adventure", 1);
    OptionsPage();
    Place(obj::obj_spawn, 64, 64);
    PressSaveLevel();
    EXPECT_FALSE(fs::exists(SavePath("Temp/Level1.dlv"))) << "no goal, no save";
    EXPECT_EQ(drassel::assembler::Var(var::levelChanged)[1].real(), 0);
    Place(obj::obj_goal, 200, 64);
    PressSaveLevel();
    EXPECT_EQ(drassel::assembler::Var(var::levels)[1].text(), "Temp\\Level1.dlv");
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/Level1.dlv")));
    EXPECT_EQ(drassel::assembler::Var(var::levelChanged)[1].real(), 1);
    EXPECT_FALSE(fs::exists(SavePath("Temp/Level1.png"))) << "no picture of an adventure level";
    EXPECT_EQ(E(var::tab).real(), 2);
    EXPECT_EQ(E(var::layer).real(), 0);
    EXPECT_NE(drassel::Log().find("Saving Temp\\Level1.dlv"), std::string::npos) << drassel::Log();

    const std::string id = drassel::assembler::Var(var::cartID).text();
    const std::string own = "carts/" + id + "//levels/mine.dlv";
    const std::string ownFile = "carts/" + id + "/levels/mine.dlv";
    {
        drassel::InGame g(Asm());
        kit::self[var::levels][1] = own;
    }
    PressSaveLevel();
    EXPECT_TRUE(fs::is_regular_file(SavePath(ownFile)));
    EXPECT_FALSE(fs::exists(SavePath("Temp/Level1.dlv"))) << "the temporary file goes";
    EXPECT_EQ(drassel::assembler::Var(var::levels)[1].text(), own);

    const std::string outside = "carts/" + id + "/pictures/mine.dlv";
    {
        drassel::InGame g(Asm());
        kit::self[var::levels][1] = outside;
    }
    PressSaveLevel();
    EXPECT_FALSE(fs::exists(SavePath(outside)));
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/Level1.dlv")));
    EXPECT_EQ(drassel::assembler::Var(var::levels)[1].text(), "Temp\\Level1.dlv");
}

TEST_F(EditorFlow, SavingABattleStageWritesItsPicture) {
    Open("Battle", 3);
    OptionsPage();
    for (int n = 0; n < 4; ++n) Place(obj::obj_spawn, 100 + 100 * n, 200);
    PressSaveLevel();
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/Level3.dlv")));
    EXPECT_TRUE(fs::is_regular_file(SavePath("Temp/Level3.png")));
    EXPECT_EQ(drassel::assembler::Var(var::levelChanged)[3].real(), 1);
}

// ---- new level ----

// An adventure level asks for its size first; "GO BACK" keeps the level.
TEST_F(EditorFlow, StartNewLevelAsksForTheSizeOfAnAdventureLevel) {
    Open("Adventure", 0);
    const double px = PanelX(), h = GuiH();
    const struct {
        double gy;
        double side;
    } sizes[] = {{23, 2048}, {47, 4096}, {89, 8192}};
    for (const auto& s : sizes) {
        OptionsPage();
        const Value block = Place(obj::obj_block, 32, 32);
        PressStartNewLevel();
        EXPECT_EQ(E(var::layer).real(), 1);
        EXPECT_TRUE(Alive(block));
        for (const double gx : {px + 45, px + 10}) {
            Press(gx, gx == px + 45 ? h - 11 : 100);  // beside "GO BACK", below the sizes
            EXPECT_EQ(E(var::layer).real(), 1) << gx - px;
        }
        Press(px, h - 11);
        EXPECT_EQ(E(var::layer).real(), 0) << "GO BACK";
        EXPECT_TRUE(Alive(block));
        PressStartNewLevel();
        Press(px + 10, s.gy);
        EXPECT_FALSE(Alive(block));
        EXPECT_EQ(E(var::mapWidth).real(), s.side);
        EXPECT_EQ(E(var::mapHeight).real(), s.side);
        EXPECT_EQ(Global(var::room_width).real(), s.side);
        EXPECT_EQ(Global(var::room_height).real(), s.side);
        EXPECT_EQ(E(var::tab).real(), 0);
        EXPECT_EQ(E(var::layer).real(), 0);
    }
}

TEST_F(EditorFlow, StartNewLevelEmptiesABattleStageAtOnce) {
    Open("Battle", 0);
    OptionsPage();
    SetE(var::mapWidth, 1000);
    const Value block = Place(obj::obj_block, 32, 32);
    PressStartNewLevel();
    EXPECT_FALSE(Alive(block));
    EXPECT_EQ(E(var::mapWidth).real(), 704);
    EXPECT_EQ(E(var::mapHeight).real(), 448);
    EXPECT_EQ(E(var::tab).real(), 0);
    EXPECT_EQ(E(var::layer).real(), 0);
}

// ---- return to the assembler ----

// RETURN TO MENU hands the room back without saving: the slot's file keeps
// what the last save wrote.
TEST_F(EditorFlow, ReturnToMenuHandsTheRoomBackWithoutSaving) {
    Open("Adventure", 1);
    OptionsPage();
    Place(obj::obj_spawn, 64, 64);
    Place(obj::obj_goal, 200, 64);
    PressSaveLevel();
    const std::string saved = drassel::ReadSaveFile("Temp/Level1.dlv");
    ASSERT_FALSE(saved.empty());
    Place(obj::obj_block, 300, 300);
    {
        drassel::InSetup g;
        kit::global[var::view_xview][0] = 123;
        kit::global[var::view_yview][0] = 45;
    }
    PressReturnToMenu();
    EXPECT_EQ(Global(var::inEditor).real(), 0);
    EXPECT_EQ(Count(obj::obj_parentGame), 0);
    EXPECT_EQ(drassel::assembler::Var(var::assemblerActive).real(), 1);
    {
        drassel::InSetup g;
        EXPECT_EQ(kit::global[var::view_xview][0].get().real(), 0);
        EXPECT_EQ(kit::global[var::view_yview][0].get().real(), 0);
    }
    EXPECT_EQ(drassel::ReadSaveFile("Temp/Level1.dlv"), saved);
    bool shown = false;
    for (const drassel::assembler::Item& i : drassel::assembler::Items()) shown = shown || i.page == -1;
    EXPECT_TRUE(shown) << "the assembler's page is built again";
}

}  // namespace

}  // namespace test_editor_flow
