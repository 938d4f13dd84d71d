// The asset tables' lookups by name that the constant table calls.
#include "runtime/core/asset_lookups.h"

#include "runtime/audio/audio.h"
#include "runtime/core/owned_table.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/shader.h"
#include "runtime/graphics/background_table.h"
#include "runtime/instance/path_table.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/service_builtins.h"
#include "runtime/instance/timeline.h"

namespace {

// The list is positional: an entry is tied to a member of AssetLookups by its place, not its name.
// Two lookups of the same signature can swap places and still compile, so a new member needs its
// function at the matching position.
const AssetLookups RuntimeAssetLookups = {
    Sprite_FindByName, Sound_Find,          Object_FindByName, Audio_Find,      Background_FindByName, Path_FindByName,
    Font_FindByName,   TimeLine_FindByName, Script_FindByName, Room_FindByName, Shader_Find,           InitOSConstants,
};

}  // namespace

// Starts at the built-in table, so it is usable before anything is installed.
const AssetLookups* AssetLookupTable = &RuntimeAssetLookups;

const AssetLookups* AssetLookups_Install(const AssetLookups* lookups) {
    return OwnedTable_Install(AssetLookupTable, lookups, RuntimeAssetLookups);
}
