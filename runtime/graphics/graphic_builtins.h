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
void draw_sprite_part_typed(CInstance* self, int sprite, int sub, float left, float top, float width, float height,
                            float x, float y);
bool surface_set_target_typed(int id);
// surface_save with its outcome: true when the PNG file was written whole
// and took the place of the old one (which a failure leaves as it was).
bool surface_save_typed(int id, const char* name);

