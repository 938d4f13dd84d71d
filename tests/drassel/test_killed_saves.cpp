// The game killed at each write, rename, folder creation and sync of its save
// area while it copies or saves a cartridge folder: the start after it lists
// only whole cartridges, the shipped ones as they ship, and nothing half made
// or left behind.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cart_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "kill_fixture.h"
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

}  // namespace

TEST(KilledSaves, TheFirstStartsCopyOfTheShippedCartridges) {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    drassel::kill::EveryKill(s);
}

TEST(KilledSaves, TheCarouselsCopyOfACartridge) {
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
    drassel::kill::EveryKill(s);
}

TEST(KilledSaves, ANewCartridgesFirstSave) {
    drassel::kill::Scenario s;
    s.boot = Shipped();
    s.prepare = [](const drassel::BootOptions& options) {
        const int first = FirstStart(options);
        for (int slot : kNewSlots) {
            const std::string level = "Level" + std::to_string(slot) + ".dlv";
            drassel::carts::WriteFile("Temp/" + level, ShippedFile(cartcontent::kAdventureID, "levels/" + level));
        }
        return first;
    };
    s.part = SaveNewCart;
    s.mayLack = {std::string("carts/") + kNewCart + "/"};
    drassel::kill::EveryKill(s);
}

// An update of a subscribed item, installed over the older copy at the start, and
// withdrawn from the Workshop before the next start: the copy that is listed then is
// the older one or the update, whole.
TEST(KilledSaves, TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart) {
    const drassel::steam::Folders steam = drassel::steam::Prepare();
    ASSERT_FALSE(steam.program.empty());
    fs::copy(DRASSEL_SHIPPED_CARTS_DIR, steam.program + game::kShippedCarts, fs::copy_options::recursive);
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
    drassel::kill::EveryKill(s);
    // The program folder's parent holds the stand-in's folders too.
    fs::remove_all(fs::path(steam.program).parent_path().parent_path());
}

}  // namespace test_killed_saves
