// The adventure level list (obj_menu in rm_advMenu): its two lists read from
// a cartridge file, keyboard navigation over blank rows, starting a level and
// leaving for the main menu, refused level names and a file that reading
// never changes.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "instance_access.h"

namespace test_level_list {

namespace {

namespace fs = std::filesystem;
using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

using InGame = drassel::InSetup;

using drassel::ReadText;

void BootWithKeys() {
    drassel::BootOptions options;
    options.saveFiles = {{"controls.ini", ReadText(std::string(DRASSEL_TEST_DIR) + "/stage/controls.ini")}};
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

// A cartridge folder whose cart.de names the given levels by slot ("" for none).
void WriteCart(const std::string& id, const std::vector<std::string>& names) {
    fs::create_directories(drassel::SaveArea() + "carts/" + id + "/levels");
    InGame g;
    game::safe_ini_open(Value("carts/" + id + "/cart.de"), game::CartKey());
    game::safe_ini_write_real("level", "levelcount", static_cast<double>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty()) game::safe_ini_write_string("level", "level" + std::to_string(i), names[i]);
    game::safe_ini_close();
}

CInstance* Menu() { return drassel::FindInstance(obj::obj_menu); }

// The level list of the cartridge `id`, entered as the loading screen enters
// it (a new instance when the list was shown already).
CInstance* EnterListAt(const Value& folder) {
    const double before = Menu() != nullptr ? Id(Menu()) : -1;
    {
        InGame g;
        kit::global[var::activeCartPath] = folder;
        bi::room_goto(rm::rm_advMenu);
    }
    drassel::FramesUntil(10, [&] {
        return drassel::RoomIndex() == rm::rm_advMenu && Menu() != nullptr && Id(Menu()) != before;
    });
    return Menu();
}
CInstance* EnterList(const std::string& id) { return EnterListAt(Value("carts/" + id + "/")); }

std::string RowText(int list, int row) { return kit::Inst(Menu())[var::menu](list, row * 4).get().text(); }
double Option() { return Num(Menu(), var::menuOption); }

// One key press; the step after a move is the list's repeat pause.
void Tap(SDL_Scancode key) {
    drassel::KeyTap(key);
    drassel::Frames(1);
}
constexpr SDL_Scancode kUp = SDL_SCANCODE_W, kDown = SDL_SCANCODE_S, kAccept = SDL_SCANCODE_E;

// Accepts "START GAME" once the panel rests and waits for list 1 to rest.
void OpenLevelRows() {
    drassel::Frames(40);
    Tap(kAccept);
    ASSERT_TRUE(drassel::FramesUntil(60, [] {
        return Num(Menu(), var::currentMenu) == 1 && Num(Menu(), var::interrupt) == 0 &&
               Num(Menu(), var::menuPos1) == 0;
    }));
}

}  // namespace

TEST(LevelList, TheListsTheCursorOverBlankRowsAndTheLevelStart) {
    BootWithKeys();
    WriteCart("-1_THREE", {"One.dlv", "Two.dlv", "Three.dlv", "", "", ""});
    ASSERT_NE(EnterList("-1_THREE"), nullptr);

    EXPECT_EQ(RowText(0, 5), "START GAME");
    EXPECT_EQ(RowText(0, 4), "QUIT TO MENU");
    EXPECT_EQ(kit::Inst(Menu())[var::menu](0, 5 * 4 + 1).get().real(), bg::back_adventure);
    const struct {
        int row;
        const char* text;
        const char* target;
        double y;
    } rows[] = {{5, "LEVEL 1", "One.dlv", 160}, {4, "LEVEL 2", "Two.dlv", 188}, {3, "LEVEL 3", "Three.dlv", 216},
                {2, "", nullptr, 244},          {1, "", nullptr, 272},          {0, "", nullptr, 300},
                {6, "", nullptr, 132}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(RowText(1, r.row), r.text);
        const Value target = kit::Inst(Menu())[var::menu](1, r.row * 4 + 2).get();
        if (r.target != nullptr)
            EXPECT_EQ(target.text(), r.target);
        else
            EXPECT_EQ(target.real(), -1);
        EXPECT_EQ(kit::Inst(Menu())[var::menuLoc](r.row, 1).get().real(), r.y);
    }

    // List 0: Up from "START GAME" skips the blank rows to "QUIT TO MENU",
    // Down from there skips them back.
    drassel::Frames(40);
    Tap(kUp);
    EXPECT_EQ(Option(), 4);
    Tap(kDown);
    EXPECT_EQ(Option(), 5);

    OpenLevelRows();
    EXPECT_EQ(Option(), 5);
    const struct {
        SDL_Scancode key;
        double option;
    } moves[] = {{kDown, 4}, {kDown, 3}, {kDown, 5}, {kUp, 3}, {kUp, 4}, {kUp, 5}, {kUp, 3}, {kUp, 4}};
    for (const auto& m : moves) {
        Tap(m.key);
        EXPECT_EQ(Option(), m.option) << (m.key == kUp ? "up" : "down");
    }

    // Right and Left on the row of level 2 step the sound volume, as the
    // cartridge menu's volume row does.
    {
        InGame g;
        kit::global[var::soundVolume] = 5;
    }
    Tap(SDL_SCANCODE_D);
    EXPECT_EQ(kit::global[var::soundVolume].get().real(), 6);
    Tap(SDL_SCANCODE_A);
    Tap(SDL_SCANCODE_A);
    EXPECT_EQ(kit::global[var::soundVolume].get().real(), 4);
    EXPECT_EQ(Option(), 4);

    // Accepting level 2 hands its slot and path to the play room.
    Tap(kAccept);
    {
        InGame g;
        EXPECT_EQ(kit::global[var::gameMode].get().real(), 0);
        EXPECT_EQ(kit::global[var::deathMode].get().real(), 0);
        EXPECT_EQ(kit::global[var::currentLevel].get().real(), 1);
        EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/-1_THREE/levels\\Two.dlv");
        EXPECT_EQ(bi::string(kit::global[var::activeCartLevels]).text(),
                  bi::string(kit::Inst(Menu())[var::stage].get()).text());
        EXPECT_EQ(kit::global[var::activeCartLevels][2].get().text(), "Three.dlv");
        EXPECT_EQ(kit::global[var::activeCartLevels][5].get().text(), "");
    }
    EXPECT_EQ(Num(Menu(), var::interrupt), 1);
    // Once a room change began, nothing is acted on: no hit test, no accept.
    Tap(kUp);
    Tap(kAccept);
    EXPECT_EQ(Num(Menu(), var::selected), 4);
    EXPECT_EQ(Num(Menu(), var::interrupt), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_transition), 1);
    EXPECT_TRUE(drassel::FramesUntil(200, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    EXPECT_EQ(drassel::LastError(), "");
}

// With the mouse: the pointer over "QUIT TO MENU" chooses it, releasing the
// button accepts it.
TEST(LevelList, QuitToMenuReturnsToTheMainMenu) {
    BootWithKeys();
    WriteCart("-1_ONE", {"One.dlv"});
    ASSERT_NE(EnterList("-1_ONE"), nullptr);
    drassel::Frames(40);
    drassel::MouseMove(120, 188);
    drassel::Frames(2);
    EXPECT_EQ(Num(Menu(), var::selected), 4);
    drassel::MouseMove(20, 20);
    drassel::Frames(2);
    EXPECT_EQ(Num(Menu(), var::selected), -1);
    drassel::MouseClick(120, 188);
    EXPECT_EQ(Num(Menu(), var::interrupt), 1);
    EXPECT_EQ(Num(Menu(), var::menuSwap), 0);
    EXPECT_TRUE(drassel::FramesUntil(200, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    EXPECT_EQ(drassel::LastError(), "");
}

// Up never searches past row 6: with slot 0 empty, Up from level 2 rests on
// row 6, and Up from there wraps to the lowest level; a cartridge without
// levels rests on row 6 too.
TEST(LevelList, UpStopsAtRowSix) {
    BootWithKeys();
    const struct {
        const char* id;
        std::vector<std::string> names;
        std::vector<double> afterUps;
    } cases[] = {{"-1_GAP", {"", "Two.dlv", "Three.dlv"}, {3, 4, 6, 3}},
                 {"-1_NONE", {}, {6, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        WriteCart(c.id, c.names);
        ASSERT_NE(EnterList(c.id), nullptr);
        OpenLevelRows();
        for (double expected : c.afterUps) {
            Tap(kUp);
            EXPECT_EQ(Option(), expected);
        }
        Tap(kDown);
        EXPECT_EQ(Option(), 5) << "down";
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// Names that leave the levels folder are refused and their slots count as
// empty; neither they nor a damaged file make the list write cart.de; the
// room entered without a chosen cartridge shows no levels.
TEST(LevelList, RefusedNamesLeaveTheirSlotsEmptyAndReadingNeverWritesTheFile) {
    BootWithKeys();
    WriteCart("-1_BAD", {"../Up.dlv", "sub/In.dlv", "C:Drive.dlv", "/Abs.dlv", "Good.dlv", "a\\b.dlv"});
    fs::create_directories(drassel::SaveArea() + "carts/-1_DAMAGED");
    const std::string damaged = "\x01garbage that is no store\xff";
    std::ofstream(drassel::SaveArea() + "carts/-1_DAMAGED/cart.de", std::ios::binary) << damaged;

    const std::string badBytes = drassel::ReadSaveFile("carts/-1_BAD/cart.de");
    drassel::ClearLog();
    ASSERT_NE(EnterList("-1_BAD"), nullptr);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(kit::Inst(Menu())[var::stage][slot].get().text(), slot == 4 ? "Good.dlv" : "") << slot;
    for (int row = 0; row < 7; ++row) EXPECT_EQ(RowText(1, row), row == 1 ? "LEVEL 5" : "") << row;
    for (const char* name : {"../Up.dlv", "sub/In.dlv", "C:Drive.dlv", "/Abs.dlv", "a\\b.dlv"})
        EXPECT_NE(drassel::Log().find(std::string("Level name refused (not a file name of the cartridge): ") + name),
                  std::string::npos)
            << name;

    ASSERT_NE(EnterList("-1_DAMAGED"), nullptr);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(RowText(1, row), "") << row;
    for (const Value& none : {Value(""), Value()}) {
        ASSERT_NE(EnterListAt(none), nullptr);
        for (int row = 0; row < 7; ++row) EXPECT_EQ(RowText(1, row), "") << row;
    }
    {
        InGame g;
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_BAD/cart.de"), badBytes);
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_DAMAGED/cart.de"), damaged);
    EXPECT_EQ(drassel::LastError(), "");
}

// An accept given while the lists switch waits for the first idle step; the
// keyboard pointer trails the rows sliding back in, so it meets no row there
// and is used up without effect. Accepted once the rows rest, it starts the
// level.
TEST(LevelList, AnAcceptDuringTheSwitchIsUsedUpInTheFirstIdleStep) {
    BootWithKeys();
    WriteCart("-1_ONE", {"One.dlv"});
    ASSERT_NE(EnterList("-1_ONE"), nullptr);
    drassel::Frames(40);
    Tap(kAccept);
    ASSERT_EQ(Num(Menu(), var::menuSwap), 1);
    Tap(kAccept);
    EXPECT_EQ(Num(Menu(), var::inputAccept), 1) << "pending while the lists switch";
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return Num(Menu(), var::interrupt) == 0; }));
    drassel::Frames(1);
    EXPECT_EQ(Num(Menu(), var::inputAccept), 0);
    EXPECT_EQ(Num(Menu(), var::currentMenu), 1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_transition), 0);
    drassel::Frames(40);
    Tap(kAccept);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_transition), 1);
    EXPECT_EQ(kit::global[var::currentLevel].get().real(), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_level_list
