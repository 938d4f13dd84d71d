// The cartridge carousel in the running game: cartridges saved by the
// assembler into the save area, the main menu room entered afresh, the
// carousel's variables read by name and menu keys pressed on the keyboard.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "cart_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/store/store.h"
#include "runtime/instance/instance.h"

namespace drassel::carousel {

namespace var = kit::var;

inline CInstance* Carousel() { return FindInstance(obj::obj_cartMenu); }
inline CInstance* MainMenu() { return FindInstance(obj::obj_mainmenu); }

inline kit::Value Get(CInstance* i, kit::OwnVar v) { return kit::Inst(i)[v].get(); }
inline double Num(kit::OwnVar v) { return Get(Carousel(), v).real(); }
inline double Row(int row, int column) { return kit::Inst(Carousel())[var::pkg](row, column).get().real(); }
inline std::string RowText(int row, int column) {
    const kit::Value v = kit::Inst(Carousel())[var::pkg](row, column).get();
    return v.is_string() ? v.text() : "";
}
inline double ListAt(int position) { return kit::Inst(Carousel())[var::list][position].get().real(); }
inline double Global(kit::OwnVar v) { return kit::global[v].get().real(); }

// The row whose folder is carts/<id>/ (-1 when the list has none).
inline int RowOf(const std::string& id) {
    const int n = static_cast<int>(Num(var::packageTotal));
    for (int r = 0; r < n; ++r)
        if (RowText(r, 21) == "carts/" + id + "/") return r;
    return -1;
}

// The store's settings, as the setup object leaves them at start-up.
inline void StoreReady() {
    game::_safe_ini_init();
    kit::global[var::key] = game::StoreKey();
    kit::global[var::version] = "1.0.2";
}

// Saves an adventure cartridge through the assembler: levels in the given
// slots, the default picture as cart.png, Workshop id 77.
inline void SaveCart(const std::string& id, const std::string& name, const std::vector<int>& slots) {
    InGame setup(FindInstance(obj::obj_setup));
    StoreReady();
    const kit::Value made = bi::instance_create(0, 0, obj::obj_cartAssembler);
    CInstance* a = nullptr;
    for (CInstance* i = FindInstance(obj::obj_cartAssembler); i != nullptr; i = i->next)
        if (i->id == made.int32()) a = i;
    // A copy of the default picture: the assembler deletes its picture when
    // it is destroyed.
    carts::FillAdventure(a, id, name, "77", bi::sprite_duplicate(spr::spr_cartDefault));
    carts::AddTempLevels(a, slots);
    {
        InGame g(a);
        kit::self[var::saved] = 0;
        game::save_cart();
        bi::instance_destroy();
    }
}

// The main menu room started again, with the settings the setup object reads.
inline void EnterMainMenu(int screenScale = 1) {
    FramesUntil(30, [] { return RoomIndex() == rm::rm_mainMenu; });
    {
        InGame g(FindInstance(obj::obj_setup));
        StoreReady();
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        kit::global[var::screenScale] = screenScale;
        kit::global[var::vsync] = 0;
        bi::room_goto(rm::rm_mainMenu);
    }
    Frames(1);
    FramesUntil(10, [] { return RoomIndex() == rm::rm_mainMenu && FindInstance(obj::obj_cartMenu) != nullptr; });
}

// Rebuilds the list from disk through the carousel's alarm 1.
inline void Refresh() {
    {
        InGame g(Carousel());
        kit::self[var::alarm][1] = 1;
    }
    Frames(1);
}

// Sets a carousel variable from game code.
inline void Set(kit::OwnVar v, const kit::Value& value) {
    InGame g(Carousel());
    kit::self[v] = value;
}

// A copy of the local cartridge in the folder, through a row of its own
// after the list's rows.
inline void Copy(const std::string& folder) {
    InGame g(Carousel());
    const kit::Value row = kit::self[var::packageTotal];
    kit::self[var::pkg](row, 19) = 0;
    kit::self[var::pkg](row, 21) = folder;
    kit::self[var::packageTotal] = row + 1;
    game::cartridge_copy(row);
}

// The keyboard's menu keys: W S A D moves, E accept, Q decline, R copy, F face.
inline void Key(SDL_Scancode key) { KeyTap(key); }

// The main menu hands the input to the carousel ("CARTRIDGE SELECT" accepted
// from the keyboard), and the view slides over.
inline void OpenCarousel() {
    Key(SDL_SCANCODE_E);
    Frames(80);
}

}  // namespace drassel::carousel
