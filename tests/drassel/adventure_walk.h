// An adventure level walked as a player walks it: right held, a full jump
// whenever a wall stops the human, until the goal moves play on to the next
// level.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <ostream>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"

namespace drassel::walk {

// The human fighter (nullptr when none).
inline CInstance* Human() { return FindInstance(obj::obj_hmnPlayer); }
inline bool In(CInstance* f, kit::OwnVar s) {
    return f != nullptr && access::Get(f, kit::var::state) == access::Get(f, s);
}

// Right to the goal of level `level` (0 up), whose door the trigger chain
// opens. Writes the milestones; the result says where it failed (0 when the
// goal was reached).
inline int WalkToTheGoal(int level, std::ostream& log) {
    namespace var = kit::var;
    using access::Num;
    using access::Of;
    using kit::Value;
    log << "level " << level + 1 << "\n";
    const double firstGame = FindInstance(obj::obj_game)->id;
    const double door = FindInstance(obj::obj_door)->id;
    const double human = Human()->id;
    bool unlocked = false;
    double hurt = 0;
    int jumps = 0;
    KeyDown(SDL_SCANCODE_D);
    int frame = 0;
    for (; frame < 1800 && Running(); ++frame) {
        InGame g(FindInstance(obj::obj_setup));
        if (kit::global[var::currentLevel].get() == Value(level + 1)) break;
        CInstance* game = FindInstance(obj::obj_game);
        if (game == nullptr || game->id != firstGame) return log << "the level started again\n", 11;
        if (!unlocked && Of(door) != nullptr && Num(Of(door), var::unlocked) == 1) {
            unlocked = true;
            log << "door unlocked @" << frame << " x " << Num(Of(human), var::x) << "\n";
        }
        if (Of(human) != nullptr) hurt = std::max(hurt, Num(Of(human), var::dmg));
        // A full jump: the key held for a while.
        if (In(Of(human), var::Push)) {
            KeyDown(SDL_SCANCODE_SPACE);
            Frames(12);
            KeyUp(SDL_SCANCODE_SPACE);
            ++jumps;
        }
        Frames(1);
    }
    KeyUp(SDL_SCANCODE_D);
    InGame g(FindInstance(obj::obj_setup));
    if (Of(human) != nullptr)
        log << "human x " << Num(Of(human), var::x) << " y " << Num(Of(human), var::y) << " state "
            << Num(Of(human), var::state) << "\n";
    log << "goal @" << frame << " jumps " << jumps << " most damage " << hurt << " next level "
        << bi::string(kit::global[var::currentLevel]).text() << " path "
        << bi::string(kit::global[var::activeCartLevelPath]).text() << "\n";
    if (!unlocked) return 12;
    if (kit::global[var::currentLevel].get() != Value(level + 1)) return 13;
    if (!LastError().empty()) return log << LastError() << "\n", 14;
    return Running() ? 0 : 15;
}

}  // namespace drassel::walk
