// Script objects made for values, and the mark-and-sweep collector that frees
// the ones nothing reaches (script-object mode only).
#pragma once

#include <cstdint>

#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"

// A new script object with slotCount unset slots.
TKObjectBase* TKObject_Create(int slotCount);
// v becomes an object value holding a new script object with one slot per
// instance variable; v is overwritten without a release.
TKObjectBase* RValue_NewObject(RValue* v);
// One collection; returns at once when script-object mode is off.
void CollectGarbage();
// The collections run so far.
extern uint32_t GarbageCollectionNumber;

// The mark bytes of a running collection, one per ScriptObjectTable entry.
struct GCMarkArray {
    uint8_t* marks;
    int32_t count;
};
// The two marking words the ds containers' MarkObjects pass on: the low and
// high halves of the address of the running collection's mark array.
void GC_MarkWords(const GCMarkArray* marks, uint32_t* word0, uint32_t* word1);
const GCMarkArray* GC_MarkArrayFromWords(uint32_t word0, uint32_t word1);
// What a collection marks besides the global object, reached through one
// table; the default is the runner's own (runtime/run), a test may install
// another for a while.
struct CollectorRoots {
    // Marks every instance of the current room: the active list, then the
    // deactivated one. Nothing without a room.
    void (*markRoomInstances)(GCMarkArray* marks);
    // Marks every value of every ds container, holding the DsMutex.
    void (*markDsContainers)(uint32_t word0, uint32_t word1);
};
// Installs a table (NULL restores the runner's); returns the previous.
const CollectorRoots* CollectorRoots_Install(const CollectorRoots* roots);
extern const CollectorRoots* GCRoots;

// Marks the script object held by an object or accessor value.
void GC_MarkValue(RValue* value, uint32_t word0, uint32_t word1);

// Marks the object and everything reachable from it in marks (by table slot).
void TKObjectBase_MarkReachable(TKObjectBase* object, uint8_t* marks, int markCount);
