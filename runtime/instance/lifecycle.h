// How instances come into being, change object, are destroyed and relinked:
// the creation commands, the deferred queues that keep the room's and the
// objects' lists stable while events run, and the destroyed count.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CRoom;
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
void InstanceQueue_Clear(InstanceQueue* queue);
// Empties it and frees its storage.
void InstanceQueue_Free(InstanceQueue* queue);

// Instances whose object changed during the step (no duplicates).
extern InstanceQueue ObjectChangeQueue;
// Instances whose deactivated flag changed during the step.
extern InstanceQueue ActivationQueue;
// Instances marked destroyed since the last purge.
extern int DestroyedCount;

// The creation commands: a new instance in the current room, given its
// pre-create and create events before the call returns; NULL (after a report)
// when the object does not exist or the room cannot take it.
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
