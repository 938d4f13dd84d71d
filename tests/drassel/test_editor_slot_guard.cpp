// What the editor holds of a slot's level through a test play. A slot opened
// with only a part of its level (the memory ceiling refused objects, or its
// file loaded with records left out) stays a part after a test play that
// comes back as it went out: SAVE LEVEL asks, NO keeps the slot's file byte
// for byte, and only YES writes it. A test play whose file is taken away, cut
// in half, made unopenable or replaced by another level comes back from the
// game's copy of the tested level, the played level gone, and the player is
// told what became of the file: SAVE LEVEL saves the level as it was tested,
// also for the next start. The click that answers the question places
// nothing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor_flows_fixture.h"
#include "editor_slot_fixture.h"
#include "game/scripts/level/level_budget.h"

namespace test_editor_slot_guard {

namespace {

namespace fs = std::filesystem;
using drassel::assembler::Bytes;
using drassel::assembler::ClosePopups;
using drassel::assembler::PopupFits;
using drassel::assembler::PopupText;
using drassel::editorflows::DecodedLevel;
using drassel::editorflows::PlacedObjects;
using drassel::editorslot::Logged;
using drassel::editorslot::SavePath;
using drassel::editorslot::Spoil;
using drassel::editorslot::Spoilt;
using hostile::Fields;
namespace var = kit::var;
using kit::Value;

constexpr const char* kQuestion = "Replace Saved Level?#The slot's level did not load whole#Save this level in its place?";

// The slot's level: a floor, a spawn point, a goal and `blocks` more blocks
// along the floor, and, when `outside`, one more block far outside the map
// (a record the load leaves out). With `stretched` the floor's stretch is
// past what a level may give (a value the load clamps) and the map's width
// past the largest map.
hostile::Level SlotLevel(int blocks, bool outside, bool stretched = false) {
    hostile::Level level{"slot level",
                         {{"general", "mapWidth", stretched ? "900000" : "1024"}, {"general", "mapHeight", "640"}}};
    std::vector<std::string> rows{Fields({0, -1, 0, 560, 0, stretched ? 1e9 : 1024, 32})};
    for (int i = 0; i < blocks; ++i) rows.push_back(Fields({1.0 + i, -1, 32.0 * i, 528, 0, 1, 1}));
    if (outside) rows.push_back(Fields({1.0 + blocks, -1, 90000, 90000, 0, 1, 1}));
    hostile::Records(level, "obj_block", rows);
    hostile::Records(level, "obj_spawn", {Fields({0, -1, 64, 500, 0, 1, 1, 0})});
    hostile::Records(level, "obj_goal", {Fields({0, -1, 900, 520, 0, 1, 1, 0})});
    return level;
}

class SlotGuard : public drassel::editorslot::RefusedSlotFlow {
protected:
    // A new cartridge whose slot 0 holds `level`, saved: its name and bytes.
    void SlotHolds(const hostile::Level& level) {
        name_ = SavedInSlotZero();
        ASSERT_TRUE(hostile::Write(name_, level));
        path_ = SavePath(name_);
        saved_ = Bytes(path_);
        Destroy(obj::obj_parentGame);
        drassel::Frames(2);
    }
    // A spawn point and a goal where the level has none.
    void Testable() {
        OptionsPage();
        if (Count(obj::obj_spawn) == 0) Place(obj::obj_spawn, 100, 360);
        if (Count(obj::obj_goal) == 0) Place(obj::obj_goal, 400, 360);
    }
    std::string name_, path_, saved_;
};

// How the slot opens with only a part of its level.
enum class Part { kCutAtOpening, kLeftOutAtOpening };
struct PartCase {
    const char* name;
    Part part;
};
const PartCase kPartCases[] = {{"CutByTheCeiling", Part::kCutAtOpening}, {"RecordsLeftOut", Part::kLeftOutAtOpening}};
void PrintTo(const PartCase& c, std::ostream* out) { *out << c.name; }

class PartOfTheSlotsLevel : public SlotGuard, public ::testing::WithParamInterface<PartCase> {
protected:
    // Slot 0 of a new cartridge opened with only a part of its level.
    void OpenThePart() {
        const bool cut = GetParam().part == Part::kCutAtOpening;
        SlotHolds(SlotLevel(cut ? 25 : 2, !cut));
        if (HasFatalFailure()) return;
        drassel::ClearLog();
        if (cut) {
            // Room for about twelve of the 27 objects.
            {
                drassel::InSetup g;
                kit::set_memory_ceiling(kit::memory_held() + 12.5 * game::level_object_bytes(obj::obj_block));
            }
            PressSlot(0);
            {
                drassel::InSetup g;
                kit::set_memory_ceiling(game::kMemoryCeiling);
            }
            drassel::Frames(3);
            ClosePopups();
            EXPECT_GT(Objects(), 0);
            EXPECT_LT(Objects(), 27) << "the level was not cut short";
        } else {
            PressSlot(0);
            EXPECT_EQ(Objects(), 5);
            EXPECT_TRUE(Logged("its place lies outside the map; refused")) << drassel::Log();
        }
        ASSERT_EQ(Global(var::inEditor).real(), 1);
    }
};

}  // namespace

TEST_P(PartOfTheSlotsLevel, AsksAfterATestPlayAndNoKeepsTheFile) {
    OpenThePart();
    if (HasFatalFailure()) return;
    Testable();

    // A test play that comes back as it went out: still only a part.
    TestLevel();
    BackToEditing();
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    // A block chosen: a click on the map would place one.
    drassel::flows::FlowRun run;
    ASSERT_TRUE(drassel::editorflows::ChoosePart(run, 0, 0)) << run.faults;
    OptionsPage();
    drassel::ClearLog();
    PressSaveLevel();
    EXPECT_EQ(Question(), kQuestion);
    EXPECT_TRUE(Logged("SAVE LEVEL: level slot 0 did not load; asking before " + name_ + " is replaced"))
        << drassel::Log();
    const int objects = Objects();
    Answer(1);
    EXPECT_EQ(Objects(), objects) << "the answer placed an object";
    EXPECT_EQ(Bytes(path_), saved_);

    // NO leaves the question to be asked again; YES writes the file, and the
    // next SAVE LEVEL saves without asking.
    PressSaveLevel();
    EXPECT_EQ(Question(), kQuestion) << "NO let the next save through";
    Answer(0);
    EXPECT_EQ(Objects(), objects) << "the answer placed an object";
    EXPECT_NE(Bytes(path_), saved_);
    PressSaveLevel();
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(PopupText(), "");
}

// START NEW LEVEL, its size chosen, makes the editor's level the player's
// own: SAVE LEVEL saves it without asking.
TEST_P(PartOfTheSlotsLevel, StartNewLevelMakesItThePlayersOwn) {
    OpenThePart();
    if (HasFatalFailure()) return;
    OptionsPage();
    PressStartNewLevel();
    ASSERT_EQ(E(var::layer).real(), 1) << "no size asked";
    Press(PanelX() + 10, 47);
    EXPECT_EQ(E(var::mapWidth).real(), 4096);
    Level();
    PressSaveLevel();
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(PopupText(), "");
    EXPECT_NE(Bytes(path_), saved_);
    EXPECT_EQ(drassel::editorflow::BlockTotal(name_), "1");
}

INSTANTIATE_TEST_SUITE_P(Openings, PartOfTheSlotsLevel, ::testing::ValuesIn(kPartCases),
                         [](const ::testing::TestParamInfo<PartCase>& i) { return std::string(i.param.name); });

// A slot opened whole clears the guard of a part opened before; a load that
// only clamped values (a stretch, the map's width) is whole.
TEST_F(SlotGuard, ASlotOpenedWholeSavesWithoutAsking) {
    SlotHolds(SlotLevel(2, true));
    if (HasFatalFailure()) return;
    PressSlot(0);
    ASSERT_EQ(Objects(), 5);
    OptionsPage();
    PressSaveLevel();
    EXPECT_EQ(Question(), kQuestion);
    Answer(1);
    EXPECT_EQ(Bytes(path_), saved_);

    PressReturnToMenu();
    ASSERT_TRUE(hostile::Write(name_, SlotLevel(2, false, true)));
    const std::string clamped = Bytes(path_);
    Destroy(obj::obj_parentGame);
    drassel::ClearLog();
    PressSlot(0);
    ASSERT_EQ(Global(var::inEditor).real(), 1);
    EXPECT_EQ(Objects(), 5);
    EXPECT_TRUE(Logged("stretch 1000000000 clamped to ")) << drassel::Log();
    EXPECT_TRUE(Logged("general mapWidth of 900000 clamped to ")) << drassel::Log();
    OptionsPage();
    PressSaveLevel();
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(PopupText(), "");
    EXPECT_NE(Bytes(path_), clamped);
    EXPECT_EQ(drassel::editorflow::BlockTotal(name_), "3");
}

namespace {

// A level whose play moves things: a moving block on its route, an enemy,
// an item spawner that drops at once.
hostile::Level Lively() {
    hostile::Level level = hostile::MovingBlock(4);
    hostile::Records(level, "obj_goal", {Fields({0, -1, 900, 520, 0, 1, 1, 0})});
    hostile::Records(level, "obj_enePunch0", {Fields({0, -1, 980, 500, 0, 1, 1, -1})});
    hostile::Records(level, "obj_spawnItem", {Fields({0, -1, 200, 500, 0, 1, 1, 1, 600, 7, 1})});
    return level;
}

const std::vector<int> kKinds{obj::obj_block,       obj::obj_spawn,     obj::obj_goal,     obj::obj_movingBlock,
                              obj::obj_movingPoint, obj::obj_enePunch0, obj::obj_spawnItem, obj::obj_hmnPlayer};

// What becomes of the test play's file while it plays: nothing, taken away,
// cut in half, a folder in its place, or another whole level written over it
// (as a second game on the same save area writes it).
enum class FileFate { kUntouched, kTakenAway, kCutInHalf, kAFolder, kAnotherLevel, kABattleStage };
struct FileCase {
    const char* name;
    FileFate fate;
    const char* popup;    // "": none
    const char* console;  // after the file's name
};
const FileCase kFileCases[] = {
    {"Untouched", FileFate::kUntouched, "", ""},
    {"TakenAway", FileFate::kTakenAway, "Can't find temp level file#The editor holds the level as tested",
     " is gone"},
    {"CutInHalf", FileFate::kCutInHalf, "Can't read temp level file#The editor holds the level as tested",
     " does not read"},
    {"AFolderInItsPlace", FileFate::kAFolder,
     "Can't open temp level file#A folder is in its place#The editor holds the level as tested",
     " is there but cannot be opened (is a directory)"},
    {"AnotherAdventureLevel", FileFate::kAnotherLevel, "Temp level file changed#The editor holds the level as tested",
     " holds another level than the one tested"},
    {"ABattleStage", FileFate::kABattleStage, "Temp level file changed#The editor holds the level as tested",
     " holds another level than the one tested"}};
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// A battle stage: a floor and four players' spawn points.
hostile::Level BattleStage() {
    hostile::Level level = hostile::Base("battle stage", 1024, false);
    std::vector<std::string> spawns;
    for (int i = 0; i < 4; ++i) spawns.push_back(Fields({1.0 * i, -1, 100 + 200.0 * i, 540, 0, 1, 1, 1.0 * i}));
    hostile::Records(level, "obj_spawn", spawns);
    return level;
}

constexpr const char* kTestFile = "Temp\\TestLevel0.dlv";

// The test play's file (at `path` on disk) as `fate` leaves it.
void BefallTheFile(FileFate fate, const std::string& path) {
    switch (fate) {
    case FileFate::kUntouched: return;
    case FileFate::kTakenAway: fs::remove(path); return;
    case FileFate::kCutInHalf: Spoil(Spoilt::kCut, kTestFile, path); return;
    case FileFate::kAFolder:
        fs::remove(path);
        fs::create_directory(path);
        return;
    case FileFate::kAnotherLevel: ASSERT_TRUE(hostile::Write(kTestFile, SlotLevel(3, false))); return;
    case FileFate::kABattleStage: ASSERT_TRUE(hostile::Write(kTestFile, BattleStage())); return;
    }
}

// A decoded level's lines with the record numbers left out: the same records
// read back may be numbered in another order.
std::string Unnumbered(const std::string& decoded) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = decoded.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = decoded.substr(at, end - at);
        const size_t key = line.find('~'), eq = line.find('=');
        if (key != std::string::npos && eq != std::string::npos && eq > key + 1 &&
            line.find_first_not_of("0123456789", key + 1) == eq)
            line = line.substr(0, key + 1) + "#" + line.substr(eq);
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class LivelySlot : public SlotGuard {
protected:
    // Slot 0 of a new cartridge holding Lively(), saved by SAVE LEVEL.
    void OpenLively() {
        BootWithKeys();
        OpenBooted("Adventure", 0);
        ASSERT_TRUE(hostile::Write("lively.dlv", Lively()));
        {
            drassel::InGame g(Ed());
            game::new_level();
            ASSERT_EQ(game::load_level("lively.dlv", 1), Value(1));
        }
        OptionsPage();
        PressSaveLevel();
        ASSERT_EQ(PopupText(), "");
    }
};

class TestPlayFile : public LivelySlot, public ::testing::WithParamInterface<FileCase> {};

}  // namespace

TEST_P(TestPlayFile, ComesBackAsTestedAndSavesThatLevel) {
    OpenLively();
    if (HasFatalFailure()) return;
    // A block chosen: a click on the map would place one.
    drassel::flows::FlowRun run;
    ASSERT_TRUE(drassel::editorflows::ChoosePart(run, 0, 0)) << run.faults;
    const std::string before = PlacedObjects(kKinds);
    TestLevel();
    const std::string tested = DecodedLevel(kTestFile);
    ASSERT_NE(tested, "");
    // The play goes on: the block on its route, the enemy, the drop.
    drassel::Frames(120);
    BefallTheFile(GetParam().fate, SavePath("Temp/TestLevel0.dlv"));
    if (HasFatalFailure()) return;
    drassel::ClearLog();
    BackToEditing();

    EXPECT_EQ(PopupText(), GetParam().popup);
    const bool told = GetParam().popup[0] != '\0';
    const std::string back = "the level comes back from the copy kept since TEST LEVEL";
    EXPECT_EQ(Logged(told ? std::string("TEST LEVEL: ") + kTestFile + GetParam().console + "; " + back : back), told)
        << drassel::Log();
    if (told) {
        EXPECT_EQ(PopupFits(), "fits");
        // Its button clicked as the player clicks it: the popup takes the click.
        run.Step(12);  // past its grace period
        const drassel::editorflows::Gui gui = drassel::editorflows::GuiSize();
        drassel::editorflows::ClickGui(run, std::round(gui.w / 2), std::round(gui.h / 2 + 30));
        EXPECT_EQ(PopupText(), "") << "the popup is still up";
        ClosePopups();
    }
    // The played level is gone and stays gone.
    drassel::Frames(30);
    for (int kind : {obj::obj_hmnPlayer, obj::obj_game, obj::obj_camera, obj::obj_parentBox, obj::obj_parentEffect})
        EXPECT_EQ(drassel::InstanceCount(kind), 0) << bi::object_get_name(kind).text();
    EXPECT_EQ(PlacedObjects(kKinds), before);
    EXPECT_EQ(E(var::testPlayCopy), Value(0)) << "the copy outlives its test play";
    EXPECT_EQ(E(var::testPlayFileDigest), Value(""));

    // The slot opened whole: SAVE LEVEL saves, and saves the level tested.
    PressSaveLevel();
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(PopupText(), "");
    const std::string saved = DecodedLevel("Temp\\Level0.dlv");
    EXPECT_EQ(Unnumbered(saved), Unnumbered(tested));
    EXPECT_NE(saved.find("obj_hmnPlayer~total=0\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, TestPlayFile, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

// A test play whose file another adventure level replaced, saved by SAVE
// LEVEL and Save Cartridge: the next start opens the slot with the level as
// tested.
TEST_F(LivelySlot, TheTestedLevelIsTheSlotsAfterARestart) {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("drassel_restart_" + std::to_string(::getpid()));
        ~Folder() { fs::remove_all(path); }
    } made;
    const fs::path& folder = made.path;
    fs::remove_all(folder);
    fs::create_directories(folder);
    drassel::BootOptions options = drassel::child::StageControlsBoot();
    options.saveArea = (folder / "area").string() + "/";
    const auto note = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    const auto noted = [&](const char* name) { return Bytes((folder / name).string()); };

    const int played = drassel::RunInChild([&] {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        OpenLively();
        if (HasFatalFailure()) return 1;
        note("before", PlacedObjects(kKinds));
        TestLevel();
        if (HasFatalFailure()) return 2;
        note("tested", Unnumbered(DecodedLevel(kTestFile)));
        drassel::Frames(60);
        BefallTheFile(FileFate::kAnotherLevel, SavePath("Temp/TestLevel0.dlv"));
        BackToEditing();
        EXPECT_EQ(PopupText(), kFileCases[4].popup);
        ClosePopups();
        PressSaveLevel();
        EXPECT_EQ(Question(), "");
        EXPECT_EQ(PopupText(), "");
        PressReturnToMenu();
        SaveCartridge();
        if (PopupText() != "") return 3;
        note("cart", drassel::assembler::Var(var::cartID).text());
        return 0;
    });
    EXPECT_EQ(played, 0);
    ASSERT_NE(noted("cart"), "") << "no cartridge saved";

    const std::string slot = "carts/" + noted("cart") + "/levels/Level0.dlv";
    const int restarted = drassel::RunInChild([&] {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        if (Unnumbered(DecodedLevel(slot)) != noted("tested")) return 1;
        if (!drassel::assembler::EnterEditor("carts/" + noted("cart") + "/")) return 2;
        SetUpEditorOnSlot(0);
        if (Global(var::inEditor).real() != 1) return 3;
        return PlacedObjects(kKinds) == noted("before") ? 0 : 4;
    });
    EXPECT_EQ(restarted, 0);
}

// The copy is held where the memory count sees it: dropping it gives its
// bytes back.
TEST_F(SlotGuard, TheTestPlaysCopyIsInTheMemoryCount) {
    BootWithKeys();
    OpenBooted("Adventure", 0);
    Level();
    TestLevel();
    const size_t length = E(var::testPlayCopy).text().size();
    EXPECT_GT(length, 200u);
    double held = 0;
    {
        drassel::InSetup g;
        held = kit::memory_held();
    }
    SetE(var::testPlayCopy, 0);
    drassel::InSetup g;
    EXPECT_GE(held - kit::memory_held(), static_cast<double>(length));
}

}  // namespace test_editor_slot_guard
