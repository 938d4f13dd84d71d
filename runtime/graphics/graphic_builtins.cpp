// The registrar of the 'Graphic' family.
#include "runtime/graphics/graphic_builtins.h"

#include "runtime/graphics/display_builtins.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/text_builtins.h"

// The header fixes the family's order, so keep these calls in sequence; the text, colour, display
// and skeleton groups are declared outside that header.
void InitGraphicFunctions() {
    RegisterSpriteBackgroundBuiltins();
    RegisterTextBuiltins();
    RegisterColourBuiltins();
    RegisterShapeBuiltins();
    RegisterTextureSurfaceBuiltins();
    InitDisplayFunctions();
    RegisterSkeletonBuiltins();
    RegisterTileBuiltins();
}
