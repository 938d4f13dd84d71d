// Services of other subsystems the audio system calls: the posted
// asynchronous events and the buffer fields a buffer sound touches.
#pragma once

#include <cstdint>

class IBuffer;

#include "runtime/data/async_requests.h"

// A buffer's use count: raised while a buffer sound is made from it.
void IBuffer_AddUseCount(IBuffer* buffer, int delta);
// Sets the count of data bytes of a buffer (no more than its size).
void IBuffer_SetUsedSize(IBuffer* buffer, int usedSize);
