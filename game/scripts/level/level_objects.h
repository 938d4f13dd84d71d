// The level objects' own logic: damaging, breakable, vanishing and hiding
// blocks, the debris they burst into, springs and push blocks, decorations,
// the goal and grass. The object events call these with the object as self.
#pragma once

#include "game/kit/kit.h"

namespace game {

// hazards.cpp: damaging blocks and spikes.
void hit_block_create();
void hit_block_draw();
void hit_block_omni_draw();
void spikes_draw();

// breakables.cpp: breakable and glass blocks.
void breakable_create();
void breakable_make_hurt_box();
void breakable_take_hit();
void breakable_shake();
void breakable_draw();
void glass_draw();

// debris.cpp: the debris controller of a broken block. Without a blow its
// fragments fly straight up at the controller's default speed.
constexpr int kDebrisDirection = 90;
constexpr int kDebrisSpeed = 4;
void debris_create();
void debris_burst();
void debris_draw();
// Fragment count of a burst for a block of w x h pixels: one per 48 square
// pixels (rounded).
Value debris_count(const Value& w, const Value& h);

// vanishing.cpp: hiding (concealing) and vanishing blocks.
void hide_create();
void hide_begin_step();
void hide_draw();
void vanish_create();
void vanish_begin_step();
void vanish_alarm0();
void vanish_alarm1();
void vanish_draw();

// springs.cpp: springs and push blocks.
void spring_create();
void spring_begin_step();
void push_block_create();
void push_block_begin_step();

// decorations.cpp: decorations and hints.
void decoration_create();
void decoration_kind_create(const Value& sprite, bool fixedWidth, bool fixedHeight);
void decoration_draw();

// goal.cpp: the goal.
void goal_reached();
// Whether a cartridge's level entry is a bare file name (no folder part, no
// drive, not "." or ".."); a refused name is reported in the debug output.
bool level_name_allowed(const Value& name);

// grass.cpp: grass tufts and grass particles.
void grass_create();
void grass_step();
void grass_end_step();
void grass_draw();
void grass_particle_create();
void grass_particle_step();

// Whether obj_editor's editorArt is on while editing.
bool editor_art();

}  // namespace game
