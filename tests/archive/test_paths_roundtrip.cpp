// PATH written by the builder and read back into the path table.
#include <gtest/gtest.h>

#include "runtime/core/archive_view.h"
#include "runtime/instance/path_table.h"
#include "tables_test_support.h"

namespace test_paths_roundtrip {

using namespace archive;

namespace {

// Writes paths into an archive, reads them back into the path table and compares names, settings,
// points and the samples built from them. MakePath fills one path's content, BuildAndRead carries
// the list through the archive, and Path_Get gives the loaded path for comparison. A path's index
// is its place in the list, with empty places counted. The damage test overwrites single words of
// a good archive and expects each reading to fail.
class PathsRoundTrip : public TablesArchiveTest {};

// The points are taken by value and moved into the content, so a caller can pass a braced list.
PathContent MakePath(const std::string& name, int32_t kind, bool closed, int32_t precision,
                     std::vector<PathPointContent> points) {
    PathContent p;
    p.name = name;
    p.kind = kind;
    p.closed = closed;
    p.precision = precision;
    p.points = std::move(points);
    return p;
}

}  // namespace

TEST_F(PathsRoundTrip, RecordsNamesAndSamples) {
    ArchiveContent c = Content();
    std::vector<std::optional<PathContent>> paths;
    paths.push_back(MakePath("pth_line", 0, false, 4, {{0, 0, 100}, {30, 40, 50}}));
    // Keeps index 1 empty, so the two paths behind it must still be found at 2 and 3.
    paths.push_back(std::nullopt);
    paths.push_back(MakePath("pth_curve", 1, true, 3, {{0, 0, 100}, {64, 0, 100}, {64, 64, 100}, {0, 64, 100}}));
    paths.push_back(MakePath("pth_kind2", 2, true, 7, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    c.tables.paths = paths;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    ASSERT_EQ(Path_Count(), 4);
    EXPECT_TRUE(Path_Exists(0));
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_STREQ(Path_Name(1), "<undefined>");
    EXPECT_EQ(Path_Get(1), nullptr);
    EXPECT_STREQ(Path_Name(0), "pth_line");
    EXPECT_STREQ(Path_Name(2), "pth_curve");
    EXPECT_EQ(Path_FindByName("pth_kind2"), 3);

    // Index 1 is left out because its optional is empty and must not be dereferenced.
    for (int i : {0, 2, 3}) {
        const PathContent& e = *paths[size_t(i)];
        const CPath* p = Path_Get(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKind(), e.kind) << "the kind is kept as stored";
        EXPECT_EQ(p->GetClosed(), e.closed);
        EXPECT_EQ(p->GetPrecision(), e.precision);
        ASSERT_EQ(p->GetNumber(), static_cast<int>(e.points.size()));
        for (int k = 0; k < p->GetNumber(); ++k) {
            EXPECT_EQ(p->GetPoint(k).x, e.points[size_t(k)].x);
            EXPECT_EQ(p->GetPoint(k).y, e.points[size_t(k)].y);
            EXPECT_EQ(p->GetPoint(k).speed, e.points[size_t(k)].speed);
        }
    }
    // The open straight line: length 50, time = 50 / (75 / 100).
    EXPECT_FLOAT_EQ(Path_Get(0)->GetLength(), 50.0f);
    // 75 is the mean of the end speeds 100 and 50, so the time is about 66.67.
    EXPECT_NEAR(Path_Get(0)->GetTime(), 50.0 / 0.75, 1e-3);
    // Kind 2 builds straight samples: 3 points closed give 4 samples.
    EXPECT_EQ(Path_Get(3)->GetSampleCount(), 4);
    // The smooth closed square's samples end where they start.
    const CPath* curve = Path_Get(2);
    // The four corners alone would give few samples; a smooth curve has to add points between
    // them.
    ASSERT_GT(curve->GetSampleCount(), 4);
    const PathSample* s = curve->GetSamples();
    EXPECT_EQ(s[0].x, s[curve->GetSampleCount() - 1].x);
    EXPECT_EQ(s[0].y, s[curve->GetSampleCount() - 1].y);
}

TEST_F(PathsRoundTrip, AnEmptyChunkGivesAnEmptyTable) {
    ArchiveContent c = Content();
    // A list without entries, so the table must end up empty and the first added path gets index
    // 0.
    c.tables.paths = std::vector<std::optional<PathContent>>{};
    ASSERT_TRUE(BuildAndRead(c));
    EXPECT_EQ(Path_Count(), 0);
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_STREQ(Path_Name(0), "__newpath0");
}

TEST_F(PathsRoundTrip, DamagedRecordsAreRefused) {
    ArchiveContent c = Content();
    std::vector<std::optional<PathContent>> paths;
    paths.push_back(MakePath("p", 0, false, 4, {{0, 0, 100}, {10, 0, 100}}));
    c.tables.paths = paths;
    const std::vector<uint8_t> good = BuildArchive(c);
    bytes = good;
    const uint32_t chunk = FindChunk("PATH") + 8;
    // The word after the count is the first record's offset, counted from the start of the
    // archive.
    const uint32_t record = Archive_U32(&good[chunk + 4]);
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    // The record at size - 8 starts inside the archive, but its point count, 16 bytes further on,
    // does not. The last value is -1 when read as signed.
    const Case cases[] = {
        {"count past the chunk", chunk, 100},
        {"record outside the archive", chunk + 4, 0xFFFFFFF0u},
        {"record at the archive's last bytes", chunk + 4, static_cast<uint32_t>(good.size() - 8)},
        {"name outside the archive", record, 0x7FFFFFFFu},
        {"point count past the archive", record + 16, 0x10000000u},
        {"negative point count", record + 16, 0xFFFFFFFFu},
    };
    for (const Case& k : cases) {
        // Undoes the previous case, so that the damage does not add up.
        bytes = good;
        Archive_PutU32(&bytes[k.at], k.value);
        EXPECT_FALSE(Read()) << k.what;
        EXPECT_TRUE(ArchiveDamaged) << k.what;
        EXPECT_NE(std::string(Archive_DamageText()).find("PATH"), std::string::npos) << k.what << ": " << Archive_DamageText();
    }
}

}  // namespace test_paths_roundtrip
