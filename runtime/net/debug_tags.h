// The debugger's tag list: short texts the runtime records between two status
// answers of the debugger link (room switches, saves, surfaces, messages).
#pragma once

#include <cstdint>

struct DebugTag {
    uint32_t kind;  // 1 messages and events, 2 game flow, 4 graphics
    char* text;     // at most 511 characters
};

constexpr int DEBUG_TAG_MAX = 4096;

// Formats the text and appends it; beyond DEBUG_TAG_MAX tags the tag is dropped
// and one warning is logged until the list is emptied.
void Debug_AddTag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Debug_TagCount();
// NULL outside 0..count-1.
const DebugTag* Debug_GetTag(int index);
// Empties the list and re-arms the overflow warning (after the tags are sent).
void Debug_ClearTags();
