// Decorations: background art tiled over a rectangle on one of three layers.
#include "game/resources.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// The layer comes first, so the root's depth sees layer 0.
void decoration_create() {
    self[layer] = 0;
    self[decorations] = 0;
    bi::event_inherited();
}

void decoration_kind_create(const Value& art, bool fixedWidth, bool fixedHeight) {
    bi::event_inherited();
    self[layer] = default_stats(self[object_index], 0);
    self[sprite] = art;
    if (fixedWidth) self[image_xscale] = bi::sprite_get_width(self[sprite]);
    if (fixedHeight) self[image_yscale] = bi::sprite_get_height(self[sprite]);
}

// A plain holder draws nothing; a kind tiles its art over its rectangle.
void decoration_draw() {
    if (self[object_index] == obj::obj_decoration) return;
    with_placement_tint([] {
        draw_sprite_tiled_cropped_s(self[sprite], self[image_index], self[x], self[y], self[image_xscale],
                                    self[image_yscale], self[image_blend], self[image_alpha]);
    });
}

}  // namespace game
