// Deleting placed objects: the trigger links, the moving-block table, the
// player numbers of the spawners and the registry are repaired with them.
#include <cstdint>
#include <set>
#include <vector>

#include "game/kit/constants.h"
#include "game/kit/value_index.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

using kit::OwnVar;

// Removes from an instance's list the first row (every row with `all`)
// whose column 0 is `target`.
void drop_rows(const Value& inst, OwnVar list, const Value& target, bool all) {
    Value table = of(inst)[list];
    for (Value i = 0; i < model::rows(table);) {
        if (table.at(i, 0) != target) {
            i += 1;
            continue;
        }
        table = delete_from_array(table, i, -1);
        of(inst)[list] = table;
        if (!all) return;
    }
}

// The trigger objects of the catalogue's trigger category.
Value trigger_type(int part) { return self[blockObjects](11, part); }

// The trigger that is self no longer names the object.
void unlink_self(const Value& target) {
    const Value me = self[id];
    if (truthy(bi::is_array(self[triggeredObjects]))) drop_rows(me, triggeredObjects, target, false);
    if (self[object_index] == obj::obj_triggerChain && self[causeObject] == target) {
        self[causeObject] = kNoone;
        self[causeType] = 0;
    } else if (self[object_index] == obj::obj_triggerHub) {
        drop_rows(me, causeObjects, target, true);
    }
}

// Step 1 of a deletion: no trigger names the object any more.
void unlink_triggers(const Value& target) {
    const Value parts = self[objectParts][11];
    for (int i = 0; Value(i) < parts; ++i) {
        for (CInstance* t : with(trigger_type(i))) {
            (void)t;
            unlink_self(target);
        }
    }
}

uint64_t namesRead = 0;

// The values a trigger's links and causes hold (column 0 of its triggered
// objects and, for a hub, of its causes; a chain's cause), by the trigger,
// read once from every trigger unlink visits.
class TriggerNames {
public:
    TriggerNames() {
        const Value parts = self[objectParts][11];
        for (int i = 0; Value(i) < parts; ++i) {
            for (CInstance* t : with(trigger_type(i))) {
                (void)t;
                ++namesRead;
                const Value me = self[id];
                if (truthy(bi::is_array(self[triggeredObjects]))) AddColumn(self[triggeredObjects], me);
                if (self[object_index] == obj::obj_triggerChain) byName_.add(self[causeObject], me);
                else if (self[object_index] == obj::obj_triggerHub) AddColumn(self[causeObjects], me);
            }
        }
    }
    // The triggers some value of which == target, each once: the only ones
    // whose links unlink changes.
    std::vector<Value> Naming(const Value& target) {
        std::vector<Value> out;
        std::set<double> seen;
        byName_.each(target, [&](const Value& trigger) {
            if (seen.insert(trigger.real()).second) out.push_back(trigger);
        });
        return out;
    }

private:
    void AddColumn(const Value& table, const Value& trigger) {
        const Value n = model::rows(table);
        for (Value i = 0; i < n; i += 1) byName_.add(table.at(i, 0), trigger);
    }
    kit::ByValue<Value> byName_;
};

bool is_point(const Value& inst) { return of(inst)[object_index] == obj::obj_movingPoint; }
bool is_moving(const Value& inst) { return truthy(is_moving_object(of(inst)[object_index])); }

// Destroys the waypoints of movingPoints row r with their registry rows.
void destroy_waypoints(const Value& r) {
    const Value count = self[movingPoints](r, 1);
    for (Value m = 2; m < count + 2; m += 1) {
        const Value point = self[movingPoints](r, m);
        remove_editor_object(point);
        if (model::exists(point)) bi::instance_destroy(point);
    }
}

// The first action number of a moving kind that sends it to a waypoint, and
// the first cause type that reports one.
Value first_point_action(const Value& type) { return type == obj::obj_movingVanish ? 5 : 3; }
Value first_point_cause(const Value& type) {
    return type == obj::obj_movingDestroy || type == obj::obj_movingVanish ? 1 : 0;
}
// A number that names waypoint k = n - first, after waypoint p left: points
// after it move down with it, one naming p goes to the point before it, one
// naming point 0 stays.
Value renumbered(const Value& n, const Value& first, const Value& p) {
    return n > first && n - first >= p ? n - 1 : n;
}

// The object being deleted was the one in hand: the editor lets go of it,
// and a dimmed world comes back.
void let_go_of_current(const Value& target) {
    if (target != self[current]) return;
    if (self[inputLock] == 2 || self[inputLock] == 3) {
        self[inputLock] = 0;
        for (CInstance* i : with(obj::obj_parentGame)) {
            (void)i;
            self[image_alpha] = 1;
        }
    }
    self[current] = kNoone;
    self[place] = 1;
    self[clickedObjects] = 1;
}

}  // namespace

// Run as obj_editor. (instance): deletes a placed object and repairs what
// refers to it. While a moving block waits for a waypoint only that block
// and its waypoints can go; the waiting and the selection end first, then a
// new block's only waypoint takes the block with it and any other waypoint
// or block goes as it would outside the mode. Refused, before anything
// changes: any other object in that mode; a waypoint of a block that would
// keep fewer than two.
ZDL_SCRIPT(destroy_editor_object) {
    Value target = args[0];
    if (!model::exists(target)) return 0;
    const Value cur = self[current];

    if (self[inputLock] == 1) {
        const bool allowed = (is_moving(target) || is_point(target)) && model::exists(cur) &&
                             (is_moving(cur) || is_point(cur)) && of(target)[num] == of(cur)[num] &&
                             model::moving_row(of(target)[num]);
        if (!allowed) {
            self[levelSaved] = 0;
            return 0;
        }
        const Value r = of(target)[num];
        const Value count = self[movingPoints](r, 1);
        const Value block = self[movingPoints](r, 0);
        if (is_point(target) && count == 1) target = block;
        if (is_point(target) && count <= 2) return 0;
        self[blockPart] = is_moving_object(of(block)[object_index]);
        clear_current(kNoone);
        self[current] = kNoone;
        self[place] = 1;
        self[inputLock] = 0;
    }

    const Value type = of(target)[object_index];
    const bool routed = (is_moving(target) || is_point(target)) && model::moving_row(of(target)[num]);
    if (type == obj::obj_movingPoint && routed && self[movingPoints](of(target)[num], 1) <= 2) return 0;

    unlink_triggers(target);
    if (is_moving(target)) {
        if (routed) {
            const Value r = of(target)[num];
            destroy_waypoints(r);
            self[movingPoints] = delete_from_array(self[movingPoints], r, -1);
            // The later rows move up one; rows that a level file left empty
            // have nothing to renumber.
            const Value table = self[movingPoints];
            for (Value n = r; n < model::rows(table); n += 1) {
                const Value length = bi::array_length_2d(table, n);
                if (length < 1) continue;
                const Value block = table.at(n, 0);
                if (model::exists(block)) of(block)[num] -= 1;
                const Value count = length < 2 ? Value(0) : table.at(n, 1);
                for (Value m = 2; m < count + 2 && m < length; m += 1) {
                    const Value point = table.at(n, m);
                    if (model::exists(point)) of(point)[num] -= 1;
                }
            }
        }
    } else if (type == obj::obj_movingPoint) {
        if (routed) destroy_movingPoint(target);
    } else if (type == obj::obj_spawn) {
        const Value player = of(target)[spawn];
        for (CInstance* s : with(obj::obj_spawn)) {
            (void)s;
            if (self[spawn] > player) self[spawn] -= 1;
        }
    } else if (model::child_of(type, obj::obj_parentTrigger)) {
        const Value links = of(target)[triggeredObjects];
        for (Value q = 0; q < model::rows(links); q += 1) {
            const Value u = links.at(q, 0);
            if (!model::exists(u)) continue;
            if (of(u)[object_index] == obj::obj_triggerChain && of(u)[causeObject] == target) {
                of(u)[causeObject] = kNoone;
                of(u)[causeType] = 0;
            } else if (of(u)[object_index] == obj::obj_triggerHub) {
                drop_rows(u, causeObjects, target, false);
            }
        }
        if (type == obj::obj_triggerChain) {
            const Value cause = of(target)[causeObject];
            if (model::exists(cause) && model::child_of(of(cause)[object_index], obj::obj_parentTrigger))
                drop_rows(cause, triggeredObjects, target, false);
        } else if (type == obj::obj_triggerHub) {
            const Value causes = of(target)[causeObjects];
            for (Value u = 0; u < model::rows(causes); u += 1) {
                const Value cause = causes.at(u, 0);
                if (model::exists(cause) && model::child_of(of(cause)[object_index], obj::obj_parentTrigger))
                    drop_rows(cause, triggeredObjects, target, false);
            }
        }
    }

    let_go_of_current(target);
    remove_editor_object(target);
    bi::instance_destroy(target);
    self[levelSaved] = 0;
    return 0;
}

uint64_t trigger_names_read() { return namesRead; }

// Each target's links go from the triggers that name it (the others' unlink
// leaves as they are, and a trigger's links change only through its own),
// its registry row with the others' in one copy of the table.
void destroy_plain_objects(const std::vector<Value>& targets) {
    if (self[inputLock] == 1) {
        for (const Value& t : targets) destroy_editor_object(t);
        return;
    }
    for (const Value& t : targets) {
        if (!model::exists(t)) continue;
        const Value type = of(t)[object_index];
        if (is_moving(t) || type == obj::obj_movingPoint || type == obj::obj_spawn ||
            model::child_of(type, obj::obj_parentTrigger)) {
            for (const Value& u : targets) destroy_editor_object(u);
            return;
        }
    }
    TriggerNames names;
    std::vector<Value> gone;
    for (const Value& target : targets) {
        if (!model::exists(target)) continue;
        for (const Value& trigger : names.Naming(target))
            for (CInstance* t : with(trigger)) {
                (void)t;
                unlink_self(target);
            }
        let_go_of_current(target);
        gone.push_back(target);
        bi::instance_destroy(target);
        self[levelSaved] = 0;
    }
    model::remove_rows(gone);
}

// Run as obj_editor. (waypoint): takes it out of its block's list (the
// instance stays): the later waypoints move down one place, and every
// trigger action and cause type that names a waypoint of the block by number
// follows them. The block's start point stays within its waypoints.
ZDL_SCRIPT(destroy_movingPoint) {
    const Value point = args[0];
    if (!model::exists(point)) return 0;
    const Value r = of(point)[num];
    if (!model::moving_row(r)) return 0;
    const Value count = self[movingPoints](r, 1);
    Value p = -1;
    for (Value k = 0; k < count && p < 0; k += 1)
        if (self[movingPoints](r, k + 2) == point) p = k;
    if (p < 0) return 0;
    const Value block = self[movingPoints](r, 0);
    const Value type = of(block)[object_index];
    const Value firstAction = first_point_action(type), firstCause = first_point_cause(type);

    for (int i = 0; i < model::kTriggerParts; ++i) {
        for (CInstance* t : with(trigger_type(i))) {
            (void)t;
            const Value links = self[triggeredObjects];
            for (Value q = 0; q < model::rows(links); q += 1)
                if (links.at(q, 0) == block) self[triggeredObjects](q, 1) = renumbered(links.at(q, 1), firstAction, p);
            if (self[object_index] == obj::obj_triggerChain && self[causeObject] == block) {
                self[causeType] = renumbered(self[causeType], firstCause, p);
            } else if (self[object_index] == obj::obj_triggerHub) {
                const Value causes = self[causeObjects];
                for (Value q = 0; q < model::rows(causes); q += 1)
                    if (causes.at(q, 0) == block) self[causeObjects](q, 1) = renumbered(causes.at(q, 1), firstCause, p);
            }
        }
    }
    of(block)[active] = 0;
    self[movingPoints] = delete_from_array(self[movingPoints], r, p + 2);
    self[movingPoints](r, 1) -= 1;
    const Value left = self[movingPoints](r, 1);
    for (Value k = p + 2; k < left + 2; k += 1) {
        const Value later = self[movingPoints](r, k);
        if (model::exists(later)) of(later)[pos] -= 1;
    }
    if (p == 0 && left > 0 && model::exists(self[movingPoints](r, 2))) {
        const Value first = self[movingPoints](r, 2);
        of(block)[x] = of(first)[x];
        of(block)[y] = of(first)[y];
        of(block)[initialX] = of(block)[x];
        of(block)[initialY] = of(block)[y];
    }
    if (of(block)[startingPoint] > left - 1) of(block)[startingPoint] = bi::max(left - 1, 0);
    return 0;
}

}  // namespace game
