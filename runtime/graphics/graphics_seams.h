// Calls of the image and background code into subsystems that are not in this
// build yet. Each reports "<name>: not available in this build" through
// Error_Runtime; they are weak definitions the real ones replace.
#pragma once

#include <cstdint>

#include "runtime/data/load_save.h"
#include "runtime/data/async_queue.h"

// Starts a GET on an HTTP worker; when it completes the asynchronous pass calls
// process (request, payload, out map id) and runs the event of the subtype it
// answers; cleanup frees the payload when the request is destroyed. The kind
// is not used.
bool HTTP_Get(const char* url, int kind, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload);
