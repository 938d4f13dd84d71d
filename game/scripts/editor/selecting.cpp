// Making a placed object the editor's selection.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/level/level.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// Rows of customObjects whose category is `category`.
Value variants_of(const Value& category) { return get_custom_part(category, 0, -1); }

}  // namespace

// Run as obj_editor. (instance): selects it: the OBJECTS tab shows its
// category with its part or variant chosen, it comes to the front, the grab
// offset is taken for a drag, and a selected waypoint pulls its block onto
// itself.
ZDL_SCRIPT(select_editor_object) {
    const Value pick = args[0];
    if (model::exists(self[current]) && pick != self[current]) clear_current(pick);
    self[current] = pick;
    const Value cur = pick;
    self[tab] = 0;
    self[layer] = 1;
    self[levelSaved] = 0;
    self[scrollPos] = 0;
    self[scrollPos2] = 0;
    self[clickPosX] = self[mouse_x] - of(cur)[x];
    self[clickPosY] = self[mouse_y] - of(cur)[y];
    self[placeAngle] = of(cur)[angle];
    self[clickedObjects] = 0;
    move_to_front();
    self[blockType] = get_object_info(cur, 1);
    self[currentType] = self[blockType];
    self[currentPart] = get_object_info(cur, 2);
    self[blockPart] = self[currentPart];

    const bool isWaypoint = of(cur)[object_index] == obj::obj_movingPoint;
    const bool movingCategory = self[blockObjects](self[blockType], 0) == obj::obj_movingPoint;
    // The block of a waypoint or moving block (noone when its row is gone).
    const Value block = movingCategory ? model::moving_block_of(cur) : Value(model::kNoone);
    const bool hasBlock = model::exists(block);
    const bool variant = of(cur)[custom] != -1 || (hasBlock && of(block)[custom] != -1);

    if (variant && movingCategory) {
        if (hasBlock) {
            const Value b = of(block)[object_index];
            const Value c = of(block)[custom];
            const Value first = self[objectParts][self[blockType]];
            self[blockPart] = is_moving_object(b);
            if (b == obj::obj_movingHit) {
                self[blockPart] = first + get_custom_part(1, 0, c);
                self[currentCustom] = get_custom_index(1, 0, c);
            } else if (b == obj::obj_movingHitOmni) {
                self[blockPart] = first + get_custom_part(1, 1, c);
                self[currentCustom] = get_custom_index(1, 1, c);
            } else if (b == obj::obj_movingDestroy) {
                self[blockPart] = first + variants_of(1) + get_custom_part(3, 0, c);
                self[currentCustom] = get_custom_index(3, 0, c);
            } else if (b == obj::obj_movingVanish) {
                self[blockPart] = first + variants_of(1) + variants_of(3) + get_custom_part(4, 0, c);
                self[currentCustom] = get_custom_index(4, 0, c);
            }
            if (isWaypoint) {
                of(block)[x] = of(cur)[x];
                of(block)[y] = of(cur)[y];
            }
        }
    } else if (variant) {
        self[blockPart] = self[objectParts][self[blockType]] +
                          get_custom_part(self[blockType], self[currentPart], of(cur)[custom]);
        self[currentCustom] = get_custom_index();
    } else {
        self[currentCustom] = -1;
        if (isWaypoint && hasBlock) {
            self[blockPart] = is_moving_object(of(block)[object_index]);
            of(block)[x] = of(cur)[x];
            of(block)[y] = of(cur)[y];
        }
    }
    return 0;
}

}  // namespace game
