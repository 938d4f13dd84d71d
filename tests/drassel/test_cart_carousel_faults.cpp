// The carousel over a disk that cannot look at or read one cartridge file (an
// I/O error): that entry stays as last listed (or by its folder's name at a
// run's first scan), marked, and the player is told once; every other entry
// follows the disk.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "assembler_fixture.h"
#include "carousel_fixture.h"
#include "kill_fixture.h"

namespace test_cart_carousel_faults {

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;

constexpr const char* kUnread = "-1_KUNREAD";
constexpr const char* kRemoved = "-1_KREMOVED";
constexpr const char* kSavedSince = "-1_KSINCE";

std::string UnreadFile() { return std::string("carts/") + kUnread + "/cart.de"; }

int PrepareTwo(const drassel::BootOptions& options) {
    if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
    SaveCart(kUnread, "Unread", {0});
    SaveCart(kRemoved, "Removed", {0});
    return drassel::assembler::PopupText().empty() ? 0 : 1;
}

// The unread entry as the carousel lists it: its name, its mark and its
// description's first line; "unlisted" when it has no row.
std::string UnreadRow() {
    const int row = RowOf(kUnread);
    if (row < 0) return "unlisted";
    const std::string desc = RowText(row, 8);
    return RowText(row, 0) + "|" + (Row(row, game::kCartUnreadColumn) == EIO ? "marked" : "unmarked") + "|" +
           desc.substr(0, desc.find('#'));
}

std::string Listed(const char* id) { return RowOf(id) >= 0 ? "listed" : "unlisted"; }

void DismissPopup() {
    if (CInstance* popup = drassel::FindInstance(obj::obj_menuPopup)) {
        drassel::InGame g(popup);
        bi::instance_destroy();
    }
}

// The unread entry opened for play and for editing: each refused, with what it says.
std::string OpenedUnread() {
    std::string out;
    for (int edit = 0; edit < 2; ++edit) {
        DismissPopup();
        kit::Value started;
        {
            drassel::InGame g(Carousel());
            kit::global[var::cartEdit] = edit;
            started = game::cartridge_start(RowOf(kUnread), 0, 0);
            kit::global[var::cartEdit] = 0;
        }
        out += std::string(edit == 1 ? " / edit " : "play ") + (started.real() > 0.5 ? "opened" : "refused") + "|" +
               drassel::assembler::PopupText();
    }
    return out;
}

// The carousel listed every entry; then the one cartridge file cannot be
// looked at (or read), a cartridge is saved, another removed, and the list
// is built again, twice.
std::string FollowTheDisk() {
    EnterMainMenu();
    if (RowOf(kUnread) < 0 || RowOf(kRemoved) < 0) return "not listed at first";
    if (!drassel::kill::StartLooksFailing()) return "no library";
    SaveCart(kSavedSince, "Since", {0});
    fs::remove_all(drassel::SaveArea() + "carts/" + kRemoved);
    Refresh();
    const std::string told = drassel::assembler::PopupText() + "|" + drassel::assembler::PopupFits();
    const std::string first = UnreadRow() + "|saved since " + Listed(kSavedSince) + "|removed " + Listed(kRemoved);
    // Told once: the next build of the list marks it again, with no new popup.
    DismissPopup();
    Refresh();
    const std::string again = drassel::assembler::PopupText().empty() ? "told once" : "told again";
    return told + " / " + first + " / " + UnreadRow() + "|" + again;
}

// FollowTheDisk's record when the unread entry's file cannot be looked at or
// opened: told once, marked, and the other entry follows the disk.
constexpr const char* kUnreadAndTheOthersFollow =
    "Cart Not Read#A cartridge file could not be read#It is marked in the list#The save folder's disk "
    "reported an error|fits / UNREAD|marked|Its cartridge file could not be read|saved since listed|"
    "removed unlisted / UNREAD|marked|Its cartridge file could not be read|told once";

}  // namespace

TEST(CartCarouselFaults, AnEntryThatCannotBeLookedAtStaysMarkedAndTheOthersFollowTheDisk) {
    drassel::kill::FaultRun run;
    run.prepare = PrepareTwo;
    run.part = FollowTheDisk;
    EXPECT_EQ(drassel::kill::WithLooksFailing(run, UnreadFile(), EIO),
              kUnreadAndTheOthersFollow);
}

TEST(CartCarouselFaults, AnEntryThatCannotBeOpenedStaysMarkedAndTheOthersFollowTheDisk) {
    drassel::kill::FaultRun run;
    run.prepare = PrepareTwo;
    run.part = FollowTheDisk;
    EXPECT_EQ(drassel::kill::WithReadsFailing(run, UnreadFile(), EIO),
              kUnreadAndTheOthersFollow);
}

// At a run's first scan an entry that cannot be read is listed by its
// folder's name, marked, and told; it is neither played nor edited.
TEST(CartCarouselFaults, AnEntryUnreadAtTheFirstScanIsListedByItsFolder) {
    drassel::kill::FaultRun run;
    run.prepare = PrepareTwo;
    run.faultsFromTheStart = true;
    run.part = [] {
        // The start's own way to the main menu: its carousel's scan is the run's first.
        drassel::FramesUntil(60, [] { return Carousel() != nullptr && !drassel::assembler::PopupText().empty(); });
        const std::string told = drassel::assembler::PopupText() + " / " + UnreadRow() + "|removed " + Listed(kRemoved);
        return told + " / " + OpenedUnread();
    };
    const std::string refused = "refused|Cart Not Opened#Its cartridge file could not be read#The save folder's "
                                "disk reported an error";
    EXPECT_EQ(drassel::kill::WithReadsFailing(run, UnreadFile(), EIO),
              std::string("Cart Not Read#A cartridge file could not be read#It is marked in the list#The save "
                          "folder's disk reported an error / ") +
                  kUnread + "|marked|Its cartridge file could not be read|removed listed / play " + refused +
                  " / edit " + refused);
}

// The copy of a cartridge whose file cannot be opened names the cause.
TEST(CartCarouselFaults, ACopyOfAnUnreadableCartridgeNamesTheCause) {
    drassel::kill::FaultRun run;
    run.prepare = PrepareTwo;
    run.part = [] {
        EnterMainMenu();
        if (!drassel::kill::StartLooksFailing()) return std::string("no library");
        Copy(std::string("carts/") + kUnread + "/");
        return drassel::assembler::PopupText() + "|" + std::to_string(drassel::carts::CartFolders().size()) +
               " folders";
    };
    EXPECT_EQ(drassel::kill::WithReadsFailing(run, UnreadFile(), EIO),
              "Cart Not Copied#Its cartridge file could not be read#The save folder's disk reported an error|2 "
              "folders");
}

}  // namespace test_cart_carousel_faults
