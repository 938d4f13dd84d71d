// The HTTP transfers the http_* built-ins start, reached through one table.
// The table in use by default is the HTTP layer's own (runtime/net); a test
// may install another for a while.
#pragma once

#include <cstdint>

#include "runtime/data/async_queue.h"

// Each answers false when the request was not started.
struct HttpServices {
    // A GET; the kind is not used.
    bool (*HTTP_Get)(const char* url, int kind, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload);
    // A POST of the text (taken over and freed) as a form body.
    bool (*HTTP_Post)(const char* url, char* text, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload);
    // Any method with the caller's header lines and body (copied).
    bool (*HTTP_Request)(const char* url, const char* method, const char* headers, const uint8_t* body,
                         AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload, int bodyLength);
};

// The table in use; never NULL.
extern const HttpServices* HttpLayer;
// Installs a table (NULL restores the HTTP layer's); returns the previous one.
const HttpServices* HttpServices_Install(const HttpServices* services);
