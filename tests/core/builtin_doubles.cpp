/*
 * Holds the state that tests of the builtin variables share and puts it back between them. One
 * BuiltinDoubles object is made on first use and reset in place, test sprites go into the real
 * sprite table and name map, and the builtin name map can be dropped.
 */
#include "builtin_doubles.h"

#include <cstdint>
#include <cstring>

#include "runtime/io/io_seams.h"
#include "runtime/core/constants.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_world.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/room_seams.h"

namespace {

BuiltinDoubles* g_doubles = nullptr;

}  // namespace

BuiltinDoubles& Doubles() {
    if (g_doubles == nullptr) g_doubles = new BuiltinDoubles();
    return *g_doubles;
}

void ResetDoubles() {
    // Assigning over the object keeps references from Doubles() valid.
    Doubles() = BuiltinDoubles();
    Sprite_Reset();
}

void AddTestSprite(int index, const TestSprite& s, const char* name) {
    if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
    CSprite* sprite = new CSprite();
    sprite->width = s.width;
    sprite->height = s.height;
    sprite->xOrigin = s.xorigin;
    sprite->yOrigin = s.yorigin;
    sprite->frameCount = s.frames;
    // The mask is the whole image.
    sprite->bboxMode = 2;
    sprite->bboxLeft = 0;
    sprite->bboxTop = 0;
    // Box edges are inclusive: a width of 16 ends at 15.
    sprite->bboxRight = s.width - 1;
    sprite->bboxBottom = s.height - 1;
    SpriteTable().Set(index, sprite, String_Copy(name));
    // The key is the table's own copy of the name, not the caller's string.
    SpriteNameMap.Insert(SpriteTable().Names()[index], index);
}

void ForgetBuiltinNames() {
    if (BuiltinVariableNameMap == nullptr) return;
    // Destructor and MEM_FREE are separate steps, and the null afterwards makes a second call
    // harmless.
    BuiltinVariableNameMap->~CHashMap();
    MEM_FREE(BuiltinVariableNameMap);
    BuiltinVariableNameMap = nullptr;
}

