// The game killed, or cut off as by a power cut, at each write, rename, folder
// creation and sync of its save area while it copies or saves a cartridge
// folder, a level, the options or the keys: the start after it lists only whole
// cartridges, the shipped ones as they ship, and nothing half made or left
// behind; a save that finished stays through a cut after it. The power cuts
// also keep a file's new size without its data, or tear its new data at a
// block. A part that skips one of its syncs is caught by the power cuts.
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assembler_fixture.h"
#include "cart_fixture.h"
#include "editor_flow_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/store.h"
#include "kill_fixture.h"
#include "platform/file_replace.h"
#include "steam_fixture.h"
#include "tools/carts/cart_content.h"

namespace test_killed_saves {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using kit::Value;

drassel::BootOptions Shipped() {
    drassel::BootOptions o;
    o.shippedCarts = true;
    return o;
}

// A save area after the first start: the shipped cartridges copied.
int FirstStart(const drassel::BootOptions& options) {
    if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
    return fs::is_regular_file(drassel::SaveArea() + "carts/" + cartcontent::kAdventureID + "/cart.de") ? 0 : 1;
}

std::string ShippedFile(const std::string& cart, const std::string& file) {
    return drassel::ReadText(std::string(DRASSEL_SHIPPED_CARTS_DIR) + "/" + cart + "/" + file);
}

// The carousel's list, built as the carousel builds it; the carousel instance is self.
struct Carousel {
    Carousel() {
        {
            drassel::InSetup g;
            bi::instance_create(0, 0, obj::obj_cartMenu);
        }
        game.emplace(drassel::FindInstance(obj::obj_cartMenu));
        kit::self[var::packageTotal] = 0;
        kit::self[var::csurf] = -4;
        game::cartridge_load_info();
    }
    int RowOf(const std::string& folder) const {
        for (int r = 0; r < kit::self[var::packageTotal].get().int32(); ++r)
            if (kit::self[var::pkg](r, 21).get() == Value(folder)) return r;
        return -1;
    }
    std::optional<drassel::InGame> game;
};

// The two levels a new cartridge is saved with, as the editor leaves them in Temp.
constexpr const char* kNewCart = "-1_KNEW";
const std::vector<int> kNewSlots = {0, 1};

int SaveNewCart() {
    drassel::InSetup setup;
    const Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = drassel::carts::Made(made, obj::obj_cartAssembler);
    if (a == nullptr) return 1;
    drassel::carts::FillAdventure(a, kNewCart, "New", "", bi::sprite_duplicate(spr::spr_cartDefault));
    kit::Inst s(a);
    for (int slot : kNewSlots) {
        s[var::levels][slot] = "Temp/Level" + std::to_string(slot) + ".dlv";
        s[var::levelChanged][slot] = 1;
    }
    drassel::InGame g(a);
    kit::self[var::saved] = 0;
    game::save_cart();
    return kit::self[var::saved] == 1 ? 0 : 2;
}

// A Workshop item of the stand-in holding a cartridge folder (a shipped one's files), at a version.
constexpr uint64_t kItem = 4242;

void PublishCart(const std::string& data, const std::string& cart, uint32_t version) {
    const fs::path dir = fs::path(data) / "workshop" / "items" / std::to_string(kItem);
    fs::remove_all(dir / "content");
    fs::create_directories(dir);
    fs::copy(fs::path(DRASSEL_SHIPPED_CARTS_DIR) / cart, dir / "content", fs::copy_options::recursive);
    std::ofstream(dir / "item.txt") << "id=" << kItem << "\nowner=" << drassel::steam::kUserId
                                    << "\nconsumer_app=1\ncreator_app=1\nfile_type=0\ntitle=Shared"
                                    << "\ndescription=A Drassel Game\nvisibility=0\ntags=Adventure"
                                    << "\ntime_created=1600000000\ntime_updated=" << version << "\n";
}

// The parts swept both ways.

drassel::kill::Scenario TheFirstStart() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.stays = true;
    return s;
}

drassel::kill::Scenario TheCarouselsCopy() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = FirstStart;
    s.part = [] {
        Carousel carousel;
        const int row = carousel.RowOf(std::string("carts/") + cartcontent::kAdventureID + "/");
        if (row < 0) return 1;
        game::cartridge_copy(row);
        return 0;
    };
    s.newCartName = true;
    s.stays = true;
    return s;
}

// Writes the shipped adventure's first two levels into Temp, as the editor leaves them.
void ShippedLevelsInTemp() {
    for (int slot : kNewSlots) {
        const std::string level = "Level" + std::to_string(slot) + ".dlv";
        drassel::carts::WriteFile("Temp/" + level, ShippedFile(cartcontent::kAdventureID, "levels/" + level));
    }
}

// The same, each level and its folder on the disk, as the editor's own saves leave them.
void ShippedLevelsInTempOnTheDisk() {
    FileReplace_MakeFolders(drassel::SaveArea() + "Temp");
    for (int slot : kNewSlots) {
        const std::string level = "Level" + std::to_string(slot) + ".dlv";
        const std::string bytes = ShippedFile(cartcontent::kAdventureID, "levels/" + level);
        FileReplace_Write(drassel::SaveArea() + "Temp/" + level, bytes.data(), bytes.size());
    }
}

drassel::kill::Scenario ANewCartsFirstSave() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = [](const drassel::BootOptions& options) {
        const int first = FirstStart(options);
        ShippedLevelsInTemp();
        return first;
    };
    s.part = SaveNewCart;
    s.mayLack = {std::string("carts/") + kNewCart + "/"};
    s.stays = true;
    return s;
}

// A first start on a new machine, which makes the save area itself and copies the shipped
// cartridges, and then a new cartridge's first save.
drassel::kill::Scenario AFirstStartOnANewMachineAndANewCartsFirstSave() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.boot.gameMakesSaveArea = true;
    s.countStart = true;
    s.part = [] {
        ShippedLevelsInTempOnTheDisk();
        return SaveNewCart();
    };
    s.mayLack = {std::string("carts/") + kNewCart + "/"};
    return s;
}

// Save Cartridge of a saved cartridge whose two levels changed.
drassel::kill::Scenario ACartsSaveOverItsLastSave() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = [](const drassel::BootOptions& options) {
        const int first = FirstStart(options);
        ShippedLevelsInTemp();
        if (first != 0 || SaveNewCart() != 0) return 1;
        // The levels as they are changed before the next save.
        for (int slot : kNewSlots) {
            const std::string level = "Level" + std::to_string(5 - slot) + ".dlv";
            drassel::carts::WriteFile("Temp/Level" + std::to_string(slot) + ".dlv",
                                      ShippedFile(cartcontent::kAdventureID, "levels/" + level));
        }
        return 0;
    };
    s.part = SaveNewCart;
    s.fileByFile = true;
    s.stays = true;
    return s;
}

// An option changed on the options page (the sound volume one step up).
drassel::kill::Scenario AnOption() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = FirstStart;
    s.part = [] {
        drassel::InSetup g;
        game::menu_callback(306, 2);
        return 0;
    };
    s.wholeFiles = {"config.ini"};
    s.stays = true;
    return s;
}

// The keys: the control setup made (it writes the devices it found) and the players' keys saved.
drassel::kill::Scenario TheKeys() {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = FirstStart;
    s.part = [] {
        drassel::InSetup g;
        bi::instance_create(0, 0, obj::obj_controlSetup);
        game::save_controls();
        return 0;
    };
    s.wholeFiles = {"controls.ini"};
    s.stays = true;
    return s;
}

}  // namespace

TEST(KilledSaves, TheFirstStartsCopyOfTheShippedCartridges) { drassel::kill::EveryKill(TheFirstStart()); }
TEST(KilledSaves, TheCarouselsCopyOfACartridge) { drassel::kill::EveryKill(TheCarouselsCopy()); }
TEST(KilledSaves, ANewCartridgesFirstSave) { drassel::kill::EveryKill(ANewCartsFirstSave()); }
TEST(KilledSaves, ACartridgesSaveOverItsLastSave) { drassel::kill::EveryKill(ACartsSaveOverItsLastSave()); }
TEST(KilledSaves, AnOptionChanged) { drassel::kill::EveryKill(AnOption()); }
TEST(KilledSaves, TheKeysSaved) { drassel::kill::EveryKill(TheKeys()); }

TEST(PowerCuts, TheFirstStartsCopyOfTheShippedCartridges) { drassel::kill::EveryPowerCut(TheFirstStart()); }
TEST(PowerCuts, TheCarouselsCopyOfACartridge) { drassel::kill::EveryPowerCut(TheCarouselsCopy()); }
TEST(PowerCuts, ANewCartridgesFirstSave) { drassel::kill::EveryPowerCut(ANewCartsFirstSave()); }
TEST(PowerCuts, ACartridgesSaveOverItsLastSave) { drassel::kill::EveryPowerCut(ACartsSaveOverItsLastSave()); }
TEST(PowerCuts, AnOptionChanged) { drassel::kill::EveryPowerCut(AnOption()); }
TEST(PowerCuts, TheKeysSaved) { drassel::kill::EveryPowerCut(TheKeys()); }

// The same paths cut off by power cuts that keep a file's new size without its data, or its
// new data torn at a block, at the calls before which a file holds unsynced data (at the others
// they leave what the power cuts above leave).
// The copies at every second of those calls, for time (a run of either costs a second or more).
TEST(PowerCutsKeepingPartOfTheData, TheFirstStartsCopyOfTheShippedCartridges) {
    drassel::kill::EveryDataCut(TheFirstStart(), 2);
}
TEST(PowerCutsKeepingPartOfTheData, TheCarouselsCopyOfACartridge) {
    drassel::kill::EveryDataCut(TheCarouselsCopy(), 2);
}
TEST(PowerCutsKeepingPartOfTheData, ANewCartridgesFirstSave) { drassel::kill::EveryDataCut(ANewCartsFirstSave()); }
TEST(PowerCutsKeepingPartOfTheData, ACartridgesSaveOverItsLastSave) {
    drassel::kill::EveryDataCut(ACartsSaveOverItsLastSave());
}
TEST(PowerCutsKeepingPartOfTheData, AnOptionChanged) { drassel::kill::EveryDataCut(AnOption()); }
TEST(PowerCutsKeepingPartOfTheData, TheKeysSaved) { drassel::kill::EveryDataCut(TheKeys()); }

// A part that only makes a folder, synced into its parent: a file holds no unsynced data before
// any of its calls, so the cuts that keep part of the data would cut at none of them (or only
// after it, when it stays), and the sweep fails rather than pass having cut nothing.
TEST(PowerCutsKeepingPartOfTheData, ASweepWhoseJournalListsNoCallFails) {
    for (const bool stays : {false, true}) {
        drassel::kill::Scenario s;
        s.boot = Shipped();
        s.prepare = FirstStart;
        s.part = [] {
            return FileReplace_MakeFolders(drassel::SaveArea() + "made") == FolderMakeResult::kMade ? 0 : 1;
        };
        s.stays = stays;
        SCOPED_TRACE(stays ? "a part whose save stays" : "a part whose save need not stay");
        EXPECT_NONFATAL_FAILURE(drassel::kill::EveryDataCut(s), "the journal lists no call");
    }
}

// The first start in a data folder of its own made empty: the save area's own folder is made
// in it, and a cut may take it back with all it holds. Every third call (every call is swept in
// a save area that was there, above), and every second of those with unsynced data.
drassel::kill::Scenario TheFirstStartInAnEmptyDataFolder() {
    drassel::kill::Scenario s = TheFirstStart();
    s.freshDataHome = true;
    s.boot.gameMakesSaveArea = true;
    return s;
}
TEST(PowerCuts, TheFirstStartInAnEmptyDataFolder) {
    drassel::kill::EveryPowerCut(TheFirstStartInAnEmptyDataFolder(), 3);
}
TEST(PowerCutsKeepingPartOfTheData, TheFirstStartInAnEmptyDataFolder) {
    drassel::kill::EveryDataCut(TheFirstStartInAnEmptyDataFolder(), 2);
}

// The save area, each folder made in it and the new cartridge reach the disk: a power cut
// right after the save finished keeps all of them, and one at every fourth call before
// leaves whole cartridges.
TEST(PowerCuts, AFirstStartOnANewMachineAndANewCartridgesFirstSaveKeptOnceFinished) {
    drassel::kill::Sweep sweep;
    sweep.cut = drassel::kill::Cut::kPowerCut;
    sweep.finishedOnly = true;
    const drassel::kill::SweepResult finished =
        drassel::kill::SweepCuts(AFirstStartOnANewMachineAndANewCartsFirstSave(), sweep);
    EXPECT_EQ(finished.cut, 1);
    for (const std::string& failure : finished.failures) ADD_FAILURE() << failure;
}
TEST(PowerCuts, AFirstStartOnANewMachineAndANewCartridgesFirstSave) {
    drassel::kill::EveryPowerCut(AFirstStartOnANewMachineAndANewCartsFirstSave(), 4);
}

// The save of a cartridge with the sync of its new cartridge file skipped: a kill cannot
// tell, a power cut after the rename leaves the file empty and the cartridge unlisted.
TEST(PowerCuts, ASaveThatSkipsTheSyncOfItsCartridgeFileIsCaught) {
    drassel::kill::Sweep sweep;
    sweep.skipSync = [](const std::string& call) {
        return call.find("carts/" + std::string(kNewCart) + "/") != std::string::npos &&
               call.find("cart.de") != std::string::npos;
    };
    const drassel::kill::SweepResult killed = drassel::kill::SweepCuts(ACartsSaveOverItsLastSave(), sweep);
    EXPECT_GT(killed.cut, 0);
    EXPECT_EQ(killed.failures.size(), 0u) << (killed.failures.empty() ? "" : killed.failures.front());
    sweep.cut = drassel::kill::Cut::kPowerCut;
    const drassel::kill::SweepResult cut = drassel::kill::SweepCuts(ACartsSaveOverItsLastSave(), sweep);
    EXPECT_GT(cut.skipped, 0);
    ASSERT_FALSE(cut.failures.empty()) << "no power cut after the skipped sync " << cut.skipped << " found a fault";
    EXPECT_NE(cut.failures.front().find(std::string("carts/") + kNewCart + "/"), std::string::npos)
        << cut.failures.front();
    std::printf("sync %ld skipped: power cut at %ld calls after it, a fault after %zu\n", cut.skipped, cut.cut,
                cut.failures.size());
    // The cuts that keep the file's size without its data find it too (its data is less than a
    // block: a torn write of it lands whole, as a disk keeps it).
    sweep.onlyUnsynced = true;
    sweep.data = drassel::kill::CutData::kSize;
    const drassel::kill::SweepResult sized = drassel::kill::SweepCuts(ACartsSaveOverItsLastSave(), sweep);
    ASSERT_FALSE(sized.failures.empty()) << "no cut after the skipped sync " << sized.skipped << " found a fault";
    EXPECT_NE(sized.failures.front().find(std::string("carts/") + kNewCart + "/"), std::string::npos)
        << sized.failures.front();
    std::printf("sync %ld skipped: sizes without data cut at %ld calls after it, a fault after %zu\n", sized.skipped,
                sized.cut, sized.failures.size());
}

// The save writes its cartridge file twice: with the sync of the last one skipped, the save
// ends as if it were done, and only the cut after it finds the file lost.
TEST(PowerCuts, ASaveThatSkipsItsLastSyncIsCaughtByTheCutAfterIt) {
    drassel::kill::Sweep sweep;
    sweep.cut = drassel::kill::Cut::kPowerCut;
    auto seen = std::make_shared<int>(0);
    sweep.skipSync = [seen](const std::string& call) {
        return call.find("carts/" + std::string(kNewCart) + "/.cart.de.saving") != std::string::npos && ++*seen == 2;
    };
    const drassel::kill::SweepResult cut = drassel::kill::SweepCuts(ACartsSaveOverItsLastSave(), sweep);
    ASSERT_FALSE(cut.failures.empty()) << "no cut after the skipped sync " << cut.skipped << " found a fault";
    EXPECT_NE(cut.failures.back().find("a finished save lost the data of carts/" + std::string(kNewCart) + "/cart.de"),
              std::string::npos)
        << cut.failures.back();
    std::printf("sync %ld skipped: power cut at %ld calls after it, a fault after %zu\n", cut.skipped, cut.cut,
                cut.failures.size());
}

// A save over a saved cartridge whose first stage is three blocks long, with the sync of that
// stage skipped: a torn write of it keeps its first block only, and the stage is none written whole.
TEST(PowerCuts, ASaveThatSkipsTheSyncOfAStageOfSeveralBlocksIsCaughtByATornWrite) {
    drassel::kill::Scenario s = ACartsSaveOverItsLastSave();
    const auto prepare = s.prepare;
    s.prepare = [prepare](const drassel::BootOptions& options) {
        const int prepared = prepare(options);
        // The stage's file, and blank lines after it to three blocks.
        std::string level = ShippedFile(cartcontent::kAdventureID, "levels/Level2.dlv");
        level += std::string(3 * 4096 - level.size() % 4096, '\n');
        drassel::carts::WriteFile("Temp/Level0.dlv", level);
        return prepared;
    };
    drassel::kill::Sweep sweep;
    sweep.cut = drassel::kill::Cut::kPowerCut;
    sweep.data = drassel::kill::CutData::kTorn;
    sweep.onlyUnsynced = true;
    sweep.skipSync = [](const std::string& call) {
        return call.find("levels/.Level0.dlv.saving") != std::string::npos;
    };
    const drassel::kill::SweepResult torn = drassel::kill::SweepCuts(s, sweep);
    EXPECT_GT(torn.skipped, 0);
    ASSERT_FALSE(torn.failures.empty()) << "no torn write after the skipped sync " << torn.skipped << " found a fault";
    EXPECT_NE(torn.failures.front().find("Level0.dlv differs"), std::string::npos) << torn.failures.front();
    std::printf("sync %ld skipped: writes torn at a block at %ld calls after it, a fault after %zu\n", torn.skipped,
                torn.cut, torn.failures.size());
}

namespace {

// The stand-in's program folder of a sweep: made by the test, and found again by the child
// programs the sweep runs (each runs the test again), which would else each make one and leave it.
constexpr const char* kSteamProgramVariable = "DRASSEL_KILLED_STEAM_PROGRAM";

drassel::steam::Folders SweepSteam() {
    if (const char* program = std::getenv(kSteamProgramVariable)) return {program, ""};
    drassel::steam::Folders steam = drassel::steam::Prepare();
    if (steam.program.empty()) return steam;
    fs::copy(DRASSEL_SHIPPED_CARTS_DIR, steam.program + game::kShippedCarts, fs::copy_options::recursive);
    setenv(kSteamProgramVariable, steam.program.c_str(), 1);
    return steam;
}

void RemoveSweepSteam(const drassel::steam::Folders& steam) {
    unsetenv(kSteamProgramVariable);
    // The program folder's parent holds the stand-in's folders too.
    fs::remove_all(fs::path(steam.program).parent_path().parent_path());
}

// An update of a subscribed item, installed over the older copy at the start, and
// withdrawn from the Workshop before the next start: the copy that is listed then is
// the older one or the update, whole.
void SweepTheWorkshopUpdate(void (*sweep)(const drassel::kill::Scenario&)) {
    const drassel::steam::Folders steam = SweepSteam();
    ASSERT_FALSE(steam.program.empty());
    drassel::kill::Scenario s;
    s.boot = drassel::steam::Options(steam, Shipped());
    s.prepare = [](const drassel::BootOptions& options) {
        const std::string data = options.saveArea + "steam_standin/";
        const fs::path user = fs::path(data) / (std::string("user_") + drassel::steam::kUserId);
        PublishCart(data, cartcontent::kAdventureID, 1600000001);
        fs::create_directories(user);
        std::ofstream(user / "subscriptions.txt") << "item_" << kItem << "=1600000000:0\n";
        const int first = FirstStart(options);
        if (first != 0) return first;
        if (!fs::is_regular_file(user / "workshop" / std::to_string(kItem) / "cart.de")) return 2;
        PublishCart(data, cartcontent::kBattleID, 1600000002);
        return 0;
    };
    s.beforeStart = [](const std::string& area) {
        fs::remove_all(area + "steam_standin/workshop/items/" + std::to_string(kItem));
    };
    s.removals = true;
    s.stays = true;
    sweep(s);
    RemoveSweepSteam(steam);
}

}  // namespace

TEST(KilledSaves, TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart) {
    SweepTheWorkshopUpdate([](const drassel::kill::Scenario& s) { drassel::kill::EveryKill(s); });
}
TEST(PowerCuts, TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart) {
    SweepTheWorkshopUpdate([](const drassel::kill::Scenario& s) { drassel::kill::EveryPowerCut(s); });
}
TEST(PowerCutsKeepingPartOfTheData, TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart) {
    SweepTheWorkshopUpdate([](const drassel::kill::Scenario& s) { drassel::kill::EveryDataCut(s); });
}

namespace {

// A battle cartridge of its own id with stages in slots 0 and 1, saved from the assembler, and
// uploaded to the Workshop through the stand-in: the item made at the first upload (updated at
// the next), filled, submitted, and the assembler's page back.
constexpr const char* kUploadCart = "-1_KUPLOAD";

int SaveBattleCart() {
    if (!drassel::assembler::EnterEditor() || !drassel::assembler::Activate("Battle")) return 1;
    drassel::carts::AddTempLevels(drassel::assembler::Assembler(), {0, 1});
    drassel::assembler::SetVar(var::cartID, kUploadCart);
    if (!drassel::assembler::Activate("Save Cartridge")) return 2;
    drassel::Frames(121);
    return drassel::SaveFileExists(std::string("carts/") + kUploadCart + "/cart.de") ? 0 : 3;
}

bool AssemblerPageBack() {
    const std::vector<drassel::assembler::Item> items = drassel::assembler::Items();
    return !items.empty() && std::all_of(items.begin(), items.end(), [](const auto& i) { return i.page == -1; });
}

int Upload() {
    {
        drassel::InGame g(drassel::assembler::Setup());
        kit::global[var::steamAPI] = 1;
    }
    drassel::ClearLog();
    if (!drassel::assembler::Activate("Upload to Steam Workshop")) return 1;
    if (!drassel::FramesUntil(30, [] { return drassel::assembler::Var(var::workshopID).text() != ""; })) return 2;
    if (!drassel::FramesUntil(
            30, [] { return drassel::Log().find("UGC Success, Beginning Upload") != std::string::npos; }))
        return 3;
    drassel::Frames(270);
    return drassel::FramesUntil(40, AssemblerPageBack) ? 0 : 4;
}

// The Workshop items of the stand-in's folder that hold nothing: no title and no content.
std::string EmptyItems() {
    std::string found;
    std::error_code error;
    const fs::path items = drassel::SaveArea() + "steam_standin/workshop/items";
    for (const auto& entry : fs::directory_iterator(items, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_directory()) continue;
        std::ifstream record(entry.path() / "item.txt");
        std::string title = "(no record)";
        for (std::string line; std::getline(record, line);)
            if (line.rfind("title=", 0) == 0) title = line.substr(6);
        if (title.empty() && !fs::exists(entry.path() / "content")) found += " " + name;
    }
    return found;
}

// The next first upload of the cartridge, after a start: it leaves no empty item, and the
// cartridge file names its item.
std::string NextUploadLeavesNoEmptyItem() {
    if (!drassel::assembler::EnterEditor(std::string("carts/") + kUploadCart + "/"))
        return "the next upload found no cartridge\n";
    const int uploaded = Upload();
    if (uploaded != 0) return "the next upload failed (" + std::to_string(uploaded) + ")\n";
    const std::string file = std::string("carts/") + kUploadCart + "/cart.de";
    std::string failed;
    const std::string empty = EmptyItems();
    if (!empty.empty()) failed += "after the next upload the Workshop holds empty items:" + empty + "\n";
    if (drassel::assembler::CartText(file, "header", "wsID").empty()) failed += "the cartridge names no item\n";
    if (!drassel::assembler::CartText(file, "header", "wsPending").empty())
        failed += "the cartridge keeps its creation mark\n";
    return failed;
}

// A first upload (`update`: a second, of the cartridge uploaded before) swept by `sweep`; `next`:
// each run's start is followed by the next first upload of the cartridge.
void SweepAnUpload(bool update, const std::function<void(const drassel::kill::Scenario&)>& sweep,
                   bool next = false) {
    const drassel::steam::Folders steam = SweepSteam();
    ASSERT_FALSE(steam.program.empty());
    drassel::kill::Scenario s;
    s.boot = drassel::steam::Options(steam, Shipped());
    s.prepare = [update](const drassel::BootOptions& options) {
        if (FirstStart(options) != 0) return 1;
        if (SaveBattleCart() != 0) return 2;
        return update && Upload() != 0 ? 3 : 0;
    };
    s.before = [] { return drassel::assembler::EnterEditor(std::string("carts/") + kUploadCart + "/") ? 0 : 1; };
    s.part = Upload;
    // The item the stand-in makes at the first upload (its first id); an upload cut off leaves none.
    if (!update) s.mayLack = {"steam_standin/workshop/items/1000/content/"};
    s.removals = true;
    s.fileByFile = true;
    s.stays = true;
    if (next) s.next = NextUploadLeavesNoEmptyItem;
    sweep(s);
    RemoveSweepSteam(steam);
}

}  // namespace

// A first upload killed at each call, from its first to the save that names the item the
// Workshop made, leaves no item empty for good: the next first upload fills the one it left.
TEST(KilledSaves, AWorkshopUploadsFirstUploadLeavesNoEmptyItemAfterTheNext) {
    SweepAnUpload(
        false,
        [](const drassel::kill::Scenario& s) {
            drassel::kill::Sweep sweep;
            bool made = false;
            sweep.until = [made](const std::string& call) mutable {
                if (call.find(" rename steam_standin/workshop/items/1000") != std::string::npos) made = true;
                return made && call.find(" rename carts/") != std::string::npos &&
                       call.find("/cart.de") != std::string::npos;
            };
            const drassel::kill::SweepResult result = drassel::kill::SweepCuts(s, sweep);
            EXPECT_GT(result.cut, 0);
            for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
            std::printf("killed at %ld of %ld calls; a fault after %zu\n", result.cut, result.calls,
                        result.failures.size());
        },
        true);
}

// An upload's run plays some 400 frames (about 1.5 s): the kills at every ninth call, the power
// cuts at every fifth, and those that keep part of the data at every third call with unsynced
// data, each from the first (a full sweep of the four takes some six minutes on two cores).
TEST(KilledSaves, AWorkshopUploadsFirstUpload) {
    SweepAnUpload(false, [](const drassel::kill::Scenario& s) { drassel::kill::EveryKill(s, 9); });
}
TEST(PowerCuts, AWorkshopUploadsFirstUpload) {
    SweepAnUpload(false, [](const drassel::kill::Scenario& s) { drassel::kill::EveryPowerCut(s, 5); });
}
TEST(PowerCutsKeepingPartOfTheData, AWorkshopUploadsFirstUpload) {
    SweepAnUpload(false, [](const drassel::kill::Scenario& s) { drassel::kill::EveryDataCut(s, 3); });
}
TEST(KilledSaves, AWorkshopUploadsUpdate) {
    SweepAnUpload(true, [](const drassel::kill::Scenario& s) { drassel::kill::EveryKill(s, 9); });
}
TEST(PowerCuts, AWorkshopUploadsUpdate) {
    SweepAnUpload(true, [](const drassel::kill::Scenario& s) { drassel::kill::EveryPowerCut(s, 5); });
}
TEST(PowerCutsKeepingPartOfTheData, AWorkshopUploadsUpdate) {
    SweepAnUpload(true, [](const drassel::kill::Scenario& s) { drassel::kill::EveryDataCut(s, 3); });
}

namespace {

// The first upload of a saved battle cartridge beside a Steam stand-in that starts with no
// folder of its own: it makes its user folder at the start, and its Workshop folders, the
// new item and its staging folder during the upload.
constexpr const char* kFirstUploadCart = "-1_KUP";

bool AllIdle() {
    const std::vector<drassel::assembler::Item> items = drassel::assembler::Items();
    return !items.empty() && std::all_of(items.begin(), items.end(), [](const auto& i) { return i.page == -1; });
}

void SweepTheFirstUpload(const drassel::kill::Sweep& sweep) {
    const drassel::steam::Folders steam = drassel::steam::Prepare();
    ASSERT_FALSE(steam.program.empty());
    fs::copy(DRASSEL_SHIPPED_CARTS_DIR, steam.program + game::kShippedCarts, fs::copy_options::recursive);
    drassel::kill::Scenario s;
    s.boot = drassel::steam::Options(steam, Shipped());
    s.prepare = [](const drassel::BootOptions& options) {
        if (FirstStart(options) != 0) return 1;
        if (!drassel::assembler::EnterEditor() || !drassel::assembler::Activate("Battle")) return 2;
        drassel::carts::AddTempLevels(drassel::assembler::Assembler(), {0, 1});
        drassel::assembler::SetVar(var::cartID, kFirstUploadCart);
        if (!drassel::assembler::Activate("Save Cartridge")) return 3;
        drassel::Frames(121);
        if (!drassel::SaveFileExists(std::string("carts/") + kFirstUploadCart + "/cart.de")) return 4;
        // The stand-in's folders are made afresh by the start of the part.
        fs::remove_all(drassel::SaveArea() + "steam_standin");
        return 0;
    };
    s.part = [] {
        if (!drassel::assembler::EnterEditor(std::string("carts/") + kFirstUploadCart + "/")) return 1;
        {
            drassel::InGame g(drassel::assembler::Setup());
            kit::global[var::steamAPI] = 1;
        }
        if (!drassel::assembler::Activate("Upload to Steam Workshop")) return 2;
        if (!drassel::FramesUntil(30, [] { return drassel::assembler::Var(var::workshopID).text() != ""; })) return 3;
        // The submit answered: the item holds the content.
        return drassel::FramesUntil(400, AllIdle) ? 0 : 4;
    };
    s.removals = true;
    const drassel::kill::SweepResult result = drassel::kill::SweepCuts(s, sweep);
    EXPECT_GT(result.cut, 0);
    for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
    std::printf("power cut at %ld of %ld calls; a fault after %zu\n", result.cut, result.calls, result.failures.size());
    fs::remove_all(fs::path(steam.program).parent_path().parent_path());
}

}  // namespace

// Every folder the stand-in makes reaches the disk before what relies on it: a power cut
// right after the first upload finished keeps the item whole.
TEST(PowerCuts, TheWorkshopStandInsFirstUploadKeptOnceFinished) {
    drassel::kill::Sweep sweep;
    sweep.cut = drassel::kill::Cut::kPowerCut;
    sweep.finishedOnly = true;
    SweepTheFirstUpload(sweep);
}

namespace {

// SAVE LEVEL of a stage of a saved battle cartridge, changed since: the level and its picture
// in Temp and in the cartridge's folder.
class KilledLevelSaves : public drassel::editorflow::EditorFlow {
protected:
    static constexpr const char* kLevelCart = "-1_KLEVEL";

    // The editor opened on slot 0 of the saved cartridge.
    bool OpenSavedSlot() {
        if (!drassel::assembler::EnterEditor(std::string("carts/") + kLevelCart + "/")) return false;
        SetUpEditorOnSlot(0);
        OptionsPage();
        return Global(var::inEditor).real() == 1;
    }

    drassel::kill::Scenario SaveLevel() {
        drassel::kill::Scenario s;
        s.boot = Shipped();
        // A battle cartridge saved with its stage 0.
        s.prepare = [this](const drassel::BootOptions& options) {
            if (FirstStart(options) != 0) return 1;
            Open("Battle", 0);
            OptionsPage();
            for (int n = 0; n < 4; ++n) Place(obj::obj_spawn, 100 + 100 * n, 200);
            PressSaveLevel();
            PressReturnToMenu();
            drassel::assembler::SetVar(var::cartID, kLevelCart);
            if (!drassel::assembler::Activate("Save Cartridge")) return 2;
            drassel::Frames(121);
            return drassel::SaveFileExists(std::string("carts/") + kLevelCart + "/levels/Level0.dlv") && !HasFailure()
                       ? 0
                       : 3;
        };
        // Its stage opened again, with a wide floor across it.
        s.before = [this] {
            if (!OpenSavedSlot()) return 1;
            const Value floor = Place(obj::obj_block, 64, 300);
            drassel::access::Set(drassel::access::Of(floor), var::image_xscale, 512);
            drassel::access::Set(drassel::access::Of(floor), var::image_yscale, 64);
            return HasFailure() ? 1 : 0;
        };
        s.part = [this] {
            PressSaveLevel();
            return drassel::assembler::PopupText().empty() && !HasFailure() ? 0 : 1;
        };
        s.fileByFile = true;
        s.stays = true;
        return s;
    }
};

}  // namespace

TEST_F(KilledLevelSaves, SaveLevelOfAStageOfASavedCartridge) { drassel::kill::EveryKill(SaveLevel()); }
TEST_F(KilledLevelSaves, SaveLevelOfAStageOfASavedCartridgeCutOffByAPowerCut) {
    drassel::kill::EveryPowerCut(SaveLevel());
}
TEST_F(KilledLevelSaves, SaveLevelOfAStageOfASavedCartridgeCutOffByPowerCutsThatKeepPartOfItsData) {
    drassel::kill::EveryDataCut(SaveLevel());
}

}  // namespace test_killed_saves
