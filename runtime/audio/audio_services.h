// Services of other subsystems the audio system calls: the posted
// asynchronous events and the buffer fields a buffer sound touches.
#pragma once

#include "runtime/core/ibuffer.h"
#include "runtime/data/async_requests.h"
