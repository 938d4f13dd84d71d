// A level that does not load, past the object budget or a file the store
// cannot read, through the editor's own routes: the assembler's slot stays
// closed, and the return from TEST LEVEL whose file and copy both do not load
// leaves an editor that is not the slot's level, each with its popup and
// console line; SAVE LEVEL then asks
// before it writes over the slot's file (NO keeps every byte, YES saves), and
// Save Cartridge never does. A level the player starts afresh, or one that
// comes back whole from a later test play, saves as always. TEST LEVEL of a
// level past the budget is refused with the level kept. A sound level opens,
// saves and comes back from TEST LEVEL as before. In play such a level goes
// back to the menu unbuilt.
#include <filesystem>
#include <ostream>
#include <string>

#include "editor_slot_fixture.h"
#include "game/scripts/level/level_file.h"

namespace test_level_refused_slot {

namespace {

namespace fs = std::filesystem;
using drassel::assembler::Activate;
using drassel::assembler::Bytes;
using drassel::assembler::ClosePopups;
using drassel::assembler::PopupText;
using drassel::assembler::Var;
namespace var = kit::var;
using kit::Value;

constexpr const char* kPastBudgetPopup = "Level Not Loaded#The level holds more objects#than the game can hold";
constexpr const char* kUnreadablePopup = "Level Not Loaded#The level file could not be read";
constexpr const char* kQuestion = "Replace Saved Level?#The slot's level did not load whole#Save this level in its place?";
constexpr const char* kNotBack = "Level Not Loaded#The tested level did not come back#The slot's file is left as it is";

using drassel::editorslot::Logged;
using drassel::editorslot::SavePath;
using drassel::editorslot::Spoil;
using drassel::editorslot::Spoilt;
using drassel::editorflow::BlockTotal;

const char* Popup(Spoilt s) { return s == Spoilt::kPastBudget ? kPastBudgetPopup : kUnreadablePopup; }

class RefusedSlotFlow : public drassel::editorslot::RefusedSlotFlow {
protected:
    // A level saved in slot 0 of a cartridge, opened again, and a test play
    // of it whose file and the game's copy do not come back (spoilt while it
    // plays): the editor is left empty with the popup.
    void SavedLevelThenAFailedReturn(Spoilt spoilt, Slot* slot) {
        slot->name = SavedInSlotZero();
        slot->path = SavePath(slot->name);
        slot->saved = Bytes(slot->path);
        Destroy(obj::obj_parentGame);
        PressSlot(0);
        ASSERT_EQ(Global(var::inEditor).real(), 1);
        ASSERT_EQ(Objects(), 3);
        TestLevel();
        Spoil(spoilt, "Temp\\TestLevel0.dlv", SavePath("Temp/TestLevel0.dlv"));
        SpoilCopy();
        BackToEditing();
        ASSERT_EQ(Objects(), 0);
        ASSERT_EQ(PopupText(), kNotBack);
        ClosePopups();
        drassel::ClearLog();
    }
    // The player's own level: Level() with a floor `width` blocks wide.
    void OwnLevel(double width) {
        Level();
        drassel::access::Set(drassel::FindInstance(obj::obj_block), var::image_xscale, width);
    }
    // Slot 0 opened again from the assembler: its level's floor width (0
    // when it holds no level of three objects).
    double ReopenedFloor() {
        PressReturnToMenu();
        Destroy(obj::obj_parentGame);
        PressSlot(0);
        if (Global(var::inEditor).real() != 1 || Objects() != 3) return 0;
        return drassel::access::Num(drassel::FindInstance(obj::obj_block), var::image_xscale);
    }
};

}  // namespace

// The slot's level saved in the cartridge folder, or only in Temp (a new
// cartridge), then spoilt: the slot is pressed, and the player places a level
// and presses SAVE LEVEL and Save Cartridge as they would in an editor.
struct SlotCase {
    const char* name;
    Spoilt spoilt;
    bool inCartridge;
};
const SlotCase kSlotCases[] = {{"PastTheBudgetInTheCartridge", Spoilt::kPastBudget, true},
                               {"PastTheBudgetInTemp", Spoilt::kPastBudget, false},
                               {"CutInTheCartridge", Spoilt::kCut, true},
                               {"CutInTemp", Spoilt::kCut, false}};

void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.name; }

class RefusedSlot : public RefusedSlotFlow, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(RefusedSlot, StaysClosedAndItsFileKeepsEveryByte) {
    const Spoilt spoilt = GetParam().spoilt;
    const bool inCartridge = GetParam().inCartridge;
    Open("Adventure", 0);
    Level();
    PressSaveLevel();
    ASSERT_EQ(PopupText(), "");
    PressReturnToMenu();
    if (inCartridge) SaveCartridge();
    const std::string id = Var(var::cartID).text();
    const std::string name = inCartridge ? "carts/" + id + "/levels/Level0.dlv" : "Temp\\Level0.dlv";
    const std::string path = SavePath(inCartridge ? name : "Temp/Level0.dlv");
    ASSERT_EQ(Var(var::levels)[0].text(), name);
    Spoil(spoilt, name, path);
    const std::string before = Bytes(path);
    const Value levelsBefore = Var(var::levels)[0];
    drassel::ClearLog();

    PressSlot(0);
    EXPECT_EQ(Global(var::inEditor).real(), 0) << "the editor opened on a level it does not hold";
    EXPECT_TRUE(kit::truthy(Var(var::assemblerActive)));
    EXPECT_EQ(Var(var::levels)[0], levelsBefore);
    EXPECT_EQ(Objects(), 0);
    EXPECT_EQ(PopupText(), Popup(spoilt));
    EXPECT_TRUE(Logged("load_level: " + name + ": refused: ")) << drassel::Log();
    EXPECT_TRUE(Logged("Level slot 0 not opened: " + name)) << drassel::Log();
    ClosePopups();

    Level();
    PressSaveLevel();
    PressReturnToMenu();
    SaveCartridge();
    EXPECT_EQ(Bytes(path), before) << "the slot's file was written over";
    EXPECT_EQ(Bytes(SavePath("carts/" + id + "/levels/Level0.dlv")), before);
    EXPECT_EQ(Var(var::levels)[0].text(), "carts/" + id + "/levels/Level0.dlv");

    // Another slot still opens.
    Destroy(obj::obj_parentGame);
    PressSlot(1);
    EXPECT_EQ(Global(var::inEditor).real(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, RefusedSlot, ::testing::ValuesIn(kSlotCases),
                         [](const ::testing::TestParamInfo<SlotCase>& i) { return std::string(i.param.name); });

// A sound level opens from the cartridge, comes back from TEST LEVEL and
// saves; a test play whose file and the game's copy of it then do not come
// back (spoilt while it plays) leaves an empty editor: SAVE LEVEL asks, NO and Save Cartridge keep
// the slot's file, and the slot opened again holds its saved level.
class RefusedReturn : public RefusedSlotFlow, public ::testing::WithParamInterface<Spoilt> {};

TEST_P(RefusedReturn, SaveLevelAsksAndNoKeepsTheSlotsFile) {
    const Spoilt spoilt = GetParam();
    {
        const std::string name = SavedInSlotZero();
        const std::string path = SavePath(name);

        // As before: the level opens, comes back from its test play and saves.
        Destroy(obj::obj_parentGame);
        PressSlot(0);
        ASSERT_EQ(Global(var::inEditor).real(), 1);
        EXPECT_EQ(Objects(), 3);
        TestLevel();
        BackToEditing();
        EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
        EXPECT_EQ(Objects(), 3) << "the level did not come back from its test play";
        drassel::access::Set(drassel::FindInstance(obj::obj_block), var::image_xscale, 30);
        PressSaveLevel();
        EXPECT_EQ(PopupText(), "");
        EXPECT_EQ(BlockTotal(name), "1");
        const std::string saved = Bytes(path);

        // The test play's file and the game's copy of it spoilt while it plays.
        TestLevel();
        Spoil(spoilt, "Temp\\TestLevel0.dlv", SavePath("Temp/TestLevel0.dlv"));
        SpoilCopy();
        drassel::ClearLog();
        BackToEditing();
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
        EXPECT_EQ(Objects(), 0);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
        EXPECT_EQ(PopupText(), kNotBack);
        EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
        EXPECT_TRUE(Logged("load_level: Temp\\TestLevel0.dlv: refused: ")) << drassel::Log();
        EXPECT_TRUE(Logged("TEST LEVEL: Temp\\TestLevel0.dlv did not load back")) << drassel::Log();
        ClosePopups();

        // What the player places there goes over the slot's file only if
        // they say so: NO keeps it.
        Level();
        drassel::ClearLog();
        PressSaveLevel();
        EXPECT_EQ(Question(), kQuestion);
        EXPECT_EQ(PopupText(), "");
        EXPECT_TRUE(Logged("SAVE LEVEL: level slot 0 did not load; asking before " + name + " is replaced"))
            << drassel::Log();
        EXPECT_EQ(Bytes(path), saved);
        Answer(1);
        EXPECT_TRUE(Logged("SAVE LEVEL: " + name + " is left as it is")) << drassel::Log();
        EXPECT_EQ(PopupText(), "");
        EXPECT_EQ(Objects(), 3);
        EXPECT_EQ(Bytes(path), saved);
        EXPECT_FALSE(fs::exists(SavePath("Temp/Level0.dlv")));
        PressReturnToMenu();
        SaveCartridge();
        EXPECT_EQ(Bytes(path), saved);

        // Opened again, the slot holds its saved level, and saves.
        PressSlot(0);
        ASSERT_EQ(Global(var::inEditor).real(), 1);
        EXPECT_EQ(Objects(), 3);
        EXPECT_EQ(drassel::access::Num(drassel::FindInstance(obj::obj_block), var::image_xscale), 30);
        OptionsPage();
        PressSaveLevel();
        EXPECT_EQ(PopupText(), "");
        EXPECT_EQ(BlockTotal(name), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(TestPlays, RefusedReturn, ::testing::Values(Spoilt::kPastBudget, Spoilt::kCut),
                         [](const ::testing::TestParamInfo<Spoilt>& i) {
                             return std::string(i.param == Spoilt::kPastBudget ? "PastTheBudget" : "Cut");
                         });

// After a failed return, YES to SAVE LEVEL's question saves the player's
// level as the slot's, and the next SAVE LEVEL saves without asking.
TEST_F(RefusedSlotFlow, YesToTheQuestionSavesThePlayersLevelAsTheSlots) {
    Slot slot;
    SavedLevelThenAFailedReturn(Spoilt::kPastBudget, &slot);
    if (HasFatalFailure()) return;
    OwnLevel(25);
    PressSaveLevel();
    ASSERT_EQ(Question(), kQuestion);
    EXPECT_EQ(Bytes(slot.path), slot.saved) << "saved before the answer";
    Answer(0);
    EXPECT_EQ(PopupText(), "");
    EXPECT_NE(Bytes(slot.path), slot.saved);
    EXPECT_EQ(BlockTotal(slot.name), "1");
    EXPECT_EQ(Var(var::levels)[0].text(), slot.name);
    EXPECT_TRUE(Logged("Saving " + slot.name)) << drassel::Log();

    drassel::access::Set(drassel::FindInstance(obj::obj_block), var::image_xscale, 26);
    PressSaveLevel();
    EXPECT_EQ(Question(), "") << "asked again";
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(ReopenedFloor(), 26);
}

// After a failed return, a level the editor holds as the player's own: one
// started afresh with START NEW LEVEL (its size chosen), or one that came
// back whole from a later test play. SAVE LEVEL saves it without asking and
// the slot opened again holds it.
struct OwnCase {
    const char* name;
    bool startNew;
};
const OwnCase kOwnCases[] = {{"StartedAfreshAndTested", true}, {"PlacedAndTested", false}};

void PrintTo(const OwnCase& c, std::ostream* out) { *out << c.name; }

class PlayersOwnLevel : public RefusedSlotFlow, public ::testing::WithParamInterface<OwnCase> {};

TEST_P(PlayersOwnLevel, IsSavedBySaveLevelAndTheSlotHoldsIt) {
    Slot slot;
    SavedLevelThenAFailedReturn(Spoilt::kCut, &slot);
    if (HasFatalFailure()) return;
    if (GetParam().startNew) {
        OptionsPage();
        PressStartNewLevel();
        ASSERT_EQ(E(var::layer).real(), 1) << "no size asked";
        Press(PanelX() + 10, 47);
        EXPECT_EQ(E(var::mapWidth).real(), 4096);
    }
    OwnLevel(18);
    TestLevel();
    BackToEditing();
    ASSERT_EQ(Objects(), 3) << "the level did not come back from its test play";
    drassel::ClearLog();
    PressSaveLevel();
    EXPECT_EQ(Question(), "");
    EXPECT_EQ(PopupText(), "");
    EXPECT_TRUE(Logged("Saving " + slot.name)) << drassel::Log();
    EXPECT_NE(Bytes(slot.path), slot.saved);
    EXPECT_EQ(BlockTotal(slot.name), "1");
    EXPECT_EQ(ReopenedFloor(), 18);
    EXPECT_EQ(E(var::mapWidth).real(), GetParam().startNew ? 4096 : 704);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayersOwnLevel, ::testing::ValuesIn(kOwnCases),
                         [](const ::testing::TestParamInfo<OwnCase>& i) { return std::string(i.param.name); });

// One fighter past the budget, placed in the editor: TEST LEVEL refuses it
// before anything is torn down, and the level stays the slot's to save.
TEST_F(RefusedSlotFlow, TestLevelOfALevelPastTheBudgetIsRefusedAndTheEditorKeepsItTiedToItsSlot) {
    Open("Adventure", 0);
    Level();
    const int bosses = static_cast<int>(game::kLevelObjectBudget / game::kBossBytes) + 1;
    {
        drassel::InGame g(Ed());
        for (int i = 0; i < bosses; ++i) bi::instance_create(64 + 4 * (i % 128), 100, obj::obj_eneBoss0);
    }

    const int objects = Objects();
    ASSERT_EQ(objects, bosses + 3);
    drassel::ClearLog();
    OptionsPage();
    PressTestLevel();
    EXPECT_EQ(Global(var::inEditor).real(), 1);
    // A test play would be read in the next step.
    drassel::Frames(1);
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_FALSE(fs::exists(SavePath("Temp/TestLevel0.dlv")));
    EXPECT_EQ(PopupText(), "Level Not Tested#The level holds more objects#than the game can hold");
    EXPECT_TRUE(Logged("TEST LEVEL: refused: its " + std::to_string(bosses + 3) + " objects (" +
                       std::to_string(bosses + 1) + " fighters) would take "))
        << drassel::Log();
    ClosePopups();
    PressSaveLevel();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(BlockTotal("Temp\\Level0.dlv"), "1");
}

// A play level the store cannot read is refused unbuilt, as one past the
// budget is: back to the menu with the popup, the file as it was.
TEST(RefusedPlayLevel, AFileThatCannotBeReadGoesBackToTheMenuUnbuilt) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    ASSERT_TRUE(hostile::Write("cut.dlv", hostile::Base("whole")));
    Spoil(Spoilt::kCut, "cut.dlv", SavePath("cut.dlv"));
    const std::string before = Bytes(SavePath("cut.dlv"));
    drassel::ClearLog();
    hostile::Play("cut.dlv", 1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_blank);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_parentGame), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_camera), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_game), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
    EXPECT_TRUE(Logged("load_level: cut.dlv: refused: it could not be read")) << drassel::Log();
    ASSERT_TRUE(drassel::FramesUntil(600, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
    EXPECT_EQ(PopupText(), kUnreadablePopup);
    EXPECT_EQ(Bytes(SavePath("cut.dlv")), before);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_level_refused_slot
