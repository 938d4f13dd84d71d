// The 'Graphic' family of built-ins: its registrar, the groups it registers,
// and the helpers and direct entries its members share.
#pragma once

#include <cstdint>

#include "runtime/core/function_math.h"
#include "runtime/core/fwd.h"

// Registers the whole family, in its order.
void InitGraphicFunctions();

// The groups.
void RegisterSpriteBackgroundBuiltins();
void RegisterTileBuiltins();
void RegisterShapeBuiltins();
void RegisterTextureSurfaceBuiltins();

// Direct entries for compiled code.
void DrawSelf(CInstance* instance);
void draw_sprite_typed(CInstance* self, int sprite, int sub, float x, float y);
void draw_sprite_ext_typed(CInstance* self, int sprite, int sub, float x, float y, float xscale, float yscale,
                           float angle, uint32_t colour, float alpha);
// True when draw_sprite_ext of the instance's sprite at its place with its
// scales (read as the built-in reads those variables) would be skipped by
// the view culling of the current target; false for a missing sprite (the
// draw reports it).
bool draw_self_ext_culled(const CInstance* self);
// True when no shader is set and fog is off. A look that sets a shader and
// resets it, or turns fog on and off again, around a draw that puts nothing
// on the target then leaves nothing that a later draw shows: every shader
// use sets its own uniforms and stages, and fog settings count only while on.
bool draw_state_plain();
void draw_sprite_part_typed(CInstance* self, int sprite, int sub, float left, float top, float width, float height,
                            float x, float y);
bool surface_set_target_typed(int id);
// surface_save with its outcome: true when the PNG file was written whole
// and took the place of the old one (which a failure leaves as it was).
bool surface_save_typed(int id, const char* name);

