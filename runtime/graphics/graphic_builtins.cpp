// The registrar of the 'Graphic' family.
#include "runtime/graphics/graphic_builtins.h"

#include "runtime/graphics/display_builtins.h"
#include "runtime/graphics/text_builtins.h"
#include "runtime/run/run_seams.h"

// Skeleton members and the tile and layer-state members of the family are
// registered with their own parts.
void InitGraphicFunctions() {
    RegisterSpriteBackgroundBuiltins();
    RegisterTextBuiltins();
    RegisterColourBuiltins();
    RegisterShapeBuiltins();
    RegisterTextureSurfaceBuiltins();
    InitDisplayFunctions();
}
