// Archives written by the builder and read back by the runtime's walks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_state.h"
#include "tools/archive/archive_builder.h"

namespace test_roundtrip {

using namespace archive;

namespace {

// Fills 16 bytes that count up from start, so a block read a byte too early or too late does not
// match: 0x10 gives 0x10 to 0x1F.
std::array<uint8_t, 16> Pattern(uint8_t start) {
    std::array<uint8_t, 16> a{};
    for (int i = 0; i < 16; ++i) a[i] = static_cast<uint8_t>(start + i);
    return a;
}

// Makes an opaque image whose colours follow from the position, with sums wrapping at 256. With
// seed 1 the pixel at (2, 3) is 27, 88, 2, since 2 * 13 + 1 = 27, 3 * 29 + 1 = 88 and (2 ^ 3) + 1
// = 2. A different seed gives a different image.
Image Checker(uint32_t w, uint32_t h, uint8_t seed) {
    Image image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            image.Set(x, y, uint8_t(x * 13 + seed), uint8_t(y * 29 + seed), uint8_t((x ^ y) + seed), 255);
    return image;
}

// Fills the header, scripts, global init codes and texture pages, but no rooms. Tests take this
// content, change the few fields they are about and build from it, so a changed value here can
// reach several tests.
ArchiveContent FullContent() {
    ArchiveContent c;
    HeaderContent& h = c.header;
    h.releaseFlag = 1;
    h.bytecodeVersion = 16;
    h.fileName = "drassel_test";
    h.configName = "Default";
    h.lastInstanceId = 100123;
    h.lastTileId = 10000456;
    h.gameId = 0x12345678;
    // Starts at a different byte than the identifier below, so the two 16-byte blocks cannot be
    // taken for one another.
    h.guid = Pattern(0x10);
    h.gameName = "DrasselTest";
    h.versionMajor = 1;
    h.versionMinor = 2;
    h.versionRelease = 3;
    h.versionBuild = 4;
    h.windowWidth = 640;
    h.windowHeight = 360;
    // Bit 0x1000 is clear, which is why the first test can expect external calls to stay enabled.
    h.infoFlags = 0x822;
    h.identifier = Pattern(0x40);
    h.displayName = "Drassel Test";
    // Eight different bytes, so swapped 32-bit halves would be noticed; the next field follows the
    // same idea.
    h.activeTargets = 0x1122334455667788ull;
    h.functionClassifications = 0x0102030405060708ull;
    h.steamAppId = 480;
    h.debuggerPort = 6502;
    h.roomOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    c.scripts.push_back(ScriptContent{"scr_first", 3});
    // An index without a script, which the archive holds as a record offset of 0.
    c.scripts.push_back(std::nullopt);
    c.scripts.push_back(ScriptContent{"scr_third", 7});
    c.globalInitCodes = {5, 11};
    // One page given as PNG with two entries, then two packed images.
    TexturePageContent page;
    page.flags = 1;
    page.png = Png_Encode(Checker(16, 8, 1));
    c.pages.push_back(page);
    // The values are the source rectangle, the target rectangle, the bounding size and the page.
    // The two entries split the 16 by 8 page into a left and a right half.
    c.pageEntries.push_back(TexturePageEntryContent{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0});
    // The target offset (1, 2) and the bounding size 10 by 12 differ from the plain 8 by 8, so
    // mixing up these fields would show.
    c.pageEntries.push_back(TexturePageEntryContent{8, 0, 8, 8, 1, 2, 8, 8, 10, 12, 0});
    c.images.push_back(PackedImageContent{"spr_a", Checker(20, 10, 5), false});
    Image trimmed(12, 12);
    // The two opaque pixels span columns 4 to 6 and rows 5 to 8, an area of 3 by 4 inside the 12
    // by 12 image.
    trimmed.Set(4, 5, 1, 2, 3, 255);
    trimmed.Set(6, 8, 4, 5, 6, 255);
    c.images.push_back(PackedImageContent{"spr_b", trimmed, true});
    c.pack.pageSize = 32;
    return c;
}

// Building a std::string from a null pointer is undefined, so null becomes a visible text instead.
// The version test relies on it and expects "<null>" for a display name that the header does not
// have.
std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string("<null>"); }

// Offset of the first chunk with the id, or 0.
uint32_t FindChunk(const std::vector<uint8_t>& a, const char* id) {
    // Starts behind the 8 bytes of the outer FORM header and steps over each chunk's own 8 header
    // bytes plus its data. The result points at the chunk's id, so callers add 4 for the length
    // word and 8 for the data.
    for (uint32_t pos = 8; pos + 8 <= a.size(); pos += 8 + Archive_U32(&a[pos + 4]))
        if (std::memcmp(&a[pos], id, 4) == 0) return pos;
    return 0;
}

class ArchiveRoundTrip : public ArchiveTest {};

}  // namespace

TEST_F(ArchiveRoundTrip, HeaderStringsAndFirstWalk) {
    ArchiveContent content = FullContent();
    std::vector<uint8_t> a = BuildArchive(content);
    // The first walk alone, without the chunk list: it has to be enough to fill the header and the
    // string table.
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size()))) << Archive_DamageText();
    EXPECT_EQ(g_seams.initZdlFunctions, 1);
    ASSERT_TRUE(ArchiveHeaderRead);
    const GameHeader& h = ArchiveHeader;
    const HeaderContent& e = content.header;
    // The header refers to the archive's own bytes, so the buffer must stay alive as long as it is
    // used.
    EXPECT_EQ(h.address, a.data() + FindChunk(a, "GEN8") + 8);
    EXPECT_EQ(h.releaseFlag, e.releaseFlag);
    EXPECT_EQ(h.bytecodeVersion, e.bytecodeVersion);
    EXPECT_EQ(Text(h.fileName), e.fileName);
    EXPECT_EQ(Text(h.configName), e.configName);
    EXPECT_EQ(h.lastInstanceId, e.lastInstanceId);
    EXPECT_EQ(h.lastTileId, e.lastTileId);
    EXPECT_EQ(h.gameId, e.gameId);
    EXPECT_EQ(0, std::memcmp(h.guid, e.guid.data(), 16));
    EXPECT_EQ(Text(h.gameName), e.gameName);
    EXPECT_EQ(h.versionMajor, e.versionMajor);
    EXPECT_EQ(h.versionMinor, e.versionMinor);
    EXPECT_EQ(h.versionRelease, e.versionRelease);
    EXPECT_EQ(h.versionBuild, e.versionBuild);
    EXPECT_EQ(h.windowWidth, e.windowWidth);
    EXPECT_EQ(h.windowHeight, e.windowHeight);
    EXPECT_EQ(h.infoFlags, e.infoFlags);
    EXPECT_EQ(0, std::memcmp(h.identifier, e.identifier.data(), 16));
    EXPECT_EQ(Text(h.displayName), e.displayName);
    EXPECT_EQ(h.activeTargets, e.activeTargets);
    EXPECT_EQ(h.functionClassifications, e.functionClassifications);
    EXPECT_EQ(h.steamAppId, e.steamAppId);
    EXPECT_EQ(h.debuggerPort, e.debuggerPort);
    // The place of the room order for version 16; HeaderFieldsByVersion goes through the other
    // versions.
    EXPECT_EQ(h.roomOrderOffset, 0x80u);
    ASSERT_EQ(h.roomOrderCount, e.roomOrder.size());
    // The order is left as archive words of 4 bytes each, which is why it is read through
    // Archive_I32.
    for (uint32_t i = 0; i < h.roomOrderCount; ++i) EXPECT_EQ(Archive_I32(h.roomOrder + 4 * i), e.roomOrder[i]);
    EXPECT_EQ(h.usageBlock, nullptr);  // old room layout
    EXPECT_EQ(Text(GameConfigName), "Default");
    EXPECT_EQ(Text(GameProjectName), "DrasselTest");
    EXPECT_EQ(Text(GameDisplayName), "Drassel Test");
    EXPECT_NE(GameConfigName, h.configName);  // a copy
    EXPECT_FALSE(ArchiveHasLayers);
    EXPECT_EQ(HeaderGeneration, 800);
    EXPECT_FALSE(ExternalCallsDisabled);

    // The string table: every text once, in the order first referred to.
    const std::vector<std::string> texts = {"drassel_test", "Default", "DrasselTest", "Drassel Test", "scr_first",
                                            "scr_third"};
    // The scripts have two names, the header four, and an index without a script adds none, which
    // makes six.
    ASSERT_EQ(StringTableCount, texts.size());
    for (uint32_t i = 0; i < StringTableCount; ++i) EXPECT_EQ(Text(Archive_StringTableText(i)), texts[i]);
    // An index equal to the count is just past the table and gives null.
    EXPECT_EQ(Archive_StringTableText(StringTableCount), nullptr);
}

TEST_F(ArchiveRoundTrip, SecondWalkReadsEveryChunk) {
    ArchiveContent content = FullContent();
    // Packing turns the images into further pages and entries. The prepared form holds that
    // result, and the archive is compared with it because the content itself lists just the page
    // and entries given by hand.
    PreparedContent prepared = PrepareContent(content);
    std::vector<uint8_t> a = BuildArchive(content);
    // The lines about processed chunks are release output, so this must be on for them to be
    // captured.
    Console_EnableReleaseOutput(true);
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    // Drops what the first walk printed, so the comparison below covers the second walk alone.
    captured.output.clear();
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()))) << captured.debug;
    Console_EnableReleaseOutput(false);

    // Every chunk in file order, empty ones too.
    EXPECT_EQ(captured.output,
              "Process Chunk: GEN8   " + std::to_string(Archive_U32(&a[FindChunk(a, "GEN8") + 4])) + "\n" +
                  "Process Chunk: SCPT   " + std::to_string(Archive_U32(&a[FindChunk(a, "SCPT") + 4])) + "\n" +
                  "Process Chunk: GLOB   12\nProcess Chunk: DAFL   0\n" + "Process Chunk: TPAG   " +
                  std::to_string(Archive_U32(&a[FindChunk(a, "TPAG") + 4])) + "\n" +
                  "Process Chunk: CODE   0\nProcess Chunk: VARI   0\nProcess Chunk: FUNC   0\n" +
                  "Process Chunk: STRG   " + std::to_string(Archive_U32(&a[FindChunk(a, "STRG") + 4])) + "\n" +
                  "Process Chunk: TXTR   " + std::to_string(Archive_U32(&a[FindChunk(a, "TXTR") + 4])) + "\n");

    // GEN8: the room values went to the room table.
    EXPECT_EQ(InstanceIdCounter, 100123);
    EXPECT_EQ(TileIdCounter, 10000456);
    ASSERT_EQ(RoomOrder.count, static_cast<int32_t>(content.header.roomOrder.size()));
    for (size_t i = 0; i < content.header.roomOrder.size(); ++i)
        EXPECT_EQ(RoomOrder.items[i], content.header.roomOrder[i]);

    // SCPT went to the script reader: its records name the scripts.
    ASSERT_EQ(g_seams.scripts.size(), 1u);
    const uint8_t* scpt = g_seams.scripts[0].data;
    ASSERT_EQ(Archive_U32(scpt), content.scripts.size());
    for (size_t i = 0; i < content.scripts.size(); ++i) {
        // The table of record offsets starts after the count word, one 4-byte word for each script
        // index.
        const uint32_t record = Archive_U32(scpt + 4 + 4 * i);
        if (!content.scripts[i]) {
            // The index stays in the table with offset 0, so later scripts keep their numbers.
            EXPECT_EQ(record, 0u);
            continue;
        }
        const char* name;
        // The record's first word is the offset of the name and the second is the code index.
        ASSERT_TRUE(Archive_Text(Archive_U32(&a[record]), &name, "script name"));
        EXPECT_EQ(Text(name), content.scripts[i]->name);
        EXPECT_EQ(Archive_U32(&a[record + 4]), content.scripts[i]->codeIndex);
    }

    // GLOB.
    ASSERT_EQ(GlobalInitCodes.count, 2);
    EXPECT_EQ(GlobalInitCodes_Get(0), 5);
    EXPECT_EQ(GlobalInitCodes_Get(1), 11);
    // An index past the two codes gives -1 and does not read beyond the list.
    EXPECT_EQ(GlobalInitCodes_Get(2), -1);

    // TXTR: one texture per page, in page order, with the exact PNG bytes.
    ASSERT_EQ(ArchiveTexturePageCount, static_cast<int32_t>(prepared.pages.size()));
    ASSERT_EQ(g_seams.textures.size(), prepared.pages.size());
    for (size_t i = 0; i < prepared.pages.size(); ++i) {
        const ArchiveTexturePage& page = ArchiveTexturePages[i];
        // The length is not stored beside the page record here, so equality shows that the reader
        // found the exact end of the PNG data.
        EXPECT_EQ(page.pngLength, prepared.pages[i].png.size());
        EXPECT_EQ(0, std::memcmp(page.png, prepared.pages[i].png.data(), page.pngLength));
        EXPECT_EQ(page.flags, prepared.pages[i].flags);
        // Ids are handed out in page order, which is what lets the TPAG check below compute them.
        EXPECT_EQ(page.textureId, kFirstTextureId + static_cast<int>(i));
        // The texture is made straight from the archive's bytes, with no copy in between.
        EXPECT_EQ(g_seams.textures[i].data, page.png);
        EXPECT_EQ(g_seams.textures[i].length, static_cast<int>(page.pngLength));
        // The page keeps all its flags, but the texture call gets bit 0 alone.
        EXPECT_EQ(g_seams.textures[i].flags, prepared.pages[i].flags & 1);
        // Compares the remainders because the buffer itself may start anywhere: the PNG's offset
        // within the archive has to be a multiple of 4.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(page.png) % 4, reinterpret_cast<uintptr_t>(a.data()) % 4);
    }

    // TPAG: every field as written, the page replaced by its texture id.
    ASSERT_EQ(TexturePageEntryCount, prepared.pageEntries.size());
    for (uint32_t n = 0; n < TexturePageEntryCount; ++n) {
        const uint8_t* entry = Archive_TexturePageEntry(n);
        ASSERT_NE(entry, nullptr);
        const TexturePageEntryContent& e = prepared.pageEntries[n];
        // An entry is eleven 16-bit values, 22 bytes. The last one, at byte 20, was a page index
        // in the file, and the walk overwrites it in the buffer with the texture id: page 0
        // becomes kFirstTextureId.
        const uint16_t expected[11] = {e.sourceX,     e.sourceY,     e.sourceWidth,   e.sourceHeight,
                                       e.targetX,     e.targetY,     e.targetWidth,   e.targetHeight,
                                       e.boundingWidth, e.boundingHeight, uint16_t(kFirstTextureId + e.page)};
        for (int f = 0; f < 11; ++f) EXPECT_EQ(Archive_U16(entry + 2 * f), expected[f]) << "entry " << n << " field " << f;
    }
    // This text is the report for an entry whose page does not exist, so it must be absent here.
    EXPECT_EQ(captured.debug.find("what!!!!"), std::string::npos);
}

// Every version writes and reads its own fields; absent fields read as defaults.
TEST_F(ArchiveRoundTrip, HeaderFieldsByVersion) {
    // One header layout: the bytecode version and major version that select it, and where the room
    // order then starts.
    struct Case {
        uint8_t version;
        uint32_t major;
        uint32_t roomOrderOffset;
    };
    // The start moves by the size of the fields a version adds: 4 bytes for the display name in
    // version 10, 8 for the active targets in 11, 8 for the classifications in 12, 4 for the Steam
    // id in 13 and 4 for the debugger port in 14. From 0x64 that leads to 0x80.
    const Case cases[] = {{8, 1, 0x64},  {9, 1, 0x64},  {10, 1, 0x68}, {11, 1, 0x70}, {12, 1, 0x78}, {13, 1, 0x7C},
                          {14, 1, 0x80}, {15, 1, 0x80}, {16, 1, 0x80}, {14, 2, 0x80}, {16, 2, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " major " + std::to_string(c.major));
        ArchiveContent content = FullContent();
        content.images.clear();
        content.header.bytecodeVersion = c.version;
        content.header.versionMajor = c.major;
        // These three are set for all cases, but they reach the archive only from version 14 on
        // together with major version 2.
        content.header.gameSpeed = 45.5f;
        content.header.usagePing = 3;
        content.header.usageId = Pattern(0x70);
        std::vector<uint8_t> a = BuildArchive(content);
        // Clears what the previous case loaded, so an absent field cannot show that case's value.
        Archive_Reset();
        ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size()))) << Archive_DamageText();
        const GameHeader& h = ArchiveHeader;
        const HeaderContent& e = content.header;
        EXPECT_EQ(h.roomOrderOffset, c.roomOrderOffset);
        // The fixed fields, a count word, ten room numbers of 4 bytes and, where present, a block
        // of 64 bytes. Version 8 gives 100 + 4 + 40 = 144, and version 16 with major 2 gives 128 +
        // 44 + 64 = 236.
        EXPECT_EQ(Archive_U32(&a[FindChunk(a, "GEN8") + 4]),
                  c.roomOrderOffset + 4 + 40 + (c.version >= 14 && c.major >= 2 ? 64 : 0));
        EXPECT_EQ(h.roomOrderCount, 10u);
        // Byte 36 is the tenth and last entry, so this shows that the whole order lies where it
        // should.
        EXPECT_EQ(Archive_I32(h.roomOrder + 36), 9);
        EXPECT_EQ(Text(h.displayName), c.version >= 10 ? e.displayName : "<null>");
        EXPECT_EQ(Text(GameDisplayName), c.version >= 10 ? e.displayName : "<null>");
        EXPECT_EQ(h.activeTargets, c.version >= 11 ? e.activeTargets : 0);
        // Absent classifications read as all bits set, unlike the other absent numbers, which read
        // as 0.
        EXPECT_EQ(h.functionClassifications, c.version >= 12 ? e.functionClassifications : ~uint64_t(0));
        EXPECT_EQ(h.steamAppId, c.version >= 13 ? e.steamAppId : 0);
        EXPECT_EQ(h.debuggerPort, c.version >= 14 ? e.debuggerPort : 0);
        // Layers depend on the major version alone: bytecode 14 occurs in the cases both with and
        // without them.
        EXPECT_EQ(ArchiveHasLayers, c.major >= 2);
        if (c.version >= 14 && c.major >= 2) {
            ASSERT_NE(h.usageBlock, nullptr);
            EXPECT_EQ(h.gameSpeed, 45.5f);
            EXPECT_EQ(h.usagePing, 3u);
            EXPECT_EQ(0, std::memcmp(h.usageId, e.usageId.data(), 16));
        } else {
            EXPECT_EQ(h.usageBlock, nullptr);
        }
    }
}

TEST_F(ArchiveRoundTrip, NewLayoutTexturePagesCarryTheirExtraWord) {
    ArchiveContent content = FullContent();
    content.header.versionMajor = 2;
    content.header.bytecodeVersion = 13;  // no frame-rate block
    // Given to the first page alone, so the packed page after it shows the value when no extra
    // word was set.
    content.pages[0].extra = 7;
    std::vector<uint8_t> a = BuildArchive(content);
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    ASSERT_TRUE(ArchiveHasLayers);
    const uint32_t txtr = FindChunk(a, "TXTR") + 8;
    // The loaders are called directly, in file order: TPAG comes first because TXTR puts the
    // texture ids into the entries that TPAG has found.
    ASSERT_TRUE(TPAG_Load(&a[FindChunk(a, "TPAG") + 8], Archive_U32(&a[FindChunk(a, "TPAG") + 4]), a.data()));
    // The offset points at the chunk's data, so the length word is 4 bytes before it.
    ASSERT_TRUE(TXTR_Load(&a[txtr], Archive_U32(&a[txtr - 4]), a.data()));
    ASSERT_GE(ArchiveTexturePageCount, 2);
    EXPECT_EQ(ArchiveTexturePages[0].pngLength, content.pages[0].png.size());
    EXPECT_EQ(ArchiveTexturePages[0].extra, 7u);
    EXPECT_EQ(ArchiveTexturePages[1].extra, 0u);
    // Of the two or more pages, just the one with a nonzero extra word is passed on, together with
    // its texture id.
    ASSERT_EQ(g_seams.pageExtras.size(), 1u);
    EXPECT_EQ(g_seams.pageExtras[0].first, kFirstTextureId);
    EXPECT_EQ(g_seams.pageExtras[0].second, 7u);
}

TEST_F(ArchiveRoundTrip, GEN7HeaderSetsGeneration700) {
    std::vector<uint8_t> a = BuildArchive(FullContent());
    // Only the id changes; the data is still what the builder wrote for GEN8.
    std::memcpy(&a[FindChunk(a, "GEN8")], "GEN7", 4);
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    // The first walk leaves the generation at 800; it is the second walk that sets it from the
    // chunk's id.
    EXPECT_EQ(HeaderGeneration, 800);
    // Zeroed so that the value found after the second walk must have come from it.
    InstanceIdCounter = 0;
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_EQ(HeaderGeneration, 700);
    EXPECT_EQ(InstanceIdCounter, 100123);  // the GEN7 chunk went to the header reader
}

TEST_F(ArchiveRoundTrip, InfoFlagsSetTheirStates) {
    ArchiveContent content = FullContent();
    content.header.infoFlags = 0x1001;  // full screen, no external calls
    std::vector<uint8_t> a = BuildArchive(content);
    // With the switch on, the full screen bit is expected to be taken out of the flags, so 0x1001
    // reads back as 0x1000.
    InAWindowSwitch = true;
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    // Put back before the first check, so the global does not stay on for later tests.
    InAWindowSwitch = false;
    EXPECT_TRUE(ExternalCallsDisabled);
    EXPECT_EQ(ArchiveHeader.infoFlags, 0x1000u);
    // This is global state too, and other tests expect external calls to be enabled.
    ExternalCallsDisabled = false;
}

// A header below version 8 (written by hand: the builder refuses it) has its
// fixed words and its room order at 0x24 read, with a warning.
TEST_F(ArchiveRoundTrip, HeaderBelowVersion8IsReadWithAWarning) {
    ArchiveContent content = FullContent();
    content.header.guid = {};
    // The builder writes the guid at 0x18, so its byte 12 lies at 0x24. The word there reads as 2,
    // since the other guid bytes are zero.
    content.header.guid[12] = 2;  // 0x24: a room order of two rooms ...
    content.header.gameName = "";  // 0x28: room 0
    content.header.versionMajor = 5;  // 0x2C: room 5
    std::vector<uint8_t> a = BuildArchive(content);
    // The version is the second byte of the header data: 8 bytes of chunk header plus 1.
    a[FindChunk(a, "GEN8") + 9] = 7;
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_NE(captured.debug.find("Header version 7 is below 8"), std::string::npos);
    EXPECT_EQ(ArchiveHeader.roomOrderOffset, 0x24u);
    ASSERT_EQ(ArchiveHeader.roomOrderCount, 2u);
    EXPECT_EQ(Archive_I32(ArchiveHeader.roomOrder), 0);
    EXPECT_EQ(Archive_I32(ArchiveHeader.roomOrder + 4), 5);
    // The content asks for a width of 640, but a header this old has no such field, so it reads as
    // 0.
    EXPECT_EQ(ArchiveHeader.windowWidth, 0u);
}

TEST_F(ArchiveRoundTrip, UnknownChunkIsReportedAndTheWalkGoesOn) {
    std::vector<uint8_t> a = BuildArchive(FullContent());
    // The length stays at 12, so the walk can step over the unknown chunk and reach the ones after
    // it.
    std::memcpy(&a[FindChunk(a, "GLOB")], "ZZZZ", 4);
    std::memcpy(&a[FindChunk(a, "DAFL")], "YYYY", 4);  // length 0: never dispatched
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    // The walk reports failure but still finishes; the archive does not count as damaged for it.
    EXPECT_FALSE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
    // The number is the id read as a 32-bit word: four times 0x5A gives 0x5A5A5A5A, which is
    // 1515870810. The renamed DAFL chunk has length 0 and leaves no line.
    EXPECT_EQ(captured.debug, "unknown Chunk ZZZZ:1515870810\n");
    EXPECT_FALSE(ArchiveDamaged);
    EXPECT_EQ(GlobalInitCodes.count, 0);
    EXPECT_GT(ArchiveTexturePageCount, 0);  // the chunks after it were read
    EXPECT_EQ(g_seams.textures.size(), static_cast<size_t>(ArchiveTexturePageCount));
}

TEST_F(ArchiveRoundTrip, EntryWithABadPageIndexIsLeftAlone) {
    ArchiveContent content = FullContent();
    // Leaves the one page given as PNG, so page index 5 below is out of range.
    content.images.clear();
    std::vector<uint8_t> a = BuildArchive(content);
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    const uint32_t tpag = FindChunk(a, "TPAG") + 8;
    // The word after the count is the offset of the first entry.
    uint8_t* entry = &a[Archive_U32(&a[tpag + 4])];
    // Changed before the second walk, because that walk is what replaces the index by a texture
    // id.
    Archive_PutU16(entry + 20, 5);
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_EQ(captured.debug, "what!!!!\n");
    EXPECT_EQ(Archive_U16(entry + 20), 5);
    // The second entry still gets its id, so one bad entry does not stop the others.
    EXPECT_EQ(Archive_U16(&a[Archive_U32(&a[tpag + 8]) + 20]), kFirstTextureId);
}

// Damage that the walks must refuse with a clear message, never a read outside.
TEST_F(ArchiveRoundTrip, DamagedArchivesAreRefused) {
    const std::vector<uint8_t> good = BuildArchive(FullContent());
    // The damage is a plain function pointer, so the lambdas in the lists may not capture anything
    // and find their offsets in the copy they are given.
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
    };
    const Case cases[] = {
        {"truncated", [](std::vector<uint8_t>& a) { a.resize(a.size() - 10); }, "does not match"},
        {"not FORM", [](std::vector<uint8_t>& a) { a[0] = 'X'; }, "does not start with \"FORM\""},
        {"chunk past the end",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "STRG") + 4], 0x7FFFFFF0u); }, "runs past the end"},
        {"cut chunk header",
         [](std::vector<uint8_t>& a) {
             // Adds 4 bytes at the end, too few for a chunk header of 8. The outer size is
             // corrected to match, because otherwise the size check would refuse the archive
             // first, as in the truncated case.
             a.resize(a.size() + 4);
             Archive_PutU32(&a[4], static_cast<uint32_t>(a.size() - 8));
         },
         "chunk header at offset"},
        {"string count past STRG",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "STRG") + 8], 1000000); }, "STRG: count"},
        {"string record outside",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "STRG") + 12], 0xFFFFFFF0u); }, "STRG record"},
        {"string without its NUL",
         [](std::vector<uint8_t>& a) {
             // The record starts with the text's length, and with this one the end of the text
             // lies far outside the archive.
             const uint32_t record = Archive_U32(&a[FindChunk(a, "STRG") + 12]);
             Archive_PutU32(&a[record], 0x7FFFFFFFu);
         },
         "NUL-terminated"},
        {"header text outside",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "GEN8") + 8 + 4], 0xFFFFFF00u); },
         "header file name"},
        {"room order past the header",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "GEN8") + 8 + 0x80], 1000); }, "room order"},
        {"short header",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "GEN8") + 4], 0x20); }, "header chunk of 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy keeps the cases independent, and the reset below clears the damage recorded
        // by the one before.
        std::vector<uint8_t> a = good;
        c.damage(a);
        Archive_Reset();
        captured.debug.clear();
        EXPECT_FALSE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
        EXPECT_TRUE(ArchiveDamaged);
        EXPECT_NE(std::string(Archive_DamageText()).find(c.message), std::string::npos) << Archive_DamageText();
        // Searching backwards from position 0 can match only at the start, so the report has to be
        // the first thing printed.
        EXPECT_EQ(captured.debug.rfind("Damaged archive: ", 0), 0u) << captured.debug;
    }
    // Second-walk chunks: offsets inside TPAG and TXTR.
    const Case second[] = {
        {"TPAG entry outside",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "TPAG") + 12], 0xFFFFFFF0u); }, "TPAG entry"},
        {"TXTR page outside",
         [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "TXTR") + 12], 0xFFFFFFF0u); }, "TXTR page"},
        {"PNG cut short",
         [](std::vector<uint8_t>& a) {
             // The first page's record, whose second word is the offset of its PNG.
             const uint32_t page = Archive_U32(&a[FindChunk(a, "TXTR") + 12]);
             const uint32_t png = Archive_U32(&a[page + 4]);
             // The first chunk length follows the 8-byte PNG signature, with its highest byte
             // first, so a length of 13 becomes 0x7F00000D.
             a[png + 8] = 0x7F;  // IHDR length past the end
         },
         "no complete PNG"},
        {"GLOB count", [](std::vector<uint8_t>& a) { Archive_PutU32(&a[FindChunk(a, "GLOB") + 8], 99); }, "GLOB: count"},
    };
    for (const Case& c : second) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> a = good;
        c.damage(a);
        Archive_Reset();
        // The first walk must still succeed, as it does not look into these chunks; the second
        // walk has to find the damage.
        ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
        // Leaves out textures from earlier cases, so the check below sees what this walk made.
        g_seams.textures.clear();
        EXPECT_FALSE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
        EXPECT_NE(std::string(Archive_DamageText()).find(c.message), std::string::npos) << Archive_DamageText();
        EXPECT_TRUE(g_seams.textures.empty());  // nothing made from a damaged TXTR
    }
}

// Until their subsystems exist, the table resets before the walk fail loudly:
// the first one reached is reported as a runtime error through the exit hook.
TEST_F(ArchiveRoundTrip, ProcessChunksMeetsNoMissingSubsystem) {
    // Every reader the builder's full archive reaches is built (the sound
    // readers were the last missing ones).
    std::vector<uint8_t> a = BuildArchive(FullContent());
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    ProcessChunks(a.data(), static_cast<uint32_t>(a.size()));
    // A reader that is not there would end in the exit hook, so no call means that the whole
    // content was processed.
    EXPECT_EQ(captured.exitCalls, 0);
    EXPECT_EQ(captured.output.find("not available in this build"), std::string::npos) << captured.output;
    // Resets the shared pending room, so that no room request is carried over into a later test.
    PendingRoom = ROOM_NONE;
}

}  // namespace test_roundtrip
