// The buffer_* built-ins over the buffer table, and the asynchronous save and
// load of buffers in groups.
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_builtins.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/load_save.h"
#include "runtime/data/async_queue.h"
#include "runtime/data/buffer_graphics.h"

namespace {

// The argument count stays unnamed because no function here looks at it: each relies on the count
// registered for it in Function_Buffer_Init.
#define ARGS RValue& result, CInstance*, CInstance*, int, RValue* a
// For built-ins that set no result; leaving it unnamed keeps them from writing to it by mistake.
#define NO_RESULT_ARGS RValue&, CInstance*, CInstance*, int, RValue* a

constexpr const char* kIllegalIndex = "Illegal Buffer Index";
constexpr int kAsyncEventSubtype = 72;

void Report(const char* message) { Error_ReportRuntime(message, false); }

// The buffer of argument i, or NULL after "Illegal Buffer Index".
IBuffer* BufferArg(RValue* a, int i, const char* message = kIllegalIndex) {
    IBuffer* buffer = BufferManager_Get(TKGetInt32(a, i));
    if (buffer == nullptr) Report(message);
    return buffer;
}

// The buffer of an index argument of any kind, NULL without a message for
// kinds that are no number, text, int32, int64 or bool.
IBuffer* QuietBufferArg(RValue* a, int i) {
    // The kind is checked before TKGetInt32 is called, so a script can ask buffer_exists,
    // buffer_get_type or buffer_get_alignment about a value of any kind.
    switch (a[i].Kind()) {
        case KIND_NUMBER: case KIND_STRING: case KIND_INT32: case KIND_INT64: case KIND_BOOL:
            return BufferManager_Get(TKGetInt32(a, i));
        default:
            return nullptr;
    }
}

// ---- creation, deletion and the typed access ----

void F_BufferCreate(ARGS) {
    // Set first, so both refusals below leave -1 as the result.
    Real(result, -1);
    const int size = TKGetInt32(a, 0), kind = TKGetInt32(a, 1), alignment = TKGetInt32(a, 2);
    if (size < 1) {
        Report("buffer_create: Illegal size");
        return;
    }
    // Both ends are allowed, so 1 and 1024 pass while 0 and 1025 are refused.
    if (alignment < 1 || alignment > 1024) {
        Report("buffer_create: Illegal alignment size");
        return;
    }
    Real(result, BufferManager_Create(size, kind, alignment));
}

void F_BufferDelete(NO_RESULT_ARGS) {
    const int index = TKGetInt32(a, 0);
    // An index without a buffer is ignored without a message, unlike in most of the built-ins
    // below.
    if (BufferManager_Get(index) != nullptr) BufferManager_Free(index);
}

void F_BufferWrite(ARGS) {
    Real(result, -1);
    IBuffer* buffer = BufferArg(a, 0);
    // The value goes on as it is, not converted here, because how it is stored depends on the type
    // in argument 1.
    if (buffer != nullptr) Real(result, buffer->Write(TKGetInt32(a, 1), &a[2]));
}

void F_BufferRead(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer == nullptr) {
        Real(result, 0);
        return;
    }
    const int32_t status = buffer->Read(TKGetInt32(a, 1), &result);
    // Read puts its value straight into the result, and a read past the end leaves the marker
    // BUFFER_READ_PAST_END there. The status is tested as well, because a good read may yield the
    // same number. Other failures keep whatever Read left.
    if (status != BUFFER_OK && result.Kind() == KIND_NUMBER && result.val == BUFFER_READ_PAST_END) {
        Report("Attempting to read from outside the buffer, returning 0");
        Real(result, 0);
    }
}

void F_BufferPoke(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer != nullptr) buffer->Poke(TKGetInt32(a, 1), TKGetInt32(a, 2), &a[3]);
}

void F_BufferPeek(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // With no buffer the result is left as it came, where buffer_read would set it to 0.
    if (buffer != nullptr) buffer->Peek(TKGetInt32(a, 1), TKGetInt32(a, 2), &result);
}

void F_BufferSeek(ARGS) {
    Real(result, -1);
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer != nullptr) Real(result, buffer->Seek(TKGetInt32(a, 1), TKGetInt32(a, 2)));
}

// ---- files ----

// A save that could not be written says so; the old file stays.
void SaveReported(IBuffer* buffer, const char* name, int32_t offset, int32_t size) {
    // Save also gives false for a null name, which is why the message puts an empty text in its
    // place.
    if (!buffer->Save(name, offset, size))
        DebugConsole->Output("Error! could not write file '%s'\n", name != nullptr ? name : "");
}

void F_BufferSave(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer == nullptr) return;
    // Offset 0 and size -1 stand for the whole buffer. The result is 0 whether or not the file
    // could be written; only the console output tells.
    SaveReported(buffer, TKGetString(a, 1), 0, -1);
    Real(result, 0);
}

void F_BufferSaveExt(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer != nullptr) SaveReported(buffer, TKGetString(a, 1), TKGetInt32(a, 2), TKGetInt32(a, 3));
}

void F_BufferLoad(ARGS) {
    Real(result, -1);
    const char* name = TKGetString(a, 0);
    // The buffer belongs to this function until BufferManager_Add takes it, so the failing path
    // has to delete it. It needs no size beforehand, as Load grows an empty buffer to fit the
    // file.
    auto* buffer = new Buffer_Standard();
    if (buffer->Load(name, 0, -1, 0) == 0) {
        delete buffer;
        Report("Cannot load buffer file");
        return;
    }
    Real(result, BufferManager_Add(buffer));
}

void F_BufferLoadExt(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // The whole file goes to the offset in argument 2. A file that can't be loaded is not
    // reported, and the buffer then stays unchanged.
    if (buffer != nullptr) buffer->Load(TKGetString(a, 1), 0, -1, TKGetInt32(a, 2));
}

void F_BufferLoadPartial(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // Arguments 2 and 3 pick the part of the file, argument 4 the place in the buffer. A negative
    // length takes all of the file from the offset on.
    if (buffer != nullptr)
        buffer->Load(TKGetString(a, 1), TKGetInt32(a, 2), TKGetInt32(a, 3), TKGetInt32(a, 4));
}

// ---- asynchronous saves and loads ----

struct AsyncSaveLoadEntry {
    // New entries are put in front, so a queue runs from the newest request to the oldest, and
    // ProcessRequest handles them in that order.
    AsyncSaveLoadEntry* next;
    IBuffer* buffer;  // load entries: the buffer loaded into, checked against its index
    // Set to -1 in save entries, which need no buffer once their bytes have been taken.
    int bufferIndex;
    char* fileName;
    uint8_t* data;    // save entries: the bytes taken when the entry was made
    // For saves the length of data; for loads the number of bytes wanted, where a negative one
    // means the whole file.
    int size;
    // For loads the place in the buffer where the bytes go. For saves it was already used when
    // data was filled.
    int offset;
};

// An entry owns its file name and its bytes, but not the buffer, which stays with the buffer
// table. The next pointer is read before the entry is deleted.
void FreeEntries(AsyncSaveLoadEntry* entry) {
    while (entry != nullptr) {
        AsyncSaveLoadEntry* next = entry->next;
        MEM_FREE(entry->fileName);
        MEM_FREE(entry->data);
        delete entry;
        entry = next;
    }
}

// At most one of the two queues holds entries: buffer_save_async refuses while loads are waiting,
// and buffer_load_async while saves are. StartRequest empties both.
struct BufferAsyncGroup {
    char* name = nullptr;  // NULL while no group is open
    AsyncSaveLoadEntry* saveQueue = nullptr;
    AsyncSaveLoadEntry* loadQueue = nullptr;
};
BufferAsyncGroup Group;

// Group options: stored, with no further effect on this platform.
char* GroupSubtitle = nullptr;
char* GroupSlotTitle = nullptr;
bool GroupShowDialog = false;
int GroupSavePadIndex = 0;
int GroupSaveSlotSize = 0;

// One group on its way through the asynchronous queue. It owns its entries and its copy of the
// group name, and frees both when it is deleted.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override {
        FreeEntries(entries);
        MEM_FREE(groupName);
    }
    AsyncSaveLoadEntry* entries = nullptr;
    char* groupName = nullptr;
    bool save = false;
    // Starts as success and drops to 0 at the first entry that fails. It covers the whole group
    // and does not tell which file it was.
    int32_t status = 1;
    int32_t error = 0;
};

// The whole file of a name: from the save area when it is there, else from the read location.
uint8_t* ReadNamed(const char* name, int* size) {
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size);
    return LoadSave_ReadFile(name, size);
}

// The poll function of a request. It does all of the file work in one call and then marks the
// request finished.
void ProcessRequest(HTTP_REQ_CONTEXT* base) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    // A further poll of a finished request must not write or load the files again.
    if (request->state == ASYNC_STATE_FINISHED) return;
    if (request->save) {
        char group[1024];
        // The group name becomes a folder in the save area, with each file below it. If no path
        // could be made, the test in the loop counts each entry as failed and writes nothing.
        LoadSave_GetSaveFileName(group, sizeof(group), request->groupName);
        for (AsyncSaveLoadEntry* e = request->entries; e != nullptr; e = e->next) {
            const std::string path = std::string(group) + "/" + e->fileName;
            // A failed file does not stop the loop, so the remaining ones are still written.
            if (group[0] == '\0' || !LoadSave_WriteFile(path.c_str(), e->data, e->size)) request->status = 0;
        }
    } else {
        for (AsyncSaveLoadEntry* e = request->entries; e != nullptr; e = e->next) {
            const std::string inGroup = std::string(request->groupName) + "/" + e->fileName;
            int size = 0;
            // The file is looked for under the group first, then by its bare name, and each time
            // in the save area before the read location. For group g and file a that makes up to
            // four places: g/a in both, then a in both.
            uint8_t* file = ReadNamed(inGroup.c_str(), &size);
            if (file == nullptr) file = ReadNamed(e->fileName, &size);
            // The buffer may have been deleted since the load was asked for.
            if (file == nullptr || BufferManager_Get(e->bufferIndex) != e->buffer) {
                // Comparing the pointers also catches an index that now belongs to another buffer.
                // The entry is skipped, the group reports failure, and the other loads go on.
                request->status = 0;
                MEM_FREE(file);
                continue;
            }
            // An empty file counts as loaded and changes nothing. Growing is always on here, even
            // for a fixed or wrapping buffer: a file of 100 bytes loaded whole at offset 4 makes a
            // smaller buffer 104 bytes long.
            if (size > 0)
                IBuffer::CopyMemory(e->buffer, file, size, 0, e->size, e->offset, true, false, false);
            MEM_FREE(file);
        }
    }
    // Set last, once each entry has been dealt with and the status is final.
    request->state = ASYNC_STATE_FINISHED;
}

// The finish function of a request. It builds the map that the event handler sees, hands back its
// id through mapId and returns the event's subtype. The id in the map matches the one the script
// got when the request started.
int RequestEvent(HTTP_REQ_CONTEXT* base, void*, int* mapId) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    const DsMapEntry entries[3] = {
        {"id", static_cast<double>(request->id), nullptr},
        {"status", static_cast<double>(request->status), nullptr},
        {"error", static_cast<double>(request->error), nullptr},
    };
    *mapId = CreateDsMap(3, entries);
    return kAsyncEventSubtype;
}

// Moves the entries of a queue into a new request; its id, or -1.
int StartRequest(bool save, const char* groupName) {
    AsyncSaveLoadEntry* entries = save ? Group.saveQueue : Group.loadQueue;
    // The queues are emptied before the check below, so a refused group leaves no entries behind
    // for the next one. From here on entries is the only pointer to them.
    Group.saveQueue = nullptr;
    Group.loadQueue = nullptr;
    if (!save) {
        // Counts how many of the files the read location has. All or none may come from there, but
        // not some: 3 of 3 and 0 of 3 pass, 1 of 3 is refused.
        int files = 0, bundled = 0;
        for (AsyncSaveLoadEntry* e = entries; e != nullptr; e = e->next) {
            DebugConsole->Output("LOAD: checking file %s\n", e->fileName);
            ++files;
            if (LoadSave_ReadFileExists(e->fileName)) ++bundled;
        }
        DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, bundled);
        if (bundled > 0 && bundled < files) {
            // Freed before the error is raised, so the entries are gone whether or not
            // Error_Runtime returns.
            FreeEntries(entries);
            Error_Runtime("Do not mix buffer loads from bundle and savedata in one group.");
            return -1;
        }
    }
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT();
    request->entries = entries;
    // A copy, because F_BufferAsyncGroupEnd frees the name right after this call.
    request->groupName = String_Copy(groupName);
    request->save = save;
    request->state = 1;
    // The two halves of the request: the poll function does the file work, the finish function
    // turns the outcome into an event.
    request->poll = ProcessRequest;
    request->finish = RequestEvent;
    // Held until the function returns, so taking the id, adding the request and reading the id
    // back are one step for other threads that use the same lock.
    DsLock lock;
    request->id = Async_NextRequestId();
    Async_AddRequest(request);
    return request->id;
}

// The bytes of a range of the buffer, cut to what lies inside it (zero beyond).
uint8_t* SaveBytes(IBuffer* buffer, int offset, int size) {
    // Cleared, and at least one byte long, so whatever the copy below does not fill is zero.
    auto* data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(size > 0 ? size : 1)));
    // With no buffer, or an offset outside it, the entry still gets its full size, all zeros.
    if (buffer == nullptr || offset < 0 || offset >= buffer->size) return data;
    // Cut to what lies behind the offset: in a buffer of 10 bytes, offset 8 and size 5 take 2
    // bytes, and the other 3 stay zero.
    const int take = size < buffer->size - offset ? size : buffer->size - offset;
    if (take > 0) std::memcpy(data, buffer->data + offset, static_cast<size_t>(take));
    return data;
}

void F_BufferSaveAsync(ARGS) {
    // A group either saves or loads. The test comes before the entry is made, so nothing has to be
    // freed on refusal.
    if (Group.loadQueue != nullptr) {
        Error_Runtime("mixing async save and loads in the same group");
        return;
    }
    IBuffer* buffer = BufferManager_Get(TKGetInt32(a, 0));
    const int offset = TKGetInt32(a, 2);
    int size = TKGetInt32(a, 3);
    // A negative size means nothing here, where buffer_save_ext takes it as the whole buffer.
    if (size < 0) size = 0;
    // The bytes are copied now, so the script may change or delete the buffer straight after the
    // call without touching what is saved.
    auto* entry = new AsyncSaveLoadEntry{Group.saveQueue, nullptr, -1, String_Copy(TKGetString(a, 1)),
                                         SaveBytes(buffer, offset, size), size, offset};
    Group.saveQueue = entry;
    // Outside a group the entry goes off at once, alone, under the group name default, and the
    // result is its request id. Inside one the result is -1, and the id comes from
    // buffer_async_group_end.
    Real(result, Group.name != nullptr ? -1 : StartRequest(true, "default"));
}

void F_BufferLoadAsync(ARGS) {
    if (Group.saveQueue != nullptr) {
        Error_Runtime("mixing async save and loads in the same group");
        return;
    }
    const int index = TKGetInt32(a, 0);
    // Both the index and the pointer are kept, so ProcessRequest can tell later whether the index
    // still means the same buffer. The size is argument 3 and the offset argument 2, the reverse
    // of their order in the entry.
    auto* entry = new AsyncSaveLoadEntry{Group.loadQueue, BufferManager_Get(index), index,
                                         String_Copy(TKGetString(a, 1)), nullptr, TKGetInt32(a, 3), TKGetInt32(a, 2)};
    Group.loadQueue = entry;
    // As for saves: an id at once when no group is open, otherwise -1 until the group ends.
    Real(result, Group.name != nullptr ? -1 : StartRequest(false, "default"));
}

void F_BufferAsyncGroupBegin(NO_RESULT_ARGS) {
    if (Group.name != nullptr) {
        Error_Runtime("only one buffer group at a time");
        return;
    }
    const char* name = TKGetString(a, 0);
    // The name is used as a single folder in the file paths, so a slash would change where the
    // files go.
    if (std::strpbrk(name, " \t\r\n\\/") != nullptr) {
        Error_Runtime("Group name should not contain whitespace or slash characters.");
        return;
    }
    // A name that is not null is what marks the group as open; from now on saves and loads only
    // queue up.
    Group.name = String_Copy(name);
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, -1);
    if (Group.name == nullptr) {
        Error_Runtime("no matching buffer_group_begin");
        return;
    }
    // Stays -1 when the group is empty or StartRequest refuses it, and this becomes the result.
    int id = -1;
    // At most one queue has entries, so the order of these tests does not choose between them.
    if (Group.loadQueue != nullptr) id = StartRequest(false, Group.name);
    else if (Group.saveQueue != nullptr) id = StartRequest(true, Group.name);
    else Error_Runtime("no content in group to save");
    // Only after StartRequest, which copies the name. The group is closed on each of the paths
    // above, the empty one included, so a new one can begin.
    MEM_FREE(Group.name);
    Group.name = nullptr;
    Real(result, id);
}

void StoreText(char** slot, const RValue* value) {
    // The slot owns its text, so an earlier value is freed before the new copy takes its place.
    MEM_FREE(*slot);
    *slot = String_Copy(TKGetString(value, 0));
}

void F_BufferAsyncGroupOption(ARGS) {
    // Only subtitle, slottitle and showdialog change this to 1. The other known options leave 0,
    // just as an unknown one does.
    Real(result, 0);
    if (a[0].Kind() != KIND_STRING) {
        TKGetString(a, 0);  // reports the wrong kind
        return;
    }
    const char* option = TKGetString(a, 0);
    if (std::strcmp(option, "subtitle") == 0) {
        StoreText(&GroupSubtitle, &a[1]);
        Real(result, 1);
    } else if (std::strcmp(option, "slottitle") == 0) {
        StoreText(&GroupSlotTitle, &a[1]);
        Real(result, 1);
    } else if (std::strcmp(option, "showdialog") == 0) {
        GroupShowDialog = TKGetBool(a, 1);
        Real(result, 1);
    } else if (std::strcmp(option, "temprloc") == 0) {
        // The one option that does more than fill a variable: its text is added to the list of
        // save paths.
        PathList_Add(SavePathList, TKGetString(a, 1), 1);
    } else if (std::strcmp(option, "savepadindex") == 0) {
        GroupSavePadIndex = TKGetInt32(a, 1);
    } else if (std::strcmp(option, "saveslotsize") == 0) {
        GroupSaveSlotSize = TKGetInt32(a, 1);
    } else {
        DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
    }
}

// ---- block operations and queries ----

void F_BufferCopy(ARGS) {
    Real(result, 0);
    const int srcIndex = TKGetInt32(a, 0), dstIndex = TKGetInt32(a, 3);
    IBuffer* src = BufferManager_Get(srcIndex);
    IBuffer* dst = BufferManager_Get(dstIndex);
    // One message serves for both buffers, so it also appears when only the destination is
    // missing.
    if (src == nullptr || dst == nullptr) {
        Report("Illegal Source Buffer Index");
        return;
    }
    // Tested after both lookups, so an illegal index given twice is reported as illegal and not as
    // the same buffer.
    if (srcIndex == dstIndex) {
        Report("Source and Destination buffers can't be the same");
        return;
    }
    // Arguments 1 and 2 are the offset and length in the source, argument 4 the offset in the
    // destination. A destination that can grow is enlarged to fit.
    src->Copy(TKGetInt32(a, 1), TKGetInt32(a, 2), dst, TKGetInt32(a, 4));
}

void F_BufferExists(ARGS) {
    // Filled in by hand, because Real would make the answer a number and not a bool.
    result.kind = KIND_BOOL;
    result.flags = 0;
    result.val = QuietBufferArg(a, 0) != nullptr ? 1.0 : 0.0;
}

void F_BufferGetType(ARGS) {
    IBuffer* buffer = QuietBufferArg(a, 0);
    Real(result, buffer != nullptr ? buffer->kind : -1);
}

void F_BufferGetAlignment(ARGS) {
    IBuffer* buffer = QuietBufferArg(a, 0);
    Real(result, buffer != nullptr ? buffer->alignment : -1);
}

void F_BufferFill(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // The script passes offset, type, value and size, while Fill wants the size second. Stride -1
    // sets the items at aligned positions, and true clears the bytes between them.
    if (buffer != nullptr) buffer->Fill(TKGetInt32(a, 1), TKGetInt32(a, 4), TKGetInt32(a, 2), &a[3], -1, true);
}

void F_BufferGetSize(ARGS) {
    Real(result, -1);
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer != nullptr) Real(result, buffer->size);
}

void F_BufferTell(ARGS) {
    Real(result, -1);
    IBuffer* buffer = BufferArg(a, 0);
    if (buffer != nullptr) Real(result, buffer->position);
}

void F_BufferResize(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    const int size = TKGetInt32(a, 1);
    // A size below 1 is ignored without a message, and the buffer keeps its old size.
    if (buffer != nullptr && size >= 1) buffer->Resize(size);
}

void F_BufferMd5(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // An empty buffer, like a missing one, leaves the result as it came.
    if (buffer != nullptr) buffer->MD5(&result, TKGetInt32(a, 1), TKGetInt32(a, 2));
}

void F_BufferSha1(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // Same rules as buffer_md5: a negative size covers the whole buffer, and an empty buffer gives
    // no text.
    if (buffer != nullptr) buffer->SHA1(&result, TKGetInt32(a, 1), TKGetInt32(a, 2));
}

void F_BufferBase64Encode(ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // An empty buffer still gives a text here, made from a range of length 0, where the two
    // digests leave the result alone.
    if (buffer != nullptr) buffer->Base64Encode(&result, TKGetInt32(a, 1), TKGetInt32(a, 2));
}

void F_BufferBase64Decode(ARGS) {
    Real(result, -1);
    const char* text = TKGetString(a, 0);
    auto* buffer = new Buffer_Standard();
    // The empty buffer grows to take the decoded bytes. It fails only for a null text or one
    // beyond the length limit, and the buffer, not yet in the table, is then deleted here.
    if (buffer->Base64Decode(text, 0, -1) == 0) {
        delete buffer;
        Report("Cannot load buffer file");
        return;
    }
    Real(result, BufferManager_Add(buffer));
}

void F_BufferBase64DecodeExt(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0);
    // The decoded bytes go to the offset in argument 2; whether the buffer grows, wraps or cuts
    // them depends on its kind.
    if (buffer != nullptr) buffer->Base64Decode(TKGetString(a, 1), TKGetInt32(a, 2), -1);
}

void F_BufferSizeof(ARGS) { Real(result, Buffer_SizeOfType(TKGetInt32(a, 0))); }

void F_BufferGetAddress(ARGS) {
    result.kind = KIND_PTR;
    result.flags = 0;
    IBuffer* buffer = BufferArg(a, 0, "buffer_get_address: Illegal Buffer Index");
    // This is the buffer's own block and not a copy, so the pointer must not be relied on after
    // the buffer is resized or deleted.
    result.ptr = buffer != nullptr ? buffer->data : nullptr;
}

void F_BufferGetSurface(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0, "Error in buffer_get_surface(): Illegal Buffer Index");
    if (buffer == nullptr) return;
    const int surface = TKGetInt32(a, 1);
    // Tested here only for the message, since IBuffer::GetSurface returns silently. Its other
    // refusals, such as a buffer too small for the rows, stay silent.
    if (!BufferGraphics->GR_Surface_Exists(surface)) {
        Report("Error in buffer_get_surface(): surface does not exist");
        return;
    }
    buffer->GetSurface(surface, TKGetInt32(a, 2), TKGetInt32(a, 3), TKGetInt32(a, 4));
}

void F_BufferSetSurface(NO_RESULT_ARGS) {
    IBuffer* buffer = BufferArg(a, 0, "Error in buffer_set_surface(): Illegal Buffer Index");
    if (buffer == nullptr) return;
    const int surface = TKGetInt32(a, 1);
    if (!BufferGraphics->GR_Surface_Exists(surface)) {
        Report("Error in buffer_set_surface(): surface does not exist");
        return;
    }
    // Argument 2 is not passed on: the offset is argument 3 and the row gap argument 4.
    buffer->SetSurface(surface, TKGetInt32(a, 3), TKGetInt32(a, 4));
}

// ---- vertex buffers ----

// The checks every vertex-buffer built-in shares; the buffer, or NULL after its message.
VertexBuffer* UsableVertexBuffer(int index, const std::string& prefix, const char* missing, const char* frozen,
                                 const char* empty) {
    // The tests run from missing to frozen to empty, and the first that fails gives the only
    // message. The caller supplies the texts, as the wording differs between the built-ins.
    VertexBuffer* vb = BufferGraphics->VertexBuffer_Get(index);
    if (vb == nullptr) {
        Report((prefix + missing).c_str());
        return nullptr;
    }
    if (vb->frozen) {
        Report((prefix + frozen).c_str());
        return nullptr;
    }
    // A negative format is sorted out before VertexFormat_Get is asked about it. A caller that
    // gets a buffer back can rely on data, at least one vertex and a known format.
    if (vb->data == nullptr || vb->vertexCount < 1 || vb->format < 0 || BufferGraphics->VertexFormat_Get(vb->format) == nullptr) {
        Report((prefix + empty).c_str());
        return nullptr;
    }
    return vb;
}

// Cuts first/count to the vertices of the buffer; false after the message.
bool VertexRange(const VertexBuffer* vb, const std::string& prefix, int first, int* count) {
    if (*count < 1) {
        Report((prefix + "Specified number of verts invalid.").c_str());
        return false;
    }
    if (first < 0 || first >= vb->vertexCount) {
        Report((prefix + "Specified start vertex out of range.").c_str());
        return false;
    }
    // Written as a subtraction because first + count could overflow. With 10 vertices, first 8 and
    // count 5 become 2 vertices.
    if (*count > vb->vertexCount - first) *count = vb->vertexCount - first;
    if (BufferGraphics->VertexFormat_Get(vb->format) == nullptr) {
        Report((prefix + "vertex format is invalid.").c_str());
        return false;
    }
    return true;
}

// Counts are in vertices here and in bytes for the copy. With a stride of 12, first 2 and count 3
// make a buffer of 36 bytes, filled from byte 24 on. The callers have already checked the range
// and the alignment.
int CreateFromVertices(const VertexBuffer* vb, int kind, int alignment, int first, int count) {
    const int stride = BufferGraphics->VertexFormat_GetStride(vb->format);
    const int index = BufferManager_Create(stride * count, kind, alignment);
    IBuffer* buffer = BufferManager_Get(index);
    if (buffer == nullptr) {
        Report("buffer_create_from_vertex_buffer: Error occurred created buffer");
        return index;
    }
    // The new buffer was asked for with exactly the size of the copy, so neither growing nor
    // wrapping is needed, whatever its kind.
    IBuffer::CopyMemory(buffer, vb->data, stride * vb->vertexCount, stride * first, stride * count, 0, false, false,
                        false);
    return index;
}

void F_BufferCreateFromVertexBuffer(ARGS) {
    Real(result, -1);
    const std::string prefix = "buffer_create_from_vertex_buffer: ";
    VertexBuffer* vb = UsableVertexBuffer(TKGetInt32(a, 0), prefix, "Specified vertex buffer doesn't exist.",
                                          "Can't create buffer from frozen vertex buffer.",
                                          "Can't create buffer from empty vertex buffer.");
    if (vb == nullptr) return;
    const int alignment = TKGetInt32(a, 2);
    if (alignment < 1 || alignment > 1024) {
        Report((prefix + "Illegal alignment size").c_str());
        return;
    }
    // The whole vertex buffer, from vertex 0 on; argument 1 is the kind of the new buffer.
    Real(result, CreateFromVertices(vb, TKGetInt32(a, 1), alignment, 0, vb->vertexCount));
}

void F_BufferCreateFromVertexBufferExt(ARGS) {
    Real(result, -1);
    const std::string prefix = "buffer_create_from_vertex_buffer_ext: ";
    VertexBuffer* vb = UsableVertexBuffer(TKGetInt32(a, 0), prefix, "Specified vertex buffer doesn't exist.",
                                          "Can't create buffer from frozen vertex buffer.",
                                          "Can't create buffer from empty vertex buffer.");
    if (vb == nullptr) return;
    const int alignment = TKGetInt32(a, 2);
    if (alignment < 1 || alignment > 1024) {
        Report((prefix + "Illegal alignment size").c_str());
        return;
    }
    const int first = TKGetInt32(a, 3);
    int count = TKGetInt32(a, 4);
    // May lower count, so the new buffer can hold fewer vertices than were asked for.
    if (!VertexRange(vb, prefix, first, &count)) return;
    Real(result, CreateFromVertices(vb, TKGetInt32(a, 1), alignment, first, count));
}

void F_BufferCopyFromVertexBuffer(NO_RESULT_ARGS) {
    const std::string prefix = "buffer_copy_from_vertex_buffer: ";
    VertexBuffer* vb = UsableVertexBuffer(TKGetInt32(a, 0), prefix, "Illegal Vertex Buffer Index",
                                          "Can't copy from frozen vertex buffer.",
                                          "Can't copy from empty vertex buffer.");
    if (vb == nullptr) return;
    const int first = TKGetInt32(a, 1);
    int count = TKGetInt32(a, 2);
    if (!VertexRange(vb, prefix, first, &count)) return;
    IBuffer* dst = BufferManager_Get(TKGetInt32(a, 3));
    if (dst == nullptr) {
        Report((prefix + "Illegal Destination Buffer Index").c_str());
        return;
    }
    const int stride = BufferGraphics->VertexFormat_GetStride(vb->format);
    // Here the destination already exists, so its kind decides as in IBuffer::Copy: it grows,
    // wraps, or cuts the vertices off at its end.
    IBuffer::CopyMemory(dst, vb->data, stride * vb->vertexCount, stride * first, stride * count, TKGetInt32(a, 4),
                        dst->kind == buffer_grow || dst->size == 0, dst->kind == buffer_wrap, false);
}

}  // namespace

// Drops an open group and what is queued in it. Requests already started own their entries and are
// not touched, and the stored group options stay as they are.
void BufferAsync_Reset() {
    FreeEntries(Group.saveQueue);
    FreeEntries(Group.loadQueue);
    MEM_FREE(Group.name);
    // Sets the freed pointers back to null, so no group counts as open and a second call finds
    // nothing to free.
    Group = BufferAsyncGroup();
}

// Makes the built-ins known by name. The number is the argument count, and it must cover the
// highest index its function reads: F_BufferFill reads a[4], so buffer_fill has 5.
void Function_Buffer_Init() {
    Function_Add("buffer_create", F_BufferCreate, 3);
    Function_Add("buffer_delete", F_BufferDelete, 1);
    Function_Add("buffer_write", F_BufferWrite, 3);
    Function_Add("buffer_read", F_BufferRead, 2);
    Function_Add("buffer_poke", F_BufferPoke, 4);
    Function_Add("buffer_peek", F_BufferPeek, 3);
    Function_Add("buffer_seek", F_BufferSeek, 3);
    Function_Add("buffer_save", F_BufferSave, 2);
    Function_Add("buffer_save_ext", F_BufferSaveExt, 4);
    Function_Add("buffer_load", F_BufferLoad, 1);
    Function_Add("buffer_load_ext", F_BufferLoadExt, 3);
    Function_Add("buffer_load_partial", F_BufferLoadPartial, 5);
    Function_Add("buffer_save_async", F_BufferSaveAsync, 4);
    Function_Add("buffer_load_async", F_BufferLoadAsync, 4);
    Function_Add("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1);
    Function_Add("buffer_async_group_end", F_BufferAsyncGroupEnd, 0);
    Function_Add("buffer_async_group_option", F_BufferAsyncGroupOption, 2);
    Function_Add("buffer_copy", F_BufferCopy, 5);
    Function_Add("buffer_exists", F_BufferExists, 1);
    Function_Add("buffer_get_type", F_BufferGetType, 1);
    Function_Add("buffer_get_alignment", F_BufferGetAlignment, 1);
    Function_Add("buffer_fill", F_BufferFill, 5);
    Function_Add("buffer_get_size", F_BufferGetSize, 1);
    Function_Add("buffer_tell", F_BufferTell, 1);
    Function_Add("buffer_resize", F_BufferResize, 2);
    Function_Add("buffer_md5", F_BufferMd5, 3);
    Function_Add("buffer_sha1", F_BufferSha1, 3);
    Function_Add("buffer_base64_encode", F_BufferBase64Encode, 3);
    Function_Add("buffer_base64_decode", F_BufferBase64Decode, 1);
    Function_Add("buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3);
    Function_Add("buffer_sizeof", F_BufferSizeof, 1);
    Function_Add("buffer_get_address", F_BufferGetAddress, 1);
    Function_Add("buffer_get_surface", F_BufferGetSurface, 5);
    // Five arguments, as for buffer_get_surface, though the function does not read argument 2.
    Function_Add("buffer_set_surface", F_BufferSetSurface, 5);
    Function_Add("buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3);
    Function_Add("buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5);
    Function_Add("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5);
}
