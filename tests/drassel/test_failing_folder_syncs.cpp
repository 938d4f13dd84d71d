// A save whose folder sync fails: an error that may lose the rename on the disk
// (I/O error, no room, no quota) makes the save say it was not saved; a file
// system that does not sync folders (EINVAL, ENOTSUP) saves as usual.
#include <cerrno>
#include <filesystem>
#include <string>

#include "assembler_fixture.h"
#include "cart_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "kill_fixture.h"
#include "tools/carts/cart_content.h"

namespace test_failing_folder_syncs {

namespace {

namespace var = kit::var;
using kit::Value;

constexpr const char* kCart = "-1_KSYNC";

// Saves the cartridge with levels 0 and 1 changed (from Temp); what the save said.
std::string SaveCart() {
    drassel::InSetup setup;
    const Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = drassel::carts::Made(made, obj::obj_cartAssembler);
    if (a == nullptr) return "no assembler";
    drassel::carts::FillAdventure(a, kCart, "Synced", "", bi::sprite_duplicate(spr::spr_cartDefault));
    kit::Inst s(a);
    for (int slot : {0, 1}) {
        s[var::levels][slot] = "Temp/Level" + std::to_string(slot) + ".dlv";
        s[var::levelChanged][slot] = 1;
    }
    drassel::InGame g(a);
    kit::self[var::saved] = 0;
    game::save_cart();
    return std::string(kit::self[var::saved] == 1 ? "saved" : "not saved") + "|" + drassel::assembler::PopupText();
}

}  // namespace

TEST(FailingFolderSyncs, ASaveOfACartridgeSaysWhetherItsFolderSyncMayHaveLostIt) {
    drassel::kill::FaultRun run;
    run.prepare = [](const drassel::BootOptions& options) {
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        for (int slot : {0, 1})
            drassel::carts::WriteFile("Temp/Level" + std::to_string(slot) + ".dlv",
                                      drassel::ReadText(std::string(DRASSEL_SHIPPED_CARTS_DIR) + "/" +
                                                        cartcontent::kAdventureID + "/levels/Level" +
                                                        std::to_string(slot) + ".dlv"));
        return SaveCart() == "saved|" ? 0 : 1;
    };
    run.part = SaveCart;
    const struct {
        int error;
        const char* told;
    } cases[] = {
        {EIO, "not saved|Cart Not Saved#The cartridge file could not be written#It stays as it was last saved"},
        {ENOSPC, "not saved|Cart Not Saved#The cartridge file could not be written#It stays as it was last saved"},
        {EDQUOT, "not saved|Cart Not Saved#The cartridge file could not be written#It stays as it was last saved"},
        {EINVAL, "saved|"},
        {ENOTSUP, "saved|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drassel::kill::WithFolderSyncsFailing(run, std::string("carts/") + kCart, c.error), c.told)
            << "errno " << c.error;
}

}  // namespace test_failing_folder_syncs
