// BGND written by the builder and read back into the background table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/core/archive_view.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "tables_test_support.h"

namespace test_backgrounds_roundtrip {

using namespace archive;

namespace {

// The base fixture does not empty the background table, so this one does it before and after each
// test.
class BackgroundsRoundTrip : public TablesArchiveTest {
protected:
    void SetUp() override {
        TablesArchiveTest::SetUp();
        Background_Reset();
    }
    void TearDown() override {
        // Runs before the base teardown because backgrounds hold pointers into the archive that
        // the teardown resets.
        Background_Reset();
        TablesArchiveTest::TearDown();
    }

    // Two given entries on one page, then a packed image named "img_sky".
    ArchiveContent WithImages(uint32_t major) const {
        ArchiveContent c = Content();
        c.header.versionMajor = major;
        TexturePageContent page;
        page.png = Png_Encode(Image(32, 32));
        c.pages.push_back(page);
        // The given entries take indexes 0 and 1, so the packed image's entry lands at 2. The 24
        // and 12 here are the bounding size, chosen to differ from the 8x8 source so a test can
        // tell which one a background reports.
        c.pageEntries.push_back(TexturePageEntryContent{0, 0, 8, 8, 0, 0, 8, 8, 24, 12, 0});
        c.pageEntries.push_back(TexturePageEntryContent{8, 0, 4, 4, 1, 1, 4, 4, 6, 6, 0});
        c.images.push_back(PackedImageContent{"img_sky", Image(10, 7), false});
        c.pack.pageSize = 32;
        return c;
    }

    static BackgroundContent Record(const std::string& name, bool t, bool s, bool p) {
        BackgroundContent b;
        b.name = name;
        b.transparent = t;
        b.smooth = s;
        b.preload = p;
        return b;
    }

    // The archive offset of record n of BGND.
    uint32_t RecordOffset(uint32_t n) const {
        const uint32_t chunk = FindChunk("BGND");
        // Past the 8-byte chunk header and the count word, the offset table starts at 12. The
        // chunk must exist: FindChunk's 0 would be used as a position.
        return Archive_U32(&bytes[chunk + 12 + 4 * n]);
    }
};

}  // namespace

TEST_F(BackgroundsRoundTrip, OldLayoutRecords) {
    ArchiveContent c = WithImages(1);
    std::vector<std::optional<BackgroundContent>> list;
    BackgroundContent given = Record("bg_given", false, true, false);
    given.pageEntry = 0;
    list.push_back(given);
    // An empty slot still takes an index, so the count below is 4 and "bg_none" is found at 3.
    list.push_back(std::nullopt);
    BackgroundContent packed = Record("bg_sky", true, false, true);
    packed.image = "img_sky";
    list.push_back(packed);
    list.push_back(Record("bg_none", true, true, true));
    c.tables.backgrounds = list;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    ASSERT_EQ(Background_Count(), 4);
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_STREQ(Background_Name(0), "bg_given");
    EXPECT_STREQ(Background_Name(2), "bg_sky");
    EXPECT_EQ(Background_FindByName("bg_none"), 3);
    // The empty slot has no record, so records 0 and 2 are neighbours, 5 * 4 = 20 bytes apart.
    EXPECT_EQ(RecordOffset(0) + 20, RecordOffset(2)) << "five words a record in the old layout";

    const CBackground* b0 = Background_Get(0);
    // Compares addresses, not contents: the background refers to the entry inside the archive,
    // which is also why it must not claim to own it.
    EXPECT_EQ(b0->GetTexturePageEntry(), reinterpret_cast<TexturePageEntry*>(const_cast<uint8_t*>(Archive_TexturePageEntry(0))));
    EXPECT_EQ(b0->GetWidth(), 24) << "the entry's bounding size";
    EXPECT_EQ(b0->GetHeight(), 12);
    EXPECT_FALSE(b0->GetTransparent());
    EXPECT_TRUE(b0->GetSmooth());
    EXPECT_FALSE(b0->GetPreload());
    EXPECT_FALSE(b0->OwnsTexturePageEntry());
    EXPECT_EQ(b0->GetTexture(), GR_TPE_ToHandle(b0->GetTexturePageEntry()));

    const CBackground* b2 = Background_Get(2);
    // Index 2 is the packed image, after the two given entries; its size is the 10x7 of the image.
    EXPECT_EQ(b2->GetTexturePageEntry(), reinterpret_cast<TexturePageEntry*>(const_cast<uint8_t*>(Archive_TexturePageEntry(2))));
    EXPECT_EQ(b2->GetWidth(), 10);
    EXPECT_EQ(b2->GetHeight(), 7);
    EXPECT_TRUE(b2->GetTransparent());
    EXPECT_TRUE(b2->GetPreload());
    EXPECT_EQ(b2->tileCount, 0);

    // Neither a page entry nor an image was given, so the entry is null, the size 0 and the
    // texture handle -1.
    const CBackground* b3 = Background_Get(3);
    EXPECT_EQ(b3->GetTexturePageEntry(), nullptr);
    EXPECT_EQ(b3->GetWidth(), 0);
    EXPECT_EQ(b3->GetTexture(), -1);
}

TEST_F(BackgroundsRoundTrip, NewLayoutTileSets) {
    ArchiveContent c = WithImages(2);
    BackgroundContent tiles = Record("bg_tiles", false, false, false);
    tiles.image = "img_sky";
    tiles.tileSet.tileWidth = 5;
    tiles.tileSet.tileHeight = 7;
    tiles.tileSet.hBorder = 1;
    tiles.tileSet.vBorder = 2;
    tiles.tileSet.columns = 3;
    tiles.tileSet.framesPerTile = 2;
    tiles.tileSet.tileCount = 3;
    // Wider than 32 bits, so the check further down fails if either half is lost.
    tiles.tileSet.frameTime = 0x123456789ALL;
    // Three tiles of two frames make six values. The negative one checks that frames are read as
    // signed.
    tiles.tileSet.frames = {0, 1, 2, 3, 4, -5};
    BackgroundContent old = Record("bg_version1", false, false, false);
    // Carries the same tile set as the first record but a lower version, so its fields must come
    // back as zero and null.
    old.version = 1;
    old.tileSet = tiles.tileSet;  // not written below version 2
    c.tables.backgrounds = std::vector<std::optional<BackgroundContent>>{tiles, old};
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    ASSERT_TRUE(ArchiveHasLayers);

    const CBackground* b = Background_Get(0);
    EXPECT_EQ(b->tileWidth, 5);
    EXPECT_EQ(b->tileHeight, 7);
    EXPECT_EQ(b->tileHBorder, 1);
    EXPECT_EQ(b->tileVBorder, 2);
    EXPECT_EQ(b->tileColumns, 3);
    EXPECT_EQ(b->tileFramesPerTile, 2);
    EXPECT_EQ(b->tileCount, 3);
    EXPECT_EQ(b->tileFrameTime, 0x123456789ALL);
    ASSERT_NE(b->tileFrameTable, nullptr);
    // The frames follow directly after sixteen words, 64 bytes in. Six of them take 24 bytes,
    // which puts the next record at 88.
    EXPECT_EQ(Archive_OffsetOf(b->tileFrameTable), RecordOffset(0) + 64);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Archive_I32(b->tileFrameTable + 4 * i), tiles.tileSet.frames[size_t(i)]);
    EXPECT_EQ(RecordOffset(0) + 64 + 24, RecordOffset(1)) << "sixteen words and the table";

    const CBackground* v1 = Background_Get(1);
    EXPECT_EQ(v1->tileWidth, 0) << "version 1 has no tile set";
    EXPECT_EQ(v1->tileFrameTable, nullptr);
    // The second record's first 24 bytes must end within the chunk, whose payload starts at + 8
    // and has its length at + 4.
    EXPECT_EQ(RecordOffset(1) + 24 <= FindChunk("BGND") + 8 + Archive_U32(&bytes[FindChunk("BGND") + 4]), true);
}

TEST_F(BackgroundsRoundTrip, DamagedRecordsAreReported) {
    struct Case {
        const char* what;
        uint32_t major;
        uint32_t word;
        uint32_t value;
        const char* damage;
    };
    // Here word is the index of the record word to overwrite, and 0xFFFF instead selects the
    // record's entry in the offset table. In the new layout word 12 is the tile count: 0x10000000
    // tiles of one 4-byte frame would need 1 GiB, and 0xFFFFFFFF reads as -1.
    const Case cases[] = {
        {"page entry outside the archive", 1, 4, 0xFFFFFFF0u, "BGND page entry"},
        {"tile table past the archive", 2, 12, 0x10000000u, "tile frame table"},
        {"negative tile count", 2, 12, 0xFFFFFFFFu, "tile count -1"},
        {"record offset past the archive", 1, 0xFFFF, 0xFFFFFF00u, "BGND"},
    };
    for (const Case& k : cases) {
        ArchiveContent c = WithImages(k.major);
        BackgroundContent b = Record("bg", false, false, false);
        b.image = "img_sky";
        b.tileSet.framesPerTile = 1;
        b.tileSet.tileCount = 1;
        b.tileSet.frames = {0};
        c.tables.backgrounds = std::vector<std::optional<BackgroundContent>>{b};
        // Built without BuildAndRead, because the bytes have to be changed before the first read.
        bytes = BuildArchive(c);
        if (k.word == 0xFFFF)
            Archive_PutU32(&bytes[FindChunk("BGND") + 12], k.value);
        else
            Archive_PutU32(&bytes[RecordOffset(0) + 4 * k.word], k.value);
        EXPECT_FALSE(Read()) << k.what;
        // A failed read alone is not enough; the damage text must name the expected cause, so a
        // rejection for some other reason does not pass.
        EXPECT_NE(std::string(Archive_DamageText()).find(k.damage), std::string::npos)
            << k.what << ": " << Archive_DamageText();
        // Clears whatever the failed read left before the next case builds its archive.
        Background_Reset();
    }
}

TEST_F(BackgroundsRoundTrip, ManifestReadsBackgrounds) {
    const std::string dir = ::testing::TempDir() + "bgnd_manifest";
    std::filesystem::create_directories(dir);
    {
        // The stream lives in its own scope so that the file is flushed and closed before the
        // loader opens it.
        std::ofstream f(dir + "/backgrounds.json");
        f << R"({"backgrounds": [{"name": "bg_a", "image": "img", "smooth": true,
                 "tile_set": {"tile_width": 4, "tile_count": 2, "frames_per_tile": 1, "frames": [7, 8],
                              "frame_time": 5000}}, null]})";
    }
    ArchiveContent c;
    Manifest_LoadTables(dir, c);
    ASSERT_TRUE(c.tables.backgrounds.has_value());
    ASSERT_EQ(c.tables.backgrounds->size(), 2u);
    const BackgroundContent& a = *(*c.tables.backgrounds)[0];
    EXPECT_EQ(a.name, "bg_a");
    EXPECT_EQ(a.image, "img");
    EXPECT_TRUE(a.smooth);
    // The manifest leaves this flag out, so it checks the default.
    EXPECT_FALSE(a.transparent);
    EXPECT_EQ(a.tileSet.tileWidth, 4);
    EXPECT_EQ(a.tileSet.frames, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(a.tileSet.frameTime, 5000);
    // A null in the list keeps its slot as an empty entry, so later backgrounds would not shift
    // down.
    EXPECT_FALSE((*c.tables.backgrounds)[1].has_value());
    std::filesystem::remove_all(dir);
}

}  // namespace test_backgrounds_roundtrip
