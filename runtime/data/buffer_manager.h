// The buffer table: the integer indices that scripts and the runtime's other
// users give buffers.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class IBuffer;

// Raises (or, with a negative delta, lowers) a buffer's use count.
void IBuffer_AddUseCount(IBuffer* buffer, int delta);
// Sets the count of data bytes of a buffer, clamped to 0..size.
void IBuffer_SetUsedSize(IBuffer* buffer, int usedSize);

// The slots; a slot is empty (NULL) or owns one buffer.
extern IBuffer** BufferTable;
extern int BufferTableCount;

// The lowest empty slot; a full table grows (0 to 32 slots, then doubling).
int BufferManager_FindFreeSlot();
// A new buffer in a free slot: kinds 0, 1, 2, 4 standard, 3 fast; any other
// kind is a fatal runtime error (-1 when it returns).
int BufferManager_Create(int size, int kind, int alignment);
// A fixed buffer over existing memory (alignment 1) in a free slot.
int BufferManager_CreateFromMemory(void* memory, int size, bool owns);
// Puts a buffer made elsewhere in a free slot (the table owns it); its index.
int BufferManager_Add(IBuffer* buffer);
// NULL for a negative index, one past the table, or an empty slot.
IBuffer* BufferManager_Get(int index);
// Deletes the buffer of a slot and empties it.
void BufferManager_Free(int index);
// IBuffer::Write on the buffer of an index; "Illegal Buffer Index" and -1 for a bad one.
int32_t BufferManager_Write(int index, int32_t type, const RValue* value);
// Deletes every buffer and the table.
void BufferManager_FreeAll();

// A script buffer's block as the vertex buffers read it: data, size, used size, kind (2 wrap).
struct BufferBlock {
    const uint8_t* data;
    int size;
    int usedSize;
    int kind;
};
// False for a null buffer.
bool IBuffer_GetBlock(IBuffer* buffer, BufferBlock* out);
