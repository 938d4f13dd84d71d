// The font_* members of the resource family: queries, fonts made from font
// files and sprites at run time, replacing and deleting them, and the side of
// a file font's glyph cache texture.
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"

namespace {

// Text and the numeric Real write straight into the result slot the caller passes in; the handlers
// have no return value of their own.
void Text(RValue& result, const char* text) { RValue_AssignString(&result, text); }

// Reads the font index from argument 0, as the property queries below expect. They test the
// pointer for null before use, so a query on a missing font gives a fallback value and reports no
// error.
CFontZD* FontArg(const RValue* args) { return Font_Get(TKGetInt32(args, 0)); }

void F_FontExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Font_Exists(TKGetInt32(args, 0)) ? 1.0 : 0.0);
}

// Asks the font table by index instead of going through FontArg, so what a missing font yields is
// decided by Font_Name.
void F_FontGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Text(result, Font_Name(TKGetInt32(args, 0)));
}

void F_FontGetFontName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    // A font's name field starts out null, so a font that exists can still be unnamed; both that
    // and a missing font give the empty string.
    Text(result, font != nullptr && font->GetName() != nullptr ? font->GetName() : "");
}

void F_FontGetSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    // A missing font gives 0 here, whereas the first and last character queries give -1.
    Real(result, font != nullptr ? font->GetSize() : 0);
}

void F_FontGetBold(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    Real(result, font != nullptr && font->GetBold() ? 1.0 : 0.0);
}

void F_FontGetItalic(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    Real(result, font != nullptr && font->GetItalic() ? 1.0 : 0.0);
}

void F_FontGetFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    Real(result, font != nullptr ? font->GetFirst() : -1);
}

void F_FontGetLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const CFontZD* font = FontArg(args);
    Real(result, font != nullptr ? font->GetLast() : -1);
}

// Arguments are file, size, bold, italic, then the first and last character. The value Font_Add
// answers is handed on unchanged.
void F_FontAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Font_Add(TKGetString(args, 0), TKGetInt32(args, 1), TKGetBool(args, 2), TKGetBool(args, 3),
                            TKGetInt32(args, 4), TKGetInt32(args, 5)));
}

void F_FontAddSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int sprite = TKGetInt32(args, 0);
    // Tested before the table is touched: a missing sprite gives -1 and Font_AddSprite is not
    // called.
    if (!Sprite_Exists(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        Real(result, -1);
        return;
    }
    Real(result, Font_AddSprite(sprite, TKGetInt32(args, 1), TKGetBool(args, 2), TKGetInt32(args, 3)));
}

// Differs from the plain form in argument 1, a string naming the characters frame by frame instead
// of the first character's code.
void F_FontAddSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int sprite = TKGetInt32(args, 0);
    if (!Sprite_Exists(sprite)) {
        Error_ReportRuntime("Trying to create font from non-existing sprite.", false);
        Real(result, -1);
        return;
    }
    Real(result, Font_AddSpriteExt(sprite, TKGetString(args, 1), TKGetBool(args, 2), TKGetInt32(args, 3)));
}

// The checks both replacing forms make first; false when the sprite is missing.
bool CheckReplace(RValue& result, int font, int sprite) {
    // Reports without returning, so one call can report both a missing font and a missing sprite.
    // With the sprite present the check still passes, and the script's result is what the
    // replacing call answers.
    if (!Font_Exists(font)) Error_ReportRuntime("Trying to replace non-existing font.", false);
    if (!Sprite_Exists(sprite)) {
        Error_ReportRuntime("Trying to replace font from non-existing sprite.", false);
        // The result is set here, so a caller that gets false just returns.
        Real(result, 0);
        return false;
    }
    return true;
}

// Argument 0 is the font and argument 1 the sprite, which puts the remaining ones a place later
// than in font_add_sprite: separation is argument 4 here, 3 there.
void F_FontReplaceSprite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int font = TKGetInt32(args, 0);
    const int sprite = TKGetInt32(args, 1);
    if (!CheckReplace(result, font, sprite)) return;
    const bool done = Font_ReplaceSprite(font, sprite, TKGetInt32(args, 2), TKGetBool(args, 3), TKGetInt32(args, 4));
    Real(result, done ? 1.0 : 0.0);
}

void F_FontReplaceSpriteExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int font = TKGetInt32(args, 0);
    const int sprite = TKGetInt32(args, 1);
    if (!CheckReplace(result, font, sprite)) return;
    const bool done =
        Font_ReplaceSpriteExt(font, sprite, TKGetString(args, 2), TKGetBool(args, 3), TKGetInt32(args, 4));
    Real(result, done ? 1.0 : 0.0);
}

void F_FontDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // No existence test comes first: Font_Delete's own answer decides between 1 and the error with
    // 0.
    if (Font_Delete(TKGetInt32(args, 0))) {
        Real(result, 1);
        return;
    }
    Error_ReportRuntime("Trying to delete non-existing font.", false);
    Real(result, 0);
}

// Sets the shared global that the getter below reads back, and leaves the result slot untouched.
void F_FontSetDynamicTextureSize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FontDynamicTextureSize = TKGetInt32(args, 0);
}

void F_FontGetDynamicTextureSize(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, FontDynamicTextureSize);
}

}  // namespace

// The handlers ignore the argument count they are passed, so the number given here must cover the
// highest index each one reads: font_add reads arguments 0 to 5 and is entered with 6.
void InitFontFunctions() {
    // A second script name for the handler of font_get_name, so a change to F_FontGetName alters
    // both.
    Function_Add("font_name", F_FontGetName, 1);
    Function_Add("font_exists", F_FontExists, 1);
    Function_Add("font_get_name", F_FontGetName, 1);
    Function_Add("font_get_fontname", F_FontGetFontName, 1);
    Function_Add("font_get_size", F_FontGetSize, 1);
    Function_Add("font_get_bold", F_FontGetBold, 1);
    Function_Add("font_get_italic", F_FontGetItalic, 1);
    Function_Add("font_get_first", F_FontGetFirst, 1);
    Function_Add("font_get_last", F_FontGetLast, 1);
    Function_Add("font_add", F_FontAdd, 6);
    Function_Add("font_add_sprite", F_FontAddSprite, 4);
    Function_Add("font_add_sprite_ext", F_FontAddSpriteExt, 4);
    Function_Add("font_replace_sprite", F_FontReplaceSprite, 5);
    Function_Add("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5);
    Function_Add("font_delete", F_FontDelete, 1);
    Function_Add("font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1);
    Function_Add("font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0);
}
