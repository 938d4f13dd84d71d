// The builder's exact bytes, string pool and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/archive/archive_builder.h"
#include "tools/archive/texture_packer.h"

namespace test_builder {

using namespace archive;

namespace {

// Writes the expected archive by hand, independently of the builder's own writing code. Ids are
// exactly four characters with no NUL.
struct Bytes {
    std::vector<uint8_t> v;
    void Id(const char* id) { v.insert(v.end(), id, id + 4); }
    void U32(uint32_t x) {
        // Lowest byte first: 252 becomes FC 00 00 00.
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
    void Zeros(size_t n) { v.insert(v.end(), n, 0); }
};

// Little-endian read without a bounds check, so pos + 3 must lie inside the vector. Each byte is
// widened before its shift to keep the top one out of the sign bit of an int.
uint32_t Word(const std::vector<uint8_t>& a, size_t pos) {
    return uint32_t(a[pos]) | uint32_t(a[pos + 1]) << 8 | uint32_t(a[pos + 2]) << 16 | uint32_t(a[pos + 3]) << 24;
}

}  // namespace

// A version-16 header with one text ("Default"), one room, nothing else.
TEST(ArchiveBuilder, TinyArchiveExactBytes) {
    ArchiveContent content;
    content.header = HeaderContent();
    content.header.configName = "Default";
    content.header.lastInstanceId = 7;
    content.header.lastTileId = 9;
    content.header.windowWidth = 640;
    content.header.windowHeight = 360;
    content.header.infoFlags = 0x822;
    content.header.roomOrder = {0};

    Bytes e;
    e.Id("FORM");
    // The whole size of 260 less the 8 bytes of this header.
    e.U32(252);
    e.Id("GEN8");
    // 0x88 is 136: the header chunk's payload runs from 16 to 152, room order included.
    e.U32(0x88);
    e.v.push_back(1);   // release flag
    e.v.push_back(16);  // bytecode version
    e.Zeros(2);
    e.U32(0);           // file name: none
    // Points at the text itself. Its record starts at 236 with the length word, so the first
    // character is at 240.
    e.U32(240);         // "Default"
    e.U32(7);
    e.U32(9);
    e.U32(0);           // game id
    e.Zeros(16);        // GUID
    e.U32(0);           // game name: none
    e.U32(1);
    e.U32(0);
    e.U32(0);
    e.U32(0);
    e.U32(640);
    e.U32(360);
    e.U32(0x822);
    e.Zeros(4 + 16 + 8);
    e.U32(0);           // display name: none
    e.Zeros(8 + 8);     // targets, classifications
    e.U32(0);           // Steam id
    e.U32(0);           // debugger port
    e.U32(1);           // room order: one room
    e.U32(0);
    // Stops here if the hand-written header has the wrong size, since the string offsets depend on
    // it.
    ASSERT_EQ(e.v.size(), 152u);
    e.Id("SCPT"); e.U32(4); e.U32(0);
    e.Id("GLOB"); e.U32(4); e.U32(0);
    e.Id("DAFL"); e.U32(0);
    e.Id("TPAG"); e.U32(4); e.U32(0);
    e.Id("CODE"); e.U32(0);
    e.Id("VARI"); e.U32(0);
    e.Id("FUNC"); e.U32(0);
    // Count 4, one offset 4, length word 4, and "Default" with its NUL 8, together 20.
    e.Id("STRG"); e.U32(20);
    e.U32(1);
    e.U32(236);         // the record, not the text
    e.U32(7);
    e.v.insert(e.v.end(), {'D', 'e', 'f', 'a', 'u', 'l', 't', 0});
    e.Id("TXTR"); e.U32(4); e.U32(0);
    ASSERT_EQ(e.v.size(), 260u);

    EXPECT_EQ(BuildArchive(content), e.v);
}

TEST(ArchiveBuilder, RefusesHeadersBelowVersion8) {
    ArchiveContent content;
    content.header.bytecodeVersion = 7;
    EXPECT_THROW(BuildArchive(content), BuildError);
    // Same content with only the version raised, so the version alone decides and 8 is the lowest
    // accepted.
    content.header.bytecodeVersion = 8;
    EXPECT_NO_THROW(BuildArchive(content));
}

// Equal texts share one record; every reference points at the text, with the
// length before it and a NUL after; records start 4-byte aligned.
TEST(ArchiveBuilder, StringPoolDeduplicatesAndLaysOutRecords) {
    ArchiveContent content;
    content.header.gameName = "scr_a";
    content.scripts.push_back(ScriptContent{"scr_a", 1});
    content.scripts.push_back(std::nullopt);
    content.scripts.push_back(ScriptContent{"scr_bb", 2});
    content.scripts.push_back(ScriptContent{"scr_a", 3});
    std::vector<uint8_t> a = BuildArchive(content);

    // Holds the start of the chunk's payload; 0 means the chunk was not found, as no payload can
    // start there.
    size_t strg = 0;
    for (size_t pos = 8; pos < a.size(); pos += 8 + Word(a, pos + 4))
        if (std::memcmp(&a[pos], "STRG", 4) == 0) strg = pos + 8;
    ASSERT_NE(strg, 0u);
    const uint32_t count = Word(a, strg);
    // The game name and two scripts share "scr_a", so four uses of two script texts add only two
    // records.
    EXPECT_EQ(count, 3u);  // "Default", "scr_a", "scr_bb"
    for (uint32_t i = 0; i < count; ++i) {
        // The pool's own table points at the length word, 4 bytes before the text that other
        // chunks point at.
        const uint32_t record = Word(a, strg + 4 + 4 * i);
        EXPECT_EQ(record % 4, 0u);
        const uint32_t length = Word(a, record);
        EXPECT_EQ(a[record + 4 + length], 0);
    }

    size_t scpt = 0;
    for (size_t pos = 8; pos < a.size(); pos += 8 + Word(a, pos + 4))
        if (std::memcmp(&a[pos], "SCPT", 4) == 0) scpt = pos + 8;
    // The empty slot counts too, and its offset is 0.
    ASSERT_EQ(Word(a, scpt), 4u);
    EXPECT_EQ(Word(a, scpt + 8), 0u);  // the empty slot
    // Two steps: the slot gives the script's record, and the record's first word gives its name.
    // Slot 3 sits at 4 + 4 * 3 = 16.
    const uint32_t first = Word(a, Word(a, scpt + 4));
    const uint32_t last = Word(a, Word(a, scpt + 16));
    EXPECT_EQ(first, last);
    EXPECT_EQ(Word(a, first - 4), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[first])), "scr_a");
    // The header's payload starts at 16; the name is 0x28 into it, after six words and the 16-byte
    // GUID.
    EXPECT_EQ(Word(a, 16 + 0x28), first);  // the header's game name shares it
}

TEST(ArchiveBuilder, PackerKeepsPixelsAndTrims) {
    Image a(5, 4), b(3, 3);
    // Every pixel is opaque, so nothing can be trimmed, and each has its own colour, so a shifted
    // or swapped copy would show.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x) a.Set(x, y, uint8_t(x * 40), uint8_t(y * 50), 7, 255);
    b.Set(1, 2, 9, 8, 7, 200);  // one opaque pixel: trimmed to 1x1 at (1, 2)
    PackOptions options;
    options.pageSize = 8;
    options.padding = 1;
    PackResult r = PackImages({{"a", a, false}, {"b", b, true}}, options);
    ASSERT_EQ(r.entries.size(), 2u);
    const TexturePageEntryContent& ea = r.entries[0];
    EXPECT_EQ(ea.sourceWidth, 5);
    EXPECT_EQ(ea.boundingWidth, 5);
    EXPECT_EQ(ea.targetX, 0);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_EQ(0, std::memcmp(r.pages[ea.page].At(ea.sourceX + x, ea.sourceY + y), a.At(x, y), 4));
    // Only the 1x1 source is stored on the page. The target position says where it belongs, and
    // the bounding size keeps the original 3x3.
    const TexturePageEntryContent& eb = r.entries[1];
    EXPECT_EQ(eb.sourceWidth, 1);
    EXPECT_EQ(eb.sourceHeight, 1);
    EXPECT_EQ(eb.targetX, 1);
    EXPECT_EQ(eb.targetY, 2);
    EXPECT_EQ(eb.boundingWidth, 3);
    EXPECT_EQ(eb.boundingHeight, 3);
    EXPECT_EQ(0, std::memcmp(r.pages[eb.page].At(eb.sourceX, eb.sourceY), b.At(1, 2), 4));
    // Images do not overlap on a page.
    if (ea.page == eb.page) {
        // Two rectangles are apart if one lies wholly right of, below, left of or above the other,
        // so one true condition is enough.
        EXPECT_TRUE(eb.sourceX >= ea.sourceX + 5 || eb.sourceY >= ea.sourceY + 4 || ea.sourceX >= eb.sourceX + 1 ||
                    ea.sourceY >= eb.sourceY + 1);
    }
    // Nine pixels cannot fit a page of 8; the packer throws instead of enlarging the page.
    EXPECT_THROW(PackImages({{"big", Image(9, 1), false}}, options), BuildError);
}

TEST(ArchiveBuilder, RefusesBrokenPagesAndEntries) {
    ArchiveContent content;
    TexturePageContent page;
    page.png = {1, 2, 3};
    content.pages.push_back(page);
    EXPECT_THROW(BuildArchive(content), BuildError);
    // The bad page is removed first, so the second throw can only come from the entry.
    content.pages.clear();
    content.pageEntries.push_back(TexturePageEntryContent{});  // names page 0, which does not exist
    EXPECT_THROW(BuildArchive(content), BuildError);
}

}  // namespace test_builder
