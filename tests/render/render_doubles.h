// Test doubles of the parts the renderer calls that are not in this build yet.
#pragma once

#include <cstdint>
#include <vector>

// The script buffer that the doubles of BufferManager_Get and IBuffer_GetBlock give for
// buffer index 0 while `exists` is set (kind 2 wraps).
struct TestScriptBuffer {
    bool exists = false;
    std::vector<uint8_t> bytes;
    int usedSize = 0;
    int kind = 1;
};
extern TestScriptBuffer g_testScriptBuffer;
