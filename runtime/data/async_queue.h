// The queue of asynchronous requests (HTTP, file requests, dialogs) whose
// results the asynchronous pass of the step delivers to the instances.
#pragma once

#include <atomic>
#include <cstdint>

// Request states.
constexpr int ASYNC_STATE_IN_PROGRESS = 3;
constexpr int ASYNC_STATE_FINISHED = 7;

struct HTTP_REQ_CONTEXT;
// Called every step while the request is queued.
using AsyncPollFn = void (*)(HTTP_REQ_CONTEXT* request);
// Fills a new ds map, stores its id in *mapId and answers the event subtype
// (60 and up) to run; lower answers run nothing.
using AsyncFinishFn = int (*)(HTTP_REQ_CONTEXT* request, void* payload, int* mapId);
// Frees the payload when the request is destroyed.
using AsyncCleanupFn = void (*)(HTTP_REQ_CONTEXT* request);

// One request. Producers derive their own records from it; a finished request
// is deleted through the virtual destructor.
struct HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT() = default;
    // A request with its own id and response-headers map, linked into the
    // queue at once: at the head, or with `append` at the tail (under DsMutex).
    HTTP_REQ_CONTEXT(const char* url, int bufferSize, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload,
                     bool append);
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    bool inUse = true;
    // The state and the progress counts are written by a request's worker
    // thread (HTTP) while the asynchronous pass reads them.
    std::atomic<int> state{ASYNC_STATE_IN_PROGRESS};
    AsyncPollFn poll = nullptr;
    AsyncFinishFn finish = nullptr;
    AsyncCleanupFn cleanup = nullptr;
    int id = 0;
    char* url = nullptr;               // owned (memory manager)
    int httpStatus = 0;
    uint8_t* data = nullptr;           // owned (memory manager)
    int dataSize = 0;
    std::atomic<int64_t> contentLength{0};
    std::atomic<int64_t> bytesReceived{0};
    void* payload = nullptr;           // freed by the clean-up callback
    uint64_t walkMark = 0;             // the asynchronous pass's walk that last handled it
    int headersMap = -1;               // ds map of the response headers, destroyed with the request
    int ownerWord = 0;                 // kept for the derived requests (dialogs)

    // Adds each "name: value" line of the text to the headers map.
    void SetResponseHeaders(const char* text);
};

// The process-wide request counter: the id of the next request (from 0).
extern int AsyncRequestCounter;
// Takes the next request id.
inline int Async_NextRequestId() { return AsyncRequestCounter++; }
// The id the next request will get.
int AsyncRequest_PeekNextId();

// Head of the queue; new requests go to the tail.
extern HTTP_REQ_CONTEXT* AsyncEventQueue;
// Appends a request (taken over by the queue). Callers hold "DsMutex".
void Async_AddRequest(HTTP_REQ_CONTEXT* request);
// Unlinks and deletes every request (end of a start cycle).
void Async_ClearQueue();

// The id of the ds map async_load names while an asynchronous event runs; -1 otherwise.
extern int AsyncLoadMapId;
