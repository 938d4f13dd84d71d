// Saves whose folder sync fails after the new file took its place: an error
// that may lose the rename on the disk (I/O error, no room, no quota, a disk
// turned read-only) leaves the new file in place, so the save goes on as
// saved and the player hears the cause the disk gave; a file system that
// does not sync folders (EINVAL, ENOTSUP) saves as usual. A new cartridge whose folder may not be on the
// disk is taken back, and says why.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "cart_fixture.h"
#include "editor_flow_fixture.h"
#include "game/kit/kit.h"
#include "game/kit/picture_file.h"
#include "game/resources.h"
#include "hostile_levels.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/controls/controls.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "kill_fixture.h"
#include "platform/file_replace.h"
#include "tools/carts/cart_content.h"

namespace test_failing_folder_syncs {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using kit::Value;

constexpr const char* kCart = "-1_KSYNC";
constexpr const char* kNewCart = "-1_KNEW";

// The errors a folder sync meets, whether each may lose the rename, and the
// cause the console and a popup name.
struct SyncError {
    int error;
    bool lost;
    const char* cause;
    const char* line;
};
constexpr SyncError kErrors[] = {
    {EIO, true, "the disk reported an error", "The save folder's disk reported an error"},
    {ENOSPC, true, "full", "The save folder is full"},
    {EDQUOT, true, "full", "The save folder is full"},
    {EROFS, true, "read-only", "The save folder is read-only"},
    {EINVAL, false, "", ""},
    {ENOTSUP, false, "", ""},
};

// How often the console said that a folder sync failed after a file was put
// in place or a folder made, and the causes those lines named: "told <n>"
// and " (<cause>, ...)", each cause once.
std::string ToldOfDiskErrors() {
    const std::string log = drassel::Log();
    const std::string told = "Warning! the folder sync after ";
    int n = 0;
    std::vector<std::string> causes;
    for (size_t at = log.find(told); at != std::string::npos; at = log.find(told, at + 1)) {
        ++n;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const size_t open = line.find(" failed (");
        const size_t close = line.find("):", open);
        const bool named = open != std::string::npos && close != std::string::npos;
        const std::string cause = named ? line.substr(open + 9, close - open - 9) : "no cause";
        if (std::find(causes.begin(), causes.end(), cause) == causes.end()) causes.push_back(cause);
    }
    std::string text = "told " + std::to_string(n);
    for (size_t i = 0; i < causes.size(); ++i) text += (i == 0 ? " (" : ", ") + causes[i];
    return causes.empty() ? text : text + ")";
}

void WriteShippedLevels() {
    for (int slot : {0, 1})
        drassel::carts::WriteFile("Temp/Level" + std::to_string(slot) + ".dlv",
                                  drassel::ReadText(std::string(DRASSEL_SHIPPED_CARTS_DIR) + "/" +
                                                    cartcontent::kAdventureID + "/levels/Level" +
                                                    std::to_string(slot) + ".dlv"));
}

// Saves the cartridge `id` named `name` with levels 0 and 1 changed (from
// Temp): what the save said, and what it did after the cartridge file. With
// `pictureBlocked` a folder stands where its picture goes.
std::string SaveCart(const std::string& id, const std::string& name, bool pictureBlocked = false) {
    drassel::assembler::ClosePopups();
    drassel::InSetup setup;
    const Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = drassel::carts::Made(made, obj::obj_cartAssembler);
    if (a == nullptr) return "no assembler";
    drassel::carts::FillAdventure(a, id, name, "", bi::sprite_duplicate(spr::spr_cartDefault));
    kit::Inst s(a);
    for (int slot : {0, 1}) {
        s[var::levels][slot] = "Temp/Level" + std::to_string(slot) + ".dlv";
        s[var::levelChanged][slot] = 1;
    }
    const std::string folder = "carts/" + id;
    // The picture of an earlier save goes, so a new one shows.
    if (kit::truthy(bi::file_exists(folder + "/cart.png"))) bi::file_delete(folder + "/cart.png");
    if (pictureBlocked) fs::create_directories(drassel::SaveArea() + folder + "/cart.png");
    std::string told;
    {
        drassel::InGame g(a);
        kit::self[var::saved] = 0;
        game::CartSaveSelf(false);
        told = std::string(kit::self[var::saved] == 1 ? "saved" : "not saved") + "|" + drassel::assembler::PopupText();
        if (!drassel::assembler::PopupText().empty()) told += "|" + drassel::assembler::PopupFits();
    }
    if (!fs::exists(drassel::SaveArea() + folder)) return told + "|no folder|" + s[var::levels][0].get().text();
    const bool pictured = kit::truthy(bi::file_exists(folder + "/cart.png"));
    const bool sized = drassel::assembler::CartText(folder + "/cart.de", "header", "filesize") != "";
    return told + "|" + drassel::assembler::CartText(folder + "/cart.de", "header", "name") +
           (pictured ? "|picture" : "|no picture") + (sized ? "|filesize|" : "|no filesize|") +
           s[var::levels][0].get().text() + "|changed " + bi::string(s[var::levelChanged][0].get()).text();
}

}  // namespace

// The cartridge's folder syncs fail: the new cartridge file is in place, and
// the save goes on to its picture, its size, the level table and "saved".
TEST(FailingFolderSyncs, SaveCartridgeGoesOnWhenTheNewFileIsInPlaceAndSaysWhatTheDiskReported) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteShippedLevels();
        return SaveCart(kCart, "First").rfind("saved||First|picture|filesize|", 0) == 0 ? 0 : 1;
    };
    // A whole save, then one whose picture cannot be written.
    run.part = [] {
        const std::string whole = SaveCart(kCart, "Second");
        return whole + " / " + SaveCart(kCart, "Third", true);
    };
    const std::string levels = std::string("|carts/") + kCart + "/levels/Level0.dlv|changed 0";
    for (const auto& c : kErrors)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, std::string("carts/") + kCart, c.error),
                  (c.lost ? std::string("saved|Cart Saved#") + c.line + "#Keep a copy|fits" : std::string("saved|")) +
                      "|Second|picture|filesize" + levels +
                      " / saved|Cart Partly Saved#Its picture could not be written#Its file and levels were saved" +
                      "#Is a directory|fits|Third|no picture|filesize" + levels)
            << "errno " << c.error;
}

// A new cartridge made in the staging folder: a folder whose syncs fail may
// not be on the disk whole, so it is taken back and the slots keep Temp.
TEST(FailingFolderSyncs, ANewCartridgeWhoseFolderMayNotBeOnTheDiskIsTakenBack) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteShippedLevels();
        return 0;
    };
    run.part = [] { return SaveCart(kNewCart, "New"); };
    for (const auto& c : kErrors)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, ".staging", c.error),
                  c.lost ? std::string("not saved|Cart Not Saved#Its folder could not be finished#") + c.line +
                               "|fits|no folder|Temp/Level0.dlv"
                         : std::string("saved||New|picture|filesize|carts/") + kNewCart +
                               "/levels/Level0.dlv|changed 0")
            << "errno " << c.error;
}

// The carousel's copy, made in the staging folder, is taken back the same way.
TEST(FailingFolderSyncs, ACopyWhoseFolderMayNotBeOnTheDiskIsTakenBack) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteShippedLevels();
        return SaveCart(kCart, "First").rfind("saved||First|", 0) == 0 ? 0 : 1;
    };
    run.part = [] {
        drassel::carousel::EnterMainMenu();
        drassel::carousel::Copy(std::string("carts/") + kCart + "/");
        return drassel::assembler::PopupText() + "|" + std::to_string(drassel::carts::CartFolders().size()) +
               " folders";
    };
    for (const auto& c : kErrors)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, ".staging", c.error),
                  c.lost ? std::string("Cart Not Copied#The copy could not be finished#") + c.line + "|1 folders"
                         : "|2 folders")
            << "errno " << c.error;
}

namespace {

class FailingFolderSyncsEditor : public drassel::editorflow::EditorFlow {
protected:
    // SAVE LEVEL of a battle stage of a new cartridge, saved in Temp: the
    // popup, the slot's file and mark, and what the files hold.
    // `before` runs just before the press.
    std::string SaveStage(const std::function<void()>& before = {}) {
        OpenBooted("Battle", 0);
        OptionsPage();
        for (int n = 0; n < 4; ++n) Place(obj::obj_spawn, 100 + 100 * n, 200);
        if (before) before();
        PressSaveLevel();
        const std::string popup = drassel::assembler::PopupText();
        const std::string level = drassel::assembler::Var(var::levels)[0].text();
        const double changed = drassel::assembler::Var(var::levelChanged)[0].real();
        const bool written = fs::is_regular_file(SavePath("Temp/Level0.dlv"));
        const bool pictured = fs::is_regular_file(SavePath("Temp/Level0.png"));
        return popup + "|" + level + "|changed " + std::to_string(static_cast<int>(changed)) +
               (written ? "|level" : "|no level") + (pictured ? "|picture" : "|no picture") + "|" +
               ToldOfDiskErrors();
    }
    std::string SavePath(const std::string& name) { return drassel::SaveArea() + name; }
};

}  // namespace

// The folder of the editor's Temp fails its syncs: the level and its picture
// are in place, the slot takes the file, and the popup says it was saved.
TEST_F(FailingFolderSyncsEditor, SaveLevelSaysItSavedWhenTheNewFileIsInPlace) {
    drassel::kill::FaultRun run;
    run.part = [this] { return SaveStage(); };
    for (const auto& c : kErrors)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, "Temp", c.error),
                  c.lost ? std::string("Level Saved#") + c.line +
                               "#Keep a copy|Temp\\Level0.dlv|changed 1|level|picture|told 2 (" + c.cause + ")"
                         : "|Temp\\Level0.dlv|changed 1|level|picture|told 0")
            << "errno " << c.error;
}

// The stage's picture fails on its own, on a Temp whose folder syncs fail:
// the level file is in place and its missed sync is told first; the
// picture's popup names what failed in the picture's steps (nothing, for a
// link the game does not write through), not the level file's sync. A
// folder stands where the picture goes, then a link to nowhere.
TEST_F(FailingFolderSyncsEditor, PictureNotSavedNamesThePicturesOwnCause) {
    drassel::kill::FaultRun run;
    run.part = [this] {
        const std::string at = SavePath("Temp/Level0.png");
        const std::string first = SaveStage([&] { fs::create_directories(at); });
        const std::string firstPopups = hostile::PopupTexts(" // ");
        drassel::assembler::ClosePopups();
        drassel::ClearLog();
        fs::remove_all(at);
        fs::create_symlink(SavePath("Temp/nowhere.png"), at);
        PressSaveLevel();
        return first + " [" + firstPopups + "] / " + hostile::PopupTexts(" // ") + "|" + ToldOfDiskErrors();
    };
    const std::string saved = "Level Saved#The save folder's disk reported an error#Keep a copy";
    const std::string popup = "Picture Not Saved#The stage picture could not be written";
    EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, "Temp", EIO),
              saved + "|Temp\\Level0.dlv|changed 1|level|no picture|told 1 (the disk reported an error) [" + saved +
                  " // " + popup + "#Is a directory // ] / " + saved + " // " + popup +
                  " // |told 1 (the disk reported an error)");
}

namespace {

// The game's other writes with every folder sync of the save area failing:
// each write's result, whether its new bytes are in place, and the console's
// lines.
std::string OtherWrites() {
    std::vector<std::string> found;
    drassel::ClearLog();
    drassel::InSetup g;
    auto note = [&](const std::string& what, bool ok) { found.push_back(what + (ok ? " ok" : " failed")); };
    const std::string area = drassel::SaveArea();

    drassel::carts::WriteFile("Temp/source.txt", "copied bytes");
    const Value copied = bi::file_copy("Temp/source.txt", "Temp/copy.txt");
    note("file_copy " + bi::string(copied).text(), drassel::ReadText(area + "Temp/copy.txt") == "copied bytes");

    // The options: a sound volume step writes config.ini.
    kit::global[var::soundVolume] = 5;
    game::menu_callback(307, 2);
    note("options", drassel::ReadText(area + "config.ini").find("soundVolume=\"4") != std::string::npos);

    // The keys: the control setup writes controls.ini.
    if (drassel::FindInstance(obj::obj_controlSetup) == nullptr) bi::instance_create(0, 0, obj::obj_controlSetup);
    if (fs::exists(area + "controls.ini")) fs::remove(area + "controls.ini");
    game::save_controls();
    note("keys", drassel::ReadText(area + "controls.ini").find("[Player 0]") != std::string::npos);

    const Value list = bi::ds_list_create();
    for (int b : {1, 2, 3}) bi::ds_list_add(list, b);
    const Value listed = game::list_to_file("Temp/bytes.bin", list);
    bi::ds_list_destroy(list);
    note("list_to_file " + bi::string(listed).text(), drassel::ReadText(area + "Temp/bytes.bin") == "\x01\x02\x03");

    const Value map = bi::ds_map_create();
    bi::ds_map_set(map, "kept", "yes");
    const Value stored = game::safe_save("Temp/store.dat", map, game::StoreKey());
    bi::ds_map_destroy(map);
    note("safe_save " + bi::string(stored).text(), fs::is_regular_file(area + "Temp/store.dat"));

    const Value surface = bi::surface_create(4, 4);
    const bool pictured = kit::surface_save_written(surface, "Temp/picture.png");
    bi::surface_free(surface);
    note("picture", pictured && kit::picture_file("Temp/picture.png").width == 4);

    // A file published while it is written goes on after a failed folder sync.
    FileReplace published(area + "Temp/recording.bin");
    const bool first = published.Write("ab", 2);
    const FileReplaceResult at = published.Publish();
    const bool later = published.Write("cd", 2);
    const FileReplaceResult end = published.Commit();
    note("publish " + std::to_string(static_cast<int>(at)) + " " + std::to_string(static_cast<int>(end)),
         first && later && drassel::ReadText(area + "Temp/recording.bin") == "abcd");

    const std::string log = drassel::Log();
    found.push_back(ToldOfDiskErrors());
    found.push_back(log.find("could not write") == std::string::npos && log.find("Unable to write") == std::string::npos
                        ? "no failure told"
                        : "a failure told");
    std::string text;
    for (const std::string& f : found) text += (text.empty() ? "" : ", ") + f;
    return text;
}

}  // namespace

// file_copy, the options, the keys, the store's writes, a picture and a
// published file: in place is done, and a lost folder sync goes to the console.
TEST(FailingFolderSyncs, EveryOtherWriteInPlaceIsDoneAndTheConsoleHearsOfTheDiskError) {
    drassel::kill::FaultRun run;
    run.part = OtherWrites;
    const std::string done =
        "file_copy 0 ok, options ok, keys ok, list_to_file 0 ok, safe_save 1 ok, picture ok, publish ";
    for (const auto& c : kErrors)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, "", c.error),
                  done + (c.lost ? std::string("2 2 ok, told 6 (") + c.cause + "), no failure told"
                                 : std::string("1 1 ok, told 0, no failure told")))
            << "errno " << c.error;
}

// A first start on a new machine whose data folder's syncs fail (the save
// area's among them): the save area is made and takes files, and the console
// names the cause the disk gave once; a file system that does not sync
// folders says nothing.
TEST(FailingFolderSyncs, AFirstStartWhoseSaveAreaMayNotReachTheDiskNamesTheCause) {
    drassel::kill::FaultRun run;
    run.boot.shippedCarts = true;
    run.boot.gameMakesSaveArea = true;
    run.part = [] {
        std::string area = drassel::SaveArea();
        area.pop_back();
        const std::string log = drassel::Log();
        const std::string told = "The save area " + area + " takes files, but a sync failed (";
        const size_t at = log.find(told);
        std::string out = game::SaveAreaWritable() ? "writable" : "not writable";
        out += fs::is_regular_file(drassel::SaveArea() + "carts/" + cartcontent::kAdventureID + "/cart.de")
                   ? ", copied"
                   : ", not copied";
        if (at == std::string::npos) return out + ", nothing told";
        if (log.find(told, at + 1) != std::string::npos) return out + ", told twice";
        return out + ", told: " + log.substr(at + told.size(), log.find('\n', at) - at - told.size());
    };
    struct Case {
        int error;
        const char* told;
    };
    const Case cases[] = {
        {EIO, "writable, not copied, told: the disk reported an error): a crash may still lose what is saved"},
        {ENOSPC, "writable, not copied, told: full): a crash may still lose what is saved"},
        {EINVAL, "writable, copied, nothing told"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, "../", c.error), c.told) << "errno " << c.error;
}

}  // namespace test_failing_folder_syncs
