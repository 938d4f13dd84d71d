// Damaged option, language, path, timeline and object chunks: each archive is
// read or refused, never a crash or a read outside it (the sanitizer build
// checks).
#include <gtest/gtest.h>

#include <random>

#include "runtime/core/archive_view.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"
#include "runtime/run/language.h"
#include "runtime/run/options.h"
#include "runtime/instance/path_table.h"
#include "runtime/instance/timeline.h"
#include "tables_test_support.h"

namespace test_tables_mutation {

using namespace archive;

namespace {

class TablesMutation : public TablesArchiveTest {
protected:
    // Fills the five chunks that the test damages, so that their readers have real records to
    // misread. Paths and timelines have two slots with one filled, which brings absent entries
    // into the archive too.
    ArchiveContent AllChunks() const {
        ArchiveContent c = Content();
        OptionsContent o;
        o.flags = OPTION_BIT_SHOW_CURSOR;
        o.constants = {{"alpha", "1"}, {"@@SleepMargin", "2"}};
        c.tables.options = o;
        LanguagesContent l;
        l.entryNames = {"a", "b"};
        l.languages.push_back({"L", "l", {"x", "y"}});
        c.tables.languages = l;
        std::vector<std::optional<PathContent>> paths(2);
        paths[0] = PathContent{"p", 1, true, 3, {{0, 0, 100}, {32, 0, 100}, {32, 32, 50}}};
        c.tables.paths = paths;
        std::vector<std::optional<TimelineContent>> timelines(2);
        timelines[1] = TimelineContent{"t", {{1, 2}, {5, 3}}};
        c.tables.timelines = timelines;
        ObjectsContent objects;
        ObjectContent a;
        a.name = "a";
        a.events = {{0, 0, 1}, {7, 10, 2}};
        ObjectContent b;
        b.name = "b";
        // The parent is an index into the object list, here object a.
        b.parent = 0;
        b.shapePoints = {{1, 1}};
        b.usesPhysics = true;
        objects.objects = {a, b};
        c.tables.objects = objects;
        return c;
    }
};

}  // namespace

TEST_F(TablesMutation, DamagedTableChunksAreReadOrRefused) {
    bytes = BuildArchive(AllChunks());
    ASSERT_TRUE(Read()) << Archive_DamageText();
    const std::vector<uint8_t> good = bytes;
    // The span from the first of these chunks to the end of the last.
    const uint32_t begin = FindChunk("OPTN");
    const uint32_t objt = FindChunk("OBJT");
    // A chunk is a four-byte name, a four-byte length and its data, hence the 8 added to the
    // length.
    const uint32_t end = objt + 8 + Archive_U32(&good[objt + 4]);
    ASSERT_GT(begin, 0u);
    // A fixed seed repeats the same damage on each run, so a failing iteration can be reproduced.
    std::mt19937 rng(7301u);
    auto pick = [&](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    const uint32_t values[] = {0u, 1u, 2u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u};
    int read = 0;
    int refused = 0;
    for (int iteration = 0; iteration < 3000; ++iteration) {
        bytes = good;
        const int edits = static_cast<int>(pick(1, 3));
        for (int e = 0; e < edits; ++e) {
            // Skips the first chunk's name and length, and rounds down to a word. The largest draw
            // gives end - 4, so the four bytes written stay within the span. Headers of the later
            // chunks can be hit.
            const uint32_t at = (begin + 8 + pick(0, end - begin - 12)) & ~3u;
            // About half the edits use limits that upset counts, offsets and signs; the others are
            // random words.
            const uint32_t value = pick(0, 1) == 0 ? values[pick(0, 6)] : static_cast<uint32_t>(rng());
            Archive_PutU32(&bytes[at], value);
        }
        if (Read()) ++read;
        else ++refused;
        // The tables are emptied after refused reads too, as one may stop partway. Timeline names
        // point into bytes, which the next iteration overwrites.
        Object_Free();
        PathTable().Free();
        TimeLine_FreeTable();
        Language_Free();
        Option_FreeConstants();
    }
    // Both outcomes must occur; with only refusals, the code behind the checks would go untested.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace test_tables_mutation
