// Trigger links: which kinds may be triggered or be causes, and recording a
// link picked in the world view (triggeredObjects [instance, action] on every
// trigger; causeObjects [instance, type, fired] on a hub; causeObject and
// causeType on a chain).
#include <cmath>
#include <set>
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"

namespace game {

namespace {

using model::child_of;
using model::exists;
using model::rows;

bool is_trigger(const Value& inst) { return child_of(of(inst)[object_index], obj::obj_parentTrigger); }
bool is_object(const Value& inst, int object) { return of(inst)[object_index] == object; }

// Whether the list's column 0 holds the instance.
bool list_holds(const Value& list, const Value& inst) {
    const Value n = rows(list);
    for (Value i = 0; i < n; i += 1)
        if (list.at(i, 0) == inst) return true;
    return false;
}

// The link limit of a placed object: its category's limit number 0.
Value link_limit(const Value& inst) { return max_value(get_object_info(inst, 1), 0); }

}  // namespace

namespace model {

// The triggers a trigger sets off: its triggered objects that are triggers,
// and, read from the far end, the chains and hubs that name it as a cause.
static std::vector<Value> set_off_by(const Value& trigger) {
    std::vector<Value> out;
    const Value list = of(trigger)[triggeredObjects];
    const Value n = rows(list);
    for (Value i = 0; i < n; i += 1) {
        const Value t = list.at(i, 0);
        if (exists(t) && is_trigger(t)) out.push_back(t);
    }
    for (CInstance* c : with(obj::obj_triggerChain)) {
        (void)c;
        if (self[causeObject] == trigger) out.push_back(self[id]);
    }
    for (CInstance* h : with(obj::obj_triggerHub)) {
        (void)h;
        if (list_holds(self[causeObjects], trigger)) out.push_back(self[id]);
    }
    return out;
}

// Whether `from` sets off `to`, directly or through other triggers.
bool sets_off(const Value& from, const Value& to) {
    std::set<double> seen;
    std::vector<Value> open{from};
    while (!open.empty()) {
        const Value t = open.back();
        open.pop_back();
        if (t == to) return true;
        if (!seen.insert(t.real()).second) continue;
        for (const Value& next : set_off_by(t)) open.push_back(next);
    }
    return false;
}

}  // namespace model

namespace {

using model::sets_off;

// Every level object back to full opacity (the choosing mode ends).
void undim_level() {
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        self[image_alpha] = 1;
    }
}

// A picked waypoint stands for its moving block; noone when its row is gone.
Value block_for_pick(const Value& pick) {
    if (!is_object(pick, obj::obj_movingPoint)) return pick;
    return model::moving_block_of(pick);
}

}  // namespace

// (object, cause role): 1 when objects of that kind may be a cause (role
// true) or be triggered (role false).
ZDL_SCRIPT(is_triggerable_object) {
    const Value o = std::trunc(args[0].real());
    if (truthy(args[1])) {
        if (o == obj::obj_movingPoint || o == obj::obj_blockDestroy || o == obj::obj_spring ||
            o == obj::obj_blockVanish || o == obj::obj_cpuSpawn)
            return 1;
        if (child_of(o, obj::obj_cpuPlayer)) return 1;
        if (child_of(o, obj::obj_parentTrigger)) return 1;
        return truthy(is_moving_object(o)) ? 1 : 0;
    }
    if (o == obj::obj_movingPoint || o == obj::obj_blockHide || o == obj::obj_blockVanish || o == obj::obj_door ||
        o == obj::obj_triggerChain || o == obj::obj_triggerHub || o == obj::obj_spawnItem || o == obj::obj_cpuSpawn)
        return 1;
    return truthy(is_moving_object(o)) ? 1 : 0;
}

// Run as obj_editor. (picked instance): adds it to the triggered objects of
// `current` with action 0; a chain or hub names `current` as its cause. A
// refused pick leaves the choosing mode on. `current` itself, and a link that
// would let a trigger set itself off again, are refused.
ZDL_SCRIPT(select_trigger_object) {
    self[clickedMap] = 0;
    Value pick = args[0];
    const Value cur = self[current];
    if (!exists(pick) || !exists(cur)) return 0;
    if (!truthy(is_triggerable_object(of(pick)[object_index], false))) return 0;
    pick = block_for_pick(pick);
    if (!exists(pick) || pick == cur) return 0;
    if (is_object(pick, obj::obj_triggerChain) && of(pick)[causeObject] != model::kNoone) return 0;
    if (is_object(pick, obj::obj_triggerHub) && rows(of(pick)[causeObjects]) >= link_limit(pick)) return 0;
    if (is_object(cur, obj::obj_triggerChain) && of(cur)[causeObject] == pick) return 0;
    if (is_object(cur, obj::obj_triggerHub) && list_holds(of(cur)[causeObjects], pick)) return 0;
    const Value n = rows(of(cur)[triggeredObjects]);
    if (list_holds(of(cur)[triggeredObjects], pick)) return 0;
    if (is_trigger(pick) && sets_off(pick, cur)) return 0;
    self[inputLock] = 0;
    of(cur)[triggeredObjects](n, 0) = pick;
    of(cur)[triggeredObjects](n, 1) = 0;
    if (is_object(pick, obj::obj_triggerChain)) {
        of(pick)[causeObject] = cur;
        of(pick)[causeType] = 0;
    } else if (is_object(pick, obj::obj_triggerHub)) {
        const Value m = rows(of(pick)[causeObjects]);
        of(pick)[causeObjects](m, 0) = cur;
        of(pick)[causeObjects](m, 1) = 0;
        of(pick)[causeObjects](m, 2) = 0;
    }
    undim_level();
    return 0;
}

// Run as obj_editor. (picked instance): makes it a cause of `current` with
// cause type 0; a trigger also lists `current` among its triggered objects.
// `current` itself, and a link that would let a trigger set itself off
// again, are refused.
ZDL_SCRIPT(select_cause_object) {
    self[clickedMap] = 0;
    Value pick = args[0];
    const Value cur = self[current];
    if (!exists(pick) || !exists(cur)) return 0;
    if (!truthy(is_triggerable_object(of(pick)[object_index], true))) return 0;
    pick = block_for_pick(pick);
    if (!exists(pick) || pick == cur) return 0;
    const bool pickIsTrigger = is_trigger(pick);
    if (pickIsTrigger && rows(of(pick)[triggeredObjects]) >= link_limit(pick)) return 0;
    if (is_object(cur, obj::obj_triggerHub) && list_holds(of(cur)[causeObjects], pick)) return 0;
    if (list_holds(of(cur)[triggeredObjects], pick)) return 0;
    if (pickIsTrigger && sets_off(cur, pick)) return 0;
    self[inputLock] = 0;
    if (is_object(cur, obj::obj_triggerChain)) {
        of(cur)[causeObject] = pick;
        of(cur)[causeType] = 0;
    } else if (is_object(cur, obj::obj_triggerHub)) {
        const Value n = rows(of(cur)[causeObjects]);
        of(cur)[causeObjects](n, 0) = pick;
        of(cur)[causeObjects](n, 1) = 0;
        of(cur)[causeObjects](n, 2) = 0;
    }
    if (pickIsTrigger) {
        const Value m = rows(of(pick)[triggeredObjects]);
        of(pick)[triggeredObjects](m, 0) = cur;
        of(pick)[triggeredObjects](m, 1) = 0;
    }
    undim_level();
    return 0;
}

}  // namespace game
