// The registrar of the 'Graphic' family.
#include "runtime/graphics/graphic_builtins.h"

#include "runtime/graphics/display_builtins.h"
#include "runtime/graphics/text_builtins.h"
#include "runtime/run/run_seams.h"

// The skeleton members of the family are registered with their own part,
// between the display members and the tile members.
void InitGraphicFunctions() {
    RegisterSpriteBackgroundBuiltins();
    RegisterTextBuiltins();
    RegisterColourBuiltins();
    RegisterShapeBuiltins();
    RegisterTextureSurfaceBuiltins();
    InitDisplayFunctions();
    RegisterTileBuiltins();
}
