// The by-name lookup of state scripts and the helpers the state scripts
// share: the end of an animation, the energy cost, the shield's hook, and
// the live instance an id names.
#include "game/scripts/fighter/fighter.h"

#include "runtime/core/error.h"

namespace game {

namespace fighter {

CInstance* InstanceOf(const Value& id) {
    CInstance* found = nullptr;
    for (CInstance* i : with(id)) {
        found = i;
        break;
    }
    return found;
}

}  // namespace fighter

// Runs the state script of a state for the fighter's type, else the basic
// type's script of that state.
ZDL_SCRIPT(scr_get_state) {
    const Value name = args[0];
    if (truthy(bi::script_exists(kit::asset(Value("scr_") + self[character] + "_" + name)))) {
        kit::script_execute_index(kit::asset(Value("scr_") + self[character] + "_" + name), {});
    } else {
        const Value basic = Value("scr_Drassel_") + name;
        const Value index = kit::asset(basic);
        if (!truthy(bi::script_exists(index))) {
            Error_Runtime("scr_get_state: no state script %s", basic.text().c_str());
            return 0;
        }
        kit::script_execute_index(index, {});
    }
    return 0;
}

// Back to Idle once the animation shows its last frame.
ZDL_SCRIPT(scr_end_animation) {
    if (bi::floor(self[image_index]) == self[image_number] - 1 && self[image_number] > Value(1)) {
        self[state] = self[Idle];
        self[image_index] = 0;
    }
    return 0;
}

// The up special draws on its own budget; everything else on the energy.
ZDL_SCRIPT(scr_use_energy) {
    if (self[state] == self[UpSpecial]) self[upPP] -= args[0];
    else self[pp] -= args[0];
    return 0;
}

ZDL_SCRIPT(scr_Shield_pre_state_machine) { return 0; }

}  // namespace game
