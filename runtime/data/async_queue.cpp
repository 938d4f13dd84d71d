#include "runtime/data/async_queue.h"

#include "runtime/core/memory_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_tables.h"

HTTP_REQ_CONTEXT* AsyncEventQueue = nullptr;
int AsyncLoadMapId = -1;
int AsyncRequestCounter = 0;

int AsyncRequest_PeekNextId() { return AsyncRequestCounter; }

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MEM_FREE(url);
    MEM_FREE(data);
    if (headersMap != -1) {
        DsMutex_Lock();
        // Scripts may have destroyed the map already.
        if (GetDsMap(headersMap) != nullptr) DsMap_Delete(headersMap);
        DsMutex_Unlock();
    }
}

void Async_AddRequest(HTTP_REQ_CONTEXT* request) {
    if (request == nullptr) return;
    request->next = nullptr;
    HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
    while (*link != nullptr) link = &(*link)->next;
    *link = request;
}

void Async_ClearQueue() {
    while (AsyncEventQueue != nullptr) {
        HTTP_REQ_CONTEXT* request = AsyncEventQueue;
        AsyncEventQueue = request->next;
        if (request->cleanup != nullptr) request->cleanup(request);
        delete request;
    }
}
