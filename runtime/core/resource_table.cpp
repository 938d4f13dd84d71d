/*
 * Walks a chunk's offset table and hands each occupied slot's record, with an owned copy of its
 * name, to the load callback, stopping at the first failure.
 */
#include "runtime/core/archive_view.h"
#include "runtime/core/resource_table.h"


bool ResourceChunk_Read(const uint8_t* data, uint32_t length, const char* chunk, uint32_t recordSize,
                        bool (*load)(int index, const uint8_t* record, uint8_t* base, char* name, void* user),
                        uint8_t* base, void* user, int* countOut) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    *countOut = 0;
    if (!Archive_ChunkTable(data, length, chunk, &count, &words)) return false;
    *countOut = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(words + 4 * i);
        // The index still advances, so later resources keep their slot numbers.
        if (offset == 0) continue;
        // At least 4 bytes are requested because the name offset is read from the record's first
        // word.
        const uint8_t* record = Archive_Record(offset, recordSize < 4 ? 4 : recordSize, chunk);
        if (record == nullptr) return false;
        const char* text = nullptr;
        if (!Archive_Text(Archive_U32(record), &text, chunk)) return false;
        if (!load(static_cast<int>(i), record, base, String_Copy(text != nullptr ? text : ""), user)) return false;
    }
    return true;
}
