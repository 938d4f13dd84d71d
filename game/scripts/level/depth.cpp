// Draw depth of a level object by its family.
#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace game {

namespace {
bool child_of(const Value& object, int parent) { return truthy(bi::object_is_ancestor(object, parent)); }
}  // namespace

// argument0: true for the editor look (moving objects in front of terrain),
// false for the play look.
ZDL_SCRIPT(set_depth) {
    const bool editorLook = truthy(args[0]);
    const Value o = self[object_index];
    if (o == obj::obj_blockHide) {
        self[depth] = -80;
    } else if (child_of(o, obj::obj_parentTrigger)) {
        self[depth] = -70;
    } else if (o == obj::obj_ledgeL || o == obj::obj_ledgeR) {
        self[depth] = -60;
    } else if (o == obj::obj_movingPoint) {
        self[depth] = -51;
    } else if (o == obj::obj_movingBlock || o == obj::obj_movingHit || o == obj::obj_movingHitOmni ||
               o == obj::obj_movingDestroy || o == obj::obj_movingVanish || o == obj::obj_movingPlatform) {
        self[depth] = editorLook ? -50 : -40;
    } else if (child_of(o, obj::obj_parentTerrain)) {
        self[depth] = editorLook ? -40 : -50;
    } else if (child_of(o, obj::obj_item) || child_of(o, obj::obj_parentPowerup)) {
        self[depth] = -10;
    } else if (o == obj::obj_hmnPlayer) {
        self[depth] = 0;
    } else if (child_of(o, obj::obj_cpuPlayer)) {
        self[depth] = 10;
    } else if (o == obj::obj_spawn || o == obj::obj_spawnItem || o == obj::obj_cpuSpawn) {
        self[depth] = 15;
    } else if (o == obj::obj_decoration || child_of(o, obj::obj_decoration)) {
        const Value l = self[layer];
        if (l == 0)
            self[depth] = 30;
        else if (l == 1)
            self[depth] = 20;
        else if (l == 2)
            self[depth] = -90;
    }
    return 0;
}

// Run as obj_editor: brings `current` in front of the other placed objects;
// a decoration only in front of its own layer.
ZDL_SCRIPT(move_to_front) {
    const Value c = self[current];
    if (!truthy(bi::instance_exists(c))) return 0;
    if (child_of(kit::of(c)[object_index], obj::obj_decoration)) {
        for (CInstance* i : with(c)) {
            (void)i;
            set_depth(true);
            self[depth] -= 1;
        }
    } else {
        kit::of(c)[depth] = -85;
    }
    return 0;
}

}  // namespace game
