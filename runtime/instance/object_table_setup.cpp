// The object table's start, preparation and shutdown steps.
#include "runtime/core/console.h"
#include "runtime/core/hashmap.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"

namespace {
constexpr int kSetupObjectMapBuckets = 512;
}

void Object_Init() {
    // Objects of an earlier table are deleted before the map is set up again, and the generation
    // change retires event lookups resolved from them.
    ObjectMap.Destroy(HASH_DELETE_VALUE);
    ObjectMap.Init(kSetupObjectMapBuckets);
    ObjectCount = 0;
    Object_EventsChanged();
}

bool Object_Prepare() {
    ReleaseConsole->Output("Preparing %d objects:\n", ObjectCount);
    if (ObjectMap.buckets != nullptr) {
        CHashIterator<CObjectZD*> it;
        for (CObjectZD* object = it.Begin(&ObjectMap); it.Current() != nullptr; object = it.Next()) {
            if (object == nullptr) continue;
            ReleaseConsole->Output("\tObjects %d: %s\n", object->index, object->name != nullptr ? object->name : "");
            // Set before Compile, so that code running during it can tell which object is being
            // handled.
            CurrentEventObject = object->index;
            if (!object->Compile()) return false;
        }
    }
    // Linking comes after every compile and ends in Object_EventsChanged, which discards event
    // lookups made before the new events existed.
    Object_LinkParents();
    return true;
}

void Object_Free() {
    ObjectMap.Destroy(HASH_DELETE_VALUE);
    ObjectCount = 0;
}
