// The trigger wiring: level objects report causes to the chains and hubs
// waiting for them, and a fired trigger applies its actions to its targets.
#include <algorithm>
#include <vector>

#include "game/resources.h"
#include "game/scripts/movement/movement.h"

namespace game {

namespace {

namespace var = ::kit::var;

constexpr int kEvAlarm = 2;

// The triggers whose actions are being applied, outermost first. A chain
// among them is not fired again until its own firing is over, so chains
// linked in a cycle stop going round.
std::vector<double> g_firing;

class Firing {
public:
    explicit Firing(double trigger) { g_firing.push_back(trigger); }
    ~Firing() { g_firing.pop_back(); }
    Firing(const Firing&) = delete;
    Firing& operator=(const Firing&) = delete;
};

bool firing(const Value& trigger) {
    return std::any_of(g_firing.begin(), g_firing.end(), [&](double t) { return Value(t) == trigger; });
}

// The stop and go actions of a moving block, from action number o on.
void moving_action(const Value& target, const Value& action, int o) {
    for ([[maybe_unused]] CInstance* i : with(target)) {
        if (action == o) {
            self[wait] = 0;
            self[moveTo] = 0;
        } else if (action == o + 1) {
            self[wait] = 1;
        } else if (action == o + 2) {
            self[moveTo] = 1;
            self[wait] = 0;
        } else if (action > o + 2) {
            self[moveTo] = action - o - 1;
            self[wait] = 0;
        }
    }
}

}  // namespace

ZDL_SCRIPT(trigger_cause) {
    const Value cause = args[0];
    const Value reporter = self[id];
    for ([[maybe_unused]] CInstance* chain : with(obj::obj_triggerChain)) {
        if (self[causeObject] != reporter || self[causeType] != cause) continue;
        if (truthy(self[justOnce]) && truthy(self[triggered])) continue;
        if (firing(self[id])) {
            bi::show_debug_message(Value("trigger_cause: chain ") + bi::string(self[id]) +
                                   " is still firing; the loop back to it stops here");
            continue;
        }
        bi::event_user(0);
    }
    for ([[maybe_unused]] CInstance* hub : with(obj::obj_triggerHub)) {
        if (!truthy(bi::is_array(self[causeObjects]))) continue;
        Value all = 1;
        for (Value i = 0; i < bi::array_height_2d(self[causeObjects]); i += 1) {
            if (self[causeObjects](i, 0) == reporter && self[causeObjects](i, 1) == cause) self[causeObjects](i, 2) = 1;
            if (!truthy(self[causeObjects](i, 2))) all = 0;
        }
        if (chain_true(all) && !truthy(self[triggered])) bi::event_user(0);
    }
    return 0;
}

ZDL_SCRIPT(trigger_effect) {
    const Firing guard(self[id].get().real());
    self[triggered] = 1;
    for (Value i = 0; i < bi::array_height_2d(self[triggeredObjects]); i += 1) {
        const Value target = self[triggeredObjects](i, 0);
        const Value action = self[triggeredObjects](i, 1);
        if (!truthy(bi::instance_exists(target))) continue;
        const Value kind = var_of(target, var::object_index);

        if (kind == obj::obj_blockVanish || truthy(bi::object_is_ancestor(kind, obj::obj_blockVanish))) {
            if (action == 0) {
                for ([[maybe_unused]] CInstance* t : with(target))
                    if (!truthy(self[vanished])) bi::event_perform(kEvAlarm, 0);
            } else if (action == 1) {
                for ([[maybe_unused]] CInstance* t : with(target))
                    if (truthy(self[vanished])) bi::event_perform(kEvAlarm, 1);
            } else if (kind == obj::obj_movingVanish) {
                moving_action(target, action, 2);
            }
        } else if (kind == obj::obj_door) {
            if (action == 0) set_var_of(target, var::unlocked, 0);
            else if (action == 1) set_var_of(target, var::unlocked, 1);
        } else if (kind == obj::obj_blockHide) {
            if (action == 0 || action == 1) {
                set_var_of(target, var::reveal, action == 0 ? 1 : 0);
                set_var_of(target, var::justOnce, 1);
            }
        } else if (kind == obj::obj_cpuSpawn) {
            if (action == 0) set_var_of(target, var::spawning, 1);
        } else if (kind == obj::obj_spawnItem) {
            if (action == 0)
                for ([[maybe_unused]] CInstance* t : with(target)) bi::event_user(0);
        } else if (kind == obj::obj_movingBlock || kind == obj::obj_movingHit || kind == obj::obj_movingHitOmni ||
                   kind == obj::obj_movingDestroy || kind == obj::obj_movingPlatform) {
            moving_action(target, action, 0);
        } else if (kind == obj::obj_triggerChain || kind == obj::obj_triggerHub) {
            trigger_cause(0);
        }
    }
    return 0;
}

}  // namespace game
