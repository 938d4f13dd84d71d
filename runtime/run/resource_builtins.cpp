// The resource family of built-ins, registered in the family's order.
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background_builtins.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_builtins.h"
#include "runtime/run/resource_families.h"

namespace {

// The font cache size is fixed here: the call answers 0 and changes nothing.
void F_FontSetCacheSize(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetNumber(&result, 0.0); }

// Registers the background built-ins in one of two sets. HeaderGeneration picks the set at the
// time of the call, so the game header has to be read before this runs; a later change of the
// value does not alter what was registered.
void InitBackgroundFunctions() {
    Function_Add("background_name", F_BackgroundGetName, 1);
    Function_Add("background_exists", F_BackgroundExists, 1);
    Function_Add("background_get_name", F_BackgroundGetName, 1);
    Function_Add("background_get_width", F_BackgroundGetWidth, 1);
    Function_Add("background_get_height", F_BackgroundGetHeight, 1);
    Function_Add("background_get_transparent", F_BackgroundGetTransparent, 1);
    Function_Add("background_get_smooth", F_BackgroundGetSmooth, 1);
    Function_Add("background_get_preload", F_BackgroundGetPreload, 1);
    Function_Add("background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2);
    // Six handlers appear in both branches under the same names, with an argument count one lower
    // from 800 on: background_add takes 3 here and 4 below. Keep the two lists in step when one of
    // these calls changes. The background_add_background and background_replace_background names
    // exist only in this branch.
    if (HeaderGeneration >= 800) {
        Function_Add("background_create_color", F_BackgroundCreateColour, 3);
        Function_Add("background_create_colour", F_BackgroundCreateColour, 3);
        Function_Add("background_replace", F_BackgroundReplace, 4);
        Function_Add("background_create_from_screen", F_BackgroundCreateFromScreen, 6);
        Function_Add("background_create_from_surface", F_BackgroundCreateFromSurface, 7);
        Function_Add("background_create_gradient", F_BackgroundCreateGradient, 5);
        Function_Add("background_add", F_BackgroundAdd, 3);
        Function_Add("background_add_background", F_BackgroundAddBackground, 1);
        Function_Add("background_replace_background", F_BackgroundReplaceBackground, 2);
    } else {
        // Below 800 each shared call takes one argument more, and the two alpha calls,
        // background_add_alpha and background_replace_alpha, are registered only here.
        Function_Add("background_create_color", F_BackgroundCreateColour, 4);
        Function_Add("background_create_colour", F_BackgroundCreateColour, 4);
        Function_Add("background_replace", F_BackgroundReplace, 5);
        Function_Add("background_create_from_screen", F_BackgroundCreateFromScreen, 7);
        Function_Add("background_create_from_surface", F_BackgroundCreateFromSurface, 8);
        Function_Add("background_create_gradient", F_BackgroundCreateGradient, 6);
        Function_Add("background_add", F_BackgroundAdd, 4);
        Function_Add("background_add_alpha", F_BackgroundAddAlpha, 2);
        Function_Add("background_replace_alpha", F_BackgroundReplaceAlpha, 3);
    }
    // From here on the names and counts are the same for both generations.
    Function_Add("background_delete", F_BackgroundDelete, 1);
    Function_Add("background_duplicate", F_BackgroundDuplicate, 1);
    Function_Add("background_assign", F_BackgroundAssign, 2);
    Function_Add("background_save", F_BackgroundSave, 2);
    Function_Add("background_prefetch", F_BackgroundPrefetch, 1);
    Function_Add("background_prefetch_multi", F_BackgroundPrefetchMulti, 1);
    Function_Add("background_flush", F_BackgroundPrefetch, 1);
    Function_Add("background_flush_multi", F_BackgroundPrefetchMulti, 1);
}

}  // namespace

// The sprite functions come in three groups because font_set_cache_size has its place between the
// queries and the setters. Merging the groups or moving that line would change the registration
// order.
void InitResourceFunctions() {
    InitSpriteFunctions_Queries();
    Function_Add("font_set_cache_size", F_FontSetCacheSize, 2);
    InitSpriteFunctions_Setters();
    InitSpriteFunctions_Creation();
    InitBackgroundFunctions();
    InitSoundFunctions();
    InitFontFunctions();
    InitScriptFunctions();
    InitPathFunctions();
    InitTimeLineFunctions();
    InitObjectFunctions();
    InitRoomFunctions();
    InitAssetFunctions();
}
