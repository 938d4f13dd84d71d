// The memory stream: growth, reads at the end, hex text, file loading,
// inflation, the byte scrambler and the two text utilities.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/data/memory_stream.h"
#include "runtime/run/archive.h"
#include "runtime/run/runner.h"
#include <unistd.h>

namespace test_ds_memory_stream {

namespace {

// Exercises CStream by writing through its position, moving that position and comparing what comes
// back, then checks the newline and line-count utilities. Reads, writes and the hex text share one
// position: a test rewinds before it reads, and moves to the end before it asks for hex. Blocks
// can be longer than the bytes written, because growth may double them. This helper copies the
// text that ToHex allocates, frees it and turns a null result into "<null>", so a case can tell no
// text from some text.
std::string Hex(const CStream& s) {
    char* text = nullptr;
    s.ToHex(&text);
    std::string out = text != nullptr ? text : "<null>";
    MEM_FREE(text);
    return out;
}

TEST(MemoryStreamTest, WritesGrowToTwiceTheSizeOrWhatIsNeeded) {
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    // Five bytes from position 2 need 7 in all. Twice the old size is 8, which is more, so the
    // block becomes 8.
    CStream s(4);
    s.SetPosition(2);
    EXPECT_EQ(s.WriteBuffer(bytes, 5), 5);
    EXPECT_EQ(s.GetSize(), 8u);
    // Doubling 0 gives 0, so here the needed size of 1 decides.
    CStream empty(0);
    EXPECT_EQ(empty.WriteBuffer(bytes, 1), 1);
    EXPECT_EQ(empty.GetSize(), 1u);
    // A count of zero and a null source both write nothing and return 0.
    EXPECT_EQ(empty.WriteBuffer(bytes, 0), 0);
    EXPECT_EQ(empty.WriteBuffer(nullptr, 3), 0);
}

TEST(MemoryStreamTest, WordsRoundTripLittleEndianAndReadZeroAtTheEnd) {
    CStream s(0);
    s.WriteInteger(0x01020304);
    s.WriteInt64(-2);
    s.WriteReal(1.5);
    s.WriteString("ab");
    s.WriteString(nullptr);
    // The position is at the end of what was written, so the hex starts with the first word,
    // lowest byte first.
    EXPECT_EQ(Hex(s).substr(0, 8), "04030201");
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInteger(), 0x01020304);
    EXPECT_EQ(s.ReadInt64(), -2);
    EXPECT_EQ(s.ReadReal(), 1.5);
    char* text = nullptr;
    s.ReadString(&text);
    EXPECT_STREQ(text, "ab");
    MEM_FREE(text);
    // A null string is stored as a count of zero and reads back as a null pointer, not as an empty
    // text.
    s.ReadString(&text);
    EXPECT_EQ(text, nullptr);
    // The size can exceed the bytes written, so the true end is GetSize, not the place where the
    // last read stopped.
    s.SetPosition(s.GetSize());
    const uint32_t end = s.GetPosition();
    EXPECT_EQ(s.ReadInteger(), 0);
    EXPECT_EQ(s.ReadReal(), 0.0);
    EXPECT_EQ(s.GetPosition(), end);
}

TEST(MemoryStreamTest, ShortTailsAndOversizedCountsStayInsideTheBlock) {
    // The stream is told of 2 bytes although the array has 6. Reading past them would still give
    // 0xBBAA because the rest is zero, so the position check, 2 and not 4, is what shows that the
    // read stopped in time.
    uint8_t block[6] = {0xAA, 0xBB, 0, 0, 0, 0};
    CStream s(0);
    // The block is a local array, which must not reach the allocator's free; the stream is marked
    // as borrowing before it is given the memory.
    s.borrowed = 1;
    s.SetMemory(block, 2, 0);
    EXPECT_EQ(s.ReadInteger(), 0xBBAA);
    EXPECT_EQ(s.GetPosition(), 2u);
    // The count word says 65535, yet two bytes follow it; the read is cut to those two.
    const uint8_t counted[] = {0xFF, 0xFF, 0x00, 0x00, 'x', 'y'};
    CStream t(0);
    t.borrowed = 1;
    t.SetMemory(const_cast<uint8_t*>(counted), sizeof(counted), 0);
    char* text = nullptr;
    t.ReadString(&text);
    EXPECT_STREQ(text, "xy");
    MEM_FREE(text);
}

TEST(MemoryStreamTest, HexTextBothWays) {
    // Lower case is accepted but upper case comes out, an odd last digit is dropped, and pairs
    // that are not hex are skipped rather than stored as zero.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"01AB", "01AB"}, {"01ab", "01AB"}, {"01ABC", "01AB"}, {"", "<null>"}, {"zz01", "01"}, {"zz", "<null>"},
    };
    for (const auto& c : cases) {
        CStream s(0);
        s.FromHex(c.in);
        s.SetPosition(s.GetSize());
        EXPECT_EQ(Hex(s), c.out) << c.in;
    }
    CStream s(0);
    s.FromHex("01AB");
    EXPECT_EQ(s.GetPosition(), 0u);
    EXPECT_EQ(Hex(s), "<null>") << "hex covers the bytes before the position";
}

TEST(MemoryStreamTest, SeekAndCopy) {
    CStream s(10);
    // Origin 0 counts from the start, 1 from the current position and 2 from the end: 10 - 2 = 8.
    // An unknown origin such as 7 leaves the position alone.
    EXPECT_EQ(s.Seek(4, 0), 4u);
    EXPECT_EQ(s.Seek(-1, 1), 3u);
    EXPECT_EQ(s.Seek(-2, 2), 8u);
    EXPECT_EQ(s.Seek(5, 7), 8u);
    CStream src(0);
    src.WriteString("hello");
    // WriteString puts a 4-byte count first, so the characters start at 4.
    src.SetPosition(4);
    CStream shared(0);
    shared.CopyFrom(&src, 3, 1);
    EXPECT_EQ(std::memcmp(shared.GetMemory(), "hel", 3), 0);
    EXPECT_EQ(src.GetPosition(), 7u);
    CStream copy(0);
    src.SetPosition(4);
    // The source block is exactly 9 bytes, a 4-byte count and 5 characters, so a request for 100
    // from position 4 yields 5.
    EXPECT_EQ(copy.CopyFrom(&src, 100, 0), 5);
    EXPECT_EQ(std::memcmp(copy.GetMemory(), "hello", 5), 0);
}

TEST(MemoryStreamTest, DecompressInflatesALengthPrefixedBlock) {
    // Long runs of one letter pack very small, so the inflated data is many times the size of the
    // input.
    std::string plain(50000, 'q');
    for (size_t i = 0; i < plain.size(); i += 7) plain[i] = static_cast<char>('a' + i % 26);
    uLongf packedSize = compressBound(plain.size());
    std::vector<uint8_t> packed(packedSize);
    // compress reads packedSize as the room available and overwrites it with the length used, so
    // later lines go by packedSize and not by packed.size().
    ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()), plain.size()), Z_OK);
    CStream s(0);
    s.WriteInteger(static_cast<int32_t>(packedSize));
    s.WriteBuffer(packed.data(), static_cast<int32_t>(packedSize));
    // A marker word behind the block; reading it later shows that exactly the counted bytes were
    // consumed.
    s.WriteInteger(77);
    s.SetPosition(0);
    CStream* out = s.Decompress();
    ASSERT_NE(out, nullptr);
    out->Seek(0, 2);
    // The output block may have spare room after its last growth, so its size is a lower bound
    // check and the content is compared over the plain length.
    ASSERT_GE(out->GetSize(), plain.size());
    EXPECT_EQ(std::memcmp(out->GetMemory(), plain.data(), plain.size()), 0);
    EXPECT_EQ(out->GetPosition(), out->GetSize());
    // The caller owns the stream that Decompress returns.
    delete out;
    EXPECT_EQ(s.ReadInteger(), 77) << "the position moved past the block";

    CStream bad(0);
    bad.WriteInteger(4);
    // Stored lowest byte first, these bytes begin 78 56. A zlib header must be divisible by 31,
    // and 0x7856 = 30806 leaves 23, so inflation fails and the result is null.
    bad.WriteInteger(0x12345678);
    bad.SetPosition(0);
    EXPECT_EQ(bad.Decompress(), nullptr);
}

TEST(MemoryStreamTest, LoadFromFilePrefersTheSaveAreaAndSkipsTheOffset) {
    namespace fs = std::filesystem;
    // The process id keeps runs that overlap from sharing a directory.
    const fs::path root = fs::temp_directory_path() / ("drassel_stream_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "save");
    fs::create_directories(root / "game");
    const std::string save = (root / "save").string() + "/", game = (root / "game").string() + "/";
    Runner_SetSavePrePend(save.c_str());
    Runner_SetGameDirectory(game.c_str());
    std::ofstream(root / "game" / "both.bin") << "GAMEDATA";
    std::ofstream(root / "save" / "both.bin") << "SAVEDATA";
    std::ofstream(root / "game" / "game.bin") << "0123456789";
    // A name present in both places comes from the save directory. Offset 4 of ten digits leaves
    // six, and an offset equal to the file length gives an empty block.
    const struct {
        const char* name;
        int offset;
        const char* bytes;
    } cases[] = {{"both.bin", 0, "SAVEDATA"}, {"game.bin", 4, "456789"}, {"game.bin", 10, ""}};
    for (const auto& c : cases) {
        CStream s(0);
        // Leaves old content and a position of 4, so the checks show that loading replaces the
        // block but not the position, even when the new block is shorter than 4.
        s.WriteInteger(5);
        s.LoadFromFile(c.name, c.offset);
        EXPECT_EQ(s.GetSize(), std::strlen(c.bytes)) << c.name;
        if (s.GetSize() > 0) {
            EXPECT_EQ(std::memcmp(s.GetMemory(), c.bytes, s.GetSize()), 0) << c.name;
        }
        EXPECT_EQ(s.GetPosition(), 4u) << "the position is not changed";
    }
    CStream missing(0);
    missing.LoadFromFile("none.bin", 0);
    EXPECT_EQ(missing.GetSize(), 0u);
    // The directories are process-wide settings; they are reset so that later tests do not look in
    // the tree removed below.
    Runner_SetSavePrePend(nullptr);
    Runner_SetGameDirectory(nullptr);
    fs::remove_all(root);
}

TEST(MemoryStreamTest, PermuteBytesInvertsTheForwardTable) {
    CStream::BuildPermutation(SCRIPT_TEXT_PERMUTE_SEED);
    EXPECT_EQ(StreamPermuteForward[0], 0);
    std::vector<bool> seen(256, false);
    // All 256 values must occur, otherwise two bytes would share an image and no inverse could
    // exist.
    for (int i = 0; i < 256; ++i) seen[StreamPermuteForward[i]] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
    CStream s(0);
    // Writes the image of 0, 1, 2 and so on; undoing the permutation must therefore leave each
    // byte equal to its own index.
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = StreamPermuteForward[i];
        s.WriteBuffer(&b, 1);
    }
    s.PermuteBytes(SCRIPT_TEXT_PERMUTE_SEED, 0, 0);
    const auto* data = static_cast<const uint8_t*>(s.GetMemory());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(data[i], i);
}

TEST(MemoryStreamTest, HashToNewlineAndLineCounts) {
    // The flag is global, so its value is kept and put back after both modes have run.
    const bool layers = ArchiveHasLayers;
    ArchiveHasLayers = false;
    // Without layers a bare # becomes a carriage return and an escaped one loses its backslash, in
    // place: 6 characters shrink to 5.
    char text[] = "a#b\\#c";
    EXPECT_EQ(ConvertHashToNewline(text), 5);
    EXPECT_STREQ(text, "a\rb#c");
    ArchiveHasLayers = true;
    // With layers the text stays as it is, and the result counts characters, not bytes: the last
    // two bytes are one UTF-8 character, so 4 bytes give 3.
    char kept[] = "a#\xC3\xA9";
    EXPECT_EQ(ConvertHashToNewline(kept), 3);
    EXPECT_STREQ(kept, "a#\xC3\xA9");
    ArchiveHasLayers = layers;
    EXPECT_EQ(ConvertHashToNewline(nullptr), 0);
    // CR LF counts as one break, and the closing CR does not start a fourth line.
    EXPECT_EQ(CountLines("a\r\nb\nc\r"), 3);
    EXPECT_EQ(CountLines(""), 0);
    EXPECT_EQ(CountLines(nullptr), 0);
    EXPECT_FALSE(VertexDataNeedsConversion());
}

}  // namespace

}  // namespace test_ds_memory_stream
