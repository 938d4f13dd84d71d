// Stage select tests: battle cartridges written into the save area (their
// file with the cartridge key, their levels, their stage pictures) and the
// stage select entered for one of them.
#pragma once

#include <map>
#include <string>

#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "instance_access.h"
#include "screen_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "runtime/core/functions.h"
#include "tests/play_level/battle_level.h"

namespace drassel::stagesel {

namespace var = kit::var;

// Game code run with obj_setup as self.
struct AsSetup {
    AsSetup() : enter(FindInstance(obj::obj_setup), FindInstance(obj::obj_setup)), frame("stage_select_fixture") {}
    kit::Enter enter;
    kit::Frame frame;
};

// The folder of cartridge `id` as the cartridge list gives it.
inline std::string CartFolder(const std::string& id) { return "carts/" + id + "/"; }

// Writes cartridge `id`'s file with the level entries given (slot -> name);
// each name in `playable` also gets a level file in the levels folder.
inline bool WriteBattleCart(const std::string& id, const std::map<int, std::string>& slots,
                            const std::map<int, std::string>& playable = {}) {
    AsSetup g;
    const std::string folder = CartFolder(id);
    std::filesystem::create_directories(SaveArea() + folder + "levels");
    game::safe_ini_open_empty(folder + "cart.de", game::CartKey());
    game::safe_ini_write_string("header", "uID", id);
    game::safe_ini_write_string("header", "cartType", 1);
    game::safe_ini_write_real("level", "levelcount", 10);
    for (const auto& [slot, name] : slots) game::safe_ini_write_string("level", "level" + std::to_string(slot), name);
    if (!game::safe_ini_close_written()) return false;
    for (const auto& [slot, name] : playable)
        if (!battlelevel::Write(folder + "levels/" + name)) return false;
    return true;
}

// A stage picture: a 100 x 60 PNG of two colours, or bytes that are no image.
inline void WriteStagePicture(const std::string& id, int slot, uint8_t r, uint8_t g, uint8_t b) {
    Frame f;
    f.width = 100;
    f.height = 60;
    f.rgba.resize(100 * 60 * 4);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = &f.rgba[(y * 100 + x) * 4];
            const bool band = (x / 10 + y / 10) % 2 == 0;
            p[0] = band ? r : r / 2;
            p[1] = band ? g : g / 2;
            p[2] = band ? b : b / 2;
            p[3] = 255;
        }
    std::filesystem::create_directories(SaveArea() + CartFolder(id) + "images");
    WritePng(f, SaveArea() + CartFolder(id) + "images/stage" + std::to_string(slot) + ".png");
}

// Makes cartridge `id` the active battle cartridge and enters the stage
// select; the screen, or nullptr when it did not come.
inline CInstance* EnterStageSelect(const std::string& id) {
    if (RoomIndex() == rm::rm_stageSelectTest) {
        {
            AsSetup g;
            bi::room_goto(rm::rm_mainMenu);
        }
        if (!FramesUntil(5, [] { return RoomIndex() == rm::rm_mainMenu; })) return nullptr;
    }
    {
        AsSetup g;
        kit::global[var::activeCartPath] = CartFolder(id);
        kit::global[var::activeCartType] = "BATTLE";
        kit::global[var::cartEdit] = 0;
        screens::SeedRandom();
        bi::room_goto(rm::rm_stageSelectTest);
    }
    if (!FramesUntil(5, [] { return RoomIndex() == rm::rm_stageSelectTest; })) return nullptr;
    return FindInstance(obj::obj_lpgeStageSelect);
}

// Boots to the main menu; false when the game did not get there.
inline bool BootToMenu(const BootOptions& options = {}) {
    if (!Boot(options)) return false;
    return FramesUntil(60, [] { return RoomIndex() == rm::rm_mainMenu; });
}

}  // namespace drassel::stagesel
