// Cartridge files of any size: files over their limit are refused before
// they are read, the rest of the carousel goes on; a cartridge whose
// description is 1 MB goes through the listing, the sort, a copy and a start.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle_level.h"
#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/store.h"
#include "runtime/instance/instance.h"

namespace test_cart_sizes {

namespace {

using drassel::carts::Made;
using drassel::carts::StartUp;
namespace fs = std::filesystem;
using kit::Inst;
using kit::Value;
namespace var = kit::var;

// An adventure cartridge with a level in slot 0, saved by the assembler.
void SaveCart(const std::string& id, const std::string& description) {
    // The assembler lives only for this one save: it is created, filled, saved and destroyed here,
    // so each call starts from a new one.
    CInstance* a = Made(bi::instance_create(0, 0, obj::obj_cartAssembler), obj::obj_cartAssembler);
    drassel::carts::FillAdventure(a, id, "Cart " + id, "77", bi::sprite_duplicate(spr::spr_cartDefault));
    (Inst(a))[var::cartDesc] = description;
    (Inst(a))[var::saved] = 0;
    drassel::carts::AddTempLevels(a, {0});
    // Makes the assembler self, which both calls below rely on: save_cart saves it, and
    // instance_destroy without an argument destroys it.
    drassel::InGame g(a);
    game::save_cart();
    bi::instance_destroy();
}

// The carousel's row of carts/<id>/, -1 when it is not listed.
int RowOf(const std::string& id) {
    // Reads the rows through self, so a caller must have entered the cart menu, and
    // cartridge_load_info must have filled the rows first.
    const int n = kit::self[var::packageTotal].get().int32();
    for (int r = 0; r < n; ++r) {
        // The type is checked before the text is compared, so a row whose folder cell holds no
        // string is passed over.
        const Value folder = kit::self[var::pkg](r, 21).get();
        if (folder.is_string() && folder.text() == "carts/" + id + "/") return r;
    }
    return -1;
}

std::string Area(const std::string& name) { return drassel::SaveArea() + name; }

}  // namespace

// Puts one file of each kind over its limit: a cartridge file, a level and the statistics. Only
// the oversized cartridge file costs a cartridge its row; the oversized level is refused later,
// when load_level is asked for it.
TEST(CartSizes, FilesOverTheirLimitAreRefusedUntouchedAndTheGameGoesOn) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    SaveCart("-1_KHUGE", "Huge");
    SaveCart("-1_KLEVEL", "Level");
    SaveCart("-1_KFINE", "Fine");
    // Sparse files: their size costs no disk.
    const struct {
        std::string name;
        // Wide enough for the level's 2 << 30 = 2147483648 bytes, one more than a signed 32-bit
        // int holds.
        uintmax_t size;
    } big[] = {
        {"carts/-1_KHUGE/cart.de", 100u << 20},
        {"carts/-1_KLEVEL/levels/Level0.dlv", uintmax_t{2} << 30},
        {"stats.ini", 64u << 20},
    };
    // Gives -1_KFINE a play time, so that "NOT PLAYED" in its row below shows that stats.ini was
    // not used. The file must also exist before resize_file can grow it.
    drassel::carts::WriteFile("stats.ini", "[-1_KFINE]\nplaytime=\"30\"\n");
    // Growing a file keeps its first bytes and fills the rest with zeros, so the saved content
    // still stands at the start of each file.
    for (const auto& b : big) fs::resize_file(Area(b.name), b.size);

    drassel::ClearLog();
    CInstance* m = Made(bi::instance_create(0, 0, obj::obj_cartMenu), obj::obj_cartMenu);
    {
        drassel::InGame g(m);
        game::cartridge_load_info();
        // A cartridge file over its limit is passed over as a damaged one is.
        EXPECT_EQ(RowOf("-1_KHUGE"), -1);
        ASSERT_GE(RowOf("-1_KLEVEL"), 0);
        ASSERT_GE(RowOf("-1_KFINE"), 0);
        EXPECT_EQ(kit::self[var::pkg](RowOf("-1_KFINE"), 7).get().text(), "NOT PLAYED");
        // The start succeeds although the level in slot 0 is over its limit.
        EXPECT_EQ(game::cartridge_start(RowOf("-1_KLEVEL"), 0, 0), Value(1));
    }
    const std::string log = drassel::Log();
    EXPECT_NE(log.find("File refused: carts/-1_KHUGE/cart.de holds 104857600 bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("File refused: stats.ini"), std::string::npos) << log;

    // The level over its limit is refused unbuilt.
    drassel::ClearLog();
    // The loop makes the editor self for load_level, which must answer kLevelUnreadable; the
    // instance count of 0 below shows that no game object was built.
    const Value editor = battle::NewEditorMap(2048);
    for ([[maybe_unused]] CInstance* e : kit::with(editor))
        EXPECT_EQ(game::load_level("carts/-1_KLEVEL/levels/Level0.dlv", 1), Value(game::kLevelUnreadable));
    EXPECT_NE(drassel::Log().find("File refused: carts/-1_KLEVEL/levels/Level0.dlv holds 2147483648 bytes"),
              std::string::npos)
        << drassel::Log();
    EXPECT_EQ(drassel::InstanceCount(obj::obj_parentGame), 0);
    bi::instance_destroy(editor);

    // The exact sizes show that neither the listing, the start nor the level load cut a file short
    // or wrote it anew.
    for (const auto& b : big) EXPECT_EQ(fs::file_size(Area(b.name)), b.size) << b.name;
    drassel::Frames(2);
    EXPECT_TRUE(drassel::Running());
    EXPECT_EQ(drassel::LastError(), "");
    for (const auto& b : big) fs::remove(Area(b.name));
}

// Follows one description of 1 << 20 = 1048576 characters through each step and compares the whole
// text after the listing and again in the copy, so a shortened one fails.
TEST(CartSizes, ACartridgeWithADescriptionOfOneMegabyteIsListedSortedCopiedAndStarted) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    drassel::InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    const std::string description(1 << 20, 'd');
    SaveCart("-1_KLONG", description);
    SaveCart("-1_KSHORT", "Short");

    CInstance* m = Made(bi::instance_create(0, 0, obj::obj_cartMenu), obj::obj_cartMenu);
    // The menu stays self to the end of the test, as RowOf and the kit::self lines below need.
    drassel::InGame g(m);
    game::cartridge_load_info();
    const int row = RowOf("-1_KLONG");
    ASSERT_GE(row, 0);
    EXPECT_EQ(kit::self[var::pkg](row, 8).get().text(), description);
    const int total = kit::self[var::packageTotal].get().int32();
    // The sort takes its number of slots from listTotal; with 0 it would change nothing.
    kit::self[var::listTotal] = total;
    // Descending first, then ascending, by column 8, the description compared above.
    for (int ascending = 0; ascending < 2; ++ascending) game::cartridge_sort(8, ascending);
    int position = -1;
    for (int p = 0; p < total; ++p)
        if (kit::self[var::list][p].get().int32() == row) position = p;
    ASSERT_GE(position, 0);

    kit::self[var::selSurf] = bi::surface_create(8, 8);
    kit::self[var::selectionActive] = 1;
    // The copy gets a folder name the test cannot know beforehand, so it is found as the one name
    // missing from this list.
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(Area("carts"))) before.push_back(e.path().filename().string());
    game::cartridge_copy(row);
    std::vector<std::string> copies;
    for (const auto& e : fs::directory_iterator(Area("carts")))
        if (std::find(before.begin(), before.end(), e.path().filename().string()) == before.end())
            copies.push_back(e.path().filename().string());
    ASSERT_EQ(copies.size(), 1u);
    game::safe_ini_open("carts/" + copies[0] + "/cart.de", game::CartKey());
    EXPECT_EQ(game::safe_ini_read_string("header", "desc", "").text(), description);
    game::safe_ini_end_reading();

    // Rows run from 0 to total - 1, so this value cannot equal the row started below.
    kit::global[var::createNew] = total;
    EXPECT_EQ(game::cartridge_start(row, 0, 0), Value(1));
    EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "-1_KLONG");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_cart_sizes
