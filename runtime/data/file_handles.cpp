#include "runtime/data/file_handles.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/file_results.h"
#include "runtime/data/load_save.h"
#include "runtime/data/async_queue.h"

namespace {

// ---- the handle's buffer ----

IBuffer* NewFileBuffer(int size) { return new Buffer_Standard(size, buffer_grow, 1); }
uint8_t* BufferData(IBuffer* buffer) { return buffer->data; }
int BufferSize(IBuffer* buffer) { return buffer->size; }
int BufferUsed(IBuffer* buffer) { return buffer->usedSize; }
int BufferPosition(IBuffer* buffer) { return buffer->position; }
void BufferSetPosition(IBuffer* buffer, int position) { buffer->position = position; }

}  // namespace

uint8_t* Buffer_GetDataPointer(IBuffer* buffer) { return buffer != nullptr ? buffer->data : nullptr; }

// ---- handles ----

LoadSaveFile* LoadSaveFile_Open(const char* path, const char* mode) {
    bool text = false, reading = false, writing = false, appending = false;
    for (const char* m = mode != nullptr ? mode : ""; *m != '\0'; ++m) {
        switch (*m) {
            case 't': text = true; break;
            case 'r': reading = true; break;
            case 'w': writing = true; break;
            case 'a': reading = writing = appending = true; break;
            case '+': writing = true; break;
            default: break;
        }
    }
    LoadSaveFile* file = nullptr;
    if (reading && path != nullptr) {
        int size = 0;
        uint8_t* bytes = LoadSave_ReadFile(path, &size);
        if (bytes == nullptr) bytes = LoadSave_ReadSaveFile(path, &size);
        if (bytes != nullptr) {
            file = static_cast<LoadSaveFile*>(MEM_ALLOC_CLEAR(sizeof(LoadSaveFile)));
            file->buffer = NewFileBuffer(size);
            if (size > 0) std::memcpy(BufferData(file->buffer), bytes, static_cast<size_t>(size));
            MEM_FREE(bytes);
            if (text && size >= 3 && BufferData(file->buffer)[0] == 0xEF && BufferData(file->buffer)[1] == 0xBB &&
                BufferData(file->buffer)[2] == 0xBF)
                BufferSetPosition(file->buffer, 3);
        }
    }
    if (writing) {
        if (file != nullptr) {
            if (appending) file->buffer->Seek(buffer_seek_end, 0);
        } else {
            file = static_cast<LoadSaveFile*>(MEM_ALLOC_CLEAR(sizeof(LoadSaveFile)));
            file->buffer = NewFileBuffer(0);
        }
        file->name = String_Copy(path != nullptr ? path : "");
        file->writeBack = 1;
    }
    if (file != nullptr) file->textMode = text ? 1 : 0;
    return file;
}

void LoadSaveFile_Close(LoadSaveFile* file) {
    if (file == nullptr) return;
    if (file->writeBack != 0 && file->name != nullptr &&
        !LoadSave_WriteFile(file->name, BufferData(file->buffer), BufferUsed(file->buffer)))
        DebugConsole->Output("Error! could not write file '%s'\n", file->name);
    MEM_FREE(file->name);
    delete file->buffer;
    MEM_FREE(file);
}

int LoadSaveFile_Tell(LoadSaveFile* file) { return file != nullptr ? BufferPosition(file->buffer) : 0; }

int LoadSaveFile_Seek(LoadSaveFile* file, int offset, int origin) {
    if (file == nullptr) return 0;
    switch (origin) {
        case 0: return file->buffer->Seek(buffer_seek_start, offset);
        case 1: return file->buffer->Seek(buffer_seek_relative, offset);
        case 2: return file->buffer->Seek(buffer_seek_end, offset);
        default: return BufferPosition(file->buffer);
    }
}

bool LoadSaveFile_Eof(LoadSaveFile* file) {
    return file == nullptr || BufferPosition(file->buffer) >= BufferSize(file->buffer);
}

bool LoadSaveFile_Eoln(LoadSaveFile* file) {
    if (LoadSaveFile_Eof(file)) return true;
    const uint8_t c = BufferData(file->buffer)[BufferPosition(file->buffer)];
    return c == 13 || c == 10;
}

int LoadSaveFile_GetChar(LoadSaveFile* file) {
    if (file == nullptr) return 0xFF;
    const int position = BufferPosition(file->buffer);
    if (position < 0 || position >= BufferSize(file->buffer)) {
        BufferSetPosition(file->buffer, BufferSize(file->buffer) + 1);
        return 0xFF;
    }
    BufferSetPosition(file->buffer, position + 1);
    return BufferData(file->buffer)[position];
}

bool LoadSaveFile_ReadReal(LoadSaveFile* file, double* value) {
    *value = 0;
    if (file == nullptr) return false;
    const int size = BufferSize(file->buffer);
    int position = BufferPosition(file->buffer);
    if (position < 0) position = 0;
    const uint8_t* data = BufferData(file->buffer);
    while (position < size && std::isspace(data[position])) ++position;
    BufferSetPosition(file->buffer, position);
    if (position >= size) return false;
    // Only the bytes before the end: the number is converted from a copy.
    int end = position;
    while (end < size && end - position < 511 && !std::isspace(data[end]) && data[end] != 0) ++end;
    char text[512];
    std::memcpy(text, data + position, static_cast<size_t>(end - position));
    text[end - position] = '\0';
    char* stop = nullptr;
    const double number = std::strtod(text, &stop);
    if (stop == text) return false;
    *value = number;
    BufferSetPosition(file->buffer, position + static_cast<int>(stop - text));
    return true;
}

int LoadSaveFile_Read(void* destination, int elementSize, int count, LoadSaveFile* file) {
    if (file == nullptr || elementSize <= 0) return 0;
    const int bytes = file->buffer->ReadBytes(destination, elementSize, count);
    return bytes / elementSize;
}

int LoadSaveFile_Write(const void* source, int elementSize, int count, LoadSaveFile* file) {
    if (file == nullptr || elementSize <= 0) return 0;
    const int bytes = file->buffer->WriteBytes(source, elementSize, count);
    return bytes / elementSize;
}

void LoadSaveFile_WriteText(LoadSaveFile* file, const char* text) {
    if (file == nullptr || text == nullptr || text[0] == '\0') return;
    const char* run = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n' && (p == text || p[-1] != '\r')) {
            if (p > run) file->buffer->WriteBytes(run, 1, static_cast<int>(p - run));
            file->buffer->WriteBytes("\r\n", 1, 2);
            run = p + 1;
        }
    }
    const size_t rest = std::strlen(run);
    if (rest > 0) file->buffer->WriteBytes(run, 1, static_cast<int>(rest));
}

// ---- the slot tables ----

namespace {

struct FileSlot {
    char* name;
    int mode;
    LoadSaveFile* handle;
};

FileSlot g_binary[FILE_SLOT_COUNT];
uint8_t g_binaryUsed[FILE_SLOT_COUNT];
FileSlot g_text[FILE_SLOT_COUNT];
int g_textState[FILE_SLOT_COUNT];  // 0 free, 1 reading, 2 writing

std::string Resolve(const char* name, bool save) {
    char out[1024];
    if (save)
        LoadSave_GetSaveFileName(out, sizeof(out), name);
    else
        LoadSave_GetReadFileName(out, sizeof(out), name);
    return out;
}

// The save path when the file is in the save area, else the read path when
// it is in the game folder, else "" (or the save path with `orNew`).
std::string PathFor(const char* name, bool orNew) {
    if (LoadSave_SaveFileExists(name)) return Resolve(name, true);
    if (LoadSave_ReadFileExists(name)) return Resolve(name, false);
    return orNew ? Resolve(name, true) : std::string();
}

bool ValidBinary(int id) { return id >= 1 && id < FILE_SLOT_COUNT && g_binaryUsed[id] != 0; }

// The binary slot of the first argument; reports and gives -1 when it is not open.
int BinarySlot(const RValue* args, const char* message) {
    const int id = TKGetInt32(args, 0);
    if (ValidBinary(id)) return id;
    Error_ReportRuntime(message, false);
    return -1;
}

void CloseBinary(int id) {
    LoadSaveFile_Close(g_binary[id].handle);
    MEM_FREE(g_binary[id].name);
    g_binary[id] = FileSlot{};
    g_binaryUsed[id] = 0;
}

int FreeTextSlot() {
    for (int id = 1; id < FILE_SLOT_COUNT; ++id)
        if (g_textState[id] == 0) return id;
    Error_ReportRuntime("Cannot open another file (maximum exceeded).", false);
    return -1;
}

void SetTextSlot(int id, const char* name, LoadSaveFile* handle, int state) {
    MEM_FREE(g_text[id].name);
    g_text[id].name = String_Copy(name);
    g_text[id].handle = handle;
    g_textState[id] = state;
}

LoadSaveFile* TextHandle(const RValue* args, int state, const char* message) {
    const int id = TKGetInt32(args, 0);
    if (id >= 0 && id < FILE_SLOT_COUNT && g_textState[id] == state && g_text[id].handle != nullptr)
        return g_text[id].handle;
    Error_ReportRuntime(message, false);
    return nullptr;
}

void AppendByte(std::string& text, int c) { text += static_cast<char>(c); }

}  // namespace

void File_ResetBinarySlots() {
    for (int id = 0; id < FILE_SLOT_COUNT; ++id) {
        g_binary[id] = FileSlot{};
        g_binaryUsed[id] = 0;
    }
}

void File_ResetTextSlots() {
    for (int id = 0; id < FILE_SLOT_COUNT; ++id) {
        g_text[id] = FileSlot{};
        g_textState[id] = 0;
    }
}

void File_CloseAllOpenFiles() {
    for (int id = 0; id < FILE_SLOT_COUNT; ++id) {
        if (g_binaryUsed[id] != 0) LoadSaveFile_Close(g_binary[id].handle);
        MEM_FREE(g_binary[id].name);
        g_binary[id] = FileSlot{};
        g_binaryUsed[id] = 0;
    }
    Async_ClearQueue();
}

// ---- binary files ----

void F_FileBinOpen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    const int mode = TKGetInt32(args, 1);
    File_SetResultReal(result, -1.0);
    int id = 1;
    while (id < FILE_SLOT_COUNT && g_binaryUsed[id] != 0) ++id;
    if (id >= FILE_SLOT_COUNT) {
        Error_ReportRuntime("Cannot open another file (maximum exceeded).", false);
        return;
    }
    if (g_binary[id].handle != nullptr) LoadSaveFile_Close(g_binary[id].handle);
    MEM_FREE(g_binary[id].name);
    g_binary[id] = FileSlot{};
    const std::string path = PathFor(name, true);
    g_binary[id].name = String_Copy(path.c_str());
    LoadSaveFile* handle;
    if (mode == 0) {
        handle = LoadSaveFile_Open(path.c_str(), "rb");
    } else {
        CreateDirectoryForFile(path.c_str());
        handle = LoadSaveFile_Open(path.c_str(), mode == 1 ? "wb" : "rw");
    }
    if (handle == nullptr) {
        DebugConsole->Output("Error opening binary file %s\n", name != nullptr ? name : "");
        return;
    }
    g_binary[id].handle = handle;
    g_binary[id].mode = mode;
    g_binaryUsed[id] = 1;
    File_SetResultReal(result, id);
}

void F_FileBinClose(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "Trying to close unopened file.");
    if (id > 0) CloseBinary(id);
}

void F_FileBinRewrite(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "Trying to rewrite unopened file.");
    if (id < 0) return;
    LoadSaveFile_Close(g_binary[id].handle);
    g_binary[id].handle = LoadSaveFile_Open(g_binary[id].name, "wb+");
    LoadSaveFile_Seek(g_binary[id].handle, 0, 0);
    g_binary[id].mode = 1;
}

void F_FileBinSeek(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "File is not opened.");
    const int position = TKGetInt32(args, 1);
    if (id > 0) LoadSaveFile_Seek(g_binary[id].handle, position, 0);
}

void F_FileBinPosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "File is not opened.");
    if (id > 0) File_SetResultReal(result, LoadSaveFile_Tell(g_binary[id].handle));
}

void F_FileBinSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "File is not opened.");
    if (id < 0) return;
    LoadSaveFile* handle = g_binary[id].handle;
    const int position = LoadSaveFile_Tell(handle);
    LoadSaveFile_Seek(handle, 0, 2);
    const int size = LoadSaveFile_Tell(handle);
    LoadSaveFile_Seek(handle, position, 0);
    File_SetResultReal(result, size);
}

void F_FileBinReadByte(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "File is not opened.");
    if (id < 0) return;
    File_SetResultReal(result, 0.0);
    uint8_t byte = 0;
    if (g_binary[id].mode == 1 || LoadSaveFile_Read(&byte, 1, 1, g_binary[id].handle) != 1) {
        Error_ReportRuntime("Error reading byte.", false);
        return;
    }
    File_SetResultReal(result, byte);
}

void F_FileBinWriteByte(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = BinarySlot(args, "File is not opened.");
    const int value = TKGetInt32(args, 1);
    if (id < 0 || g_binary[id].mode == 0) return;
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    LoadSaveFile_Write(&byte, 1, 1, g_binary[id].handle);
}

// ---- text files ----

void F_FileTextOpenRead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    File_SetResultReal(result, -1.0);
    const int id = FreeTextSlot();
    if (id < 0) return;
    MEM_FREE(g_text[id].name);
    g_text[id].name = nullptr;
    const std::string path = PathFor(name, false);
    if (path.empty()) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
        return;
    }
    LoadSaveFile* handle = LoadSaveFile_Open(path.c_str(), "rt");
    if (handle == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    SetTextSlot(id, path.c_str(), handle, 1);
    File_SetResultReal(result, id);
}

void F_FileTextOpenWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    File_SetResultReal(result, -1.0);
    const int id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = Resolve(name, true);
    CreateDirectoryForFile(path.c_str());
    SetTextSlot(id, path.c_str(), LoadSaveFile_Open(path.c_str(), "w"), 2);
    File_SetResultReal(result, id);
}

void F_FileTextOpenAppend(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    File_SetResultReal(result, -1.0);
    const int id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = Resolve(name, true);
    if (!path.empty() && !LoadSave_SaveFileExists(name) && LoadSave_ReadFileExists(name)) {
        // The shipped file is copied into the save area first.
        int size = 0;
        uint8_t* bytes = LoadSave_ReadFile(name, &size);
        if (bytes != nullptr) {
            LoadSave_WriteFile(path.c_str(), bytes, size);
            MEM_FREE(bytes);
        }
    }
    CreateDirectoryForFile(path.c_str());
    LoadSaveFile* handle = LoadSaveFile_Open(path.c_str(), "a+");
    if (handle == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    SetTextSlot(id, path.c_str(), handle, 2);
    File_SetResultReal(result, id);
}

void F_FileTextOpenFromString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    File_SetResultReal(result, -1.0);
    const int id = FreeTextSlot();
    if (id < 0) return;
    if (args[0].Kind() != KIND_STRING) {
        DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = RValue_GetCString(&args[0]);
    const int length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    auto* handle = static_cast<LoadSaveFile*>(MEM_ALLOC_CLEAR(sizeof(LoadSaveFile)));
    handle->buffer = NewFileBuffer(length);
    if (length > 0) std::memcpy(BufferData(handle->buffer), text, static_cast<size_t>(length));
    SetTextSlot(id, "FileFromString", handle, 1);
    File_SetResultReal(result, id);
}

void F_FileTextClose(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = TKGetInt32(args, 0);
    if (id < 1 || id >= FILE_SLOT_COUNT) {
        Error_ReportRuntime("Trying to close text file that has not been opened.", false);
        return;
    }
    if (g_textState[id] != 1 && g_textState[id] != 2) return;
    MEM_FREE(g_text[id].name);
    g_text[id].name = nullptr;
    LoadSaveFile_Close(g_text[id].handle);
    g_text[id].handle = nullptr;
    g_textState[id] = 0;
}

void F_FileTextReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 1, "File is not opened for reading.");
    if (file == nullptr) return;
    std::string text;
    text.reserve(1024);
    while (!LoadSaveFile_Eof(file)) {
        const int c = LoadSaveFile_GetChar(file) & 0xFF;
        if (c == 13 || c == 10) {
            LoadSaveFile_Seek(file, -1, 1);
            break;
        }
        if (c != 0xFF) AppendByte(text, c);
    }
    File_SetResultText(result, text.c_str());
}

void F_FileTextReadln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 1, "File is not opened for reading.");
    if (file == nullptr) return;
    std::string text;
    while (!LoadSaveFile_Eof(file)) {
        const int c = LoadSaveFile_GetChar(file) & 0xFF;
        AppendByte(text, c);
        if (c == 10) break;
    }
    File_SetResultText(result, text.c_str());
}

void F_FileTextReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 1, "File is not opened for reading.");
    if (file == nullptr) return;
    double value = 0;
    LoadSaveFile_ReadReal(file, &value);
    File_SetResultReal(result, value);
}

void F_FileTextEof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 1, "File is not opened for reading.");
    if (file != nullptr) File_SetResultReal(result, LoadSaveFile_Eof(file) ? 1.0 : 0.0);
}

void F_FileTextEoln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 1, "File is not opened for reading.");
    if (file != nullptr) File_SetResultReal(result, LoadSaveFile_Eoln(file) ? 1.0 : 0.0);
}

void F_FileTextWriteString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 2, "File not opened for writing.");
    const char* text = TKGetString(args, 1);
    if (file != nullptr) LoadSaveFile_WriteText(file, text);
}

void F_FileTextWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 2, "File not opened for writing.");
    const double value = TKGetReal(args, 1);
    if (file == nullptr) return;
    char text[512];
    std::snprintf(text, sizeof(text), "%g ", value);
    LoadSaveFile_WriteText(file, text);
}

void F_FileTextWriteln(RValue&, CInstance*, CInstance*, int, RValue* args) {
    LoadSaveFile* file = TextHandle(args, 2, "File not opened for writing.");
    if (file != nullptr) LoadSaveFile_WriteText(file, "\n");
}
