// A level whose play keeps making instances: past the memory ceiling no more
// are made, the scripts that made them go on with noone, and at the end of
// that step play goes back (to the main menu, or from a test play to the
// editor) with a notice and one console line naming what grew. The game
// goes on: the next level plays. In the editor and the assembler the player
// stays where they were, told the object was not placed, their level kept;
// the main menu is never reached with the editor's flag set. The ceiling is
// lowered to a little above what the game holds, so no test allocates
// gigabytes. Particles made past the ceiling bring the same stop, and what
// play holds resident when it stops stays near what the count let it hold.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor_flow_fixture.h"
#include "editor_flows_fixture.h"
#include "process_status.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/editor/panel_pass.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/menus/menus.h"
#include "hostile_levels.h"
#include "platform/allocator.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/device.h"

namespace test_memory_ceiling {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr const char* kPath = "ceiling.dlv";
constexpr const char* kPopup = hostile::kCeilingPopup;
constexpr const char* kLine = hostile::kCeilingLine;
constexpr const char* kNotPlaced = "Object Not Placed#The game cannot hold any more objects";

// The game's ceiling and the main menu, also for a test that follows
// another in the same program.
void BootToMenu() {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
        kit::global[var::inEditor] = 0;
        if (drassel::RoomIndex() != rm::rm_mainMenu) bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
}

// The ceiling a little above what the game holds now.
void LowerCeiling(double above) {
    drassel::InSetup as;
    kit::set_memory_ceiling(kit::memory_held() + above);
}

using hostile::Count;
using hostile::Occurrences;
using hostile::PopupText;
using hostile::PopupTexts;

// The console line of the stop, "" when there is none.
std::string StopLine() {
    const std::string& log = drassel::Log();
    const size_t at = log.find(kLine);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}


double Held() {
    drassel::InSetup as;
    return kit::memory_held();
}

double Ceiling() {
    drassel::InSetup as;
    return kit::memory_ceiling();
}

// A small level plays: the room, its controller and the player's fighter,
// started under the game's ceiling and played on under one half a megabyte
// above what it holds once its pictures and terrain are made.
void NextLevelPlays() {
    hostile::Level small = hostile::Base("next", 1024);
    ASSERT_TRUE(hostile::Write("next.dlv", small));
    {
        // The notices of a stop dismissed; what was past a lowered ceiling
        // before is told where it was.
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    drassel::Frames(1);
    drassel::ClearLog();
    hostile::Play("next.dlv", 30);
    LowerCeiling(512 * 1024);
    drassel::Frames(90);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_game), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    EXPECT_EQ(StopLine(), "") << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(MemoryCeiling, TheGameSetsTheLevelBudgetAndItsOwnShare) {
    BootToMenu();
    EXPECT_EQ(Ceiling(), game::kMemoryCeiling);
    EXPECT_EQ(game::kMemoryCeiling, 2.0 * 1024 * 1024 * 1024);
    // The game holds its resources and menus, well below the ceiling.
    EXPECT_GT(Held(), 1024 * 1024);
    EXPECT_LT(Held(), game::kGameMemoryShare);
}

TEST(MemoryCeiling, APlayLevelThatKeepsMakingInstancesGoesBackToTheMenuAndTheNextLevelPlays) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Spawners()));
    // Once the first fighters are out and their pictures decoded.
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_cpuSpawn), 6);
    LowerCeiling(512 * 1024);
    const double ceiling = Ceiling();
    drassel::ClearLog();
    int steps = 0;
    ASSERT_TRUE(drassel::FramesUntil(600, [&] {
        ++steps;
        return drassel::RoomIndex() == rm::rm_mainMenu;
    })) << drassel::Log();
    // Fighters were made before the ceiling came.
    EXPECT_GT(steps, 2);
    const std::string line = StopLine();
    ASSERT_NE(line, "") << drassel::Log();
    EXPECT_NE(line.find(" not made (the first an obj_"), std::string::npos) << line;
    EXPECT_NE(line.find(" has the most instances ("), std::string::npos) << line;
    EXPECT_EQ(Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
    EXPECT_NE(drassel::Log().find("memory ceiling: the level is left for the main menu"), std::string::npos);
    EXPECT_EQ(PopupText(), kPopup);
    EXPECT_EQ(Count(obj::obj_parentGame), 0);
    EXPECT_EQ(Count(obj::obj_parentPlayer), 0);
    EXPECT_EQ(drassel::LastError(), "");
    // The level's memory went back with it; the menu runs on.
    EXPECT_LT(Held(), ceiling);
    drassel::Frames(30);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    EXPECT_EQ(PopupText(), kPopup);
    // Play stopped once. (The menu may hold more than the lowered ceiling: it
    // is told so, and runs on.)
    EXPECT_EQ(Occurrences(drassel::Log(), "memory ceiling: the level is left for the main menu"), 1u)
        << drassel::Log();
    NextLevelPlays();
}

// The largest object named is the one with the most instances when play
// stopped: the fighters' boxes, one of each per fighter.
TEST(MemoryCeiling, TheLineNamesTheObjectThatGrew) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Spawners()));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    LowerCeiling(1024 * 1024);
    drassel::ClearLog();
    int fighters = 0;
    ASSERT_TRUE(drassel::FramesUntil(600, [&] {
        if (drassel::RoomIndex() == rm::rm_mainMenu) return true;
        fighters = Count(obj::obj_parentPlayer);
        return false;
    }));
    const std::string line = StopLine();
    const size_t open = line.find(" has the most instances (");
    ASSERT_NE(open, std::string::npos) << line;
    const size_t name = line.rfind("; ", open) + 2;
    const std::string largest = line.substr(name, open - name);
    const int count = std::stoi(line.substr(open + 25));
    EXPECT_GE(count, fighters - 1) << line;
    EXPECT_GT(fighters, 3) << line;
    EXPECT_GE(bi::asset_get_index(largest), 0) << line;
}

// A test play on the editor that keeps making instances goes back to editing
// the level it tested, with the notice, and the editor goes on.
TEST(MemoryCeiling, AnEditorTestPlayThatKeepsMakingInstancesGoesBackToTheEditor) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, hostile::Spawners()));
    hostile::Edit(kPath, 2);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_cpuSpawn), 6);
    {
        // Editing a cartridge's level: the assembler waits behind the editor.
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* a : kit::with(obj::obj_cartAssembler)) kit::self[var::assemblerActive] = 0;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    {
        drassel::InSetup as;
        ASSERT_EQ(kit::global[var::inEditor].get(), Value(0));
    }
    LowerCeiling(512 * 1024);
    drassel::ClearLog();
    ASSERT_TRUE(drassel::FramesUntil(600, [] {
        drassel::InSetup as;
        return kit::truthy(kit::global[var::inEditor]);
    })) << drassel::Log();
    EXPECT_NE(StopLine(), "") << drassel::Log();
    EXPECT_NE(drassel::Log().find("memory ceiling: the test play goes back to the editor"), std::string::npos);
    EXPECT_EQ(PopupText(), kPopup);
    // The played level goes and the edited one comes back, spawners and all,
    // under the ceiling that stopped the play.
    drassel::Frames(10);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_cpuPlayer), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_cpuSpawn), 6);
    EXPECT_EQ(Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
}

int64_t TenSecondsARead() {
    static int64_t now = 0;
    return now += int64_t{10'000'000'000};
}
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }

struct BackCase {
    const char* name;
    hostile::Level (*level)();
    // The frame guard stops the play once it runs, the ceiling set half a
    // megabyte above its count then; or the ceiling, set so at TEST LEVEL.
    bool guard;
    const char* popup;
    const char* line;
};
const BackCase kBackCases[] = {
    {"Ceiling", &hostile::Spawners, false, kPopup, "memory ceiling: the test play goes back to the editor"},
    {"FrameGuard", [] { return hostile::Slopes(200); }, true, hostile::kSlowPopup,
     "frame guard: the test play goes back to the editor"},
};
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }
class BackInTheEditor : public ::testing::TestWithParam<BackCase> {};

// The player's way back from a test play stopped with the ceiling half a
// megabyte above the count: the notice dismissed, a thousand idle editor
// frames drawn with pixels and a round of the editor's tabs bring no notice
// (nothing was placed), and a block placed is placed. What the play faulted
// in is not the editor's growth.
TEST_P(BackInTheEditor, AfterAStoppedTestPlayNothingIsRefusedUnasked) {
    namespace flows = drassel::editorflows;
    const BackCase& c = GetParam();
    BootToMenu();
    drassel::assembler::ClosePopups();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, c.level()));
    hostile::Edit(kPath, 2);
    drassel::ClearLog();
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* a : kit::with(obj::obj_cartAssembler)) kit::self[var::assemblerActive] = 0;
        if (!c.guard) kit::set_memory_ceiling(kit::memory_held() + 512 * 1024);
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
    }
    if (c.guard) {
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
        drassel::Frames(5);
        LowerCeiling(512 * 1024);
        kit::set_frame_guard(1, &TenSecondsARead, &IdleClock);
    }
    const bool back = drassel::FramesUntil(600, [] {
        drassel::InSetup as;
        return kit::truthy(kit::global[var::inEditor]);
    });
    if (c.guard) kit::set_frame_guard(0);
    ASSERT_TRUE(back) << drassel::Log();
    ASSERT_NE(drassel::Log().find(c.line), std::string::npos) << drassel::Log();
    ASSERT_EQ(PopupText(), c.popup);
    // Past the notice's grace, a key closes it.
    drassel::Frames(12);
    drassel::KeyTap(SDL_SCANCODE_X);
    drassel::Frames(1);
    ASSERT_EQ(PopupText(), "");

    drassel::DrawPixels();
    int firstNotice = -1;
    for (int frame = 0; frame < 1000 && firstNotice < 0; ++frame) {
        drassel::Frames(1);
        if (PopupText() != "") firstNotice = frame;
    }
    EXPECT_EQ(firstNotice, -1) << PopupTexts() << "\n" << drassel::Log();
    drassel::flows::FlowRun run;
    for (int tab = 0; tab < 4; ++tab) {
        flows::ClickTab(run, tab);
        EXPECT_EQ(flows::Ed(var::tab), tab);
        EXPECT_EQ(PopupText(), "") << "tab " << tab;
    }
    const int blocks = drassel::InstanceCount(obj::obj_block);
    ASSERT_TRUE(flows::ChoosePart(run, 0, 0)) << run.faults;
    double x = 0, y = 0;
    {
        drassel::InSetup as;
        x = kit::global[var::view_xview][0].get().real() + 96;
        y = kit::global[var::view_yview][0].get().real() + 64;
    }
    flows::PlaceAt(run, x, y);
    drassel::Frames(2);
    drassel::DrawPixels(false);
    EXPECT_EQ(run.faults, "");
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), blocks + 1);
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(Occurrences(drassel::Log(), kLine), c.guard ? 0u : 1u) << drassel::Log();
    EXPECT_EQ(drassel::Log().find("memory ceiling: the player stays in the editor"), std::string::npos)
        << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
    drassel::InSetup as;
    kit::set_memory_ceiling(game::kMemoryCeiling);
}

INSTANTIATE_TEST_SUITE_P(By, BackInTheEditor, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return std::string(i.param.name); });

// A test play stopped by the ceiling whose level is refused again on its
// way back: the player stays in the editor with both notices, editing, and
// SAVE LEVEL asks before the part that came back goes over the slot's file.
TEST(MemoryCeiling, ATestPlayWhoseReturnIsRefusedAgainStaysInTheEditor) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, hostile::Spawners()));
    hostile::Edit(kPath, 2);
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* a : kit::with(obj::obj_cartAssembler)) kit::self[var::assemblerActive] = 0;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) game::editor_test_level();
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
    drassel::ClearLog();
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(0);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        drassel::InSetup as;
        return kit::truthy(kit::global[var::inEditor]);
    })) << drassel::Log();
    drassel::Frames(3);
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    drassel::Frames(2);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    {
        drassel::InSetup as;
        EXPECT_EQ(kit::global[var::inEditor].get(), Value(1));
    }
    EXPECT_LT(drassel::InstanceCount(obj::obj_cpuSpawn), 6) << "the return was not refused";
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_EQ(PopupTexts(), std::string(kPopup) + "|" + kNotPlaced + "|");
    EXPECT_NE(drassel::Log().find("memory ceiling: the player stays in the editor"), std::string::npos)
        << drassel::Log();
    EXPECT_NE(drassel::Log().find("TEST LEVEL: Temp\\TestLevel0.dlv came back cut short by the memory ceiling"),
              std::string::npos)
        << drassel::Log();
    {
        drassel::InSetup as;
        for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_editor)) EXPECT_EQ(kit::self[var::slotNotLoaded].get(), Value(0));
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// What sends the game to the main menu leaves the editor's flag behind:
// play started from the menu then runs as play.
TEST(MemoryCeiling, TheMainMenuIsReachedWithTheEditorsFlagCleared) {
    BootToMenu();
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write(kPath, hostile::Spawners()));
    hostile::Edit(kPath, 2);
    hostile::LeavePlay();
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    {
        drassel::InSetup as;
        EXPECT_EQ(kit::global[var::inEditor].get(), Value(0));
    }
    NextLevelPlays();
    drassel::InSetup as;
    EXPECT_EQ(kit::global[var::inEditor].get(), Value(0));
}

// The ceiling reached while the player edits a slot's level, while the
// assembler is up, or while a slot's level is opened: the object is not
// placed, the player stays where they were with the notice, the editor's
// flag as it was (or as the opening made it), and what they made stays
// theirs to save. Only a part of the opened level is there, so SAVE LEVEL
// asks before it goes over the slot's file.
enum class Where { kEditing, kAssembler, kOpeningASlot };
struct WhereCase {
    const char* name;
    Where where;
};
const WhereCase kWhereCases[] = {
    {"Editing", Where::kEditing}, {"Assembler", Where::kAssembler}, {"OpeningASlot", Where::kOpeningASlot}};

void PrintTo(const WhereCase& c, std::ostream* out) { *out << c.name; }

class CeilingInTheEditorRoom : public drassel::editorflow::EditorFlow,
                               public ::testing::WithParamInterface<WhereCase> {};

TEST_P(CeilingInTheEditorRoom, KeepsThePlayerWhereTheyWereWithTheirLevel) {
    const Where where = GetParam().where;
    BootToMenu();
    OpenBooted("Adventure", 0);
    OptionsPage();
    const auto level = [&] {
        const Value floor = Place(obj::obj_block, 0, 400);
        drassel::access::Set(drassel::access::Of(floor), var::image_xscale, 40);
        Place(obj::obj_spawn, 100, 360);
        Place(obj::obj_goal, 400, 360);
    };
    level();
    const int before = Count(obj::obj_parentGame);
    const std::string saved = "Temp/Level0.dlv";
    if (where == Where::kOpeningASlot) PressSaveLevel();
    if (where != Where::kEditing) PressReturnToMenu();
    const std::string file = drassel::ReadSaveFile(saved);
    const double inEditor = where == Where::kAssembler ? 0 : 1;
    drassel::ClearLog();
    {
        drassel::InGame g(where == Where::kEditing ? Ed() : Asm());
        kit::set_memory_ceiling(0);
        if (where == Where::kEditing) {
            EXPECT_EQ(bi::instance_create(200, 200, obj::obj_block), Value(kit::noone));
        } else if (where == Where::kAssembler) {
            EXPECT_EQ(game::menu_create_button("a", 0, 0, 10, 10, 605, -1), Value(kit::noone));
        }
    }
    if (where == Where::kOpeningASlot) drassel::assembler::PressSlotButton(0);
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    drassel::Frames(3);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(Global(var::inEditor).real(), inEditor);
    EXPECT_EQ(kit::truthy(drassel::assembler::Var(var::assemblerActive)), where == Where::kAssembler);
    EXPECT_NE(StopLine(), "") << drassel::Log();
    EXPECT_NE(drassel::Log().find(std::string("memory ceiling: the player stays in the ") +
                                  (where == Where::kAssembler ? "assembler" : "editor")),
              std::string::npos)
        << drassel::Log();
    EXPECT_EQ(PopupTexts(), std::string(kNotPlaced) + "|");
    EXPECT_EQ(drassel::LastError(), "");
    if (where == Where::kAssembler) return;
    drassel::assembler::ClosePopups();
    if (where == Where::kOpeningASlot) {
        EXPECT_LT(Count(obj::obj_parentGame), before) << "the level was not cut short";
        OptionsPage();
        level();
        PressSaveLevel();
        EXPECT_NE(drassel::FindInstance(obj::obj_popup), nullptr) << "SAVE LEVEL did not ask";
        EXPECT_EQ(drassel::ReadSaveFile(saved), file);
        return;
    }
    // The level made before the refusal is the player's to save.
    EXPECT_EQ(Count(obj::obj_parentGame), before);
    PressSaveLevel();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(drassel::editorflow::BlockTotal("Temp\\Level0.dlv"), "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, CeilingInTheEditorRoom, ::testing::ValuesIn(kWhereCases),
                         [](const ::testing::TestParamInfo<WhereCase>& i) { return std::string(i.param.name); });

// With the ceiling below what the game holds, every creation answers noone:
// the scripts and events that make instances in play and on the editor go
// on without a runtime error.
TEST(MemoryCeiling, ScriptsThatMakeInstancesCopeWithNoone) {
    BootToMenu();
    hostile::Level level = hostile::Base("fighting", 2048);
    hostile::Records(level, "obj_enePunch0", {hostile::Fields({0, -1, 300, 500, 0, 1, 1, -1})});
    hostile::Records(level, "obj_blockHit", {hostile::Fields({0, -1, 600, 540, 0, 64, 16})});
    ASSERT_TRUE(hostile::Write(kPath, level));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    CInstance* fighter = drassel::FindInstance(obj::obj_hmnPlayer);
    ASSERT_NE(fighter, nullptr);
    const int before = Count(obj::obj_parentGame);
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(0);
        EXPECT_EQ(bi::instance_create(0, 0, obj::obj_fxSprite), Value(kit::noone));
        kit::Enter in(fighter, fighter);
        game::scr_fxSprite(spr::spr_tech, 10, 10, 1, 1, 0, 1);
        game::scr_fxHit(10, 10, 1, 1, 0, -1);
        game::scr_hitParticle(10, 10, 1, 1, spr::spr_tech, 3);
        game::scr_fxDustImpact(10, 10, 1, 0);
        game::create_popup("a", "b");
        game::popup_create("a");
        game::popup_create_ext("a", -1, 1, "OKAY");
        game::transition_create(rm::rm_mainMenu);
        EXPECT_EQ(game::menu_create_label("a", 0, 0, -1), Value(kit::noone));
        EXPECT_EQ(game::menu_create_button("a", 0, 0, 10, 10, 605, -1), Value(kit::noone));
        game::prepare_level();
        game::scr_heal(3);
        game::scr_heal();
        // The controller's spawn of the players' fighters.
        for ([[maybe_unused]] CInstance* g : kit::with(obj::obj_game)) bi::event_perform(2, 1);
    }
    // A step of play with nothing made: fighters attack, effects and boxes
    // are asked for; then the stop.
    drassel::ClearLog();
    drassel::Frames(1);
    EXPECT_EQ(drassel::LastError(), "");
    EXPECT_NE(StopLine(), "") << drassel::Log();
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxSprite), 0);
    {
        drassel::InSetup as;
        EXPECT_LE(Value(bi::instance_number(obj::obj_parentGame)).real(), before);
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    EXPECT_EQ(drassel::LastError(), "");
    NextLevelPlays();
}

// Particles made past the ceiling, with no instance made (a stream, as the
// heads' emitters make them each step): play stops at the end of the step,
// and the line names the particles.
TEST(MemoryCeiling, ParticlesMadePastTheCeilingStopPlay) {
    BootToMenu();
    hostile::Level small = hostile::Base("particles", 1024);
    ASSERT_TRUE(hostile::Write(kPath, small));
    hostile::Play(kPath, 30);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    Value system;
    {
        drassel::InSetup as;
        system = bi::part_system_create();
        const Value type = bi::part_type_create();
        bi::part_type_life(type, 600, 600);
        const Value emitter = bi::part_emitter_create(system);
        bi::part_emitter_region(system, emitter, 200, 400, 200, 400, 0, 0);
        // About 256 bytes a particle: a step's 2,000 pass the ceiling.
        kit::set_memory_ceiling(kit::memory_held() + 64 * 1024);
        bi::part_emitter_stream(system, emitter, type, 2000);
        EXPECT_FALSE(kit::ceiling_refused());
    }
    drassel::ClearLog();
    const bool stopped = drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    {
        drassel::InSetup as;
        bi::part_system_destroy(system);
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    ASSERT_TRUE(stopped) << drassel::Log();
    const std::string line = StopLine();
    EXPECT_NE(line.find("; particles grew past it ("), std::string::npos) << line;
    EXPECT_NE(line.find(" has the most instances ("), std::string::npos) << line;
    EXPECT_EQ(PopupText(), kPopup);
    EXPECT_EQ(drassel::LastError(), "");
    NextLevelPlays();
}

constexpr double kAbove = 48.0 * 1024 * 1024;

// Heads made by item spawners that drop one whenever theirs has fallen away,
// in rows of 128 from the height `top`. (Nearly as many as the frame budget
// lets a level hold: each keeps at most kItemSpawnerItems heads, and the
// level budget counts it at them, so that a level's spawners within the
// ceiling never make heads past it.)
hostile::Level HeadSpawners(int spawners = 128, double top = 100) {
    hostile::Level level = hostile::Map8192("head spawners");
    std::vector<std::string> records;
    for (int i = 0; i < spawners; ++i)
        records.push_back(hostile::Fields(
            {static_cast<double>(i), -1, 64.0 + 62 * (i % 128), top + 124 * (i / 128), 0, 1, 1, 0, 1, 7, 1}));
    hostile::Records(level, "obj_spawnItem", records);
    return level;
}

// A spawner in the air drops a head whenever its last has fallen away, but
// never while as many of its heads as the level budget counts it at are in
// play; one gone frees a place.
TEST(ItemSpawner, KeepsAtMostTheItemsItIsCountedAt) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, HeadSpawners(1)));
    hostile::Play(kPath, 500);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(Count(obj::obj_itemHead), static_cast<int>(game::kItemSpawnerItems));
    drassel::Frames(100);
    EXPECT_EQ(Count(obj::obj_itemHead), static_cast<int>(game::kItemSpawnerItems));
    {
        drassel::InSetup as;
        int gone = 0;
        for ([[maybe_unused]] CInstance* h : kit::with(obj::obj_itemHead))
            if (gone++ < 5) bi::instance_destroy();
    }
    EXPECT_EQ(Count(obj::obj_itemHead), static_cast<int>(game::kItemSpawnerItems) - 5);
    drassel::Frames(100);
    EXPECT_EQ(Count(obj::obj_itemHead), static_cast<int>(game::kItemSpawnerItems));
    hostile::LeavePlay();
}

// Levels of the kinds whose records hold the most beside what the memory
// manager counts, each with more records than the ceiling lets play hold
// (also where an earlier level left variable slabs counted for reuse).
struct KindCase {
    const char* name;
    hostile::Level level;
    // The kind of the records, read at the load.
    int kind;
};
std::vector<KindCase> KindCases() {
    // As many as fill the room three times over, or as the level budget lets a level hold.
    const auto records = [](int kind, double countedEach) {
        return std::min(static_cast<int>(3 * kAbove / countedEach), hostile::MostWithinTheBudget(kind));
    };
    return {
        {"bosses", hostile::OfKind(obj::obj_eneBoss0, records(obj::obj_eneBoss0, 38 * 1024), 8192),
         obj::obj_eneBoss0},
        {"armed enemies", hostile::OfKind(obj::obj_eneSword, records(obj::obj_eneSword, 38 * 1024), 8192),
         obj::obj_eneSword},
        {"heads", hostile::OfKind(obj::obj_itemHead, records(obj::obj_itemHead, 9 * 1024), 8192),
         obj::obj_itemHead},
    };
}

// How far past the room the ceiling left the peak may come. The bosses'
// stop comes when the GL driver's threads have grown resident memory past
// the ceiling, and the next check sees it some MiB later: 0.94 to 1.35 of the
// room over twelve runs on two busy cores.
constexpr double kStopSpread = 1.5;

// What the count grew by over what the heap grew by, while a level's records
// are made: the count must follow at least this much of what they hold (1.01
// to 1.15 of it; a count leaving out a quarter of a kind came to 0.78 to
// 0.86), and no more than kOvercounted of it (a count at twice what play
// holds would stop it at half the room).
constexpr double kCountedOfHeld = 0.9;
constexpr double kOvercounted = 1.5;

// The records made before the stop, each at what the level budget counts it
// at while it is made, fill at least this much of the room the ceiling left
// the level (about all of it).
constexpr double kRecordsFillAtLeast = 0.5;

// The C heap in use (all arenas) less the blocks free in the memory
// manager's pools: those pools keep up to 2 MiB of chunks each between rooms,
// which a level's records fill before the heap grows.
double HeapHeld() {
    double pooledFree = 0;
    for (int pool = 0; pool < MEMORY_POOL_COUNT; ++pool) {
        const MemoryPoolStats stats = MemoryManager_PoolStats(pool);
        pooledFree += static_cast<double>(stats.freeBlocks) * stats.classSize;
    }
    return static_cast<double>(Allocator_BytesInUse()) - pooledFree;
}

// Play right after the frame that loaded a level: its records made, none
// stepped or drawn, and the GL driver done with what it was given (the
// device objects the records made), so that nothing of the driver's draws is
// in the heap. The count, what the heap holds and the records.
struct AtTheLoad {
    double held = 0, heap = 0;
    int records = 0;
};
AtTheLoad ReadAtTheLoad(int kind) {
    AtTheLoad at;
    {
        drassel::InSetup as;
        GR_D3D_WaitIdle();
        at.held = kit::memory_held();
        at.heap = HeapHeld();
    }
    at.records = Count(kind);
    return at;
}

// The load of the same map without the records, from the main menu.
AtTheLoad ReadTheEmptyMap(int kind) {
    AtTheLoad at;
    EXPECT_TRUE(hostile::Write(kPath, hostile::Map8192("no records")));
    hostile::StartPlay(kPath);
    if (drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_blank; })) at = ReadAtTheLoad(kind);
    hostile::LeavePlay();
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    return at;
}

double Mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// A records' case at its load, against the empty map's: the count grew as the
// heap did, and the records made before the stop fill the room the ceiling
// left the level. (The level budget counts a record at what it comes to hold
// in play, a head with its blood; play stops in the step after the load,
// before the records play.)
void ExpectTheRecordsCountedAndFillingTheRoom(const KindCase& c, const AtTheLoad& empty, const AtTheLoad& loaded,
                                             double ceiling) {
    const double counted = loaded.held - empty.held, held = loaded.heap - empty.heap;
    ASSERT_GT(loaded.records, 0);
    ASSERT_GT(held, 0);
    std::printf("%s: at the load %d records, counted %.1f KiB each, the heap grew %.1f KiB each: %.2f\n", c.name,
                loaded.records, counted / loaded.records / 1024, held / loaded.records / 1024, counted / held);
    EXPECT_GE(counted, kCountedOfHeld * held) << "counted " << Mib(counted) << " MiB of " << Mib(held) << " MiB";
    EXPECT_LE(counted, kOvercounted * held) << "counted " << Mib(counted) << " MiB of " << Mib(held) << " MiB";
    const double room = ceiling - empty.held;
    const double filled = loaded.records * game::level_object_bytes(c.kind) / room;
    std::printf("%s: the records made fill %.2f of the level's room (%.1f MiB) at what the budget counts\n", c.name,
                filled, Mib(room));
    EXPECT_GE(filled, kRecordsFillAtLeast) << loaded.records << " records; " << StopLine();
}

// With the ceiling lowered above what the menu holds (or what play holds
// once the level is in play), play stops at it, and the resident memory the
// process grew by from the menu to the stop (the peak, with the driver's
// queued draws) is within kStopSpread of the room the ceiling left. The
// records' cases are read at the load besides. The game is at the main menu.
void PlayEachToTheStop(const std::vector<KindCase>& cases) {
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AtTheLoad empty = ReadTheEmptyMap(c.kind);
        ASSERT_TRUE(hostile::Write(kPath, c.level));
        drassel::Frames(2);
        // What earlier play freed is given back, so the level's growth shows.
        malloc_trim(0);
        drassel::ClearLog();
        const double resident = drassel::StatusBytes("VmRSS");

        LowerCeiling(kAbove);
        const double ceiling = Ceiling();
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        hostile::StartPlay(kPath);
        drassel::Frames(1);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank) << drassel::Log();
        const AtTheLoad loaded = ReadAtTheLoad(c.kind);
        int frames = 0;
        ASSERT_TRUE(drassel::FramesUntil(1500, [&] {
            ++frames;
            return StopLine() != "";
        })) << c.name;
        const double grown = drassel::StatusBytes("VmHWM") - resident;
        std::printf("%s: stopped after %d frames: %s\n", c.name, frames, StopLine().c_str());
        EXPECT_LE(grown, kStopSpread * kAbove) << c.name << ": " << Mib(grown) << " MiB grown; " << StopLine();
        ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        std::printf("%s: resident grown %.1f MiB, %.2f of the room the ceiling left\n", c.name, Mib(grown),
                    grown / kAbove);
        ExpectTheRecordsCountedAndFillingTheRoom(c, empty, loaded, ceiling);
        {
            drassel::InSetup as;
            kit::set_memory_ceiling(game::kMemoryCeiling);
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
        }
        drassel::Frames(2);
    }
}

#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
#define SKIP_UNDER_SANITIZERS() \
    GTEST_SKIP() << "resident memory under the sanitizer holds its shadow and quarantine besides the heap"
#else
#define SKIP_UNDER_SANITIZERS() (void)0
#endif

TEST(MemoryCeiling, ResidentMemoryAtTheStopStaysNearTheCeiling) {
    SKIP_UNDER_SANITIZERS();
    BootToMenu();
    PlayEachToTheStop(KindCases());
}

// The heads come a few a step, with the ceiling lowered once the spawners
// are in play. The spawners stand in view, a little above the player's spawn
// point on the floor: their heads are drawn from their first step and land
// soon. The 4,096 heads they keep are about 0.9 of the room by the count, so
// whether play reaches the ceiling rests on what the driver holds besides:
// on a busy machine it stops after some hundreds of frames, at rest it may
// play on. Either way resident memory stays near the ceiling: the level is
// played to its stop, or to 300 frames after every spawner holds its heads.
constexpr double kSpawnersInView = 7700;
constexpr int kSpawners = 128;

TEST(MemoryCeiling, ResidentMemoryAtTheStopOfHeadsMadeInPlayStaysNearTheCeiling) {
    SKIP_UNDER_SANITIZERS();
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, HeadSpawners(kSpawners, kSpawnersInView)));
    drassel::Frames(2);
    malloc_trim(0);
    drassel::ClearLog();
    hostile::StartPlay(kPath);
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    drassel::Frames(2);
    ASSERT_EQ(StopLine(), "");
    const double resident = drassel::StatusBytes("VmRSS");
    LowerCeiling(kAbove);
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    const int full = kSpawners * static_cast<int>(game::kItemSpawnerItems);
    int frames = 0, framesFull = 0;
    ASSERT_TRUE(drassel::FramesUntil(1500, [&] {
        ++frames;
        if (StopLine() != "") return true;
        if (Count(obj::obj_itemHead) >= full) ++framesFull;
        return framesFull > 300;
    }));
    const double grown = drassel::StatusBytes("VmHWM") - resident;
    const bool stopped = StopLine() != "";
    std::printf("heads: %s after %d frames; resident grown %.1f MiB, %.2f of the room the ceiling left\n",
                stopped ? "stopped" : "played on", frames, Mib(grown), grown / kAbove);
    EXPECT_LE(grown, kStopSpread * kAbove) << Mib(grown) << " MiB grown; " << StopLine();
    if (stopped) {
        ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    } else {
        EXPECT_EQ(hostile::PopupText(), "");
        hostile::LeavePlay();
    }
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
}

}  // namespace

}  // namespace test_memory_ceiling
