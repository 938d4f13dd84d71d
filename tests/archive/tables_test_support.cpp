/*
 * Gives the table tests empty tables and a fake compiled code table around each test, and runs
 * archives through the reader. Every entry of the code table is a small function that logs its own
 * index with the current event state into the fixture's runs. Tests build an archive into bytes,
 * may patch it there, and read it again, with FindChunk locating the place to patch.
 */
#include "tables_test_support.h"

#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/draw_state.h"
#include "runtime/graphics/window_services.h"
#include "runtime/run/archive.h"
#include "runtime/run/language.h"
#include "runtime/run/options.h"
#include "runtime/instance/path_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"
#include "runtime/instance/timeline.h"

TableSeamCalls g_tableSeams;


namespace {

std::vector<CodeRun>* g_runs = nullptr;

// The index is a template argument because the event function receives only two instances; a
// separate function per index is how a run can tell which entry was called.
template <int N>
void RecordRun(CInstance* self, CInstance* other) {
    if (g_runs != nullptr)
        g_runs->push_back({N, self, other, CurrentEventObject, CurrentEventType, CurrentEventNumber});
}

template <int... N>
constexpr std::array<ScriptTableEntry, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
    return {ScriptTableEntry{"zdl_Test_Code", {.event = &RecordRun<N>}}...};
}

// Static storage, since SetUp hands the runtime a bare pointer to these entries.
const auto kCodeTable = MakeTable(std::make_integer_sequence<int, kTestCodeEntries>{});

void EmptyTables() {
    Object_Free();
    Path_Free();
    TimeLine_Free();
    Language_Free();
    Option_FreeConstants();
    ObjectMarkerSeen = false;
}

}  // namespace

void TablesArchiveTest::SetUp() {
    ArchiveTest::SetUp();
    g_tableSeams = TableSeamCalls();
    DrawState.colour = 0;  // the options chunk may write the draw colour word
    g_runs = &runs;
    // Saved before it is overwritten; TearDown puts this value back, while the table pointer and
    // counts go to null and zero.
    savedCompiledFlag = CompiledCodeFlag;
    CompiledCodeFlag = true;
    CompiledFunctionTable = kCodeTable.data();
    CompiledFunctionCount = kTestCodeEntries;
    CodeEntryCount = kTestCodeEntries;
    CurrentEventObject = -1;
    CurrentEventType = 0;
    CurrentEventNumber = 0;
    PendingRoom = ROOM_NONE;
    EmptyTables();
}

void TablesArchiveTest::TearDown() {
    EmptyTables();
    CompiledFunctionTable = nullptr;
    CompiledFunctionCount = 0;
    CodeEntryCount = 0;
    CompiledCodeFlag = savedCompiledFlag;
    g_runs = nullptr;
    PendingRoom = ROOM_NONE;
    ArchiveTest::TearDown();
}

archive::ArchiveContent TablesArchiveTest::Content() const {
    archive::ArchiveContent c;
    c.header.fileName = "tables";
    c.header.gameName = "Tables";
    c.header.roomOrder = {0};
    return c;
}

bool TablesArchiveTest::BuildAndRead(const archive::ArchiveContent& content) {
    bytes = archive::BuildArchive(content);
    return Read();
}

bool TablesArchiveTest::Read() {
    Archive_Reset();
    // The code walk comes first, and if it fails the chunk list is not processed at all.
    if (!Code_Load(bytes.data(), static_cast<uint32_t>(bytes.size()))) return false;
    return Archive_ProcessChunkList(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

uint32_t TablesArchiveTest::FindChunk(const char* id) const {
    // Chunks start after the 8-byte file header, and each step adds a chunk header plus its
    // length. No chunk can start at 0, which leaves 0 free to mean not found.
    for (uint32_t pos = 8; pos + 8 <= bytes.size(); pos += 8 + Archive_U32(&bytes[pos + 4]))
        if (std::memcmp(&bytes[pos], id, 4) == 0) return pos;
    return 0;
}
