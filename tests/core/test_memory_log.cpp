/*
 * Checks the binary allocation log by writing it to a temporary file and parsing the bytes back
 * into tagged records. The fixture opens a log before each test and puts back the globals it
 * changed. A test allocates through the MEM_ macros, then calls Records(), which closes the log
 * first so that buffered records reach the file. Find then looks up a block by its address, and
 * several tests compare positions as well as fields, because the order of records is part of what
 * they check.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/functions.h"
#include "runtime/core/memory_log.h"
#include "runtime/core/memory_manager.h"

namespace test_memory_log {

namespace {

// One parsed record: four tag characters and a payload, without the length that stood between them
// in the file.
struct Record {
    std::string tag;
    std::vector<uint8_t> payload;
    // Reads four bytes as a little-endian number with no bounds check, so the payload must reach
    // at least to at + 3. Bytes 2C 01 00 00 give 300. The top byte is widened before its shift
    // because 128 or more shifted by 24 does not fit a signed int.
    uint32_t U32(size_t at) const {
        return payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16 | static_cast<uint32_t>(payload[at + 3]) << 24;
    }
    std::string Text() const { return std::string(payload.begin(), payload.end()); }
};

// Keeps the low 32 bits, the width in which records hold addresses, so both sides of a comparison
// are cut the same way.
uint32_t Address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class MemoryLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkstemp replaces the X characters in place, so the pattern must be a writable array. Its
        // descriptor is closed because the log opens the file by path.
        char pattern[] = "/tmp/memlogXXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path = pattern;
        wasMain = MemoryManager_IsMainThread();
        MemoryManager_SetMainThread(true);
        savedFunction = CurrentFunction;
        // A built-in left in CurrentFunction would name the allocations instead of the context
        // tag.
        CurrentFunction = nullptr;
        ASSERT_EQ(TheMemoryLog, nullptr);
        MemoryLog_Open(path.c_str());
        ASSERT_NE(TheMemoryLog, nullptr);
        EXPECT_TRUE(MemoryLogActive);
    }
    void TearDown() override {
        // Also runs after Records() has closed the log, so a second close must be harmless.
        MemoryLog_Close();
        CurrentFunction = savedFunction;
        MemoryManager_SetMainThread(wasMain);
        std::remove(path.c_str());
    }
    std::vector<Record> Records() {
        MemoryLog_Close();
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<Record> records;
        size_t at = 0;
        // A header is 8 bytes: the tag and the payload length. A FREE record with 8 payload bytes
        // therefore moves the position by 16. A leftover shorter than a header ends the loop and
        // fails the size check below.
        while (at + 8 <= bytes.size()) {
            Record r;
            r.tag.assign(bytes.begin() + at, bytes.begin() + at + 4);
            const uint32_t n = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24;
            EXPECT_LE(at + 8 + n, bytes.size());
            r.payload.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + n);
            records.push_back(r);
            at += 8 + n;
        }
        EXPECT_EQ(at, bytes.size());
        return records;
    }
    // Index of the first record with the tag and block address, -1 when none.
    static int Find(const std::vector<Record>& records, const char* tag, const void* block) {
        // The tag is compared first, so the address at offset 4 is not read from a NAME or EVNT
        // payload, which may be shorter.
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].tag == tag && records[i].U32(4) == Address32(block)) return static_cast<int>(i);
        return -1;
    }
    std::string path;
    bool wasMain = false;
    FunctionEntry* savedFunction = nullptr;
};

TEST_F(MemoryLogTest, FirstTaggedAllocationNamesItsTagFirst) {
    MemoryManager::PushContext("string copy");
    void* p = MEM_ALLOC(24);
    MemoryManager::PopContext();
    MEM_FREE(p);
    const auto records = Records();
    const int allc = Find(records, "ALLC", p);
    // At least 1, since the NAME record must come before the allocation that refers to it.
    ASSERT_GE(allc, 1);
    EXPECT_EQ(records[0].tag, "NAME");
    EXPECT_EQ(records[0].Text(), "string copy");
    const Record& r = records[allc];
    ASSERT_EQ(r.payload.size(), 24u);
    EXPECT_EQ(r.U32(0), 0u);
    EXPECT_EQ(r.U32(8), 24u);
    EXPECT_EQ(r.U32(12), 0u);
    EXPECT_EQ(r.U32(16), 0u);  // name id 0
    EXPECT_EQ(r.U32(20), 0u);  // no pairs
    const int freed = Find(records, "FREE", p);
    ASSERT_GT(freed, allc);
    EXPECT_EQ(records[freed].payload.size(), 8u);
}

TEST_F(MemoryLogTest, BuiltInNameWinsOverTheTagAndNamesAreWrittenOnce) {
    FunctionEntry entry{};
    std::snprintf(entry.name, sizeof(entry.name), "%s", "string_upper");
    MemoryManager::PushContext("string copy");
    void* a = MEM_ALLOC(300);
    CurrentFunction = &entry;
    void* b = MEM_ALLOC(16);
    void* c = MEM_ALLOC(16);
    CurrentFunction = nullptr;
    MemoryManager::PopContext();
    MEM_FREE(a);
    MEM_FREE(b);
    MEM_FREE(c);
    const auto records = Records();
    std::vector<std::string> names;
    for (const Record& r : records)
        if (r.tag == "NAME") names.push_back(r.Text());
    // Ids follow the order of first use: "string copy" becomes 0 and "string_upper" 1. The second
    // use of "string_upper" by block c adds no record.
    EXPECT_EQ(names, (std::vector<std::string>{"string copy", "string_upper"}));
    EXPECT_EQ(records[Find(records, "ALLC", a)].U32(16), 0u);
    EXPECT_EQ(records[Find(records, "ALLC", a)].U32(8), 300u);
    EXPECT_EQ(records[Find(records, "ALLC", b)].U32(16), 1u);
    EXPECT_EQ(records[Find(records, "ALLC", c)].U32(16), 1u);
}

TEST_F(MemoryLogTest, WorkerThreadAllocationCarriesNoName) {
    MemoryManager::PushContext("string copy");
    void* p = nullptr;
    std::thread worker([&] {
        // The tag pushed by the main thread is still in place during this allocation, so the
        // missing name comes from the thread's flag alone.
        MemoryManager_SetMainThread(false);
        p = MEM_ALLOC(40);
    });
    worker.join();
    MemoryManager::PopContext();
    MEM_FREE(p);
    const auto records = Records();
    const int allc = Find(records, "ALLC", p);
    ASSERT_GE(allc, 0);
    EXPECT_EQ(records[allc].U32(16), 0xFFFFFFFFu);
    EXPECT_EQ(records[allc].U32(20), 0u);
    for (const Record& r : records) EXPECT_NE(r.tag, "NAME");
}

TEST_F(MemoryLogTest, MovedBlockIsTheNewAllocationThenTheOldFree) {
    void* p = MEM_ALLOC(24);
    // 24 bytes sit in a 32-byte block and 100 need a 128-byte one, so this must move. The later
    // request for 50 still fits and keeps the address.
    void* q = MEM_REALLOC(p, 100);
    ASSERT_NE(p, q);
    void* same = MEM_REALLOC(q, 50);
    EXPECT_EQ(same, q);
    MEM_FREE(q);
    const auto records = Records();
    const int newAllc = Find(records, "ALLC", q);
    const int oldFree = Find(records, "FREE", p);
    ASSERT_GE(newAllc, 0);
    EXPECT_EQ(oldFree, newAllc + 1);
    EXPECT_EQ(records[newAllc].U32(8), 100u);
    // A block that does not move writes nothing.
    int allocsOfQ = 0;
    for (const Record& r : records)
        if (r.tag == "ALLC" && r.U32(4) == Address32(q)) ++allocsOfQ;
    EXPECT_EQ(allocsOfQ, 1);
}

TEST_F(MemoryLogTest, EventRecordsHoldAtMost511Characters) {
    MemoryManager::LogEvent("room %d -> %s", 3, "rm_title");
    // The 700 characters must come back as exactly 511, cut off rather than split into a second
    // record.
    MemoryManager_LogEvent(std::string(700, 'x').c_str());
    const auto records = Records();
    std::vector<std::string> events;
    for (const Record& r : records)
        if (r.tag == "EVNT") events.push_back(r.Text());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "room 3 -> rm_title");
    EXPECT_EQ(events[1], std::string(511, 'x'));
}

TEST_F(MemoryLogTest, FullBufferIsWrittenOutBeforeMoreRecordsGoIn) {
    // 1 MiB of FREE records (16 bytes each) cannot all stay in the buffer.
    std::vector<uint8_t> fake(16);
    const int count = static_cast<int>(MEMORY_LOG_BUFFER / 16) + 10;
    // Writes records directly, using the address only as a number; nothing is freed. If the buffer
    // is 1 MiB, count is 65536 + 10, which is 160 bytes more than it can hold.
    for (int i = 0; i < count; ++i) TheMemoryLog->WriteRecord(MEMORY_LOG_FREE, fake.data(), 0);
    EXPECT_LT(TheMemoryLog->used, MEMORY_LOG_BUFFER);
    // Opening at the end makes tellg give the file size. This has to happen before Records(),
    // whose close would write the buffer out anyway.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_GT(static_cast<long>(in.tellg()), 0);
    const auto records = Records();
    int frees = 0;
    for (const Record& r : records)
        if (r.tag == "FREE" && r.U32(4) == Address32(fake.data())) ++frees;
    EXPECT_EQ(frees, count);
}

}  // namespace

}  // namespace test_memory_log
