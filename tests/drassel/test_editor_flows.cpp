// An adventure made in the level editor from the boot, with the mouse alone
// on the side panel and the map: "Create New Cart", "Adventure", the first
// level slot, SMALL; the level built, test-played to its goal and back,
// saved, the cartridge saved; then the cartridge started from the carousel
// and its level 1 played. Recorded and played back: both runs note the same
// milestones and write the same decoded level.
#include <SDL2/SDL.h>

#include <filesystem>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "adventure_walk.h"
#include "child_flow.h"
#include "editor_flows_fixture.h"
#include "runtime/core/random.h"

namespace test_editor_flows {

namespace {

namespace fs = std::filesystem;
using namespace drassel::editorflows;
using drassel::flows::Press;
using drassel::walk::Human;

constexpr int kBlocks = 0, kMoving = 2, kDoors = 5, kTriggers = 11, kEnemies = 14, kSpawners = 15, kGoals = 16,
              kDecorations = 17;

const std::vector<int> kKinds = {obj::obj_block,   obj::obj_spawn,         obj::obj_goal,     obj::obj_enePunch0,
                                 obj::obj_door,    obj::obj_triggerButton, obj::obj_movingBlock, obj::obj_cpuSpawn,
                                 obj::obj_decoBrick};

int g_wave = 0;  // the spawner's wave as the flow set it

std::string Digest(const std::string& text) { return std::to_string(std::hash<std::string>{}(text)); }

// Level 1 of the adventure: a floor between two walls, the player's spawner
// on the left, the goal on the right with an enemy beyond it; above the way,
// a door linked to a trigger button, a moving block between two waypoints,
// an enemy spawner and a brick decoration; a sky with clouds.
bool BuildLevel(FlowRun& run) {
    const Gui gui = GuiSize();
    // Block: the floor stretched to the right, two walls stretched up.
    if (!ChoosePart(run, kBlocks, 0)) return false;
    const double floor = PlaceAt(run, 24, 184);
    StretchRight(run, floor, 304);
    const Box f = BoxOf(floor);
    run.Check(f.left < 32 && f.right >= 296, "the floor was not stretched: " + std::to_string(f.left) + ".." +
                                                 std::to_string(f.right));
    for (const double wx : {24.0, 280.0}) {
        const double wall = PlaceAt(run, wx, f.top - 8);
        StretchUp(run, wall, f.top - 100);
        const Box w = BoxOf(wall);
        run.Check(w.bottom == f.top && w.top <= f.top - 96, "a wall was not stretched up: " + std::to_string(w.top));
    }
    if (!ChoosePart(run, kSpawners, 0)) return false;
    PlaceAt(run, 72, f.top - 24);
    if (!ChoosePart(run, kGoals, 0)) return false;
    PlaceAt(run, 232, f.top - 40);
    if (!ChoosePart(run, kEnemies, 0)) return false;
    PlaceAt(run, 256, f.top - 40);

    // A door, and a trigger button whose ADD row picks the door.
    if (!ChoosePart(run, kDoors, 0)) return false;
    const double door = PlaceAt(run, 120, 80);
    if (!ChoosePart(run, kTriggers, 0)) return false;
    const double button = PlaceAt(run, 184, 96);
    ClickGui(run, PanelX() + 136, gui.h - 169 + 18 + 3);  // ADD
    if (!run.Check(Ed(var::inputLock) == 2, "ADD did not start picking the triggered object")) return false;
    ClickMap(run, (BoxOf(door).left + BoxOf(door).right) / 2, (BoxOf(door).top + BoxOf(door).bottom) / 2);
    {
        drassel::InSetup g;
        CInstance* b = drassel::access::Of(button);
        const Value linked = b != nullptr ? kit::Inst(b)[var::triggeredObjects](0, 0).get() : Value();
        run.Check(Ed(var::inputLock) == 0 && linked == Value(door), "the button is not linked to the door");
    }

    // A moving block, its second waypoint, its speed raised once.
    if (!ChoosePart(run, kMoving, 1)) return false;
    const double first = PlaceAt(run, 72, 16);
    run.Check(Ed(var::inputLock) == 1, "the moving block does not wait for its second waypoint");
    double block = -4;
    {
        // The block heads its row of the editor's waypoint table.
        drassel::InSetup g;
        const double row = drassel::access::Num(drassel::access::Of(first), var::num);
        block = kit::Inst(Editor())[var::movingPoints](static_cast<int>(row), 0).get().real();
    }
    PlaceAt(run, 200, 16);
    {
        drassel::InSetup g;
        const int row = static_cast<int>(drassel::access::Num(drassel::access::Of(block), var::num));
        run.Check(kit::Inst(Editor())[var::movingPoints](row, 1).get() == Value(2), "the block has not two waypoints");
    }
    const double speed = drassel::access::Num(drassel::access::Of(block), var::spd);
    ClickGui(run, PanelX() + 146, gui.h - 169 + 12 + 3);  // SPEED >
    run.Check(Ed(var::inputLock) == 0 && drassel::access::Num(drassel::access::Of(block), var::spd) > speed,
              "the moving block's speed was not raised");

    // An enemy spawner with one more enemy in its wave.
    if (!ChoosePart(run, kSpawners, 1)) return false;
    const double spawner = PlaceAt(run, 264, 40);
    const double total = drassel::access::Num(drassel::access::Of(spawner), var::tSpnMax);
    ClickGui(run, PanelX() + 146, gui.h - 169 + 24 + 3);  // SPAWN TOTAL >
    run.Check(drassel::access::Num(drassel::access::Of(spawner), var::tSpnMax) == total + 1,
              "the spawner's wave did not grow");
    g_wave = static_cast<int>(total + 1);

    // A brick on the second background layer.
    if (!ChoosePart(run, kDecorations, 1)) return false;
    const double brick = PlaceAt(run, 136, 136);
    run.Check(drassel::access::Num(drassel::access::Of(brick), var::layer) == 1, "the brick is not on BG 2");

    // The level settings: the sky's time raised three times, clouds on. The
    // page is 28 rows of 12 pixels with a sky and no scrolling scenery.
    ClickTab(run, 1);
    const double offset = std::round(std::max(331 - (gui.h - 43), 0.0) * Ed(var::scrollPos) / 100);
    const double c = PanelX() + 10;
    for (int i = 0; i < 3; ++i) ClickGui(run, c + 126, 35 + 18 * 12 - offset + 3);  // Time +
    ClickGui(run, c + 126, 23 + 23 * 12 - offset + 3);                          // Clouds >
    {
        drassel::InSetup g;
        kit::Inst e(Editor());
        run.Check(e[var::miscOptions](2, 0).get() == Value(1) && e[var::miscOptions](2, 1).get() == Value(3) &&
                      e[var::miscOptions](3, 0).get() == Value(1),
                  "the sky and its clouds were not set");
    }
    ClickTab(run, 0);
    return run.Check(drassel::InstanceCount(obj::obj_block) == 3 && drassel::InstanceCount(obj::obj_spawn) == 1 &&
                         drassel::InstanceCount(obj::obj_goal) == 1 && drassel::InstanceCount(obj::obj_enePunch0) == 1,
                     "the level does not hold what was placed:\n" + PlacedObjects(kKinds));
}

// The edited settings as a level holds them: the button's link to the door,
// the moving block's speed, the spawner's wave.
std::string Settings() {
    drassel::InSetup g;
    using drassel::access::Num;
    std::ostringstream s;
    CInstance* button = drassel::FindInstance(obj::obj_triggerButton);
    CInstance* door = drassel::FindInstance(obj::obj_door);
    const Value link = button != nullptr ? kit::Inst(button)[var::triggeredObjects](0, 0).get() : Value();
    s << "button to door " << (door != nullptr && link == Value(door->id));
    if (CInstance* m = drassel::FindInstance(obj::obj_movingBlock)) s << " speed " << Num(m, var::spd);
    if (CInstance* c = drassel::FindInstance(obj::obj_cpuSpawn)) s << " wave " << Num(c, var::tSpnMax);
    return s.str();
}

// TEST LEVEL, right held until the goal hands the level back to the editor.
bool TestToTheGoal(FlowRun& run) {
    const Gui gui = GuiSize();
    ClickGui(run, gui.w - 30, gui.h - 5);
    if (!run.Check(GlobalNum(var::inEditor) == 0 && drassel::InstanceCount(obj::obj_game) == 1, "no test play"))
        return false;
    run.Mark("test play");
    drassel::MouseMove(1, 1);
    drassel::KeyDown(SDL_SCANCODE_D);
    const bool back = run.Until(900, [] { return GlobalNum(var::inEditor) == 1; });
    drassel::KeyUp(SDL_SCANCODE_D);
    if (!run.Check(back, "the test play never came back to the editor")) return false;
    run.Step(2);
    run.Mark("back to editing");
    return run.Check(drassel::InstanceCount(obj::obj_hmnPlayer) == 0 && drassel::InstanceCount(obj::obj_game) == 0,
                     "the test play outlived its end");
}

void Adventure(FlowRun& run) {
    if (!ToTheAssembler(run)) return;
    if (!run.Check(ClickAssembler(run, "Adventure"), "no Adventure button")) return;
    if (!run.Check(ClickSlot(run, 0), "no first level slot")) return;
    if (!run.Check(GlobalNum(var::inEditor) == 1 && Ed(var::editorReady) == 0, "the slot did not open the editor"))
        return;
    run.Mark("editor");
    ClickGui(run, PanelX() + 20, 30);  // SMALL
    if (!run.Check(Ed(var::editorReady) == 1 && Ed(var::mapWidth) == 2048 && Ed(var::mapHeight) == 2048,
                   "SMALL was not chosen"))
        return;

    if (!BuildLevel(run)) return;
    run.Mark("built");
    const std::string placed = PlacedObjects(kKinds);
    const std::string settings = Settings();
    run.Check(settings == "button to door 1 speed 2 wave " + std::to_string(g_wave), "the level's settings: " + settings);
    if (!TestToTheGoal(run)) return;
    run.Check(PlacedObjects(kKinds) == placed, "the test play changed the level:\n" + PlacedObjects(kKinds));

    // The level as the editor holds it, written aside, then SAVE LEVEL.
    {
        drassel::InGame g(Editor());
        game::save_level(Value("flowcheck.dlv"));
    }
    const std::string expected = DecodedLevel("flowcheck.dlv");
    run.Check(!expected.empty(), "the editor's level was not written aside");
    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 55);  // SAVE LEVEL
    const std::string saved = DecodedLevel("Temp\\Level0.dlv");
    run.Check(saved == expected, "SAVE LEVEL did not write the editor's level:\n" + saved + "---\n" + expected);
    run.Mark("saved level " + Digest(saved));
    ClickGui(run, PanelX() + 20, 80);  // RETURN TO MENU
    if (!run.Check(kit::truthy(drassel::assembler::Var(var::assemblerActive)) && GlobalNum(var::inEditor) == 0,
                   "RETURN TO MENU did not hand back to the assembler"))
        return;
    run.Step(2);
    if (!run.Check(ClickAssembler(run, "Save Cartridge"), "no Save Cartridge button")) return;
    run.Step(125);
    const std::string id = drassel::assembler::Var(var::cartID).text();
    const std::string inCart = DecodedLevel("carts/" + id + "/levels/Level0.dlv");
    run.Check(inCart == expected, "the cartridge's level 1 is not the saved level");
    run.Mark("cartridge saved");
    if (!run.Check(ClickAssembler(run, "Return to Main Menu"), "no Return to Main Menu")) return;

    // The cartridge started from the carousel, level 1 played.
    const bool started = drassel::flows::StartFromCarousel(run, id);
    {
        // The cartridge's name comes from the clock: the record names it alike.
        std::string record = run.record.str();
        for (size_t at = record.find(id); at != std::string::npos; at = record.find(id, at))
            record.replace(at, id.size(), "<cartridge>");
        run.record.str(record);
        run.record.seekp(0, std::ios_base::end);
    }
    if (!started) return;
    CInstance* list = nullptr;
    if (!run.Check(run.Until(300,
                             [&] {
                                 list = drassel::FindInstance(obj::obj_menu);
                                 return drassel::RoomIndex() == rm::rm_advMenu && list != nullptr;
                             }),
                   "no level list"))
        return;
    run.Step(40);
    run.Tap(Press::Accept);  // START GAME
    if (!run.Check(run.Until(60,
                             [] {
                                 CInstance* m = drassel::FindInstance(obj::obj_menu);
                                 return drassel::access::Num(m, var::currentMenu) == 1 &&
                                        drassel::access::Num(m, var::menuPos1) == 0;
                             }),
                   "no level rows"))
        return;
    run.Tap(Press::Accept);  // LEVEL 1
    if (!run.Check(run.Until(300, [] { return drassel::RoomIndex() == rm::rm_blank; }), "no play room: menu " +
                       std::to_string(drassel::access::Num(drassel::FindInstance(obj::obj_menu), var::currentMenu)) +
                       " " + std::to_string(drassel::access::Num(drassel::FindInstance(obj::obj_menu), var::menuPos1)) +
                       "\n" + drassel::Log().substr(drassel::Log().size() > 1500 ? drassel::Log().size() - 1500 : 0)))
        return;
    Random_SetSeed(20261214);
    if (!run.Check(run.Until(600, [] { return Human() != nullptr && drassel::FindInstance(obj::obj_game) != nullptr; }),
                   "no human in level 1"))
        return;
    run.Mark("level 1");
    run.Check(PlacedObjects(kKinds) == placed, "level 1 does not hold the edited level:\n" + PlacedObjects(kKinds) +
                                                   "---\n" + placed);
    run.Check(Settings() == settings, "level 1's settings: " + Settings());
    {
        // The sky at the time set, with clouds.
        CInstance* camera = drassel::FindInstance(obj::obj_camera);
        using drassel::access::Num;
        run.Check(camera != nullptr && Num(camera, var::backdrop) == 1 && Num(camera, var::tod) == 0.1 &&
                      Num(camera, var::clouds) == 1,
                  "level 1 has not the edited sky");
    }
}

// A battle stage in the first slot: no size page; three player spawners
// leave TEST LEVEL and SAVE LEVEL dead, the fourth brings both; the saved
// stage has its preview picture; a test battle decided by the fighters'
// stocks comes back to editing the stage as it was.
void Battle(FlowRun& run) {
    if (!ToTheAssembler(run)) return;
    if (!run.Check(ClickAssembler(run, "Battle"), "no Battle button")) return;
    if (!run.Check(ClickSlot(run, 0), "no first stage slot")) return;
    if (!run.Check(GlobalNum(var::inEditor) == 1 && Ed(var::editorReady) == 1 && GlobalNum(var::gameMode) == 1,
                   "the slot did not open the editor on a stage"))
        return;
    run.Mark("editor");
    const Gui gui = GuiSize();
    if (!ChoosePart(run, kBlocks, 0, true)) return;
    const double floor = PlaceAt(run, 24, 184);
    StretchRight(run, floor, 304);
    const Box f = BoxOf(floor);
    if (!ChoosePart(run, kSpawners, 0, true)) return;
    const auto testAndSave = [&] {
        ClickGui(run, gui.w - 30, gui.h - 5);  // TEST LEVEL
        const bool testing = GlobalNum(var::inEditor) == 0;
        ClickTab(run, 2);
        ClickGui(run, PanelX() + 20, 55);  // SAVE LEVEL
        ClickTab(run, 0);
        return testing;
    };
    for (int n = 0; n < 3; ++n) PlaceAt(run, 56 + 64 * n, f.top - 24);
    run.Check(!testAndSave() && !drassel::SaveFileExists("Temp/Level0.dlv"),
              "three spawners made the stage testable or savable");
    ChoosePart(run, kSpawners, 0, true);
    PlaceAt(run, 248, f.top - 24);
    if (!run.Check(drassel::InstanceCount(obj::obj_spawn) == 4, "four spawners not placed")) return;
    const std::string placed = PlacedObjects(kKinds);

    ClickTab(run, 2);
    ClickGui(run, PanelX() + 20, 55);  // SAVE LEVEL
    const std::string saved = DecodedLevel("Temp\\Level0.dlv");
    run.Check(!saved.empty() && drassel::assembler::PngSize(drassel::SaveArea() + "Temp/Level0.png") ==
                                    std::pair<int, int>(112, 63),
              "SAVE LEVEL wrote no stage and preview picture");
    run.Mark("saved stage " + Digest(saved));

    ClickGui(run, gui.w - 30, gui.h - 5);  // TEST LEVEL
    if (!run.Check(GlobalNum(var::inEditor) == 0, "no test battle")) return;
    drassel::MouseMove(1, 1);
    if (!run.Check(run.Until(300, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 4; }),
                   "the four fighters never came"))
        return;
    run.Mark("test battle");
    run.Step(30);
    {
        drassel::InSetup g;
        for (CInstance* p : kit::with(obj::obj_hmnPlayer))
            if (drassel::access::Num(p, var::player) != 0) drassel::access::Set(p, var::stock, 0);
    }
    if (!run.Check(run.Until(600, [] { return GlobalNum(var::inEditor) == 1; }), "the decided battle never ended"))
        return;
    run.Step(2);
    run.Mark("back to editing");
    run.Check(GlobalNum(var::room_speed) == 60, "the editor runs slowed down after the battle");
    run.Check(drassel::RoomIndex() == rm::rm_editor && drassel::InstanceCount(obj::obj_hmnPlayer) == 0 &&
                  PlacedObjects(kKinds) == placed,
              "the stage is not back as it was:\n" + PlacedObjects(kKinds) + "---\n" + placed);
    run.Check(DecodedLevel("Temp\\Level0.dlv") == saved, "the test battle changed the saved stage");
}

}  // namespace

TEST(EditorFlows, AnAdventureLevelIsBuiltTestedSavedAndPlayedFromTheCartridgeTheSameWayTwice) {
    drassel::child::RecordedAndPlayedBack<FlowRun>("editor_adventure", drassel::child::StageControlsBoot(), [](FlowRun& run) {
        Adventure(run);
        run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
    });
}

TEST(EditorFlows, ABattleStageNeedsFourSpawnersSavesItsPictureAndATestBattleReturnsToEditingTheSameWayTwice) {
    drassel::child::RecordedAndPlayedBack<FlowRun>("editor_battle", drassel::child::StageControlsBoot(), [](FlowRun& run) {
        Battle(run);
        run.Check(drassel::LastError() == "", "an error was reported: " + drassel::LastError());
    });
}

}  // namespace test_editor_flows
