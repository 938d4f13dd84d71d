// The loading screen entered as the carousel leaves for it: the chosen row in
// activeCart, its kind, the edit flag and the "Create New Cart" row set as
// the carousel's start of a cartridge sets them.
#pragma once

#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"

namespace drassel::loading {

namespace var = kit::var;

struct Start {
    int row = 0;
    const char* kind = "ADVENTURE";
    int edit = 0;
    int createNew = 3;
    // The chosen row's folder, which the screen after the loading room reads.
    const char* folder = "carts/none/";
};

inline CInstance* Screen() { return FindInstance(obj::obj_loading); }

// Enters rm_loading; true once it is the room and its first step is still to
// come.
inline bool EnterLoading(const Start& s) {
    {
        InGame g(FindInstance(obj::obj_setup));
        kit::global[var::activeCart] = s.row;
        kit::global[var::activeCartType] = s.kind;
        kit::global[var::cartEdit] = s.edit;
        kit::global[var::createNew] = s.createNew;
        kit::global[var::activeCartPath] = s.folder;
        bi::room_goto(rm::rm_loading);
    }
    return FramesUntil(5, [] { return RoomIndex() == rm::rm_loading; }) && Screen() != nullptr &&
           access::Num(Screen(), var::part) == 0;
}

}  // namespace drassel::loading
