/*
 * Keeps live buffers in one global table whose slot numbers are the indices handed out. Creation
 * builds an object first and then places it in the lowest empty slot, so the index of a freed
 * buffer is given out again. Lookups return the table's own pointer, which is valid until that
 * slot is freed.
 */
#include "runtime/data/buffer_manager.h"

#include <cstdint>

#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"

IBuffer** BufferTable = nullptr;
int BufferTableCount = 0;

// The slot is found but not reserved: a second call before something is stored there returns the
// same number. Growth replaces the table, so a copy of the BufferTable pointer must not be kept
// across a call.
int BufferManager_FindFreeSlot() {
    for (int i = 0; i < BufferTableCount; ++i)
        if (BufferTable[i] == nullptr) return i;
    const int old = BufferTableCount;
    const int grown = old == 0 ? 32 : old * 2;
    auto** table = static_cast<IBuffer**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(grown * sizeof(IBuffer*))));
    for (int i = 0; i < old; ++i) table[i] = BufferTable[i];
    MEM_FREE(BufferTable);
    BufferTable = table;
    BufferTableCount = grown;
    // The first slot of the added half is the old count: with 32 full slots the table becomes 64
    // and 32 is returned.
    return old;
}

int BufferManager_Add(IBuffer* buffer) {
    if (buffer == nullptr) return -1;
    const int slot = BufferManager_FindFreeSlot();
    BufferTable[slot] = buffer;
    return slot;
}

int BufferManager_Create(int size, int kind, int alignment) {
    IBuffer* buffer = nullptr;
    switch (kind) {
        case buffer_fixed: case buffer_grow: case buffer_wrap: case buffer_vbuffer:
            buffer = new Buffer_Standard(size, kind, alignment);
            break;
        case buffer_fast:
            buffer = new Buffer_Fast(size, alignment);
            break;
        default:
            Error_Runtime("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                          "buffer_vbuffer");
            return -1;
    }
    return BufferManager_Add(buffer);
}

int BufferManager_CreateFromMemory(void* memory, int size, bool owns) {
    return BufferManager_Add(new Buffer_Standard(memory, size, buffer_fixed, 1, owns));
}

IBuffer* BufferManager_Get(int index) {
    if (index < 0 || index >= BufferTableCount) return nullptr;
    return BufferTable[index];
}

void BufferManager_Free(int index) {
    if (index < 0 || index >= BufferTableCount) return;
    delete BufferTable[index];
    BufferTable[index] = nullptr;
}

int32_t BufferManager_Write(int index, int32_t type, const RValue* value) {
    IBuffer* buffer = BufferManager_Get(index);
    if (buffer == nullptr) {
        Error_ReportRuntime("Illegal Buffer Index", false);
        return -1;
    }
    return buffer->Write(type, value);
}

void BufferManager_FreeAll() {
    // Slots freed earlier are null, and deleting null does nothing. Resetting pointer and count
    // lets a later add start again with 32 slots.
    for (int i = 0; i < BufferTableCount; ++i) {
        delete BufferTable[i];
        BufferTable[i] = nullptr;
    }
    MEM_FREE(BufferTable);
    BufferTable = nullptr;
    BufferTableCount = 0;
}

// The block carries the buffer's own data pointer, not a copy of the bytes.
bool IBuffer_GetBlock(IBuffer* buffer, BufferBlock* out) {
    if (buffer == nullptr || out == nullptr) return false;
    *out = BufferBlock{buffer->data, buffer->size, buffer->usedSize, buffer->kind};
    return true;
}

void IBuffer_AddUseCount(IBuffer* buffer, int delta) {
    if (buffer != nullptr) buffer->useCount += delta;
}

void IBuffer_SetUsedSize(IBuffer* buffer, int usedSize) {
    if (buffer == nullptr) return;
    buffer->usedSize = usedSize < 0 ? 0 : (usedSize > buffer->size ? buffer->size : usedSize);
}
