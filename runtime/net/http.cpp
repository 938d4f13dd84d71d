/*
 * Runs HTTP requests on worker threads and hands the finished ones back through their state. The
 * three request functions build an HttpRequest and start a worker, or leave the request waiting in
 * AsyncEventQueue when all places are taken. The worker performs the transfer and fills the
 * request through RequestSink. HTTP_Process must be called regularly: it collects ended workers,
 * marks their requests done and starts waiting ones. The Running table has no lock, so the request
 * functions and HTTP_Process belong on one thread.
 */
#include "runtime/net/http.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/http_transfer.h"
#include "platform/threads.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/ds_tables.h"

namespace {

// Get sends no body, Post adds the form content type, and General takes method and headers from
// the caller.
enum class HttpKind { Get, Post, General };

// A request of this layer: the list record plus what its worker needs.
struct HttpRequest : HTTP_REQ_CONTEXT {
    HttpRequest(const char* requestUrl, AsyncFinishFn process, AsyncCleanupFn cleanupFn, void* payloadWord)
        : HTTP_REQ_CONTEXT(requestUrl, HTTP_DATA_SIZE, process, cleanupFn, payloadWord, false) {}
    // Frees only what this layer added. Being an override, it also runs when the request is
    // deleted through its base type.
    ~HttpRequest() override {
        MEM_FREE(errorText);
        MEM_FREE(method);
        MEM_FREE(headers);
    }

    HttpKind kind = HttpKind::Get;
    // Bytes of the outgoing body in data. The same block later receives the response.
    int bodyLength = 0;
    char* errorText = nullptr;
    char* method = nullptr;
    char* headers = nullptr;
};

// The table owns the thread, which HTTP_Process deletes. The request outlives its entry.
struct RunningEntry {
    Thread* thread;
    HttpRequest* request;
};

RunningEntry Running[HTTP_MAX_WORKERS];
int RunningCount = 0;

void ReportError(const char* operation, const char* message) {
    DebugConsole->Output("%s: %s\n", operation, message);
}

void SetError(HttpRequest* request, const char* operation, const char* message) {
    // The buffer is made on the first error and reused, so a later error replaces the earlier
    // text. Messages beyond 511 characters are cut.
    if (request->errorText == nullptr) request->errorText = static_cast<char*>(MEM_ALLOC_CLEAR(512));
    std::snprintf(request->errorText, 512, "%s: %s\n", operation, message);
}

// Grows the request's data block to at least the size (worker thread).
void GrowData(HttpRequest* request, int64_t size) {
    // dataSize is an int, so a larger size is ignored without a sign to the caller. OnBody
    // therefore checks the limit itself before it copies.
    if (size <= request->dataSize || size > 0x7FFFFFFF) return;
    request->data = static_cast<uint8_t*>(MEM_REALLOC(request->data, static_cast<uint32_t>(size)));
    request->dataSize = static_cast<int>(size);
}

// Its methods write to the request from the worker thread during the transfer.
class RequestSink : public HttpTransferSink {
public:
    explicit RequestSink(HttpRequest* request) : request_(request) {}

    void OnHead(int status, const std::string& rawHeaders, int64_t contentLength) override {
        request_->httpStatus = status;
        request_->SetResponseHeaders(rawHeaders.c_str());
        request_->contentLength = contentLength;
        // Makes room for the announced length at once, so a body of that size needs no further
        // growth in OnBody.
        if (contentLength > request_->dataSize) GrowData(request_, contentLength + 1);
        request_->state = HTTP_STATE_RECEIVING;
    }

    bool OnBody(const uint8_t* bytes, size_t size) override {
        const int64_t used = request_->bytesReceived;
        if (used + static_cast<int64_t>(size) > request_->dataSize) {
            // Grows by half to keep reallocations few, or to the exact need if that is more. With
            // a block of 1000 and 900 used, 200 more bytes give 1500, while 2000 more give 2900.
            int64_t grown = static_cast<int64_t>(request_->dataSize) * 3 / 2;
            if (grown < used + static_cast<int64_t>(size)) grown = used + static_cast<int64_t>(size);
            // False refuses the bytes; nothing is copied and bytesReceived stays as it was.
            if (grown > 0x7FFFFFFF) return false;
            GrowData(request_, grown);
        }
        std::memcpy(request_->data + used, bytes, size);
        request_->bytesReceived = used + static_cast<int64_t>(size);
        return true;
    }

private:
    HttpRequest* request_;
};

uint32_t Worker(Thread* thread) {
    auto* request = static_cast<HttpRequest*>(thread->userData);
    HttpTransferRequest transfer;
    transfer.url = request->url;
    switch (request->kind) {
        case HttpKind::Get:
            transfer.method = "GET";
            request->state = HTTP_STATE_SENDING;
            break;
        case HttpKind::Post:
            transfer.method = "POST";
            transfer.headers = "Content-Type: application/x-www-form-urlencoded";
            request->state = HTTP_STATE_SENDING;
            break;
        case HttpKind::General:
            transfer.method = request->method != nullptr ? request->method : "GET";
            transfer.headers = request->headers;
            // The comparison is case-sensitive, and a method such as PUT leaves the state as it
            // was.
            if (std::strcmp(transfer.method, "POST") == 0) request->state = HTTP_STATE_SENDING_POST;
            else if (std::strcmp(transfer.method, "GET") == 0) request->state = HTTP_STATE_SENDING;
            break;
    }
    if (request->kind != HttpKind::Get && request->bodyLength > 0) {
        transfer.body = request->data;
        transfer.bodyLength = static_cast<size_t>(request->bodyLength);
    }
    // The body goes out before the response overwrites the block.
    std::string body;
    // The copy is also needed because growing the block for the response may move it. The string
    // must live until HttpTransfer_Perform returns.
    if (transfer.body != nullptr) {
        body.assign(reinterpret_cast<const char*>(transfer.body), transfer.bodyLength);
        transfer.body = reinterpret_cast<const uint8_t*>(body.data());
    }
    RequestSink sink(request);
    const HttpTransferResult result = HttpTransfer_Perform(transfer, sink);
    switch (result.stage) {
        case HttpStage::None:
            return 0;
        case HttpStage::Url:
            ReportError("InternetCanonicalizeUrl", result.message.c_str());
            SetError(request, "InternetConnect", result.message.c_str());
            return static_cast<uint32_t>(-1);
        case HttpStage::Start:
            SetError(request, "HttpOpenRequest", result.message.c_str());
            return static_cast<uint32_t>(-1);
        case HttpStage::Connect:
        case HttpStage::Send:
            SetError(request, "HttpSendRequest", result.message.c_str());
            return static_cast<uint32_t>(-1);
        case HttpStage::Read:
            // Unlike the earlier failures this returns 0. What was received so far stays in the
            // request, and errorText is what shows the error.
            SetError(request, "InternetReadFile", result.message.c_str());
            return 0;
    }
    return 0;
}

void Unlink(HTTP_REQ_CONTEXT* request) {
    DsLock lock;
    // Walking the links instead of the nodes lets the head be removed like any other entry. A
    // request that is not in the list changes nothing.
    HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
    while (*link != nullptr && *link != request) link = &(*link)->next;
    if (*link == request) *link = request->next;
}

// Starts a worker for the request; false when eight already run.
bool StartThread(HttpRequest* request) {
    if (RunningCount >= HTTP_MAX_WORKERS) return false;
    auto* thread = new Thread;
    // If the thread cannot start, the request is unlinked, cleaned up and deleted, yet the result
    // is true. False means only that the table is full, so a caller may touch the request again
    // only after false.
    if (!thread->Start(Worker, request)) {
        ReportError("Create Http Thread", std::strerror(static_cast<int>(thread->lastError)));
        delete thread;
        Unlink(request);
        if (request->cleanup != nullptr) request->cleanup(request);
        delete request;
        return true;
    }
    Running[RunningCount++] = {thread, request};
    return true;
}

void StartWaiting() {
    HttpRequest* chosen = nullptr;
    {
        DsLock lock;
        for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next) {
            if (!r->inUse) continue;
            // There is no break, so the last waiting request in the list is chosen. The cast needs
            // these wait states to be used by requests of this layer alone.
            if (r->state == HTTP_STATE_WAIT_POST || r->state == HTTP_STATE_WAIT_GET ||
                r->state == HTTP_STATE_WAIT_GENERAL)
                chosen = static_cast<HttpRequest*>(r);
        }
    }
    if (chosen == nullptr) return;
    // Set before the start, since afterwards the worker may have moved the state on or the request
    // may be gone. The lock is already released here because StartThread can take it in Unlink.
    chosen->state = HTTP_STATE_MADE;
    StartThread(chosen);
}

bool OpenInternet() {
    if (HttpTransfer_Init()) return true;
    ReportError("InternetOpen",
                (std::string("The transfer library could not be initialised: ") + HttpTransfer_InitFailure()).c_str());
    return false;
}

bool Begin(HttpRequest* request, int waitState) {
    // The kind must be set before the thread starts, because Worker reads it.
    request->kind = waitState == HTTP_STATE_WAIT_GET    ? HttpKind::Get
                    : waitState == HTTP_STATE_WAIT_POST ? HttpKind::Post
                                                        : HttpKind::General;
    if (!StartThread(request)) request->state = waitState;
    return true;
}

// Copies the body into the request's data block, growing it to fit.
void StoreBody(HttpRequest* request, const uint8_t* body, int length) {
    if (body == nullptr || length <= 0) return;
    if (length > request->dataSize) {
        request->data = static_cast<uint8_t*>(MEM_REALLOC(request->data, static_cast<uint32_t>(length)));
        request->dataSize = length;
    }
    std::memcpy(request->data, body, static_cast<size_t>(length));
    request->bodyLength = length;
}

}  // namespace

// False means no request was made and cleanup has not run, so the payload is still the caller's.
bool HTTP_Get(const char* url, int, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload) {
    if (!OpenInternet()) return false;
    return Begin(new HttpRequest(url, process, cleanup, payload), HTTP_STATE_WAIT_GET);
}

// Takes over the text and frees it on every path, so the caller must not use it afterwards. The
// body ends at the first null character.
bool HTTP_Post(const char* url, char* text, AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload) {
    if (!OpenInternet()) {
        MEM_FREE(text);
        return false;
    }
    auto* request = new HttpRequest(url, process, cleanup, payload);
    if (text != nullptr) StoreBody(request, reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
    MEM_FREE(text);
    return Begin(request, HTTP_STATE_WAIT_POST);
}

bool HTTP_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                  AsyncFinishFn process, AsyncCleanupFn cleanup, void* payload, int bodyLength) {
    if (!OpenInternet()) return false;
    auto* request = new HttpRequest(url, process, cleanup, payload);
    // Method, headers and body are copied because the worker may read them after this function has
    // returned.
    request->method = String_Copy(method != nullptr ? method : "GET");
    request->headers = String_Copy(headers != nullptr ? headers : "");
    StoreBody(request, body, bodyLength);
    return Begin(request, HTTP_STATE_WAIT_GENERAL);
}

void HTTP_Process() {
    for (int i = 0; i < RunningCount; ++i) {
        RunningEntry& entry = Running[i];
        if (entry.thread->running.load() != 0) continue;
        // The thread is joined before the state becomes done, so whoever picks up the finished
        // request no longer shares it with a worker.
        entry.thread->WaitForExit();
        delete entry.thread;
        HttpRequest* request = entry.request;
        if (request->errorText != nullptr && HttpLogErrors != 0)
            DebugConsole->Output("HttpError:%s\n", request->errorText);
        request->state = HTTP_STATE_DONE;
        // The last entry fills the gap, so order is not kept. The moved entry is looked at on the
        // next call.
        Running[i] = Running[RunningCount - 1];
        --RunningCount;
        // Requests wait only when the table was full. With eight places, going from 8 to 7 starts
        // a waiting request and going from 7 to 6 does not.
        if (RunningCount >= HTTP_MAX_WORKERS - 1) StartWaiting();
    }
}

int HTTP_RunningCount() { return RunningCount; }

// Accepts only requests made here, as the cast is unchecked. The text belongs to the request and
// is null when no error was stored.
const char* HTTP_RequestError(const HTTP_REQ_CONTEXT* request) {
    return static_cast<const HttpRequest*>(request)->errorText;
}
