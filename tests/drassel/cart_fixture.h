// Cartridge tests: files in the save area, and an assembler filled as the
// cartridge menu fills a new adventure cartridge.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/store/store.h"

namespace drassel::carts {

// The instance of `object` whose id is `id`, or null.
inline CInstance* Made(const kit::Value& id, int object) {
    for (CInstance* i = drassel::FindInstance(object); i != nullptr; i = i->next)
        if (i->id == id.int32()) return i;
    return nullptr;
}

// The store's settings as the setup object leaves them, outside the editor.
inline void StartUp() {
    namespace var = kit::var;
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();
    kit::global[var::version] = "1.0.2";
    kit::global[var::cartEdit] = 0;
}

// The names of the folders in the save area's "carts", sorted.
inline std::vector<std::string> CartFolders() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drassel::SaveArea() + "carts"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline void WriteFile(const std::string& name, const std::string& contents) {
    const std::filesystem::path p = drassel::SaveArea() + name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
}

// A one-player adventure cartridge of six levels, every level slot empty.
inline void FillAdventure(CInstance* assembler, const std::string& id, const std::string& name,
                          const std::string& workshopID, const kit::Value& picture) {
    namespace var = kit::var;
    kit::Inst s(assembler);
    s[var::cartID] = id;
    s[var::cartName] = name;
    s[var::cartDesc] = "A Drassel Game";
    s[var::workshopID] = workshopID;
    s[var::cartVersion] = 1;
    s[var::cartType] = 0;
    s[var::playerCount] = 1;
    s[var::levelCount] = 6;
    s[var::cartSpr] = picture;
    for (int i = 0; i < 10; ++i) {
        s[var::levels][i] = "";
        s[var::levelChanged][i] = 0;
    }
}

// Each slot given holds a changed level from a temporary file of its own.
inline void AddTempLevels(CInstance* assembler, const std::vector<int>& slots) {
    namespace var = kit::var;
    kit::Inst s(assembler);
    for (int slot : slots) {
        const std::string temp = "Temp/Level" + std::to_string(slot) + ".dlv";
        WriteFile(temp, "level " + std::to_string(slot));
        s[var::levels][slot] = temp;
        s[var::levelChanged][slot] = 1;
    }
}

}  // namespace drassel::carts
