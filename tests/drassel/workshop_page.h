// The main menu's Workshop page in the running game: items published into the
// Steam stand-in's folder, the main menu entered afresh, and the page's
// entries read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "screen_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/functions.h"
#include "runtime/instance/instance.h"
#include "steam_fixture.h"

namespace drassel::workshop {

namespace var = kit::var;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
inline int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Unix seconds of noon on the calendar day that lies daysAgo days before the
// local today, read without a time zone (as the game reads creation times).
inline int64_t NoonDaysAgo(int daysAgo) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int64_t today = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                        static_cast<unsigned>(local.tm_mday));
    return (today - daysAgo) * 86400 + 43200;
}

struct Item {
    uint64_t id;
    std::string title;
    unsigned votes;
    int daysAgo;
    int fileType = 0;  // 0 a community item; 3 artwork, which is no usable item
    bool preview = false;  // a 4 x 4 preview image
};

// Publishes an item into the stand-in's folder, with one content file.
inline void Publish(const steam::Folders& folders, const Item& item) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folders.data) / "workshop" / "items" / std::to_string(item.id);
    fs::create_directories(dir / "content");
    std::ofstream(dir / "content" / "cart.de") << "cartridge " << item.id;
    const int64_t created = NoonDaysAgo(item.daysAgo);
    std::ofstream(dir / "item.txt") << "id=" << item.id << "\nowner=" << steam::kUserId
                                    << "\nconsumer_app=1\ncreator_app=1\nfile_type=" << item.fileType
                                    << "\ntitle=" << item.title << "\ndescription=A Drassel Game\nvisibility=0"
                                    << "\ntags=Adventure,Cartridge\ntime_created=" << created
                                    << "\ntime_updated=" << created << "\nvotes_up=" << item.votes << "\n"
                                    << (item.preview ? "preview=preview.png\n" : "");
    if (item.preview) {
        Frame image;
        image.width = image.height = 4;
        image.rgba.assign(4 * 4 * 4, 0xFF);
        WritePng(image, (dir / "preview.png").string());
    }
}

// The user's subscriptions, none of them installed yet.
inline void Subscribe(const steam::Folders& folders, const std::vector<uint64_t>& ids) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(folders.data) / (std::string("user_") + steam::kUserId);
    fs::create_directories(dir);
    std::ofstream out(dir / "subscriptions.txt");
    for (uint64_t id : ids) out << "item_" << id << "=1600000000:0\n";
}

inline std::string UserFile(const steam::Folders& folders, const std::string& name) {
    return folders.data + "user_" + steam::kUserId + "/" + name;
}

// Game code run from a test with the given instance as self.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_workshop_page") {}
    kit::Enter enter;
    kit::Frame frame;
};

template <class V>
kit::Value Get(CInstance* i, V v) {
    return kit::Inst(i)[v].get();
}
template <class V>
double Num(CInstance* i, V v) {
    return Get(i, v).real();
}

// The main menu entered afresh with the test's settings (and the particle
// stream seeded, for screenshots). Returns the new main menu; its create event
// has run and none of its alarms has counted yet.
inline CInstance* EnterMainMenu(int screenScale = 1) {
    FramesUntil(30, [] { return RoomIndex() == rm::rm_mainMenu; });
    // The placed instance keeps its id in the new room: the old one is marked.
    if (CInstance* old = FindInstance(obj::obj_mainmenu)) kit::Inst{old}[var::query_ugc] = -7;
    {
        InGame g(FindInstance(obj::obj_setup));
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        kit::global[var::screenScale] = screenScale;
        kit::global[var::vsync] = 0;
        kit::global[var::version] = "1.0.2";
        kit::global[var::steamAPI] = 0;
        screens::SeedRandom();
        bi::room_goto(rm::rm_mainMenu);
    }
    FramesUntil(10, [&] {
        CInstance* m = FindInstance(obj::obj_mainmenu);
        return RoomIndex() == rm::rm_mainMenu && m != nullptr && Num(m, var::query_ugc) != -7;
    });
    // Seeded once the room has started: the carousel beside the menu
    // reseeds from the clock when it builds its list.
    screens::SeedRandom();
    return FindInstance(obj::obj_mainmenu);
}

// Steam counts as usable from now on (the carousel's flag).
inline void SteamReady() {
    InGame g(FindInstance(obj::obj_setup));
    kit::global[var::steamAPI] = 1;
}

// The Workshop entries of page 1 in the order of their action ids.
inline std::vector<CInstance*> Entries() {
    std::vector<CInstance*> out;
    for (CInstance* i = FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next)
        if (i->object_index == obj::obj_modMenuSection && !i->marked && Num(i, var::type) == 2) out.push_back(i);
    std::sort(out.begin(), out.end(), [](CInstance* a, CInstance* b) { return Num(a, var::sID) < Num(b, var::sID); });
    return out;
}

// The page's title label.
inline CInstance* Label(CInstance* mainMenu) {
    const int id = static_cast<int>(Num(mainMenu, var::wsLabel));
    for (CInstance* i = FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next)
        if (i->id == id && !i->marked) return i;
    return nullptr;
}

// The Workshop query has been answered: entries are on the page, or the
// debug output counted none.
inline bool Answered() { return !Entries().empty() || Log().find("CART COUNT: ") != std::string::npos; }

}  // namespace drassel::workshop
