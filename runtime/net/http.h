// HTTP requests of the asynchronous request list, each run by a worker thread
// (at most eight at once; further requests wait their turn).
#pragma once

#include <cstdint>

#include "runtime/data/async_queue.h"

// Request states of the HTTP layer (the asynchronous pass knows 3 and 7).
constexpr int HTTP_STATE_MADE = 1;
constexpr int HTTP_STATE_SENDING = 5;
constexpr int HTTP_STATE_SENDING_POST = 6;
constexpr int HTTP_STATE_RECEIVING = 3;
constexpr int HTTP_STATE_DONE = 7;
constexpr int HTTP_STATE_WAIT_POST = 8;
constexpr int HTTP_STATE_WAIT_GET = 9;
constexpr int HTTP_STATE_WAIT_GENERAL = 10;

constexpr int HTTP_MAX_WORKERS = 8;
constexpr int HTTP_DATA_SIZE = 131072;

// A GET; the kind is not used. True when the request was made.
bool HTTP_Get(const char* url, int kind, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload);
// A POST of the text (taken over and freed) as a form body.
bool HTTP_Post(const char* url, char* text, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload);
// Any method with the caller's header lines and body (copied).
bool HTTP_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                  AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload, int bodyLength);
// Once a frame: marks the requests of ended workers finished and starts waiting ones.
void HTTP_Process();
// Workers running now.
int HTTP_RunningCount();
// The error text a request's worker left (null when none).
const char* HTTP_RequestError(const HTTP_REQ_CONTEXT* request);
