/*
 * Connects script function names to the text, colour and draw-state layer. The handlers share one
 * signature: they unpack the argument array with the TKGet helpers, call the drawing functions,
 * and write an answer, where there is one, into result with Real. Two tables pair each script name
 * with a handler and an argument count, and the two register functions near the end feed those
 * tables to Function_Add. The text drawing handlers turn their value argument into a heap string,
 * draw it and free it. Font, alignment, colour and blend state live behind the calls made here;
 * only the two anti-aliasing globals are held in this code.
 */
#include "runtime/graphics/text_builtins.h"

#include <cmath>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/graphics/colour_util.h"
#include "runtime/graphics/text.h"
#include "runtime/graphics/window_services.h"
#include "runtime/render/colour.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/view.h"
#include "runtime/core/run_globals.h"

// Flag and level are set independently, so switching the flag off and on again keeps the level.
// Both sit outside the unnamed namespace and so can be read from other code.
bool VectorAntiAliasEnabled = false;
float VectorAntiAliasLevel = 1.0f;

namespace {

// --- Text ---

// The text of any value, in a new memory-manager block (freed by the caller).
char* Graphics_ValueToText(RValue* value) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 1024);
    RValue_ToText(&tb, value);
    // The length leaves out the terminator, hence the extra byte allocated and the zero stored by
    // hand: "abc" has length 3, takes 4 bytes and gets its zero at index 3. The bytes have to be
    // copied out before the buffer is freed.
    const uint32_t length = TextBuffer_Length(&tb);
    auto* text = static_cast<char*>(MEM_ALLOC(length + 1));
    std::memcpy(text, TextBuffer_Text(&tb), length);
    text[length] = 0;
    TextBuffer_Free(&tb);
    return text;
}

// Measures a copy of the string argument; 0 when it is no string.
int Measure(RValue* args, int index, int separation, int width, bool height) {
    // Unlike the drawing handlers, which convert a value of another kind to text, measuring
    // accepts strings only. The early return comes before the copy is made, so there is nothing to
    // free on that path.
    const char* s = TKGetString(args, index);
    if (s == nullptr) return 0;
    char* copy = String_Copy(s);
    const int r = height ? GR_Text_Height(copy, separation, width) : GR_Text_Width(copy, separation, width);
    MEM_FREE(copy);
    return r;
}

void F_DrawSetFont(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_SetFont(TKGetInt32(args, 0)); }
void F_DrawSetHAlign(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_SetHAlign(TKGetInt32(args, 0)); }
void F_DrawSetVAlign(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Text_SetVAlign(TKGetInt32(args, 0)); }

// Passes the same -1 separation and -1 width as F_DrawText, so the measurement matches what that
// handler draws. The negative width turns word wrapping off; explicit breaks in the text still
// start new lines.
void F_StringWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Measure(args, 0, -1, -1, false));
}
void F_StringHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Measure(args, 0, -1, -1, true));
}
// Script order is text, separation, width, which is also the order Measure takes them in.
void F_StringWidthExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Measure(args, 0, TKGetInt32(args, 1), TKGetInt32(args, 2), false));
}
void F_StringHeightExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Measure(args, 0, TKGetInt32(args, 1), TKGetInt32(args, 2), true));
}

// The value at index 2 is converted first and the block belongs to this handler, so it must stay
// alive until the draw call returns and be freed exactly once. The other text drawing handlers
// follow the same pattern.
void F_DrawText(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    GR_Text_Draw(TKGetFloat(args, 0), TKGetFloat(args, 1), text, -1, -1);
    MEM_FREE(text);
}

// Separation and wrap width come after the text, at 3 and 4, which moves the later arguments of
// the other ext handlers along by two.
void F_DrawTextExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    GR_Text_Draw(TKGetFloat(args, 0), TKGetFloat(args, 1), text, TKGetInt32(args, 3), TKGetInt32(args, 4));
    MEM_FREE(text);
}

// Scales are at 3 and 4 and the angle, in degrees, at 5.
void F_DrawTextTransformed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    GR_Text_DrawTransformed(TKGetFloat(args, 0), TKGetFloat(args, 1), text, -1, -1, TKGetFloat(args, 3),
                            TKGetFloat(args, 4), TKGetFloat(args, 5));
    MEM_FREE(text);
}

// With separation and width at 3 and 4, the scales move to 5 and 6 and the angle to 7.
void F_DrawTextExtTransformed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    GR_Text_DrawTransformed(TKGetFloat(args, 0), TKGetFloat(args, 1), text, TKGetInt32(args, 3), TKGetInt32(args, 4),
                            TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetFloat(args, 7));
    MEM_FREE(text);
}

// The four colours from argument i on, then the alpha.
struct Colours {
    // Kept in argument order and handed on as c1 to c4.
    uint32_t c[4];
    float alpha;
};
// Consumes five consecutive arguments, i to i + 4, so i + 5 must equal the argument count in the
// table: 3 gives 8 for the plain form, 5 gives 10 for ext, 6 gives 11 for transformed and 8 gives
// 13 for both.
Colours ReadColours(RValue* args, int i) {
    Colours k;
    for (int n = 0; n < 4; ++n) k.c[n] = static_cast<uint32_t>(TKGetInt32(args, i + n));
    k.alpha = TKGetFloat(args, i + 4);
    return k;
}

void F_DrawTextColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    const Colours k = ReadColours(args, 3);
    GR_Text_DrawColour(TKGetFloat(args, 0), TKGetFloat(args, 1), text, -1, -1, k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
    MEM_FREE(text);
}

void F_DrawTextExtColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    const Colours k = ReadColours(args, 5);
    GR_Text_DrawColour(TKGetFloat(args, 0), TKGetFloat(args, 1), text, TKGetInt32(args, 3), TKGetInt32(args, 4), k.c[0],
                       k.c[1], k.c[2], k.c[3], k.alpha);
    MEM_FREE(text);
}

void F_DrawTextTransformedColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    const Colours k = ReadColours(args, 6);
    GR_Text_DrawTransformedColour(TKGetFloat(args, 0), TKGetFloat(args, 1), text, -1, -1, TKGetFloat(args, 3),
                                  TKGetFloat(args, 4), TKGetFloat(args, 5), k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
    MEM_FREE(text);
}

void F_DrawTextExtTransformedColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    char* text = Graphics_ValueToText(&args[2]);
    const Colours k = ReadColours(args, 8);
    GR_Text_DrawTransformedColour(TKGetFloat(args, 0), TKGetFloat(args, 1), text, TKGetInt32(args, 3),
                                  TKGetInt32(args, 4), TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetFloat(args, 7),
                                  k.c[0], k.c[1], k.c[2], k.c[3], k.alpha);
    MEM_FREE(text);
}

// The number is the argument count, and handlers index args without checking it, so it must cover
// the highest index read: a count of 13 allows args[0] to args[12]. Both spellings of a name share
// one handler, so a change to one row needs the same change in its twin.
const BuiltinEntry kTextEntries[] = {
    {"draw_set_font", F_DrawSetFont, 1},
    {"draw_set_halign", F_DrawSetHAlign, 1},
    {"draw_set_valign", F_DrawSetVAlign, 1},
    {"string_width", F_StringWidth, 1},
    {"string_height", F_StringHeight, 1},
    {"string_width_ext", F_StringWidthExt, 3},
    {"string_height_ext", F_StringHeightExt, 3},
    {"draw_text", F_DrawText, 3},
    {"draw_text_ext", F_DrawTextExt, 5},
    {"draw_text_transformed", F_DrawTextTransformed, 6},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8},
    {"draw_text_colour", F_DrawTextColour, 8},
    {"draw_text_color", F_DrawTextColour, 8},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10},
    {"draw_text_ext_color", F_DrawTextExtColour, 10},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13},
};

// --- Colour and draw state ---

void F_DrawSetColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_Draw_SetColour(static_cast<uint32_t>(TKGetInt32(args, 0)));
}
void F_DrawSetAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Draw_SetAlpha(TKGetFloat(args, 0)); }
// Only the low 24 bits are returned, so the script sees a plain colour whatever the top byte
// holds: 0xFF0000FF comes back as 255.
void F_DrawGetColour(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Draw_GetColour() & 0xFFFFFFu);
}
void F_DrawGetAlpha(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, GR_Draw_GetAlpha()); }

void F_MakeColourRGB(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, make_colour_rgb_typed(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2)));
}

void F_MakeColourHSV(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    HSVTriple hsv;
    HSV_Set(&hsv, TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2));
    Real(result, HSV_ToColour(&hsv));
}

// Red is the lowest byte, green the next and blue the third, mirroring make_colour_rgb_typed. For
// 197121 red is 1, green is 770 % 256 = 2 and blue is 197121 / 65536 = 3.
void F_ColourGetRed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, TKGetInt32(args, 0) % 256);
}
void F_ColourGetGreen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, (TKGetInt32(args, 0) / 256) % 256);
}
void F_ColourGetBlue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, (TKGetInt32(args, 0) / 65536) % 256);
}
// Hue, saturation and value each run the whole conversion and keep one field of it.
void F_ColourGetHue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Colour_ToHSV(static_cast<uint32_t>(TKGetInt32(args, 0))).hue);
}
void F_ColourGetSaturation(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Colour_ToHSV(static_cast<uint32_t>(TKGetInt32(args, 0))).saturation);
}
void F_ColourGetValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Colour_ToHSV(static_cast<uint32_t>(TKGetInt32(args, 0))).value);
}

void F_MergeColour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Colour_Merge(static_cast<uint32_t>(TKGetInt32(args, 0)), static_cast<uint32_t>(TKGetInt32(args, 1)),
                                TKGetFloat(args, 2)));
}

void F_DrawSetBlendMode(RValue&, CInstance*, CInstance*, int, RValue* args) {
    draw_set_blend_mode_typed(TKGetInt32(args, 0));
}
void F_DrawSetBlendModeExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_SetBlendModeExt(TKGetInt32(args, 0), TKGetInt32(args, 1));
}
void F_DrawSetColourWriteEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_SetColourWriteEnable(TKGetBool(args, 0), TKGetBool(args, 1), TKGetBool(args, 2), TKGetBool(args, 3));
}
void F_DrawSetAlphaTest(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_SetAlphaTestEnable(TKGetBool(args, 0));
}
void F_DrawSetAlphaTestRefValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_SetAlphaTestRef(static_cast<uint32_t>(TKGetInt32(args, 0)));
}
void F_DrawGetAlphaTest(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_GetAlphaTestEnable() ? 1 : 0);
}
void F_DrawGetAlphaTestRefValue(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_GetAlphaTestRef());
}
// Equivalent to draw_clear_alpha with an alpha of 1.
void F_DrawClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_Draw_ClearAlpha(static_cast<uint32_t>(TKGetInt32(args, 0)), 1.0f);
}
void F_DrawClearAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) {
    GR_Draw_ClearAlpha(static_cast<uint32_t>(TKGetInt32(args, 0)), TKGetFloat(args, 1));
}

// The position is given in view coordinates and mapped to window pixels through ViewCurrent, so
// the same arguments can read a different pixel while another view is current. The full pixel
// value is returned; F_DrawGetPixel cuts it to 24 bits.
uint32_t GetPixelExt(RValue* args) {
    int wx = 0, wy = 0;
    Window_MapFromView(ViewCurrent, TKGetFloat(args, 0), TKGetFloat(args, 1), &wx, &wy);
    return GR_D3D_GetPixel(wx, wy);
}
void F_DrawGetPixelExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, GetPixelExt(args));
}
void F_DrawGetPixel(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, GetPixelExt(args) & 0xFFFFFFu);
}

void F_DrawEnableSwfAA(RValue&, CInstance*, CInstance*, int, RValue* args) {
    VectorAntiAliasEnabled = TKGetBool(args, 0);
}
void F_DrawSetSwfAALevel(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Limits the level to 0 to 1 before storing it: 1.5 is stored as 1 and -0.2 as 0. The getter
    // therefore reports the limited value, not the one passed in.
    const float level = TKGetFloat(args, 0);
    VectorAntiAliasLevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}
void F_DrawGetSwfAALevel(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, VectorAntiAliasLevel);
}

// make_colour and make_color are further names for the RGB handler. Getters without arguments are
// listed with 0 and leave args untouched.
const BuiltinEntry kColourEntries[] = {
    {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_color", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_colour", F_DrawGetColour, 0},
    {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour", F_MakeColourRGB, 3},
    {"make_color", F_MakeColourRGB, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"merge_colour", F_MergeColour, 3},
    {"merge_color", F_MergeColour, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_color_write_enable", F_DrawSetColourWriteEnable, 4},
    {"draw_set_alpha_test", F_DrawSetAlphaTest, 1},
    {"draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRefValue, 1},
    {"draw_get_alpha_test", F_DrawGetAlphaTest, 0},
    {"draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRefValue, 0},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2},
    {"draw_getpixel", F_DrawGetPixel, 2},
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0},
};

}  // namespace

// Walks the whole table, so a new text function needs only a handler and a row.
void RegisterTextBuiltins() {
    for (const BuiltinEntry& e : kTextEntries) Function_Add(e.name, e.fn, e.args);
}

void RegisterColourBuiltins() {
    for (const BuiltinEntry& e : kColourEntries) Function_Add(e.name, e.fn, e.args);
}

// These typed forms take plain integers and skip argument unpacking. The RGB and blend mode
// handlers above call theirs, so both routes give the same result.
void draw_set_font_typed(int font) { GR_Text_SetFont(font); }
void draw_set_halign_typed(int halign) { GR_Text_SetHAlign(halign); }
void draw_set_valign_typed(int valign) { GR_Text_SetVAlign(valign); }
// Packs blue, green and red from high byte to low: red 1, green 2, blue 3 gives (3 * 256 + 2) *
// 256 + 1 = 197121. Components are not limited to 255, so a larger one carries into the next: red
// 256 with the others 0 gives 256, which reads back as green 1. The sum is done unsigned, where
// overflow wraps instead of being undefined.
int make_colour_rgb_typed(int red, int green, int blue) {
    return static_cast<int>(((static_cast<uint32_t>(blue) * 256u) + static_cast<uint32_t>(green)) * 256u +
                            static_cast<uint32_t>(red));
}
void draw_set_blend_mode_typed(int mode) { GR_SetBlendMode(mode); }
