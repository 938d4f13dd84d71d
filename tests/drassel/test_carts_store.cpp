// The cartridge store's operations on disk: sorting the carousel's order,
// copying and deleting a cartridge, the save's failure cases and reading
// a Workshop item where it is installed.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "runtime/data/load_save.h"
#include "runtime/instance/instance.h"

namespace test_carts_store {

namespace {

namespace fs = std::filesystem;
using kit::Inst;
using kit::Value;
namespace var = kit::var;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_carts_store") {}
    kit::Enter enter;
    kit::Frame frame;
};

using drassel::carts::CartFolders;
using drassel::carts::Made;
using drassel::carts::StartUp;
using drassel::carts::WriteFile;

// An assembler holding an adventure cartridge with levels in the given slots.
CInstance* Assembler(const std::string& id, const std::vector<int>& slots, const Value& picture) {
    CInstance* a = Made(bi::instance_create(0, 0, obj::obj_cartAssembler), obj::obj_cartAssembler);
    drassel::carts::FillAdventure(a, id, "My Cart", "77", picture);
    (Inst(a))[var::saved] = 0;
    drassel::carts::AddTempLevels(a, slots);
    return a;
}

// Runs save_cart for the one assembler `a`.
void Save(CInstance* a) {
    InGame g(a);
    game::save_cart();
}

std::string Read(const std::string& file, const char* section, const char* key) {
    game::safe_ini_open(file, game::CartKey());
    const std::string v = game::safe_ini_read_string(section, key, "").text();
    game::safe_ini_end_reading();
    return v;
}

CInstance* CartMenu() { return Made(bi::instance_create(0, 0, obj::obj_cartMenu), obj::obj_cartMenu); }

// The cart menu (self) listing one cartridge: the local one in `folder`, no Workshop item.
void ListOneLocalCartridge(const char* folder) {
    kit::self[var::packageTotal] = 1;
    kit::self[var::pkg](0, 19) = 0;
    kit::self[var::pkg](0, 20) = -1;
    kit::self[var::pkg](0, 21) = folder;
    kit::self[var::list][0] = 0;
}

}  // namespace

TEST(CartStore, SortIsStableBothWaysAndKeepsFillerSlots) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    CInstance* m = CartMenu();
    InGame g(m);
    struct Case {
        std::vector<Value> keys;
        int ascending;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{"B", "A", "B"}, 1, {1, 0, 2}},
        {{"B", "A", "B"}, 0, {0, 2, 1}},
        {{3, 1, 2}, 1, {1, 2, 0}},
        {{3, 1, 2}, 0, {0, 2, 1}},
        {{2, 2, 1, 2}, 1, {2, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.keys.size());
        kit::self[var::pkg] = 0;
        kit::self[var::list] = 0;
        for (int r = 0; r < n; ++r) {
            kit::self[var::pkg](r, 9) = c.keys[r];
            kit::self[var::list][r] = r;
        }
        // Filler slots up to five.
        for (int s = n; s < 5; ++s) kit::self[var::list][s] = -2;
        kit::self[var::listTotal] = 5;
        for (int twice = 0; twice < 2; ++twice) {
            game::cartridge_sort(9, c.ascending);
            for (int s = 0; s < n; ++s)
                EXPECT_EQ(kit::self[var::list][s].get().real(), c.order[s]) << "slot " << s << " call " << twice;
            for (int s = n; s < 5; ++s) EXPECT_EQ(kit::self[var::list][s].get().real(), -2);
        }
    }
    // No slots: nothing changes.
    kit::self[var::listTotal] = 0;
    kit::self[var::list] = 0;
    kit::self[var::list][0] = 4;
    game::cartridge_sort(9, 1);
    EXPECT_EQ(kit::self[var::list][0].get().real(), 4);
    EXPECT_EQ(drassel::LastError(), "");
}

// A level name the start's cleanup takes for a save's leftover is refused by
// the copy with its line; every name the copy takes outlasts the cleanup.
TEST(CartStore, ACopyTakesNoLevelNamedAsTheCleanupsLeftovers) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    Save(Assembler("-1_KSRC", {0}, bi::sprite_duplicate(spr::spr_cartDefault)));
    struct Entry {
        const char* name;
        bool taken;
    };
    const Entry entries[] = {
        {"X.dlv.tmp", false}, {".X.saving", false}, {".0123456789abcdef.saving", false},
        {"X.dlv", true},      {"X.tmp", true},      {".dlv.tmp", true},
        {".X", true},         {"X.saving", true},   {".saving", true},
    };
    const int listed = std::stoi(Read("carts/-1_KSRC/cart.de", "filelist", "count"));
    game::safe_ini_open("carts/-1_KSRC/cart.de", game::CartKey());
    int n = listed;
    for (const Entry& e : entries) {
        game::safe_ini_write_string("filelist", bi::string(n++), Value("/levels/") + e.name);
        WriteFile(std::string("carts/-1_KSRC/levels/") + e.name, std::string("level ") + e.name);
    }
    game::safe_ini_write_real("filelist", "count", n);
    ASSERT_TRUE(game::safe_ini_close_written());

    CInstance* m = CartMenu();
    InGame g(m);
    ListOneLocalCartridge("carts/-1_KSRC/");
    drassel::ClearLog();
    game::cartridge_copy(0);
    std::string copy;
    for (const auto& e : fs::directory_iterator(drassel::SaveArea() + "carts"))
        if (e.path().filename() != "-1_KSRC") copy = "carts/" + e.path().filename().string() + "/levels/";
    ASSERT_NE(copy, "");
    game::RemoveSaveLeftovers();
    for (const Entry& e : entries) {
        const bool refused =
            drassel::Log().find(std::string("Not taking the file list entry /levels/") + e.name + "\n") !=
            std::string::npos;
        EXPECT_EQ(refused, !e.taken) << e.name;
        if (e.taken) EXPECT_EQ(drassel::ReadSaveFile(copy + e.name), std::string("level ") + e.name);
        else EXPECT_FALSE(drassel::SaveFileExists(copy + e.name)) << e.name;
    }
    EXPECT_EQ(drassel::ReadSaveFile(copy + "Level0.dlv"), "level 0");
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartStore, ACopyIsACartridgeOfItsOwnWithEveryLevel) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    CInstance* a = Assembler("-1_KSRC", {0, 1}, bi::sprite_duplicate(spr::spr_cartDefault));
    Save(a);
    // Saved again unchanged: the file list names no level now, the level section still does.
    Save(a);
    ASSERT_EQ(Read("carts/-1_KSRC/cart.de", "filelist", "count"), "2");
    // A hostile file list entry and level name are never copied.
    game::safe_ini_open("carts/-1_KSRC/cart.de", game::CartKey());
    game::safe_ini_write_real("filelist", "count", 3);
    game::safe_ini_write_string("filelist", "2", "/levels/../../config.ini");
    game::safe_ini_write_string("level", "level2", "../secret.dlv");
    ASSERT_TRUE(game::safe_ini_close_written());
    WriteFile("config.ini", "[config]\n");

    CInstance* m = CartMenu();
    InGame g(m);
    ListOneLocalCartridge("carts/-1_KSRC/");
    kit::self[var::selSurf] = bi::surface_create(8, 8);
    kit::self[var::selectionActive] = 1;
    game::cartridge_copy(0);
    EXPECT_EQ(kit::self[var::updating].get().real(), 1);
    EXPECT_EQ(kit::self[var::alarm][1].get().real(), 120);
    EXPECT_EQ(kit::self[var::selectionActive].get().real(), 0);
    EXPECT_FALSE(bi::surface_exists(kit::self[var::selSurf]).real() > 0.5);

    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(drassel::SaveArea() + "carts"))
        if (e.path().filename() != "-1_KSRC") made.push_back(e.path().filename().string());
    ASSERT_EQ(made.size(), 1u);
    const std::string id = made[0];
    EXPECT_EQ(id.rfind("-1_", 0), 0u) << id;
    EXPECT_EQ(id.back(), '0') << id;
    const std::string folder = "carts/" + id + "/";
    EXPECT_EQ(drassel::ReadSaveFile(folder + "levels/Level0.dlv"), "level 0");
    EXPECT_EQ(drassel::ReadSaveFile(folder + "levels/Level1.dlv"), "level 1");
    EXPECT_TRUE(drassel::SaveFileExists(folder + "cart.png"));
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + folder + "config.ini"));
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + "carts/secret.dlv"));
    EXPECT_EQ(Read(folder + "cart.de", "header", "uID"), id);
    EXPECT_EQ(Read(folder + "cart.de", "header", "wsID"), "");
    EXPECT_EQ(Read(folder + "cart.de", "header", "name"), "My Cart");
    EXPECT_EQ(Read("carts/-1_KSRC/cart.de", "header", "wsID"), "77");
    bi::ini_open("stats.ini");
    EXPECT_EQ(bi::ini_read_real(id, "playtime", -1).real(), 0);
    bi::ini_close();
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartStore, DeleteRemovesExactlyTheCartridgeFolder) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    WriteFile("carts/-1_AONE/cart.de", "a");
    WriteFile("carts/-1_AONE/levels/L.dlv", "l");
    WriteFile("carts/-1_BTWO/cart.de", "b");
    WriteFile("Temp/keep.txt", "k");
    std::error_code ec;
    fs::create_directory_symlink(drassel::SaveArea() + "Temp", drassel::SaveArea() + "carts/-1_LINK", ec);

    CInstance* m = CartMenu();
    InGame g(m);
    kit::self[var::selSurf] = -4;
    const char* refused[] = {"", "carts/", "carts", "Temp/", "carts/../Temp/", "carts/-1_BTWO/levels/", "carts/-1_LINK/"};
    kit::self[var::list][0] = 0;
    kit::self[var::list][1] = -2;
    kit::self[var::pkg](0, 19) = 0;
    for (const char* folder : refused) {
        kit::self[var::pkg](0, 21) = folder;
        kit::self[var::updating] = 0;
        game::cartridge_delete(0);
        EXPECT_EQ(kit::self[var::updating].get().real(), 1) << folder;
    }
    EXPECT_TRUE(drassel::SaveFileExists("Temp/keep.txt"));
    EXPECT_TRUE(drassel::SaveFileExists("carts/-1_BTWO/cart.de"));
    // A filler slot and the "Create New Cart" row remove nothing.
    game::cartridge_delete(1);
    kit::self[var::pkg](0, 19) = 3;
    kit::self[var::pkg](0, 21) = "carts/-1_AONE/";
    game::cartridge_delete(0);
    EXPECT_TRUE(drassel::SaveFileExists("carts/-1_AONE/cart.de"));

    kit::self[var::pkg](0, 19) = 0;
    kit::self[var::alarm][1] = -1;
    game::cartridge_delete(0);
    EXPECT_FALSE(fs::exists(drassel::SaveArea() + "carts/-1_AONE"));
    EXPECT_TRUE(drassel::SaveFileExists("carts/-1_BTWO/cart.de"));
    EXPECT_TRUE(drassel::SaveFileExists("Temp/keep.txt"));
    EXPECT_EQ(kit::self[var::alarm][1].get().real(), 120);
    EXPECT_NE(drassel::Log().find("deleted carts/-1_AONE/"), std::string::npos);

    // A Workshop row: unsubscribed (nothing without Steam), its id leaves wsList.
    if (drassel::InstanceCount(obj::obj_mainmenu) == 0) bi::instance_create(0, 0, obj::obj_mainmenu);
    const Value ws = bi::ds_list_create();
    bi::ds_list_add(ws, 11);
    bi::ds_list_add(ws, 12);
    for (CInstance* i = drassel::FindInstance(obj::obj_mainmenu); i != nullptr; i = i->next)
        if (i->object_index == obj::obj_mainmenu) (Inst(i))[var::wsList] = ws;
    kit::self[var::pkg](0, 19) = 1;
    kit::self[var::pkg](0, 20) = 12;
    game::cartridge_delete(0);
    EXPECT_EQ(bi::ds_list_size(ws).real(), 1);
    EXPECT_EQ(bi::ds_list_find_value(ws, 0).real(), 11);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(CartStore, SavingKeepsLevelsWholeAndReportsWhatDidNotReachTheDisk) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    // The archive's own default picture is written as cart.png.
    CInstance* a = Assembler("-1_KSAVE", {0}, spr::spr_cartDefault);
    Save(a);
    EXPECT_TRUE(drassel::SaveFileExists("carts/-1_KSAVE/cart.png")) << drassel::Log();
    EXPECT_GT(fs::file_size(drassel::SaveArea() + "carts/-1_KSAVE/cart.png"), 8u);
    EXPECT_EQ(Inst(a)[var::saved].get().real(), 1);

    // The slot names the saved level in another spelling: the level stays whole.
    (Inst(a))[var::levels][0] = "carts//-1_KSAVE/./levels/Level0.dlv";
    (Inst(a))[var::levelChanged][0] = 1;
    Save(a);
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_KSAVE/levels/Level0.dlv"), "level 0");
    EXPECT_EQ(Read("carts/-1_KSAVE/cart.de", "level", "level0"), "Level0.dlv");

    // A damaged cartridge file is written anew, whole.
    WriteFile("carts/-1_KSAVE/cart.de", "damaged");
    (Inst(a))[var::levelChanged][0] = 1;
    Save(a);
    EXPECT_EQ(Read("carts/-1_KSAVE/cart.de", "header", "uID"), "-1_KSAVE");
    EXPECT_EQ(Read("carts/-1_KSAVE/cart.de", "level", "level0"), "Level0.dlv");
    EXPECT_EQ(Inst(a)[var::levelChanged][0].get().real(), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 0);

    // A cartridge file that cannot be written: the player is told, nothing is marked saved.
    CInstance* b = Assembler("-1_KFAIL", {1}, spr::spr_cartDefault);
    fs::create_directories(drassel::SaveArea() + "carts/-1_KFAIL/cart.de/x");
    Save(b);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
    EXPECT_EQ(Inst(b)[var::saved].get().real(), 0);
    EXPECT_EQ(Inst(b)[var::levelChanged][1].get().real(), 1);

    // A picture that cannot be written is reported as what it is: the
    // cartridge file itself is written, and the cartridge counts as saved.
    {
        InGame gone(b);
        bi::instance_destroy();
    }
    CInstance* c = Assembler("-1_KPIC", {2}, spr::spr_cartDefault);
    fs::create_directories(drassel::SaveArea() + "carts/-1_KPIC/cart.png/x");
    Save(c);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 2);
    EXPECT_EQ(Inst(c)[var::saved].get().real(), 1);
    EXPECT_EQ(Read("carts/-1_KPIC/cart.de", "header", "uID"), "-1_KPIC");
    EXPECT_NE(drassel::Log().find("carts/-1_KPIC/cart.png"), std::string::npos) << drassel::Log();
}

namespace {

// The text of the popup opened last ("" when none is open).
std::string LastPopup() {
    CInstance* last = nullptr;
    for (CInstance* p = drassel::FindInstance(obj::obj_menuPopup); p != nullptr; p = p->next)
        if (p->object_index == obj::obj_menuPopup && (last == nullptr || p->id > last->id)) last = p;
    return last == nullptr ? "" : Inst(last)[var::text].get().text();
}

}  // namespace

// A save that wrote the cartridge file but not its picture or a level says
// what it kept and why; a slot whose level was not copied stays changed.
TEST(CartStore, ASaveThatKeptItsFileButNotEverythingSaysWhatItKept) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    const struct {
        const char* id;
        bool picture, level;
        const char* popup;
    } cases[] = {
        {"-1_KPIC", true, false,
         "Cart Partly Saved#Its picture could not be written#Its file and levels were saved#Is a directory"},
        {"-1_KLEV", false, true,
         "Cart Partly Saved#A level or stage picture was not copied#Its file and picture were saved#Is a directory"},
        {"-1_KBOTH", true, true,
         "Cart Partly Saved#Its picture and a level were not saved#Its cartridge file was saved#Is a directory"},
    };
    for (const auto& c : cases) {
        CInstance* a = Assembler(c.id, {0, 1}, spr::spr_cartDefault);
        const std::string folder = drassel::SaveArea() + "carts/" + c.id + "/";
        // A folder in the way of the file.
        if (c.picture) fs::create_directories(folder + "cart.png/x");
        if (c.level) fs::create_directories(folder + "levels/Level1.dlv/x");
        Save(a);
        EXPECT_EQ(LastPopup(), c.popup) << c.id;
        EXPECT_EQ(Read("carts/" + std::string(c.id) + "/cart.de", "header", "uID"), c.id);
        EXPECT_EQ(drassel::ReadSaveFile("carts/" + std::string(c.id) + "/levels/Level0.dlv"), "level 0") << c.id;
        EXPECT_EQ(Inst(a)[var::saved].get().real(), 1) << c.id;
        EXPECT_EQ(Inst(a)[var::levelChanged][0].get().real(), 0) << c.id;
        EXPECT_EQ(Inst(a)[var::levelChanged][1].get().real(), c.level ? 1 : 0) << c.id;
        InGame gone(a);
        bi::instance_destroy();
    }
}

TEST(CartStore, AWorkshopItemIsReadOnlyFromTheFolderReportedForIt) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    CInstance* a = Assembler("-1_KWS", {0}, spr::spr_cartDefault);
    Save(a);
    // The item as the Steam layer installs it: outside the save area, its
    // folder let through for reading (as the Steam layer does when it reports it).
    const fs::path root = fs::temp_directory_path() / ("carts_ws_" + std::to_string(::getpid()));
    const fs::path item = root / "installed" / "4242";
    const fs::path other = root / "elsewhere";
    fs::create_directories(item);
    fs::create_directories(other);
    fs::copy_file(drassel::SaveArea() + "carts/-1_KWS/cart.de", item / "cart.de");
    fs::copy_file(drassel::SaveArea() + "carts/-1_KWS/cart.de", other / "cart.de");
    PathList_Add(ReadPathList, item.c_str(), 1);
    PathList_Add(ReadPathList, other.c_str(), 1);

    // Not reported by the Steam layer: refused.
    EXPECT_EQ(Read(other.string() + "/cart.de", "header", "uID"), "");
    EXPECT_EQ(Read(item.string() + "/cart.de", "header", "uID"), "");
    // Reported: read, never written back, and nothing beside it through "..".
    game::StoreAllowInstalledFolder(item.string() + "/");
    EXPECT_EQ(Read(item.string() + "/cart.de", "header", "uID"), "-1_KWS");
    EXPECT_EQ(Read(item.string() + "/../../elsewhere/cart.de", "header", "uID"), "");
    const auto before = fs::last_write_time(item / "cart.de");
    game::safe_ini_open(item.string() + "/cart.de", game::CartKey());
    game::safe_ini_write_string("header", "wsID", "1");
    EXPECT_FALSE(game::safe_ini_close_written());
    EXPECT_EQ(fs::last_write_time(item / "cart.de"), before);
    fs::remove_all(root);
}

// Only a local cartridge with a folder is copied: the "Create New Cart" row
// (no folder), a Workshop row and rows without a folder copy nothing and the
// list is still rebuilt. A file that claims more entries than it has bytes
// is copied in a bounded time, and its source stays as it was.
TEST(CartStore, ACopyTakesOnlyALocalCartridgeAndNoMoreEntriesThanTheFileHolds) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    CInstance* a = Assembler("-1_KBIG", {0}, spr::spr_cartDefault);
    Save(a);
    ASSERT_EQ(CartFolders().size(), 1u);

    CInstance* m = CartMenu();
    InGame g(m);
    kit::self[var::packageTotal] = 1;
    kit::self[var::list][0] = 0;
    const struct {
        double kind;
        Value folder;
    } refused[] = {{3, ""}, {0, ""}, {0, 0}, {1, "carts/-1_KBIG/"}};
    for (const auto& c : refused) {
        kit::self[var::pkg](0, 19) = c.kind;
        kit::self[var::pkg](0, 21) = c.folder;
        kit::self[var::selectionActive] = 1;
        kit::self[var::updating] = 0;
        game::cartridge_copy(0);
        EXPECT_EQ(kit::self[var::updating].get().real(), 1) << c.kind;
        EXPECT_EQ(kit::self[var::alarm][1].get().real(), 120) << c.kind;
        EXPECT_EQ(kit::self[var::selectionActive].get().real(), 0) << c.kind;
        EXPECT_EQ(CartFolders().size(), 1u) << c.kind;
        EXPECT_EQ(drassel::LastError(), "") << c.kind;
    }

    // Counts far beyond what the file could hold.
    game::safe_ini_open("carts/-1_KBIG/cart.de", game::CartKey());
    game::safe_ini_write_real("filelist", "count", 1e12);
    game::safe_ini_write_real("level", "levelcount", 1e12);
    ASSERT_TRUE(game::safe_ini_close_written());
    const std::string source = drassel::ReadSaveFile("carts/-1_KBIG/cart.de");
    kit::self[var::pkg](0, 19) = 0;
    kit::self[var::pkg](0, 21) = "carts/-1_KBIG/";
    game::cartridge_copy(0);
    std::vector<std::string> made = CartFolders();
    ASSERT_EQ(made.size(), 2u);
    const std::string copy = made[0] == "-1_KBIG" ? made[1] : made[0];
    EXPECT_EQ(drassel::ReadSaveFile("carts/" + copy + "/levels/Level0.dlv"), "level 0");
    EXPECT_EQ(Read("carts/" + copy + "/cart.de", "header", "uID"), copy);
    EXPECT_EQ(drassel::ReadSaveFile("carts/-1_KBIG/cart.de"), source);
    EXPECT_EQ(drassel::LastError(), "");
}

// A start reads the cartridge file and writes nothing back: a local one and
// one installed as a Workshop item keep their bytes and their time.
TEST(CartStore, AStartLeavesTheCartridgeFileAsItWas) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    InGame setup(drassel::FindInstance(obj::obj_setup));
    StartUp();
    CInstance* a = Assembler("-1_KRUN", {0, 1}, spr::spr_cartDefault);
    Save(a);
    const fs::path root = fs::temp_directory_path() / ("carts_start_" + std::to_string(::getpid()));
    const fs::path item = root / "installed" / "4343";
    fs::create_directories(item);
    fs::copy_file(drassel::SaveArea() + "carts/-1_KRUN/cart.de", item / "cart.de");
    PathList_Add(ReadPathList, item.c_str(), 1);
    game::StoreAllowInstalledFolder(item.string() + "/");

    CInstance* m = CartMenu();
    InGame g(m);
    kit::global[var::createNew] = 5;
    const std::string folders[] = {"carts/-1_KRUN/", item.string() + "/"};
    const fs::path files[] = {drassel::SaveArea() + "carts/-1_KRUN/cart.de", item / "cart.de"};
    for (int r = 0; r < 2; ++r) {
        kit::self[var::pkg](r, 9) = "ADVENTURE";
        kit::self[var::pkg](r, 21) = folders[r];
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(30);
        fs::last_write_time(files[r], past);
        const std::string bytes = drassel::ReadText(files[r].string());
        kit::global[var::activeCartUID] = "";
        EXPECT_EQ(game::cartridge_start(r, 0, 0), Value(1)) << folders[r];
        EXPECT_EQ(kit::global[var::activeCartUID].get().text(), "-1_KRUN") << folders[r];
        EXPECT_EQ(fs::last_write_time(files[r]), past) << folders[r];
        EXPECT_EQ(drassel::ReadText(files[r].string()), bytes) << folders[r];
    }
    fs::remove_all(root);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_carts_store
