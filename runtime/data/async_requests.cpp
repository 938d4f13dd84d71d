#include "runtime/data/async_requests.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/file_results.h"
#include "runtime/data/load_save.h"

uint8_t HttpLogErrors = 0;

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* requestUrl, int bufferSize, AsyncFinishFn process,
                                   AsyncCleanupFn cleanupFn, void* payloadWord, bool append) {
    DsLock lock;
    if (bufferSize > 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(bufferSize)));
        std::memset(data, 0xFF, static_cast<size_t>(bufferSize));
    }
    dataSize = bufferSize > 0 ? bufferSize : 0;
    bytesReceived = 0;
    contentLength = -1;
    state = 1;
    inUse = true;
    if (!append || AsyncEventQueue == nullptr) {
        next = AsyncEventQueue;
        AsyncEventQueue = this;
    } else {
        HTTP_REQ_CONTEXT* last = AsyncEventQueue;
        while (last->next != nullptr) last = last->next;
        last->next = this;
        next = nullptr;
    }
    finish = process;
    cleanup = cleanupFn;
    poll = nullptr;
    payload = payloadWord;
    url = requestUrl != nullptr ? String_Copy(requestUrl) : nullptr;
    id = AsyncRequestCounter++;
    httpStatus = 200;
    headersMap = CreateDsMap(0, nullptr);
}

void HTTP_REQ_CONTEXT::SetResponseHeaders(const char* text) {
    if (text == nullptr) return;
    DsLock lock;
    const char* p = text;
    while (*p != '\0') {
        while (*p == '\r' || *p == '\n') ++p;
        const char* end = p;
        while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
        const std::string line(p, static_cast<size_t>(end - p));
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            const std::string key = line.substr(0, colon);
            const std::string value = line.substr(colon + 2);
            DsMapAddString(headersMap, key.c_str(), value.c_str());
        }
        p = end;
    }
}

// ---- posted events ----

namespace {

struct PostedEvent {
    int mapIndex;
    int subtype;
    int bufferIndex;
};

int PostedProcess(HTTP_REQ_CONTEXT*, void* payload, int* mapIndex) {
    const auto* posted = static_cast<const PostedEvent*>(payload);
    if (posted == nullptr) return 0;
    *mapIndex = posted->mapIndex;
    return posted->subtype;
}

void PostedCleanup(HTTP_REQ_CONTEXT* request) {
    auto* posted = static_cast<PostedEvent*>(request->payload);
    if (posted == nullptr) return;
    {
        DsLock lock;
        if (DsMapTable.Get(posted->mapIndex) != nullptr) DsMap_Delete(posted->mapIndex);
    }
    if (posted->bufferIndex >= 0) BufferManager_Free(posted->bufferIndex);
    MEM_FREE(posted);
    request->payload = nullptr;
}

void Post(int mapIndex, int bufferIndex, int subtype) {
    auto* posted = static_cast<PostedEvent*>(MEM_ALLOC(sizeof(PostedEvent)));
    posted->mapIndex = mapIndex;
    posted->subtype = subtype;
    posted->bufferIndex = bufferIndex;
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, PostedProcess, PostedCleanup, posted, true);
    request->state = ASYNC_STATE_FINISHED;
}

}  // namespace

void PostAsyncEventWithMap(int mapIndex, int subtype) { Post(mapIndex, -1, subtype); }

void PostAsyncEventWithMapAndBuffer(int mapIndex, int bufferIndex, int subtype) {
    Post(mapIndex, bufferIndex, subtype);
}

// ---- results of the http_* requests ----

namespace {

constexpr int EVENT_SUBTYPE_HTTP = 62;

// The bytes received that the data block holds.
int64_t KeptBytes(const HTTP_REQ_CONTEXT* request) {
    const int64_t received = request->bytesReceived;
    return received < request->dataSize ? received : request->dataSize;
}

std::string ReceivedText(const HTTP_REQ_CONTEXT* request) {
    if (request->data == nullptr || request->bytesReceived <= 0) return std::string();
    const int64_t length = KeptBytes(request);
    return std::string(reinterpret_cast<const char*>(request->data), static_cast<size_t>(length));
}

}  // namespace

int Http_TextResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex) {
    const std::string text = ReceivedText(request);
    const DsMapEntry entries[] = {
        {"id", static_cast<double>(request->id), nullptr},
        {"url", 0, request->url != nullptr ? request->url : ""},
        {"result", 0, text.c_str()},
        {"http_status", static_cast<double>(request->httpStatus), nullptr},
        {"response_headers", static_cast<double>(request->headersMap), nullptr},
        {"status", request->bytesReceived > 0 ? 0.0 : -1.0, nullptr},
    };
    *mapIndex = CreateDsMap(6, entries);
    MEM_FREE(payload);
    request->payload = nullptr;
    return EVENT_SUBTYPE_HTTP;
}

int Http_BufferResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex) {
    auto* buffer = static_cast<IBuffer*>(payload);
    double position = 0;
    const int received = static_cast<int>(KeptBytes(request));
    if (buffer != nullptr) {
        if (received > 0 && request->data != nullptr) {
            // Copied in at the position, the buffer grown to hold it.
            const int start = buffer->position > 0 ? buffer->position : 0;
            if (start + received > buffer->size) buffer->Resize(start + received);
            if (start + received <= buffer->size) {
                std::memcpy(buffer->data + start, request->data, static_cast<size_t>(received));
                if (buffer->usedSize < start + received) buffer->usedSize = start + received;
                buffer->Seek(buffer_seek_start, start + received);
            }
        }
        position = buffer->position;
    }
    const DsMapEntry entries[] = {
        {"id", static_cast<double>(request->id), nullptr},
        {"url", 0, request->url != nullptr ? request->url : ""},
        {"result", position, nullptr},
        {"http_status", static_cast<double>(request->httpStatus), nullptr},
        {"response_headers", static_cast<double>(request->headersMap), nullptr},
        {"contentLength", static_cast<double>(request->bytesReceived), nullptr},
        {"sizeDownloaded", static_cast<double>(request->bytesReceived), nullptr},
        {"status", request->bytesReceived > 0 ? 0.0 : -1.0, nullptr},
    };
    *mapIndex = CreateDsMap(8, entries);
    return EVENT_SUBTYPE_HTTP;
}

int Http_FileResult(HTTP_REQ_CONTEXT* request, void* payload, int* mapIndex) {
    const char* path = static_cast<const char*>(payload);
    const int received = static_cast<int>(KeptBytes(request));
    const bool written =
        path != nullptr && LoadSave_WriteFile(path, request->data, received > 0 ? received : 0);
    const DsMapEntry entries[] = {
        {"id", static_cast<double>(request->id), nullptr},
        {"url", 0, request->url != nullptr ? request->url : ""},
        {"result", 0, path != nullptr ? path : ""},
        {"http_status", static_cast<double>(request->httpStatus), nullptr},
        {"response_headers", static_cast<double>(request->headersMap), nullptr},
        {"status", written ? 0.0 : -1.0, nullptr},
    };
    *mapIndex = CreateDsMap(6, entries);
    MEM_FREE(payload);
    request->payload = nullptr;
    return EVENT_SUBTYPE_HTTP;
}

// ---- the http_* built-ins ----

namespace {

// The URL argument when it is a text starting "http://" or "https://".
const char* HttpUrl(const RValue* args) {
    if (args[0].Kind() != KIND_STRING) return nullptr;
    const char* url = RValue_GetCString(&args[0]);
    if (url == nullptr) return nullptr;
    if (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0) return url;
    return nullptr;
}

// "key: value\r\n" for each text pair of the map; the "Content-Length" value
// also gives the body length.
char* HeaderText(int mapIndex, int* bodyLength) {
    DsLock lock;
    std::string text;
    const CDS_Map* map = DsMapTable.Get(mapIndex);
    if (map != nullptr) {
        map->ForEach([&text, bodyLength](DsMapPair* pair) {
            if (pair->key.Kind() != KIND_STRING || pair->value.Kind() != KIND_STRING) return;
            const char* key = RValue_GetCString(&pair->key);
            const char* value = RValue_GetCString(&pair->value);
            if (key == nullptr || value == nullptr) return;
            text += key;
            text += ": ";
            text += value;
            text += "\r\n";
            if (std::strcmp(key, "Content-Length") == 0) *bodyLength = std::atoi(value);
        });
    }
    return String_Copy(text.c_str());
}

void BeginHttp(RValue& result) {
    HttpLogErrors = 1;
    File_SetResultReal(result, -1.0);
}

}  // namespace

void F_HttpGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BeginHttp(result);
    const char* url = HttpUrl(args);
    if (url == nullptr) return;
    const int id = AsyncRequestCounter;
    if (HttpLayer->HTTP_Get(url, 0, Http_TextResult, nullptr, nullptr)) File_SetResultReal(result, id);
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BeginHttp(result);
    const char* url = HttpUrl(args);
    const char* name = TKGetString(args, 1);
    if (url == nullptr) return;
    char path[1024];
    LoadSave_GetSaveFileName(path, sizeof(path), name);
    CreateDirectoryForFile(path);
    const int id = AsyncRequestCounter;
    char* payload = String_Copy(path);
    if (HttpLayer->HTTP_Get(url, 0, Http_FileResult, nullptr, payload))
        File_SetResultReal(result, id);
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BeginHttp(result);
    const char* url = HttpUrl(args);
    const char* text = TKGetString(args, 1);
    if (url == nullptr) return;
    const int id = AsyncRequestCounter;
    if (HttpLayer->HTTP_Post(url, String_Copy(text != nullptr ? text : ""), Http_TextResult, nullptr, nullptr))
        File_SetResultReal(result, id);
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    BeginHttp(result);
    const char* url = HttpUrl(args);
    const char* method = TKGetString(args, 1);
    const int headerMap = TKGetInt32(args, 2);
    if (url == nullptr) return;
    int bodyLength = -1;
    char* headers = HeaderText(headerMap, &bodyLength);
    const int id = AsyncRequestCounter;
    bool started;
    const char* bodyText = args[3].Kind() == KIND_STRING ? RValue_GetCString(&args[3]) : nullptr;
    if (bodyText != nullptr && bodyText[0] != '\0') {
        started = HttpLayer->HTTP_Request(url, method, headers, reinterpret_cast<const uint8_t*>(bodyText), Http_TextResult,
                               nullptr, nullptr, static_cast<int>(std::strlen(bodyText)));
    } else {
        IBuffer* buffer = bodyText == nullptr ? BufferManager_Get(TKGetInt32(args, 3)) : nullptr;
        if (buffer != nullptr && buffer->position != 0) {
            started = HttpLayer->HTTP_Request(url, method, headers, buffer->data, Http_TextResult, nullptr, nullptr, bodyLength);
        } else {
            started = HttpLayer->HTTP_Request(url, method, headers, nullptr, Http_BufferResult, nullptr, buffer, -1);
        }
    }
    MEM_FREE(headers);
    if (started) File_SetResultReal(result, id);
}
