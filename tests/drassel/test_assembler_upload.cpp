// The assembler's Workshop upload beside the Steam stand-in: the first upload
// creates the item once and fills it, later ones only update it; the checks
// that refuse an upload; a failed creation; a cartridge of another author; an
// update the Workshop finishes at the next start.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembler_fixture.h"
#include "cart_fixture.h"
#include "common/file_size_limit.h"
#include "kill_fixture.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"
#include "steam_fixture.h"

namespace test_assembler_upload {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;
using drassel::assembler::Activate;
using drassel::assembler::Assembler;
using drassel::assembler::CartText;
using drassel::assembler::Item;
using drassel::assembler::Items;
using drassel::assembler::Var;
using kit::Value;

// The program folder beside the stand-in holds links to the build's files,
// which the joystick library is not loaded through: the boot's one report.
std::string BootError() {
    const std::string e = drassel::LastError();
    EXPECT_TRUE(e.empty() || e.find("Error defining an external function.") != std::string::npos) << e;
    return e;
}

void SetSteamApi(bool on) {
    drassel::InGame g(drassel::assembler::Setup());
    kit::global[var::steamAPI] = on ? 1 : 0;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<fs::path> WorkshopItems(const drassel::steam::Folders& folders) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folders.data + "workshop/items", error)) out.push_back(e.path());
    return out;
}

std::map<std::string, std::string> ItemRecord(const fs::path& folder) {
    std::map<std::string, std::string> r;
    std::ifstream in(folder / "item.txt");
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
}

bool AllOnPage(int page) {
    const std::vector<Item> items = Items();
    return !items.empty() &&
           std::all_of(items.begin(), items.end(), [&](const Item& i) { return i.page == page; });
}

// A new battle cartridge with stages in slots 0 and 1, saved.
void MakeSavedBattleCart() {
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(Activate("Battle"));
    drassel::carts::AddTempLevels(Assembler(), {0, 1});
    ASSERT_TRUE(Activate("Save Cartridge"));
    drassel::Frames(121);
    ASSERT_TRUE(AllOnPage(-1));
}

}  // namespace

// First upload: "NO WSID", one creation (a second press waits for it), then the
// item filled and submitted, the page busy for 300 steps and "wsID" saved; the
// second upload updates the same item.
TEST(AssemblerUpload, FirstUploadCreatesTheItemLaterOnesUpdateIt) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    const std::string bootError = BootError();
    MakeSavedBattleCart();
    SetSteamApi(true);
    drassel::ClearLog();
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    EXPECT_EQ(Count(drassel::Log(), "NO WSID"), 1u);
    const Value creation = Var(var::new_item);
    EXPECT_GE(creation.real(), 0);
    ASSERT_TRUE(Activate("Upload to Steam Workshop")) << "pressed again before the answer";
    EXPECT_EQ(Var(var::new_item).real(), creation.real());
    EXPECT_EQ(Count(drassel::Log(), "NO WSID"), 1u);

    ASSERT_TRUE(drassel::FramesUntil(30, [] { return Var(var::workshopID).text() != ""; }));
    EXPECT_EQ(Var(var::new_item).real(), -1);
    const std::vector<fs::path> items = WorkshopItems(folders);
    ASSERT_EQ(items.size(), 1u);
    const std::string wsID = Var(var::workshopID).text();
    EXPECT_EQ(items[0].filename().string(), wsID);
    {
        kit::Inst a(Assembler());
        EXPECT_EQ(a[var::alarm][0].get().real(), 300);
    }
    EXPECT_TRUE(AllOnPage(-2)) << "busy";
    {
        drassel::InGame g(Assembler());
        EXPECT_NE(kit::global[var::itemHandle].get().real(), -1);
    }

    std::map<std::string, std::string> item = ItemRecord(items[0]);
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"title", "Drassel Game"}, {"description", "A Drassel Game"}, {"visibility", "0"},
        {"tags", "Battle,Cartridge"}, {"change_note", "Version 1"}, {"owner", drassel::steam::kUserId},
        {"preview", "preview.png"},
    };
    for (const auto& [k, v] : fields) EXPECT_EQ(item[k], v) << k;
    EXPECT_EQ(drassel::assembler::PngSize((items[0] / "preview.png").string()), std::make_pair(64, 64));
    for (const char* f : {"cart.de", "cart.png", "levels/Level0.dlv", "levels/Level1.dlv"})
        EXPECT_TRUE(fs::exists(items[0] / "content" / f)) << f;

    // The saved cartridge, and the one the item got, carry the id and the author.
    const std::string id = Var(var::cartID).text();
    const std::string cart = "carts/" + id + "/cart.de";
    fs::create_directories(drassel::SaveArea() + "uploaded");
    fs::copy_file(items[0] / "content" / "cart.de", drassel::SaveArea() + "uploaded/cart.de");
    for (const std::string& file : {cart, std::string("uploaded/cart.de")}) {
        EXPECT_EQ(CartText(file, "header", "wsID"), wsID) << file;
        EXPECT_EQ(CartText(file, "header", "authorID"), drassel::steam::kUserId) << file;
        EXPECT_EQ(CartText(file, "header", "author"), drassel::steam::kPersona) << file;
    }
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::Log().find("UGC Success, Beginning Upload") !=
                                                      std::string::npos; }));
    drassel::Frames(300 - 30);
    EXPECT_FALSE(AllOnPage(-1)) << "still busy";
    ASSERT_TRUE(drassel::FramesUntil(40, [] { return AllOnPage(-1); }));

    // The second upload goes straight to the update of the same item.
    drassel::ClearLog();
    const Value firstSubmit = Var(var::requestId);
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    EXPECT_EQ(Count(drassel::Log(), "NO WSID"), 0u);
    EXPECT_EQ(Var(var::new_item).real(), -1);
    EXPECT_NE(Var(var::requestId).real(), firstSubmit.real());
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::Log().find("UGC Success, Beginning Upload") !=
                                                      std::string::npos; }));
    ASSERT_EQ(WorkshopItems(folders).size(), 1u);
    EXPECT_EQ(Var(var::workshopID).text(), wsID);
    EXPECT_EQ(drassel::LastError(), bootError);
}

// The checks before an upload, each on its own state of the cartridge.
TEST(AssemblerUpload, InvalidUnsavedOrSteamlessCartridgesAreNotUploaded) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::assembler::EnterEditor());
    ASSERT_TRUE(Activate("Adventure"));
    struct Case {
        std::vector<int> slots;
        bool saved;
        bool steam;
        std::string popup;
    };
    const std::vector<Case> cases = {
        {{}, true, true, "Invalid Cart#Cannot upload to Steam Workshop"},
        {{0, 2}, true, true, "Invalid Cart#Cannot upload to Steam Workshop"},
        {{0, 5}, true, true, "Invalid Cart#Cannot upload to Steam Workshop"},
        {{6, 7}, true, true, "Invalid Cart#Cannot upload to Steam Workshop"},  // past the level count
        {{2, 3}, false, true, "Cart Not Saved#Cannot upload to Steam Workshop"},
        {{2, 3}, true, false, ""},
        {{0, 1, 2, 3, 4, 5}, true, false, ""},
    };
    for (const Case& c : cases) {
        {
            kit::Inst a(Assembler());
            for (int i = 0; i < 10; ++i) a[var::levels][i] = "";
            for (int s : c.slots) a[var::levels][s] = "Temp/Level" + std::to_string(s) + ".dlv";
            a[var::saved] = c.saved ? 1 : 0;
        }
        SetSteamApi(c.steam);
        drassel::ClearLog();
        ASSERT_TRUE(Activate("Upload to Steam Workshop"));
        EXPECT_EQ(drassel::assembler::PopupText(), c.popup) << c.slots.size() << " slots";
        if (!c.popup.empty()) {
            CInstance* p = drassel::FindInstance(obj::obj_menuPopup);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(drassel::access::Text(p, var::text2), "Press any button");
        }
        EXPECT_EQ(Count(drassel::Log(), "NO WSID"), 0u);
        EXPECT_EQ(Var(var::new_item).real(), -1);
        EXPECT_EQ(Var(var::requestId).real(), -1);
        drassel::assembler::ClosePopups();
        drassel::Frames(1);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// A creation answered with a result other than 1 is reported and leaves the
// cartridge without a Workshop id; nothing is submitted.
TEST(AssemblerUpload, AFailedCreationLeavesNoWorkshopId) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    const std::string bootError = BootError();
    MakeSavedBattleCart();
    SetSteamApi(true);
    fs::create_directories(folders.data + "workshop");
    std::ofstream(folders.data + "workshop/items") << "in the way";
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    ASSERT_GE(Var(var::new_item).real(), 0);
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return Var(var::new_item).real() == -1; }));
    EXPECT_EQ(Var(var::workshopID).text(), "");
    EXPECT_EQ(Var(var::requestId).real(), -1);
    EXPECT_NE(drassel::Log().find("Workshop item creation failed"), std::string::npos);
    EXPECT_NE(drassel::assembler::PopupText(), "");
    EXPECT_TRUE(AllOnPage(-1)) << "not busy";
    EXPECT_EQ(CartText("carts/" + Var(var::cartID).text() + "/cart.de", "header", "wsID"), "");
    EXPECT_EQ(drassel::LastError(), bootError);
}

// Another user's cartridge only logs the authorship test: it uploads as the
// current user, who becomes its author.
TEST(AssemblerUpload, AnotherAuthorsCartridgeStillUploads) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    const std::string bootError = BootError();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::assembler::WriteCart("carts/theirs/cart.de", {{"header", "uID", "theirs"},
                                                           {"header", "authorID", "76561197960265999"},
                                                           {"header", "cartType", "0"},
                                                           {"level", "level0", "a.dlv"}});
    drassel::carts::WriteFile("carts/theirs/levels/a.dlv", "level a");
    drassel::ClearLog();
    ASSERT_TRUE(drassel::assembler::EnterEditor("carts/theirs/"));
    EXPECT_EQ(Count(drassel::Log(), "AUTHCHECK FAILED!"), 1u);
    SetSteamApi(true);
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::Log().find("UGC Success, Beginning Upload") !=
                                                      std::string::npos; }));
    const std::vector<fs::path> items = WorkshopItems(folders);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(ItemRecord(items[0])["tags"], "Adventure,Cartridge");
    EXPECT_TRUE(fs::exists(items[0] / "content" / "levels" / "a.dlv"));
    EXPECT_EQ(CartText("carts/theirs/cart.de", "header", "authorID"), drassel::steam::kUserId);
    EXPECT_EQ(CartText("carts/theirs/cart.de", "header", "wsID"), Var(var::workshopID).text());
    EXPECT_EQ(drassel::LastError(), bootError);
}

namespace {

// The files under a folder, as paths relative to it.
std::vector<std::string> FilesUnder(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The Workshop gets the cartridge's own files, never what else lies in its
// folder; a save that fails stops the upload, and a submit the Workshop
// refuses reaches the player.
TEST(AssemblerUpload, OnlyTheCartridgesOwnFilesAreUploadedAndEveryFailureIsTold) {
    const auto folders = drassel::steam::Prepare();
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    const std::string bootError = BootError();
    MakeSavedBattleCart();
    SetSteamApi(true);
    const std::string folder = "carts/" + Var(var::cartID).text() + "/";
    const std::vector<std::string> strays = {"cart.new.png", "cart.de.tmp", ".notes.txt.saving", "notes.txt",
                                             "levels/Level0.dlv.tmp", "levels/.Level1.dlv.saving",
                                             "images/other.png"};
    for (const std::string& stray : strays) drassel::carts::WriteFile(folder + stray, "stray");
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::Log().find("UGC Success, Beginning Upload") !=
                                                      std::string::npos; }));
    const std::vector<fs::path> items = WorkshopItems(folders);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FilesUnder(items[0] / "content"),
              (std::vector<std::string>{"cart.de", "cart.png", "levels/Level0.dlv", "levels/Level1.dlv"}));
    for (const std::string& stray : strays) EXPECT_TRUE(drassel::SaveFileExists(folder + stray)) << stray;
    // The content handed over goes once the submit is answered.
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging"));
    ASSERT_TRUE(drassel::FramesUntil(340, [] { return AllOnPage(-1); }));

    const Value submit = Var(var::requestId);
    drassel::ClearLog();
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    }
    EXPECT_EQ(drassel::assembler::PopupText(),
              "Cart Not Saved, Not Uploaded#The cartridge file could not be written#It stays as it was last saved#The "
              "save folder is full");
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    EXPECT_EQ(Var(var::requestId).real(), submit.real());
    EXPECT_NE(drassel::Log().find("Upload stopped"), std::string::npos);
    EXPECT_TRUE(AllOnPage(-1)) << "not busy";
    drassel::assembler::ClosePopups();
    drassel::Frames(1);

    // The item handed to another owner since: the Workshop refuses the submit.
    const fs::path record = items[0] / "item.txt";
    std::string text = drassel::ReadText(record);
    const std::string owner = std::string("owner=") + drassel::steam::kUserId;
    ASSERT_NE(text.find(owner), std::string::npos);
    text.replace(text.find(owner), owner.size(), "owner=76561197960265999");
    std::ofstream(record, std::ios::binary) << text;
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    ASSERT_TRUE(drassel::FramesUntil(30, [] { return drassel::Log().find("UGC Unsuccessful") != std::string::npos; }));
    EXPECT_EQ(drassel::assembler::PopupText(),
              "Upload Failed#The Workshop did not take the cartridge#The Workshop refused access to it");
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging"));
    drassel::assembler::ClosePopups();
    ASSERT_TRUE(drassel::FramesUntil(340, [] { return AllOnPage(-1); }));

    // An item the Workshop does not have: the update cannot start.
    drassel::assembler::SetVar(var::workshopID, "4242");
    ASSERT_TRUE(Activate("Upload to Steam Workshop"));
    EXPECT_EQ(drassel::assembler::PopupText(),
              "Upload Failed#The Workshop item could not be updated#The Workshop has no such item");
    EXPECT_EQ(drassel::assembler::PopupFits(), "fits");
    EXPECT_NE(drassel::Log().find("workshop item 4242 cannot be updated: no such item"), std::string::npos);
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging"));
    EXPECT_EQ(drassel::LastError(), bootError);
}

namespace {

constexpr const char* kItem = "4242";

fs::path ItemFolder() { return fs::path(drassel::SaveArea()) / "steam_standin" / "workshop" / "items" / kItem; }

// The local user's Workshop item and the cartridge it holds, saved by an
// earlier upload; with `blocked` a folder stands where the item's preview goes.
int WriteUploadedCart(const drassel::BootOptions& options, bool blocked) {
    if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
    const fs::path item = ItemFolder();
    fs::create_directories(item / "content");
    std::ofstream(item / "content" / "cart.de") << "the old cartridge";
    std::ofstream(item / "item.txt") << "id=" << kItem << "\nowner=" << drassel::steam::kUserId
                                     << "\nconsumer_app=1\ncreator_app=1\nfile_type=0\ntitle=Old\ndescription=old"
                                     << "\nvisibility=0\ntags=Battle\ntime_created=1600000000"
                                     << "\ntime_updated=1600000000\nchange_note=Old\npreview=preview.png\n";
    if (blocked) {
        fs::create_directories(item / "preview.png");
        std::ofstream(item / "preview.png" / "in the way") << "a folder";
    } else {
        std::ofstream(item / "preview.png") << "PNG old";
    }
    drassel::assembler::WriteCart("carts/mine/cart.de", {{"header", "uID", "mine"},
                                                         {"header", "authorID", drassel::steam::kUserId},
                                                         {"header", "wsID", kItem},
                                                         {"header", "cartType", "0"},
                                                         {"level", "level0", "a.dlv"}});
    drassel::carts::WriteFile("carts/mine/levels/a.dlv", "level a");
    return 0;
}

// Uploads the cartridge again: the popup, and how the submit was answered.
// Then the folder in the preview's way goes, as the player may clear it.
std::string UploadAgain() {
    if (!drassel::assembler::EnterEditor("carts/mine/")) return "no editor";
    SetSteamApi(true);
    drassel::ClearLog();
    if (!Activate("Upload to Steam Workshop")) return "no upload";
    const bool answered = drassel::FramesUntil(30, [] {
        const std::string log = drassel::Log();
        return log.find("UGC Success") != std::string::npos || log.find("UGC Unsuccessful") != std::string::npos;
    });
    const std::string told = drassel::assembler::PopupText() + "|" +
                             (!answered                                                                 ? "no answer"
                              : drassel::Log().find("UGC Success, Beginning Upload") != std::string::npos ? "success"
                                                                                                        : "failure");
    std::error_code error;
    if (fs::is_directory(ItemFolder() / "preview.png", error)) fs::remove_all(ItemFolder() / "preview.png", error);
    return told;
}

// The next start: whether it finished an update, and the item it shows.
std::string TheItemAtTheNextStart() {
    drassel::Frames(2);
    std::map<std::string, std::string> record = ItemRecord(ItemFolder());
    const bool finished = drassel::Log().find("its update, cut short, is finished") != std::string::npos;
    std::error_code error;
    return std::string(finished ? "finished" : "done before") + "|" + record["change_note"] + "|" + record["tags"] +
           (fs::is_regular_file(ItemFolder() / "preview.png", error) ? "|preview" : "|no preview") +
           (fs::is_regular_file(ItemFolder() / "content" / "levels" / "a.dlv", error) ? "|new content"
                                                                                      : "|old content");
}

// The stand-in's program folder of a test whose child programs (this test
// program run again) boot beside it: the parent makes it and names it in the
// environment while it lives, a child finds it there.
class SharedProgram {
public:
    SharedProgram() {
        if (const char* made = std::getenv(kVariable)) {
            folders_.program = made;
            return;
        }
        folders_ = drassel::steam::Prepare();
        own_ = !folders_.program.empty();
        if (own_) setenv(kVariable, folders_.program.c_str(), 1);
    }
    ~SharedProgram() {
        if (!own_) return;
        unsetenv(kVariable);
        std::error_code error;
        fs::remove_all(fs::path(folders_.program).parent_path().parent_path(), error);
    }
    SharedProgram(const SharedProgram&) = delete;
    SharedProgram& operator=(const SharedProgram&) = delete;
    const drassel::steam::Folders& Folders() const { return folders_; }

private:
    static constexpr const char* kVariable = "DRASSEL_UPLOAD_TEST_PROGRAM";
    drassel::steam::Folders folders_;
    bool own_ = false;
};

}  // namespace

// An update whose content took its place is the item's, though a later part
// of it could not be moved in (a folder in the preview's way) or its item
// folder's syncs failed: the submit is a success, and the next start, which
// finishes it, shows the item the upload made. A file system that does not
// sync folders updates at once.
TEST(AssemblerUpload, AnUpdateInPlaceIsASuccessAndTheNextStartShowsIt) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    struct Case {
        const char* what;
        bool blocked;       // a folder in the preview's way
        int error;          // the item folder's syncs fail with it (EINVAL: as where folders are not synced)
        const char* start;  // what the next start did
    };
    const Case cases[] = {
        {"the preview cannot be moved in", true, EINVAL, "finished"},
        {"the item folder's syncs fail", false, EIO, "finished"},
        {"a file system without folder syncs", false, EINVAL, "done before"},
    };
    for (const Case& c : cases) {
        drassel::kill::FaultRun run;
        run.boot = drassel::steam::Options(folders);
        run.prepare = [&](const drassel::BootOptions& options) { return WriteUploadedCart(options, c.blocked); };
        run.part = UploadAgain;
        run.after = TheItemAtTheNextStart;
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, std::string("steam_standin/workshop/items/") + kItem,
                                                        c.error),
                  std::string("|success / ") + c.start + "|Version 1|Adventure,Cartridge|preview|new content")
            << c.what;
    }
}

// The player's own cartridge of one level, never uploaded.
void WriteUnuploadedCart() {
    drassel::assembler::WriteCart("carts/mine/cart.de", {{"header", "uID", "mine"},
                                                         {"header", "authorID", drassel::steam::kUserId},
                                                         {"header", "cartType", "0"},
                                                         {"level", "level0", "a.dlv"}});
    drassel::carts::WriteFile("carts/mine/levels/a.dlv", "level a");
}

// A first upload on a disk that fails every change in the Workshop's folder
// (full, read-only, an I/O error): the item is not created, the popup names
// the cause and fits its box, and the stand-in's line names the call that
// failed and why, and no link.
TEST(AssemblerUpload, AFirstUploadOnAFailingDiskNamesTheCause) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    struct Case {
        int error;
        const char* line;
        const char* cause;
    };
    const Case cases[] = {
        {ENOSPC, "The Workshop folder is full", "full"},
        {EROFS, "The Workshop folder is read-only", "read-only"},
        {EIO, "The Workshop's disk reported an error", "the disk reported an error"},
    };
    drassel::kill::FaultRun run;
    run.boot = drassel::steam::Options(folders);
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteUnuploadedCart();
        fs::create_directories(fs::path(drassel::SaveArea()) / "steam_standin" / "workshop");
        return 0;
    };
    run.part = [] {
        if (!drassel::assembler::EnterEditor("carts/mine/")) return std::string("no editor");
        SetSteamApi(true);
        drassel::ClearLog();
        if (!Activate("Upload to Steam Workshop")) return std::string("no upload");
        if (!drassel::FramesUntil(30, [] { return Var(var::new_item).real() == -1; })) return std::string("no answer");
        // The stand-in's line for the folder it could not make.
        const std::string items = drassel::SaveArea() + "steam_standin/workshop/items";
        const std::string log = drassel::Log();
        const std::string said = "Steam stand-in: " + items + "/.staging cannot be made: mkdir " + items + " failed (";
        const size_t at = log.find(said);
        const std::string line = at == std::string::npos ? "no line" : log.substr(at, log.find('\n', at) - at);
        return drassel::assembler::PopupText() + "|" + drassel::assembler::PopupFits() + "|" +
               (at == std::string::npos ? line : line.substr(said.size())) +
               (line.find("link") == std::string::npos ? "" : "|a link named") + "|wsID " + Var(var::workshopID).text();
    };
    for (const Case& c : cases)
        EXPECT_EQ(drassel::kill::WithChangesFailing(run, "steam_standin/workshop", c.error),
                  std::string("Upload Failed#The Workshop item could not be created#") + c.line + "|fits|" + c.cause +
                      ")|wsID ")
            << "errno " << c.error;
}

// A first upload whose own save fails (the cartridge's folder full) makes no
// Workshop item: none is there after it, nor at the next start, and the
// popup says the cartridge was not saved.
TEST(AssemblerUpload, AFirstUploadWhoseSaveFailsMakesNoItem) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    drassel::kill::FaultRun run;
    run.boot = drassel::steam::Options(folders);
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteUnuploadedCart();
        return 0;
    };
    const auto items = [] {
        std::error_code error;
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(drassel::SaveArea() + "steam_standin/workshop/items", error)) {
            (void)e;
            ++n;
        }
        return std::to_string(n) + " items";
    };
    run.part = [items] {
        if (!drassel::assembler::EnterEditor("carts/mine/")) return std::string("no editor");
        SetSteamApi(true);
        if (!Activate("Upload to Steam Workshop")) return std::string("no upload");
        drassel::Frames(30);
        return drassel::assembler::PopupText() + "|" + drassel::assembler::PopupFits() + "|" + items() + "|wsID " +
               Var(var::workshopID).text();
    };
    run.after = [items] {
        drassel::Frames(2);
        return items();
    };
    EXPECT_EQ(drassel::kill::WithChangesFailing(run, "carts/mine", ENOSPC),
              "Cart Not Saved, Not Uploaded#The cartridge file could not be written#It stays as it was last saved#The "
              "save folder is full|fits|0 items|wsID  / 0 items");
}

namespace {

// An item record in the stand-in's folder with no content, as a creation leaves it.
void WriteContentlessItem(const drassel::steam::Folders& folders, int id, const std::string& owner,
                          const std::string& title) {
    const fs::path dir = fs::path(folders.data) / "workshop" / "items" / std::to_string(id);
    fs::create_directories(dir);
    std::ofstream(dir / "item.txt") << "id=" << id << "\nowner=" << owner
                                    << "\nconsumer_app=1\ncreator_app=1\nfile_type=0\ntitle=" << title
                                    << "\ndescription=\nvisibility=0\ntags=\ntime_created=1600000000"
                                    << "\ntime_updated=1600000000\nvotes_up=0\nvotes_down=0\nlegacy=0\npreview="
                                    << "\nfile_name=\nchange_note=\n";
}

}  // namespace

// A cartridge file that a first upload marked before it asked for its item,
// and never gave the item's id: the next first upload fills the player's own
// empty item of this game instead of making one. An older file (no mark) and
// one whose mark is anything but 1 load as before and make a new item; no
// other user's item, nor one with a title, is ever taken; the id replaces
// the mark in the file.
TEST(AssemblerUpload, AMarkedFirstUploadFillsTheEmptyItemItLeft) {
    const auto folders = drassel::steam::Prepare();
    WriteContentlessItem(folders, 5000, drassel::steam::kUserId, "");
    WriteContentlessItem(folders, 5001, "76561197960265730", "");
    WriteContentlessItem(folders, 5002, drassel::steam::kUserId, "Titled");
    ASSERT_TRUE(drassel::Boot(drassel::steam::Options(folders))) << drassel::BootFailure();
    BootError();
    struct Case {
        const char* id;
        std::string mark;  // "": none
        const char* item;  // the item it fills, "" for a new one
    };
    const Case cases[] = {
        {"older", "", ""},
        {"two", "2", ""},
        {"word", "yes", ""},
        {"long", std::string(300, '1'), ""},
        {"marked", "1", "5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string file = std::string("carts/") + c.id + "/cart.de";
        std::vector<drassel::assembler::Row> rows = {{"header", "uID", c.id},
                                                     {"header", "name", std::string("Cart ") + c.id},
                                                     {"header", "authorID", drassel::steam::kUserId},
                                                     {"header", "cartType", "0"},
                                                     {"level", "level0", "a.dlv"}};
        if (!c.mark.empty()) rows.push_back({"header", "wsPending", c.mark});
        drassel::assembler::WriteCart(file, rows);
        drassel::carts::WriteFile(std::string("carts/") + c.id + "/levels/a.dlv", "level a");
        {
            drassel::InGame g(drassel::assembler::Setup());
            bi::room_goto(rm::rm_mainMenu);
        }
        ASSERT_TRUE(drassel::assembler::EnterEditor(std::string("carts/") + c.id + "/"));
        EXPECT_EQ(Var(var::cartName).text(), std::string("Cart ") + c.id) << "loads as before";
        SetSteamApi(true);
        drassel::ClearLog();
        ASSERT_TRUE(Activate("Upload to Steam Workshop"));
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return Var(var::workshopID).text() != ""; }));
        const std::string made = Var(var::workshopID).text();
        if (c.item[0] != '\0') EXPECT_EQ(made, c.item);
        else EXPECT_TRUE(made != "5000" && made != "5001" && made != "5002") << made;
        ASSERT_TRUE(drassel::FramesUntil(40, [] { return drassel::Log().find("UGC Success, Beginning Upload") !=
                                                          std::string::npos; }));
        drassel::Frames(270);
        ASSERT_TRUE(drassel::FramesUntil(40, [] { return AllOnPage(-1); }));
        EXPECT_EQ(CartText(file, "header", "wsID"), made);
        EXPECT_EQ(CartText(file, "header", "wsPending"), "");
        const bool untrusted = !c.mark.empty() && c.mark != "1";
        EXPECT_EQ(drassel::Log().find("Not taking the creation mark") != std::string::npos, untrusted);
    }
    const fs::path items = fs::path(folders.data) / "workshop" / "items";
    EXPECT_EQ(ItemRecord(items / "5000")["title"], "Cart marked");
    EXPECT_TRUE(fs::exists(items / "5000" / "content" / "cart.de"));
    EXPECT_EQ(ItemRecord(items / "5001")["title"], "");
    EXPECT_FALSE(fs::exists(items / "5001" / "content"));
    EXPECT_EQ(ItemRecord(items / "5002")["title"], "Titled");
    EXPECT_FALSE(fs::exists(items / "5002" / "content"));
    const std::vector<fs::path> all = WorkshopItems(folders);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const fs::path& p) { return p.filename().string()[0] != '.'; }),
              3 + 4)
        << "one new item for each cartridge not marked";
}

// A first upload whose look at the cartridge file fails once (an I/O error)
// cannot tell whether a creation was asked for before: it looks for the empty
// item all the same and fills it.
TEST(AssemblerUpload, AFirstUploadThatCannotReadItsMarkLooksForTheEmptyItem) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    drassel::kill::FaultRun run;
    run.boot = drassel::steam::Options(folders);
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        WriteUnuploadedCart();
        drassel::steam::Folders here;
        here.data = drassel::SaveArea() + "steam_standin/";
        WriteContentlessItem(here, 5000, drassel::steam::kUserId, "");
        return 0;
    };
    run.part = [] {
        if (!drassel::assembler::EnterEditor("carts/mine/")) return std::string("no editor");
        SetSteamApi(true);
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        if (!Activate("Upload to Steam Workshop")) return std::string("no upload");
        if (!drassel::FramesUntil(60, [] { return Var(var::workshopID).text() != ""; })) return std::string("no item");
        return Var(var::workshopID).text();
    };
    EXPECT_EQ(drassel::kill::WithOneStatFailing(run, "carts/mine", EIO), "5000");
}

// Each upload (the first one and the update of an uploaded cartridge) whose
// one look at the cartridge's folder fails (an I/O error; the looks below it
// pass) tells that look's cause and stops: the cartridge is never taken for a
// new one, no item is made or changed, and the next start reads the
// cartridge as it was.
TEST(AssemblerUpload, AnUploadTellsOneFailedStatOfTheCartridgesFolder) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    struct Case {
        const char* what;
        bool uploaded;     // the cartridge holds the id of its item
        const char* wsID;  // what its file holds after it
    };
    const Case cases[] = {
        {"the first upload", false, ""},
        {"the update", true, kItem},
    };
    for (const Case& c : cases) {
        drassel::kill::FaultRun run;
        run.boot = drassel::steam::Options(folders);
        run.prepare = [&c](const drassel::BootOptions& options) {
            if (c.uploaded) return WriteUploadedCart(options, false);
            if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
            WriteUnuploadedCart();
            return 0;
        };
        run.part = [] {
            if (!drassel::assembler::EnterEditor("carts/mine/")) return std::string("no editor");
            SetSteamApi(true);
            const std::string carts = drassel::SaveArea() + "carts";
            const std::string workshop = drassel::SaveArea() + "steam_standin/workshop";
            const drassel::kill::Tree cartsBefore = drassel::kill::TreeOf(carts);
            const drassel::kill::Tree workshopBefore = drassel::kill::TreeOf(workshop);
            if (!drassel::kill::StartLooksFailing()) return std::string("no library");
            if (!Activate("Upload to Steam Workshop")) return std::string("no upload");
            drassel::Frames(30);
            const bool unchanged = drassel::kill::TreeOf(carts) == cartsBefore &&
                                   drassel::kill::TreeOf(workshop) == workshopBefore &&
                                   !fs::exists(drassel::SaveArea() + ".staging");
            const bool asked = Var(var::new_item).real() != -1;
            return drassel::assembler::PopupText() + "|" + drassel::assembler::PopupFits() +
                   (unchanged ? "|unchanged" : "|changed") + (asked ? "|an item asked for" : "") + "|wsID " +
                   Var(var::workshopID).text();
        };
        run.after = [] {
            drassel::Frames(2);
            return CartText("carts/mine/cart.de", "header", "uID") + "|wsID " +
                   CartText("carts/mine/cart.de", "header", "wsID") + "|" +
                   std::to_string(drassel::carts::CartFolders().size()) + " folders";
        };
        EXPECT_EQ(drassel::kill::WithOneStatFailingAt(run, "carts/mine", EIO),
                  std::string("Cart Not Saved, Not Uploaded#Its folder could not be read#The save folder's disk "
                              "reported an error|fits|unchanged|wsID ") +
                      c.wsID + " / mine|wsID " + c.wsID + "|1 folders")
            << c.what;
    }
}

}  // namespace test_assembler_upload

namespace test_assembler_upload {

// An upload over the user's item on a disk that fails every change in the
// Workshop's folder (or only the writes of its files' data, or writes of the
// content's copy that take less and less until one takes nothing), or in the
// save area's staging folder: the popup names
// the cause, one popup at a time, and each fits its box; the stand-in's
// line names the call that failed.
TEST(AssemblerUpload, AnUpdateOnAFailingDiskNamesTheCause) {
    const SharedProgram program;
    const drassel::steam::Folders& folders = program.Folders();
    ASSERT_FALSE(folders.program.empty());
    struct Case {
        const char* under;
        int error;
        const char* told;
        bool syncs = false;        // only folder syncs fail
        bool writes = false;       // only writes of data fail
        bool shortWrites = false;  // writes of data take less and less, the last none
    };
    const Case cases[] = {
        {"", EIO, "Cart Saved#The save folder's disk reported an error#Keep a copy|fits|Upload Failed", true},
        {"steam_standin/workshop", ENOSPC,
         "Upload Failed#The Workshop did not take the cartridge#The Workshop folder is full"},
        {"steam_standin/workshop", EROFS,
         "Upload Failed#The Workshop did not take the cartridge#The Workshop folder is read-only"},
        {"steam_standin/workshop", ENOSPC,
         "Upload Failed#The Workshop did not take the cartridge#The Workshop folder is full", false, true},
        {"steam_standin/workshop", EIO,
         "Upload Failed#The Workshop did not take the cartridge#The Workshop's disk reported an error"},
        {"steam_standin/workshop/items/.staging", 0,
         "Upload Failed#The Workshop did not take the cartridge#The Workshop folder is full", false, false, true},
        {".staging", ENOSPC, "Upload Failed#The cartridge could not be prepared#The save folder is full"},
        {".staging", EIO, "Upload Failed#The cartridge could not be prepared#The save folder's disk reported an error"},
    };
    for (const Case& c : cases) {
        drassel::kill::FaultRun run;
        run.boot = drassel::steam::Options(folders);
        run.prepare = [](const drassel::BootOptions& options) { return WriteUploadedCart(options, false); };
        run.part = [] {
            if (!drassel::assembler::EnterEditor("carts/mine/")) return std::string("no editor");
            SetSteamApi(true);
            drassel::ClearLog();
            if (!Activate("Upload to Steam Workshop")) return std::string("no upload");
            drassel::Frames(3);
            // The popups one after another: a later one waits, its grace time
            // not begun, until the one before is closed.
            std::string told;
            for (int shown = 0; shown < 3 && drassel::InstanceCount(obj::obj_menuPopup) > 0; ++shown) {
                CInstance* first = drassel::FindInstance(obj::obj_menuPopup);
                told += (told.empty() ? "" : "|") + drassel::assembler::PopupText() + "|" +
                        drassel::assembler::PopupFits();
                for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
                    if (i != first && i->object_index == obj::obj_menuPopup &&
                        drassel::access::Num(i, var::timer) != 10)
                        told += "|a later popup was drawn";
                {
                    drassel::InGame g(first);
                    bi::instance_destroy();
                }
                drassel::Frames(2);
            }
            const std::string log = drassel::Log();
            const size_t at = log.find("Steam stand-in: ");
            return told + "|" + (at == std::string::npos ? "no stand-in line" : "a stand-in line");
        };
        const std::string result = c.syncs         ? drassel::kill::WithFolderSyncsFailing(run, c.under, c.error)
                                   : c.writes      ? drassel::kill::WithWritesFailing(run, c.under, c.error)
                                   : c.shortWrites ? drassel::kill::WithShortWrites(run, c.under)
                                                   : drassel::kill::WithChangesFailing(run, c.under, c.error);
        EXPECT_NE(result.find(c.told), std::string::npos) << c.under << " " << c.error << ": " << result;
        EXPECT_EQ(result.find("|a later popup was drawn"), std::string::npos) << result;
        EXPECT_EQ(result.find(" wide|"), std::string::npos) << "a line past its box: " << result;
        EXPECT_EQ(result.find(" high|"), std::string::npos) << "past its box: " << result;
        if (std::string(c.under).starts_with("steam_standin/workshop")) {
            EXPECT_NE(result.find("a stand-in line"), std::string::npos) << result;
        }
    }
}

}  // namespace test_assembler_upload
