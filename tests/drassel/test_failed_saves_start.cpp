// What saves and copies cut short leave behind, as the next start finds it:
// the leftovers are removed (the levels the editor keeps in Temp are not), a
// shipped cartridge copied only in part is copied again while it is pending,
// and a save area that takes no files is named once on the main menu.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "common/file_size_limit.h"
#include "tools/carts/cart_content.h"

namespace test_failed_saves_start {

namespace {

namespace fs = std::filesystem;

using drassel::Tree;

}  // namespace

TEST(FailedSavesStart, TheLeftoversOfCutShortSavesAreRemovedAndEverythingElseKept) {
    const std::vector<std::string> leftovers = {
        ".config.ini.saving",
        ".0123456789abcdef.saving",
        "Temp/.Level0.dlv.saving",
        "Temp/Level1.dlv.tmp",
        "carts/.stray.saving",
        "carts/-1_KA/.cart.de.saving",
        "carts/-1_KA/cart.de.tmp",
        "carts/-1_KA/cart.new.png",
        "carts/-1_KA/levels/Level0.dlv.tmp",
        "carts/-1_KA/levels/.Level0.dlv.saving",
        "carts/-1_KA/images/.stage0.png.saving",
    };
    const std::vector<std::string> kept = {
        "config.ini",
        "Temp/Level0.dlv",
        "Temp/Level0.png",
        "Temp/notes.tmp",
        "carts/-1_KA/cart.de",
        "carts/-1_KA/cart.png",
        "carts/-1_KA/notes.tmp",
        "carts/-1_KA/levels/Level0.dlv",
        "carts/-1_KA/levels/cart.de.tmp",
        "carts/-1_KA/images/stage0.png",
        "carts/-1_KA/images/Level0.dlv.tmp",
        "steam_standin/.users.txt.saving",
        ".saving",
    };
    drassel::BootOptions o;
    for (const auto& name : leftovers) o.saveFiles.emplace_back(name, "left by a stop");
    for (const auto& name : kept) o.saveFiles.emplace_back(name, "kept");
    o.saveFiles.emplace_back(".staging/-1_KB/cart.de", "half a copy");
    o.saveFiles.emplace_back(".staging/upload3/levels/Level0.dlv", "an upload's content");
    ASSERT_TRUE(drassel::Boot(o)) << drassel::BootFailure();
    for (const auto& name : leftovers) {
        EXPECT_FALSE(drassel::SaveFileExists(name)) << name;
        EXPECT_NE(drassel::Log().find("Removed " + name + ","), std::string::npos) << name;
    }
    for (const auto& name : kept) EXPECT_EQ(drassel::ReadSaveFile(name), "kept") << name;
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + ".staging"));
    EXPECT_NE(drassel::Log().find("Removed .staging,"), std::string::npos);
    EXPECT_EQ(drassel::LastError(), "");
}

// A file or a link by the staging folder's name (a link to a folder outside
// the save area) goes itself at the start, with the cleanup's line, the link's
// folder untouched; staging then works: the first start copies the shipped
// cartridges, and a carousel copy and a new cartridge's first save are made.
TEST(FailedSavesStart, AStagingFileOrLinkIsRemovedAndStagingWorks) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        char outside[] = "/tmp/drassel_outside_XXXXXX";
        char area[] = "/tmp/drassel_area_XXXXXX";
        ASSERT_NE(::mkdtemp(outside), nullptr);
        ASSERT_NE(::mkdtemp(area), nullptr);
        std::ofstream(std::string(outside) + "/kept") << "kept";
        const std::string staging = std::string(area) + "/.staging";
        if (link) fs::create_directory_symlink(outside, staging);
        else std::ofstream(staging) << "not a folder";
        const int code = drassel::RunInChild([&] {
            drassel::BootOptions o;
            o.shippedCarts = true;
            o.saveArea = std::string(area) + "/";
            if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
            std::error_code error;
            if (fs::exists(fs::symlink_status(drassel::SaveArea() + ".staging", error))) return 4;
            if (drassel::Log().find("Removed .staging, left by a copy or save that was cut short") == std::string::npos)
                return 5;
            for (const char* cart : {cartcontent::kAdventureID, cartcontent::kBattleID})
                if (!fs::is_regular_file(drassel::SaveArea() + "carts/" + cart + "/cart.de")) return 6;
            if (drassel::SaveFileExists("shipped_pending.ini")) return 7;
            drassel::carousel::EnterMainMenu();
            drassel::carousel::Copy(std::string("carts/") + cartcontent::kAdventureID);
            drassel::carousel::SaveCart("-1_KNEW", "New", {0});
            int folders = 0;
            for (const auto& e : fs::directory_iterator(drassel::SaveArea() + "carts")) folders += e.is_directory();
            if (folders != 4) return 8;
            if (!fs::is_regular_file(drassel::SaveArea() + "carts/-1_KNEW/cart.de")) return 9;
            return drassel::LastError().empty() ? 0 : 10;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(drassel::Tree(outside), (std::map<std::string, std::string>{{"kept", "kept"}}));
        fs::remove_all(outside);
        fs::remove_all(area);
    }
}

// The shipped adventure copied in part (its cartridge file and picture, no
// levels), as a start stopped in the middle of its copy left it: while the
// note lists it the next start copies it whole; without the note the folder
// is the player's. A folder holding every shipped file is left as it is.
TEST(FailedSavesStart, AHalfCopiedShippedCartridgeIsReplacedOnlyWhileItIsPending) {
    const fs::path shipped = fs::path(DRASSEL_SHIPPED_CARTS_DIR) / cartcontent::kAdventureID;
    const std::string folder = std::string("carts/") + cartcontent::kAdventureID + "/";
    std::vector<std::pair<std::string, std::string>> half;
    for (const char* file : {"cart.de", "cart.png"}) half.emplace_back(folder + file, drassel::ReadText(shipped / file));
    std::vector<std::pair<std::string, std::string>> whole;
    for (const auto& [name, contents] : Tree(shipped)) whole.emplace_back(folder + name, contents);
    whole.emplace_back(folder + "notes.txt", "the player's");
    const std::string note = std::string("[pending]\n") + cartcontent::kAdventureID + "=1\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool pending;
        bool replaced;
    };
    const Case cases[] = {
        {"a half copy, pending", half, true, true},
        {"a half copy, not pending", half, false, false},
        {"a whole copy with a file of the player's, pending", whole, true, false},
    };
    for (const Case& c : cases) {
        const int code = drassel::RunInChild([&] {
            drassel::BootOptions o;
            o.shippedCarts = true;
            o.saveFiles = c.files;
            if (c.pending) o.saveFiles.emplace_back("shipped_pending.ini", note);
            if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
            std::map<std::string, std::string> before;
            for (const auto& [name, contents] : c.files) before[name.substr(folder.size())] = contents;
            const auto after = Tree(drassel::SaveArea() + folder);
            if (after != (c.replaced ? Tree(shipped) : before)) return 4;
            // The other shipped cartridge was not pending: it is not copied.
            if (fs::exists(drassel::SaveArea() + "carts/" + cartcontent::kBattleID)) return 5;
            if (drassel::SaveFileExists("shipped_pending.ini")) return 6;
            return drassel::LastError().empty() ? 0 : 7;
        });
        EXPECT_EQ(code, 0) << c.what;
    }
}

// A first start on a save area that takes no file (full, or read-only): the
// console and the main menu say why, by the cause the disk gave, the menu
// once, and why the carousel is empty.
TEST(FailedSavesStart, ASaveAreaThatCannotBeWrittenIsNamedOnceOnTheMainMenu) {
    struct Case {
        const char* what;
        bool readOnly;  // else full
        const char* cause;
        const char* line;
    };
    const Case cases[] = {
        {"full", false, "full", "The save folder is full"},
        {"read-only", true, "read-only", "The save folder is read-only"},
    };
    for (const Case& c : cases) {
        if (c.readOnly && ::geteuid() == 0) continue;  // root writes anything
        char area[] = "/tmp/drassel_area_XXXXXX";
        ASSERT_NE(::mkdtemp(area), nullptr);
        if (c.readOnly) fs::permissions(area, fs::perms::owner_read | fs::perms::owner_exec);
        const int code = drassel::RunInChild([&] {
            drassel::BootOptions o;
            o.shippedCarts = true;
            o.saveArea = std::string(area) + "/";
            std::optional<FileSizeLimit> full;
            if (!c.readOnly) full.emplace(0);
            if (!drassel::Boot(o)) return drassel::child_exit::kBootFailed;
            if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return 4;
            drassel::Frames(1);
            if (drassel::assembler::PopupText() !=
                std::string("Cannot Save#") + c.line + "#The shipped cartridges were not copied")
                return 5;
            if (drassel::Log().find(std::string("The save area ") + area + " cannot be written (" + c.cause +
                                    "): nothing is saved") == std::string::npos)
                return 6;
            drassel::assembler::ClosePopups();
            drassel::carousel::EnterMainMenu();
            drassel::Frames(2);
            if (drassel::assembler::PopupText() != "") return 7;
            return fs::exists(drassel::SaveArea() + "carts") ? 8 : 0;
        });
        EXPECT_EQ(code, 0) << c.what;
        fs::permissions(area, fs::perms::owner_all);
        fs::remove_all(area);
    }
}

}  // namespace test_failed_saves_start
