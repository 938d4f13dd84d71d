/*
 * Replaces the global room order with the list stored in the game header that was read last. Both
 * bounds checks come before the old order is freed, so a damaged header leaves the previous order
 * in place.
 */
#include <cstdint>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room_table.h"

bool Room_LoadOrder(const uint8_t* header) {
    // The header was checked by its reader: the order lies inside the chunk.
    if (header == nullptr || !ArchiveHeaderRead || header != ArchiveHeader.address) {
        Archive_ReportDamage("room order: the game header was not read");
        return false;
    }
    const uint32_t at = Archive_RoomOrderOffset(ArchiveHeader.bytecodeVersion);
    if (uint64_t(at) + 4 > ArchiveHeader.length) {
        Archive_ReportDamage("room order: the header ends before its count");
        return false;
    }
    const uint32_t count = Archive_U32(header + at);
    // The sum is done in 64 bits because a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass.
    if (uint64_t(at) + 4 + uint64_t(count) * 4 > ArchiveHeader.length) {
        Archive_ReportDamage("room order: %u rooms run past the header", count);
        return false;
    }
    MEM_FREE(RoomOrder.items);
    RoomOrder.items = nullptr;
    RoomOrder.count = 0;
    // An empty order is valid and leaves items null.
    if (count == 0) return true;
    RoomOrder.items = static_cast<int32_t*>(MEM_ALLOC(count * 4u));
    for (uint32_t i = 0; i < count; ++i) RoomOrder.items[i] = Archive_I32(header + at + 4 + 4 * i);
    RoomOrder.count = static_cast<int32_t>(count);
    return true;
}
