// Saves on a disk that fails every change in the folder they write (full,
// read-only, an I/O error): SAVE LEVEL, Save Cartridge, a new cartridge and
// the carousel's copy each name the cause the disk gave in their popup, and
// the popup still fits its box; a look at the folder that fails (an I/O
// error) is the cause a save tells.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "cart_fixture.h"
#include "editor_flow_fixture.h"
#include "game/scripts/store/save_folders.h"
#include "kill_fixture.h"

namespace test_failed_saves_causes {

namespace {

namespace fs = std::filesystem;
namespace var = kit::var;

constexpr const char* kCart = "-1_KCAUSE";

// The errors a disk meets, and the popup's line for each.
struct Cause {
    int error;
    const char* line;
};
constexpr Cause kCauses[] = {
    {ENOSPC, "The save folder is full"},
    {EROFS, "The save folder is read-only"},
    {EIO, "The save folder's disk reported an error"},
};

// What the player was told, and whether it fits its box.
std::string Told() { return drassel::assembler::PopupText() + "|" + drassel::assembler::PopupFits(); }

// The part played on a save area holding the cartridge, with every change
// under the folder failing with each cause in turn: a failure for each cause
// whose popup is not `told`, its cause line, then `rest`. A test plays one
// part only: its child programs play the first one they meet.
void ExpectEachCause(const std::string& under, const std::function<std::string()>& part, const std::string& told,
                     const std::string& rest) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        drassel::carousel::SaveCart(kCart, "First", {0, 1});
        return drassel::assembler::PopupText().empty() ? 0 : 1;
    };
    run.part = part;
    for (const Cause& cause : kCauses)
        EXPECT_EQ(drassel::kill::WithChangesFailing(run, under, cause.error), told + cause.line + rest)
            << "errno " << cause.error;
}

}  // namespace

TEST(FailedSavesCauses, SaveCartridgeNamesTheCause) {
    ExpectEachCause(
        std::string("carts/") + kCart,
        [] {
            drassel::carousel::SaveCart(kCart, "Again", {0, 1});
            return Told();
        },
        "Cart Not Saved#The cartridge file could not be written#It stays as it was last saved#", "|fits");
}

TEST(FailedSavesCauses, ANewCartridgeNamesTheCause) {
    ExpectEachCause(
        ".staging",
        [] {
            drassel::carousel::SaveCart("-1_KNEW", "New", {0});
            return Told() + (fs::exists(drassel::SaveArea() + "carts/-1_KNEW") ? "|a folder" : "|no folder");
        },
        "Cart Not Saved#Its folder could not be made#", "|fits|no folder");
}

TEST(FailedSavesCauses, ACopyNamesTheCause) {
    ExpectEachCause(
        ".staging",
        [] {
            drassel::carousel::EnterMainMenu();
            drassel::carousel::Copy(std::string("carts/") + kCart + "/");
            return Told() + "|" + std::to_string(drassel::carts::CartFolders().size()) + " folders";
        },
        "Cart Not Copied#The folder could not be made#", "|fits|1 folders");
}

namespace {

// Saves the cartridge `id` on a save area holding the cartridge, with every
// look under the folder failing with an I/O error from the save on: what the
// save told, then what the next start finds of the cartridge.
std::string SavedWithLooksFailing(const std::string& under, const std::string& id) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        drassel::carousel::SaveCart(kCart, "First", {0, 1});
        return drassel::assembler::PopupText().empty() ? 0 : 1;
    };
    run.part = [id] {
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        drassel::carousel::SaveCart(id, "Again", {0, 1});
        return Told();
    };
    run.after = [] {
        return drassel::assembler::CartText(std::string("carts/") + kCart + "/cart.de", "header", "name") + "|" +
               std::to_string(drassel::carts::CartFolders().size()) + " folders";
    };
    return drassel::kill::WithLooksFailing(run, under, EIO);
}

}  // namespace

// A failed look at the folder a save writes is the cause told, not a later
// call's; a cartridge whose folder could not be looked at is never taken for
// a new one: it stays where it was, as it was last saved.
TEST(FailedSavesCauses, SaveCartridgeTellsAFailedLook) {
    EXPECT_EQ(SavedWithLooksFailing(std::string("carts/") + kCart, kCart),
              "Cart Not Saved#Its folder could not be read#The save folder's disk reported an error|fits / First|1 "
              "folders");
}

TEST(FailedSavesCauses, ANewCartridgeTellsAFailedLook) {
    EXPECT_EQ(SavedWithLooksFailing(".staging", "-1_KNEW"),
              "Cart Not Saved#Its folder could not be made#The save folder's disk reported an error|fits / First|1 "
              "folders");
}

// One failing stat of the cartridge's folder (the lstats before it pass, and
// every look after it): the save tells that look's cause, never takes the
// cartridge for a new one, and changes nothing on the disk.
TEST(FailedSavesCauses, SaveCartridgeTellsOneFailedStatOfItsFolder) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        drassel::carousel::SaveCart(kCart, "First", {0, 1});
        return drassel::assembler::PopupText().empty() ? 0 : 1;
    };
    run.part = [] {
        const std::string carts = drassel::SaveArea() + "carts";
        const drassel::kill::Tree before = drassel::kill::TreeOf(carts);
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        drassel::carousel::SaveCart(kCart, "Again", {0, 1});
        const std::string told = Told();
        const bool unchanged =
            drassel::kill::TreeOf(carts) == before && !fs::exists(drassel::SaveArea() + game::kStagingFolder);
        return told + (unchanged ? "|unchanged" : "|changed");
    };
    run.after = [] {
        return drassel::assembler::CartText(std::string("carts/") + kCart + "/cart.de", "header", "name") + "|" +
               std::to_string(drassel::carts::CartFolders().size()) + " folders";
    };
    EXPECT_EQ(drassel::kill::WithOneStatFailing(run, std::string("carts/") + kCart, EIO),
              "Cart Not Saved#Its folder could not be read#The save folder's disk reported an error|fits|unchanged / "
              "First|1 folders");
}

// A copy whose cartridge file cannot be looked at (an I/O error) says so, and
// the carousel, rebuilt after it from a scan that cannot look at that file,
// keeps listing every cartridge the disk holds.
TEST(FailedSavesCauses, ACopyTellsAFailedLookAndTheCarouselKeepsItsCartridges) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        drassel::carousel::SaveCart(kCart, "First", {0, 1});
        drassel::carousel::SaveCart("-1_KOTHER", "Other", {0});
        return drassel::assembler::PopupText().empty() ? 0 : 1;
    };
    run.part = [] {
        drassel::carousel::EnterMainMenu();
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        drassel::carousel::Copy(std::string("carts/") + kCart + "/");
        const std::string told = Told();
        drassel::Frames(125);
        const auto listed = [](const std::string& id) {
            return drassel::carousel::RowOf(id) >= 0 ? std::string() : "|unlisted " + id;
        };
        return told + listed(kCart) + listed("-1_KOTHER") + "|" +
               std::to_string(drassel::carts::CartFolders().size()) + " folders";
    };
    EXPECT_EQ(drassel::kill::WithLooksFailing(run, std::string("carts/") + kCart + "/cart.de", EIO),
              "Cart Not Copied#Its cartridge file could not be read#The save folder's disk reported an error|fits|2 "
              "folders");
}

// A store file that is there but that the disk would not open (an I/O
// error) is unreadable, never taken for a new one: it opens as not loaded,
// and what was written into it is not saved over it.
TEST(FailedSavesCauses, AStoreFileThatCannotBeOpenedIsNeverWrittenOver) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        drassel::assembler::WriteCart(std::string("carts/") + kCart + "/cart.de",
                                      {{"header", "uID", kCart}, {"header", "name", "First"}});
        return 0;
    };
    run.part = [] {
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        drassel::InGame g(drassel::assembler::Setup());
        const kit::Value opened = game::safe_ini_open(std::string("carts/") + kCart + "/cart.de", game::CartKey());
        game::safe_ini_write_string("header", "name", "Over");
        const bool written = game::safe_ini_close_written();
        return bi::string(opened).text() + (written ? "|written" : "|not written");
    };
    run.after = [] { return drassel::assembler::CartText(std::string("carts/") + kCart + "/cart.de", "header", "name"); };
    EXPECT_EQ(drassel::kill::WithReadsFailing(run, std::string("carts/") + kCart + "/cart.de", EIO),
              "-3|not written / First");
}

namespace {

class FailedSavesCausesEditor : public drassel::editorflow::EditorFlow {};

}  // namespace

TEST_F(FailedSavesCausesEditor, SaveLevelNamesTheCause) {
    drassel::kill::FaultRun run;
    run.part = [this] {
        OpenBooted("Battle", 0);
        OptionsPage();
        for (int n = 0; n < 4; ++n) Place(obj::obj_spawn, 100 + 100 * n, 200);
        PressSaveLevel();
        return Told() + (fs::exists(drassel::SaveArea() + "Temp/Level0.dlv") ? "|a level" : "|no level");
    };
    for (const Cause& cause : kCauses)
        EXPECT_EQ(drassel::kill::WithChangesFailing(run, "Temp", cause.error),
                  std::string("Level Not Saved#The level file could not be written#") + cause.line + "|fits|no level")
            << "errno " << cause.error;
}

}  // namespace test_failed_saves_causes
