// The text and colour members of the graphics built-ins: fonts and alignment,
// measuring and drawing text, making and taking apart colours, and the draw
// state (colour, alpha, blend, colour write, alpha test, clearing, reading a
// pixel back, the vector-sprite anti-aliasing settings).
#pragma once

// Registers draw_set_font ... draw_text_ext_transformed_color.
void RegisterTextBuiltins();

// Registers draw_set_colour ... draw_get_swf_aa_level.
void RegisterColourBuiltins();

// Direct entries for compiled code.
void draw_set_font_typed(int font);
void draw_set_halign_typed(int halign);
void draw_set_valign_typed(int valign);
int make_colour_rgb_typed(int red, int green, int blue);
void draw_set_blend_mode_typed(int mode);

// The anti-aliasing switch and level of vector sprites.
extern bool VectorAntiAliasEnabled;
extern float VectorAntiAliasLevel;
