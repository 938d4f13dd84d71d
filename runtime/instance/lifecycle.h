// How instances come into being, change object, are destroyed and relinked:
// the creation commands, the deferred queues that keep the room's and the
// objects' lists stable while events run, and the destroyed count.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_count.h"

class CRoom;
struct CInstanceList;
struct CRoomLayer;

// A growable array of instances (capacity 32, doubling), read in index order.
struct InstanceQueue {
    CInstance** items;
    int capacity;
    int count;
};
// Appends (duplicates allowed).
void InstanceQueue_Add(InstanceQueue* queue, CInstance* instance);
// Appends unless the instance is queued already.
void InstanceQueue_AddUnique(InstanceQueue* queue, CInstance* instance);
// Drops every entry of the instance; true when one was there.
bool InstanceQueue_Drop(InstanceQueue* queue, CInstance* instance);
bool InstanceQueue_Contains(const InstanceQueue* queue, const CInstance* instance);
// Drops, in queue order, the entries drop answers true for (it is handed the
// context and must not change the queue); the others keep their order.
void InstanceQueue_DropIf(InstanceQueue* queue, bool (*drop)(CInstance* instance, const void* context),
                          const void* context);
void InstanceQueue_Clear(InstanceQueue* queue);
// Empties it and frees its storage.
void InstanceQueue_Free(InstanceQueue* queue);

// Instances whose object changed during the step (no duplicates).
extern InstanceQueue ObjectChangeQueue;
// Instances whose deactivated flag changed during the step.
extern InstanceQueue ActivationQueue;
// These two keep, for each object, the positions of its instances' entries
// (brought up to date when a reader asks; made anew after entries were
// dropped), and each instance counts its entries in them.

// The entries of the queue (either of the two) whose instance is of the
// object, or with family set of it or a descendant, in queue order; the
// whole queue while it is short.
QueuedEntries InstanceQueue_EntriesOf(const InstanceQueue* queue, int objectIndex, bool family);
// Where an instance's object_index is written: a queued instance's entries
// are listed under its new object.
void InstanceQueues_ObjectIndexChanged(const CInstance* instance, int oldIndex);
// Instances marked destroyed since the last purge.
extern int DestroyedCount;

// The ceiling on the memory play holds (Memory_Held of core/memory_count.h):
// past it no more instances are made. A creation under way completes (the
// instances its create events make are made too, so a compound instance is
// never left half made), and so does one while MemoryCeilingExempt is above 0
// (the game's own answer to a refusal: its notice). A check is three loads
// and two compares.
// Other makings past it (particles, surfaces, data structures, an object
// change, a creation inside a create event) are made but noted in the report,
// as is a C heap in use grown past it (MemoryCeiling_CheckHeap).
constexpr int64_t MEMORY_CEILING_DEFAULT = int64_t{2} << 30;
extern int64_t MemoryCeiling;
extern int MemoryCeilingExempt;
// What grew past the ceiling.
// What the refusals and makings past the ceiling since the last take came to;
// refusals and made 0 when none.
struct MemoryCeilingReport {
    int64_t refusals = 0;
    int64_t made = 0;          // makings past the ceiling that were made
    int64_t held = 0;          // the memory held at the first
    int64_t ceiling = 0;       // the ceiling then
    int64_t step = 0;          // the frame counter then
    int grew = -1;             // the first one's MemoryGrowth
    int refusedObject = -1;    // the object of the first refused instance
    int largestObject = -1;    // the object with the most instances then
    int largestCount = 0;      // its own instances
};
// Sets the ceiling; the C heap's part that the count does not follow is taken
// as it is now.
void MemoryCeiling_Set(int64_t bytes);
// After a stop of play (room_start.h's Room_GiveBackAfterAStop): the resident
// reading rests, noting nothing, until the heap's free pages went back; then
// its part beside the count is taken anew, as it is then, never below the
// part the ceiling was set with (play's pages that did not go back are the
// next room's, not its growth). The ceiling stays as it is; one set while
// the reading rests takes it at once.
void MemoryCeiling_RestResident();
void MemoryCeiling_TakeResidentAnew();
// A floor under the count the ceiling is compared with, for what objects
// being made will take in their first steps (a level's records at the costs
// they are known to take in play); it lapses at the end of the step after
// the one it was set in. 0 clears it.
void MemoryCeiling_SetFloor(int64_t bytes);
// The count the ceiling is compared with: the count, or the floor above it.
int64_t MemoryCeiling_Held();
// True, counted in the report, when one more instance of the object is refused.
bool MemoryCeiling_Refuses(int objectIndex);
// Past the ceiling (and not exempt), a making of the kind is noted in the
// report: it is made, and the game stops play at the end of the step.
void MemoryCeiling_NoteMaking(MemoryGrowth kind);
// Once a step, before the end step events (and where the floor lapses): the
// C heap in use (mallinfo2), less the part the count did not
// follow when the ceiling was set, against the ceiling; growth 8 MiB past it
// is noted, and the heap then is taken as answered; the process's resident
// memory likewise, 1 MiB past it. The resident memory is read every step;
// mallinfo2, which walks the heap's free lists, every 30 steps or once the
// count moved by 4 MiB.
void MemoryCeiling_CheckHeap();
// The resident reading of MemoryCeiling_CheckHeap alone, taken inside the frame (at each fence
// of the device's draw throttle): true when it noted growth past the ceiling.
bool MemoryCeiling_CheckResident();
// The same once the count has grown by MEMORY_RESIDENT_GROWTH_READ since the last reading
// (at each of the frame guard's checks): the pages a frame's growth faults in are read as it
// grows, not only at the step's end.
bool MemoryCeiling_CheckResidentAtGrowth();
// The report, which starts over.
MemoryCeilingReport MemoryCeiling_Take();
// Whether a refusal or a making past the ceiling waits in the report (one load).
bool MemoryCeiling_Refused();

// The creation commands: a new instance in the current room, given its
// pre-create and create events before the call returns; NULL (after a report)
// when the object does not exist or the room cannot take it, and NULL without
// a report when the memory ceiling refuses it.
CInstance* Command_InstanceCreate(int objectIndex, float x, float y);
CInstance* Command_InstanceCreateDepth(int objectIndex, float x, float y, int depth);
CInstance* Command_InstanceCreateLayer(int objectIndex, float x, float y, int layerId);
CInstance* Command_InstanceCreateLayerByName(int objectIndex, float x, float y, const char* layerName);
// What every command does after the room made the instance: pre-create, then
// create, then createDone.
void Instance_RunCreateEvents(CInstance* instance);

// instance_change: destroy and clean-up events (unless they ran), the object
// change, then pre-create and create, as withEvents asks.
void Instance_Change(CInstance* instance, int newObject, bool withEvents);

// Applies ObjectChangeQueue: every queued instance relinked in queue order;
// the queue ends empty.
void ObjectChangeQueue_Apply();
// Relinks, in queue order, the queued instances that lie in either list (a
// room's, while it is current) and takes them off the queue; the others stay
// queued.
void ObjectChangeQueue_ApplyIn(const CInstanceList* active, const CInstanceList* deactivated);
