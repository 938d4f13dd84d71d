// The resource family of built-ins, registered in the family's order.
#include "runtime/graphics/sprite_builtins.h"

void InitResourceFunctions() {
    InitSpriteFunctions_Queries();
    InitSpriteFunctions_Setters();
    InitSpriteFunctions_Creation();
}
