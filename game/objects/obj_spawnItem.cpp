// The item and power-up spawner: drops one on its timer, at level start or
// when a trigger asks, never onto one still lying there, and never while as
// many of its items as the level budget counts it at are still in play.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_budget.h"
#include "game/scripts/variants/variants.h"
#include "game/scripts/spawners/spawners.h"

namespace game {

ZDL_EVENT(obj_spawnItem, Create, 0) {
    bi::event_inherited();
    self[image_speed] = 1;
    self[item] = default_stats(obj::obj_spawnItem, 0);
    self[initialSpawn] = default_stats(obj::obj_spawnItem, 1);
    self[justOnce] = default_stats(obj::obj_spawnItem, 2);
    self[spawnDelay] = default_stats(obj::obj_spawnItem, 3);
    self[invisible] = 0;
    for (int i = static_cast<int>(kItemSpawnerItems) - 1; i >= 0; --i) self[droppedItems][i] = kit::noone;
}

// The timer repeats for the whole level.
ZDL_EVENT(obj_spawnItem, Alarm, 0) {
    self[alarm][0] = self[spawnDelay].get();
    bi::event_user(0);
}

// Spawn now.
ZDL_EVENT(obj_spawnItem, Other, 10) {
    if (truthy(bi::place_meeting(self[x], self[y], obj::obj_item))) return;
    if (truthy(bi::place_meeting(self[x], self[y], obj::obj_parentPowerup))) return;
    // A slot of an item gone from play is free again.
    int slot = -1;
    for (int i = 0; i < static_cast<int>(kItemSpawnerItems) && slot < 0; ++i)
        if (!truthy(bi::instance_exists(self[droppedItems][i]))) slot = i;
    if (slot < 0) return;
    const int object = spawners::item_object(spawners::choose_item_code(self[item]));
    if (object >= 0) self[droppedItems][slot] = bi::instance_create(self[x].get(), self[y].get(), object);
}

ZDL_EVENT(obj_spawnItem, Draw, 0) { spawners::draw_spawner(spr::spr_spawnGlow, spawners::Overlay::ItemIcon); }

}  // namespace game
