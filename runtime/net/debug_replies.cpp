// The debugger's data replies: status, state, instances, script objects,
// watches, arrays, ds contents and edits, buffers, surface pixels and the
// picked instance; with the console capture, the pending error text and the
// surface list they carry.
#include <cstring>
#include <mutex>

#include "platform/system_info.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/instance/instance.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/debug_tags.h"
#include "runtime/net/debugger_run.h"
#include "runtime/net/net_server.h"
#include "runtime/net/net_socket.h"
#include "runtime/render/batch.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/net/vm_debug_state.h"
#include "runtime/vm/vm_exec.h"

namespace {

uint32_t MemoryFigure() {
    uint32_t used = 0;
    Debug_GetHeapUsed(&used);
    uint32_t own = 0;
    if (DebugLink.server != nullptr) {
        own += static_cast<uint32_t>(DebugLink.server->receiveSize);
        if (DebugLink.server->all != nullptr)
            for (tkSocket* s : DebugLink.server->all->sockets)
                if (s != nullptr && s->debugger && s->replyBuffer != nullptr && s != DebugLink.server->listening)
                    own += static_cast<uint32_t>(s->replyBuffer->size);
    }
    if (DebugLink.consoleText != nullptr) own += DEBUG_CONSOLE_CAPTURE_SIZE;
    return used > own ? used - own : 0;
}

// The request's own buffer index while an answer runs (command 16 refuses it).
int RequestBufferIndex(IBuffer* request) {
    for (int i = 0; i < BufferTableCount; ++i)
        if (BufferTable[i] == request) return i;
    return -1;
}

}  // namespace

void Debug_GetHeapUsed(uint32_t* used) {
    const uint64_t bytes = System_HeapInUse();
    *used = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

void Debug_ReadStatus(IBuffer* request, IBuffer* reply) {
    const uint32_t echo = Debug_ReadU32(request);
    const int32_t flags = Debug_ReadS32(request);
    if (Debug_RequestFailed()) return;
    Debug_WriteU32(reply, RunState.debuggerPause ? 1 : 0);
    Debug_WriteU32(reply, echo);
    // No frame counted since the last answer: the frame rate is 0.
    const int32_t average =
        DebugLink.fpsFrames > 0 ? static_cast<int32_t>(DebugLink.fpsSum / static_cast<float>(DebugLink.fpsFrames)) : 0;
    DebugLink.fpsSum = 0.0f;
    DebugLink.fpsFrames = 0;
    Debug_WriteS32(reply, average);
    if (ArchiveHasLayers) Debug_WriteS32(reply, static_cast<int32_t>(RunState.fps));
    Debug_WriteU32(reply, MemoryFigure());
    Debug_WriteU64(reply, 0);
    if (ArchiveHasLayers) {
        const int count = Debug_TagCount();
        Debug_WriteU16(reply, static_cast<uint16_t>(count));
        for (int i = 0; i < count; ++i) {
            const DebugTag* tag = Debug_GetTag(i);
            Debug_WriteU16(reply, static_cast<uint16_t>(tag->kind));
            Debug_WriteString(reply, tag->text);
        }
        Debug_ClearTags();
    }
    Debug_WriteConsoleOutput(reply);
    DebuggerRun->Profiler_SetEnabled((flags & 1) != 0);
    RunState.frameWaitEnabled = (flags & 2) == 0;
    DebuggerRun->Profiler_WriteCapture(reply);
}

void Debug_ReadState(IBuffer* request, IBuffer* reply) {
    const int32_t flags = Debug_ReadS32(request);
    if (Debug_RequestFailed()) return;
    Debug_WriteU32(reply, RunState.debuggerPause ? 1 : 0);
    if (RunState.debuggerPause) {
        Debug_WriteU32(reply, MemoryFigure());
        Debug_WriteU64(reply, 0);
        Debug_WriteFullState(reply, flags);
    } else {
        Debug_WriteGlobalState(reply, flags);
    }
}

void Debug_ReadInstances(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 4, "instance ids");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = Debug_ReadS32(request);
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        CInstance** found = id >= 0 ? InstanceIdMap.Find(id) : nullptr;
        if (found != nullptr && *found != nullptr) {
            Debug_WriteU32(reply, 1);
            Debug_WriteInstanceBuiltins(reply, *found);
        } else {
            Debug_WriteU32(reply, 0);
        }
    }
}

void Debug_ReadObjects(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 8, "object addresses");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t address = Debug_ReadU64(request);
        Debug_WriteU64(reply, address);
        auto* object = reinterpret_cast<TKObjectBase*>(static_cast<uintptr_t>(address));
        // An address that names no live script object is answered as a null one.
        if (address != 0 && Debug_IsLiveObject(object)) {
            Debug_WriteU32(reply, 1);
            Debug_WriteObject(reply, object, true);
        } else {
            Debug_WriteU32(reply, 0);
        }
    }
}

void Debug_ReadWatches(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 12, "watches");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    VMExec* stopped = CurrentVM;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t id = Debug_ReadU32(request);
        RValue value;
        RValue_SetUndefined(&value);
        if (!Debug_RequestFailed()) Debug_ReadAndEvaluate(request, &value);
        else RValue_AssignString(&value, "Unable to evaluate");
        CurrentVM = stopped;
        Debug_WriteU32(reply, id);
        Debug_WriteValue(reply, &value);
        RValue_Free(&value);
    }
    CurrentVM = stopped;
}

void Debug_ReadArrays(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 12, "arrays");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint64_t address = Debug_ReadU64(request);
        const int32_t start = Debug_ReadS32(request);
        Debug_WriteU64(reply, address);
        // Only an array the game's variables still reach is read; others are empty.
        RefArray* array = Debug_FindLiveArray(address);
        const int32_t rows = array != nullptr && array->rows != nullptr ? array->rowCount : 0;
        int32_t first;
        int32_t count;
        if (start >= 0) {
            first = start;
            count = rows - start;
            if (count > 10) count = 10;
            if (count < 0) count = 0;
        } else {
            first = 0;
            count = rows <= 10 ? rows : 0;
        }
        Debug_WriteU32(reply, static_cast<uint32_t>(rows));
        Debug_WriteU32(reply, static_cast<uint32_t>(first));
        Debug_WriteU32(reply, static_cast<uint32_t>(count));
        for (int32_t r = first; r < first + count; ++r) {
            const ArrayRow& row = array->rows[r];
            const int32_t m = row.items != nullptr && row.length > 0 ? row.length : 0;
            Debug_WriteU32(reply, static_cast<uint32_t>(m));
            for (int32_t c = 0; c < m; ++c) Debug_WriteValue(reply, &row.items[c]);
        }
    }
}

void Debug_ReadDsContents(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 12, "data structures");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t kind = Debug_ReadU32(request);
        const int32_t id = Debug_ReadS32(request);
        const int32_t start = Debug_ReadS32(request);
        Debug_WriteU32(reply, kind);
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        Debug_WriteU32(reply, static_cast<uint32_t>(start < 0 ? 0 : start));
        switch (kind) {
            case 0: Debug_WriteDsList(reply, id, start); break;
            case 1: Debug_WriteDsMap(reply, id, start); break;
            case 2: Debug_WriteDsStack(reply, id, start); break;
            case 3: Debug_WriteDsQueue(reply, id, start); break;
            case 4: Debug_WriteDsPriority(reply, id, start); break;
            case 5: Debug_WriteDsGrid(reply, id, start); break;
            default: break;
        }
    }
}

void Debug_SetDsValue(IBuffer* request, IBuffer* reply) {
    const uint32_t kind = Debug_ReadU32(request);
    const int32_t id = Debug_ReadS32(request);
    const int32_t index = Debug_ReadS32(request);
    const int32_t row = Debug_ReadS32(request);
    const uint32_t type = Debug_ReadU32(request);
    RValue value;
    if (type == 1) {
        char* text = Debug_ReadString(request);
        RValue_SetNewString(&value, text != nullptr ? text : "");
        MEM_FREE(text);
    } else {
        RValue_SetNumber(&value, Debug_ReadF64(request));
    }
    bool done = false;
    if (!Debug_RequestFailed()) {
        switch (kind) {
            case 0: done = Debug_SetDsListValue(id, index, &value); break;
            case 1: done = Debug_SetDsMapValue(id, index, &value); break;
            case 2: done = Debug_SetDsStackValue(id, index, &value); break;
            case 3: done = Debug_SetDsQueueValue(id, index, &value); break;
            case 4: done = Debug_SetDsPriorityValue(id, index, &value); break;
            case 5: done = Debug_SetDsGridValue(id, index, row, &value); break;
            default: break;
        }
    }
    RValue_Free(&value);
    Debug_WriteU32(reply, done ? 1 : 0);
}

void Debug_ReadSelectedInstance(IBuffer*, IBuffer* reply) {
    Debug_WriteU32(reply, static_cast<uint32_t>(DebugLink.selectedInstance));
}

void Debug_SendSelectedInstance(DebugReplyTarget target) {
    if (target.socket == nullptr || target.socket->replyBuffer == nullptr) return;
    IBuffer* reply = target.socket->replyBuffer;
    Debug_WriteU32(reply, DEBUG_MAGIC);
    Debug_WriteU32(reply, 0);
    Debug_WriteU32(reply, 15);
    Debug_WriteU32(reply, static_cast<uint32_t>(DebugLink.selectedInstance));
    const int32_t p = reply->position;
    Debug_PatchU32(reply, 4, static_cast<uint32_t>(p));
    target.Send(reply->data, static_cast<uint32_t>(p));
}

void Debug_ReadBuffers(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 8, "buffers");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    const int own = RequestBufferIndex(request);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = Debug_ReadS32(request);
        const uint32_t page = Debug_ReadU32(request);
        Debug_WriteU32(reply, static_cast<uint32_t>(id));
        IBuffer* buffer = id != own ? BufferManager_Get(id) : nullptr;
        if (buffer == nullptr || buffer == reply) {
            Debug_WriteU32(reply, 0xFFFFFFFFu);
            continue;
        }
        const int64_t size = buffer->size > 0 ? buffer->size : 0;
        int64_t offset = static_cast<int64_t>(page) * 1024;
        if (offset >= size) offset = size > 0 ? ((size - 1) / 1024) * 1024 : 0;
        int64_t count = size - offset;
        if (count > 1024) count = 1024;
        if (count < 0) count = 0;
        Debug_WriteU32(reply, static_cast<uint32_t>(size));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->kind));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->alignment));
        Debug_WriteU32(reply, static_cast<uint32_t>(buffer->position));
        Debug_WriteU32(reply, static_cast<uint32_t>(offset));
        Debug_WriteU32(reply, static_cast<uint32_t>(count));
        if (count > 0) reply->WriteBytes(buffer->data + offset, 1, static_cast<int32_t>(count));
    }
}

void Debug_ReadTexturePixels(IBuffer* request, IBuffer* reply) {
    const int32_t n = Debug_ReadCount(request, 8, "surfaces");
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = Debug_ReadS32(request);
        const uint32_t what = Debug_ReadU32(request);
        int texture = -1;
        int surface = -1;
        if (what == 0) {
            if (GR_Surface_Exists(id)) {
                surface = id;
                texture = GR_Surface_GetTexture(id);
            }
        } else {
            texture = id;
        }
        DeviceTexture* device = texture >= 0 ? GR_Texture_GetD3D(texture) : nullptr;
        const TextureRecord* record =
            texture >= 0 && texture < TextureTable.count ? TextureTable.records[texture] : nullptr;
        uint32_t* pixels = nullptr;
        int w = 0;
        int h = 0;
        if (device != nullptr && record != nullptr) {
            w = surface >= 0 ? GR_Surface_GetWidth(surface) : record->width;
            h = surface >= 0 ? GR_Surface_GetHeight(surface) : record->height;
            if (w > 0 && h > 0) {
                GR_Batch_Flush();
                pixels = GR_D3D_ReadSurfacePixels(device, 0, 0, w, h);
            }
        }
        if (pixels == nullptr) {
            Debug_WriteS32(reply, -1);
            continue;
        }
        Debug_WriteS32(reply, texture);
        Debug_WriteS32(reply, surface);
        Debug_WriteU32(reply, static_cast<uint32_t>(w));
        Debug_WriteU32(reply, static_cast<uint32_t>(h));
        Debug_WriteU32(reply, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4);
        reply->WriteBytes(pixels, 4, w * h);
        MEM_FREE(pixels);
    }
}

// ---- Console capture, pending error, surfaces ----

namespace {
// Worker threads log too: the capture is taken under its own lock.
std::mutex ConsoleCaptureLock;
}  // namespace

void Debug_ConsoleOutput(const char* text) {
    if (text == nullptr) return;
    std::lock_guard<std::mutex> hold(ConsoleCaptureLock);
    if (DebugLink.consoleText == nullptr) {
        DebugLink.consoleText = static_cast<char*>(MEM_ALLOC_CLEAR(DEBUG_CONSOLE_CAPTURE_SIZE));
        DebugLink.consoleLength = 0;
    }
    const size_t length = std::strlen(text);
    if (DebugLink.consoleLength + length >= DEBUG_CONSOLE_CAPTURE_SIZE - 1) return;
    std::memcpy(DebugLink.consoleText + DebugLink.consoleLength, text, length + 1);
    DebugLink.consoleLength += static_cast<int32_t>(length);
}

void Debug_WriteConsoleOutput(IBuffer* reply) {
    std::lock_guard<std::mutex> hold(ConsoleCaptureLock);
    if (DebugLink.consoleText == nullptr) {
        Debug_WriteU32(reply, 1);
        const uint8_t zero = 0;
        reply->WriteBytes(&zero, 1, 1);
        return;
    }
    DebugLink.consoleText[DebugLink.consoleLength] = '\0';
    Debug_WriteU32(reply, static_cast<uint32_t>(DebugLink.consoleLength + 1));
    reply->WriteBytes(DebugLink.consoleText, 1, DebugLink.consoleLength + 1);
    DebugLink.consoleLength = 0;
    DebugLink.consoleText[0] = '\0';
}

void Debug_WritePendingString(IBuffer* reply) {
    Debug_WriteString(reply, DebugLink.pendingError != nullptr ? DebugLink.pendingError : "");
    MEM_FREE(DebugLink.pendingError);
    DebugLink.pendingError = nullptr;
}

void Debug_WriteSurfaces(IBuffer* reply, bool flag) {
    if (!flag) return Debug_WriteU32(reply, 0);
    Debug_WriteS32(reply, TextureTable.count);
    if (TextureTable.count <= 0) return;
    Debug_WriteS32(reply, ApplicationSurfaceId);
    const int32_t at = reply->position;
    Debug_WriteU32(reply, 0);
    uint32_t m = 0;
    if (SurfaceMap.buckets != nullptr) {
        for (int b = 0; b <= SurfaceMap.mask; ++b)
            for (auto* e = SurfaceMap.buckets[b].first; e != nullptr; e = e->next) {
                Debug_WriteU32(reply, static_cast<uint32_t>(e->value->id));
                ++m;
            }
    }
    Debug_PatchU32(reply, at, m);
}
