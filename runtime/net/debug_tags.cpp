/*
 * Collects formatted texts in a growing array, each text in its own heap copy, until the list is
 * cleared. Clearing frees the texts but keeps the array for the next round. A pointer from
 * Debug_GetTag holds only until the next add, which may move the array, or the next clear.
 */
#include "runtime/net/debug_tags.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"

namespace {

constexpr int kFirstCapacity = 64;
constexpr int kTextSize = 512;

DebugTag* Tags = nullptr;
int TagCount = 0;
int TagCapacity = 0;
bool OverflowWarned = false;

}  // namespace

void Debug_AddTag(int kind, const char* format, ...) {
    if (TagCount >= DEBUG_TAG_MAX) {
        if (!OverflowWarned) {
            OutputConsole->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                                  DEBUG_TAG_MAX);
            OverflowWarned = true;
        }
        return;
    }
    // Grows one place early: with 64 places the array doubles when the 64th tag is added.
    if (TagCount + 1 >= TagCapacity) {
        const int capacity = TagCapacity == 0 ? kFirstCapacity : TagCapacity * 2;
        Tags = static_cast<DebugTag*>(
            MEM_REALLOC(Tags, static_cast<uint32_t>(sizeof(DebugTag)) * static_cast<uint32_t>(capacity)));
        TagCapacity = capacity;
    }
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    // Longer texts are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format != nullptr ? format : "", args);
    va_end(args);
    text[kTextSize - 1] = '\0';
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    std::memcpy(copy, text, length + 1);
    Tags[TagCount++] = DebugTag{static_cast<uint32_t>(kind), copy};
}

int Debug_TagCount() { return TagCount; }

const DebugTag* Debug_GetTag(int index) { return index >= 0 && index < TagCount ? &Tags[index] : nullptr; }

void Debug_ClearTags() {
    for (int i = 0; i < TagCount; ++i) MEM_FREE(Tags[i].text);
    TagCount = 0;
    OverflowWarned = false;
}
