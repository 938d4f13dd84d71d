// Services of other subsystems the audio system calls: the posted
// asynchronous events and the buffer fields a buffer sound touches.
#pragma once

#include <cstdint>

class IBuffer;

// Queues an asynchronous "other" event of the subtype carrying the ds map; the
// map is freed after the event has run.
void PostAsyncEventWithMap(int mapId, int subtype);
// The same, and the buffer is freed together with the map.
void PostAsyncEventWithMapAndBuffer(int mapId, int bufferId, int subtype);

// A buffer's use count: raised while a buffer sound is made from it.
void IBuffer_AddUseCount(IBuffer* buffer, int delta);
// Sets the count of data bytes of a buffer (no more than its size).
void IBuffer_SetUsedSize(IBuffer* buffer, int usedSize);
