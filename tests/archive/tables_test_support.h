// Shared pieces of the option, language, path, timeline and object chunk
// tests: a fixture that empties those tables around each test, archives made
// from table content, and compiled event code that records its runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/fwd.h"
#include "tools/archive/archive_builder.h"

// One run of compiled event code.
struct CodeRun {
    int code;         // the code index that ran
    CInstance* self;
    CInstance* other;
    int eventObject;
    int eventType;
    int eventNumber;
};

// What the double of the window was handed.
struct TableSeamCalls {
};
extern TableSeamCalls g_tableSeams;

class TablesArchiveTest : public ArchiveTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A header and string table, plus what the test puts into tables.
    archive::ArchiveContent Content() const;
    // Builds the archive (kept in `bytes`) and runs both walks over it.
    bool BuildAndRead(const archive::ArchiveContent& content);
    // Runs both walks over `bytes` as they are (after a test changed them).
    bool Read();
    // Offset of the first chunk with the id (its header), 0 when none.
    uint32_t FindChunk(const char* id) const;

    std::vector<uint8_t> bytes;
    std::vector<CodeRun> runs;
    bool savedCompiledFlag = false;
};

// Number of code entries the compiled function table of these tests holds.
constexpr int kTestCodeEntries = 16;
