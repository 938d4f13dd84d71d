// Requests that finish later than the built-in that started them: posted
// events, response headers, and the http_* built-ins with their result maps.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"
#include "runtime/data/async_queue.h"
#include "runtime/data/http_services.h"

// Set by the http_* built-ins: the HTTP layer then logs request errors.
extern uint8_t HttpLogErrors;

// Queues a finished request that delivers the map as async_load with the
// subtype; the map (and the buffer) are freed after the event.
void PostAsyncEventWithMap(int mapIndex, int subtype);
void PostAsyncEventWithMapAndBuffer(int mapIndex, int bufferIndex, int subtype);

// The process callbacks of the http_* requests (subtype 62).
int Http_TextResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex);
int Http_BufferResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex);
int Http_FileResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex);

void F_HttpGet(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpGetFile(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpPostString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_HttpRequest(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
