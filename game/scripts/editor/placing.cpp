// Placing a new object of the chosen part or custom variant at the mouse.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// The moving counterpart of a block a moving variant is made from; noone for
// a block that has none.
Value moving_counterpart(const Value& base) {
    if (base == obj::obj_blockHit) return obj::obj_movingHit;
    if (base == obj::obj_blockHitOmni) return obj::obj_movingHitOmni;
    if (base == obj::obj_blockDestroy) return obj::obj_movingDestroy;
    if (base == obj::obj_blockVanish) return obj::obj_movingVanish;
    return kNoone;
}

// Where an object of type t goes for the snapped point (sx, sy).
void placement(const Value& t, const Value& sx, const Value& sy, Value* px, Value* py) {
    auto at = [&](const Value& dx, const Value& dy) {
        *px = sx + dx;
        *py = sy + dy;
    };
    if (t == obj::obj_ledgeR) return at(8, -8);
    if (t == obj::obj_pushBlock) return at(-16, -16);
    if (t == obj::obj_spawn || t == obj::obj_cpuSpawn || t == obj::obj_spawnItem) return at(0, 16);
    if (t == obj::obj_door) return at(-16, -24);
    if (t == obj::obj_platform || t == obj::obj_movingPlatform) return at(-8, 0);
    if (t == obj::obj_triggerButton) return at(-4, -16);
    if (t == obj::obj_goal) return at(0, 0);
    if (t == obj::obj_healingField || t == obj::obj_energyField) return at(-8, -8);
    if (model::child_of(t, obj::obj_item) || model::child_of(t, obj::obj_parentPowerup)) return at(0, 0);
    if (model::child_of(t, obj::obj_cpuPlayer)) return at(0, 16);
    if (t == obj::obj_decoDoor) return at(-16, -16);
    at(-8, -8);
}

// Moves `current` (not resizing it) so its box lies inside the level and its
// border.
void keep_inside_border() {
    const Value c = self[current];
    const Value b = self[borderSize];
    if (of(c)[bbox_left] < -b)
        of(c)[x] = -b + (of(c)[x] - of(c)[bbox_left]);
    else if (of(c)[bbox_right] >= self[mapWidth] + b)
        of(c)[x] = (self[mapWidth] + b) - (of(c)[bbox_right] + 1 - of(c)[x]);
    if (of(c)[bbox_top] < -b)
        of(c)[y] = -b + (of(c)[y] - of(c)[bbox_top]);
    else if (of(c)[bbox_bottom] >= self[mapHeight] + b)
        of(c)[y] = (self[mapHeight] + b) - (of(c)[bbox_bottom] + 1 - of(c)[y]);
}

// The list entry of a moving block's own kind or of its variant.
Value block_entry(const Value& block) {
    const Value type = of(block)[object_index];
    const Value c = of(block)[custom];
    if (c == -1) return is_moving_object(type);
    const Value first = self[objectParts][self[blockType]];
    const Value n1 = get_custom_part(1, 0, -1), n3 = get_custom_part(3, 0, -1);
    if (type == obj::obj_movingHit) return first + get_custom_part(1, 0, c);
    if (type == obj::obj_movingHitOmni) return first + get_custom_part(1, 1, c);
    if (type == obj::obj_movingDestroy) return first + n1 + get_custom_part(3, 0, c);
    if (type == obj::obj_movingVanish) return first + n1 + n3 + get_custom_part(4, 0, c);
    return is_moving_object(type);
}

}  // namespace

// Run as obj_editor: places an object of the chosen part or variant at the
// mouse on the grid and selects it; a moving block also gets its first
// waypoint and waits for the second. A fifth player spawner, a moving variant
// of a block that has no moving kind, and a waypoint with no block waiting
// for it are refused (nothing is placed, `current` is noone).
ZDL_SCRIPT(create_editor_object) {
    if (model::exists(self[current])) clear_current(kNoone);

    const bool ordinary = self[blockPart] < self[objectParts][self[blockType]];
    Value t = kNoone;
    if (ordinary) {
        t = self[blockObjects](self[blockType], self[blockPart]);
    } else {
        const Value row = self[currentCustom];
        const Value table = self[customObjects];
        if (row.is_number() && row >= 0 && row < model::rows(table) && bi::array_length_2d(table, row) >= 3) {
            const Value c0 = table.at(row, 0), c1 = table.at(row, 1);
            if (c0 >= 0 && c0 < self[totalTypes] && c1 >= 0 && c1 < self[totalParts]) {
                const Value base = self[blockObjects](c0, c1);
                t = self[blockObjects](self[blockType], 0) == obj::obj_movingPoint ? moving_counterpart(base) : base;
            }
        }
    }
    const bool waypoint = t == obj::obj_movingPoint;
    if (t == kNoone || (waypoint && !model::moving_row(self[currentMoving]))) {
        self[current] = kNoone;
        return 0;
    }

    const Value sx = model::snap(self[mouse_x], self[gridSize]);
    const Value sy = model::snap(self[mouse_y], self[gridSize]);
    Value px, py;
    placement(t, sx, sy, &px, &py);
    if (t == obj::obj_spawn && bi::instance_number(obj::obj_spawn) >= 4) {
        self[current] = kNoone;
        return 0;
    }
    self[current] = bi::instance_create(px, py, t);
    const Value cur = self[current];
    if (cur == kNoone) return 0;

    self[tab] = 0;
    self[layer] = 1;
    self[currentType] = self[blockType];
    self[currentPart] = self[blockPart];
    self[levelSaved] = 0;
    self[scrollPos2] = 0;
    self[clickPosX] = self[mouse_x] - of(cur)[x];
    self[clickPosY] = self[mouse_y] - of(cur)[y];
    self[clickedObjects] = 0;

    if (ordinary) {
        of(cur)[editorID] = add_editor_object(false);
    } else {
        of(cur)[custom] = self[customObjects](self[currentCustom], 2);
        set_custom_stats(cur, self[currentCustom]);
        of(cur)[editorID] = add_editor_object(true);
        self[currentPart] = get_object_info(cur, 2);
    }
    move_to_front();

    const Value ct = self[currentType], cp = self[currentPart];
    if (truthy(self[rotatable](ct, cp))) of(cur)[angle] = self[placeAngle];
    const bool stretchX = truthy(self[xStretchable](ct, cp)), stretchY = truthy(self[yStretchable](ct, cp));
    if (stretchX) of(cur)[image_xscale] = 16;
    if (stretchY) of(cur)[image_yscale] = 16;
    keep_inside_border();

    if (waypoint) {
        const Value r = self[currentMoving];
        of(cur)[num] = r;
        of(cur)[pos] = self[movingPoints](r, 1);
        self[movingPoints](r, self[movingPoints](r, 1) + 2) = cur;
        self[movingPoints](r, 1) += 1;
        const Value block = self[movingPoints](r, 0);
        of(block)[showPath] = 1;
        of(block)[active] = 0;
        self[blockPart] = block_entry(block);
        self[inputLock] = 0;
        return 0;
    }
    if (truthy(is_moving_object(of(cur)[object_index]))) {
        const Value r = model::rows(self[movingPoints]);
        of(cur)[active] = 0;
        of(cur)[showPath] = 1;
        of(cur)[num] = r;
        self[movingPoints](r, 0) = cur;
        self[currentMoving] = r;
        const Value point = bi::instance_create(of(cur)[x], of(cur)[y], obj::obj_movingPoint);
        self[current] = point;
        if (point == kNoone) return 0;
        of(point)[editorID] = add_editor_object(false);
        of(point)[num] = r;
        of(point)[pos] = 0;
        move_to_front();
        self[movingPoints](r, 1) = 1;
        self[movingPoints](r, 2) = point;
        self[inputLock] = 1;
        self[blockPart] = 0;
        self[currentPart] = 0;
        return 0;
    }
    if (of(cur)[object_index] == obj::obj_spawn)
        of(cur)[spawn] = bi::instance_number(obj::obj_spawn) - 1;
    else if (model::child_of(of(cur)[object_index], obj::obj_cpuPlayer))
        of(cur)[angle] = 0;
    return 0;
}

}  // namespace game
