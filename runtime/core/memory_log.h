// The allocation log of "-memlog": every allocation and free of the memory
// manager as binary records, each allocation tagged with what the runtime was
// doing, plus event records.
#pragma once

#include <cstdint>

#include "runtime/core/hashmap.h"

constexpr uint32_t MEMORY_LOG_BUFFER = 0x100000;
constexpr uint32_t MEMORY_LOG_RECORD = 16384;
// Record kinds of WriteRecord.
constexpr int MEMORY_LOG_ALLC = 0;
constexpr int MEMORY_LOG_FREE = 2;

struct MemoryLog {
    char* fileName = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t used = 0;
    uint32_t capacity = MEMORY_LOG_BUFFER;
    uint8_t record[MEMORY_LOG_RECORD];
    uint32_t recordLength = 0;
    bool building = false;
    CHashMap* names = nullptr;
    int nextNameId = 0;

    // Appends bytes, first writing the buffer out when they would fill it.
    void Write(const void* bytes, uint32_t n);
    // Appends the buffered bytes to the file and empties the buffer.
    void Flush();
    // One ALLC (with the block's size) or FREE record.
    void WriteRecord(int kind, const void* block, uint32_t size);
    // The id of a name, writing its NAME record the first time.
    int NameId(const char* name);

private:
    bool Put(const void* bytes, uint32_t n);
};

// The open log, NULL without "-memlog".
extern MemoryLog* TheMemoryLog;
// Set while the log is open.
extern bool MemoryLogActive;

// Opens the log with "-memlog <file>" in the process's command line.
void MemoryLog_InitFromCommandLine();
// Opens the log on a file (emptied); nothing when one is open already.
void MemoryLog_Open(const char* fileName);
// Writes the buffered tail out and closes the log.
void MemoryLog_Close();
// An EVNT record with the text, when the log is open.
void MemoryManager_LogEvent(const char* text);
