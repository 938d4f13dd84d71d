// Buffer operations over byte ranges: copies, fills, files, Base64 and digests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "buffer_area.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer.h"
#include "runtime/data/buffer_manager.h"

namespace test_buffer_block {

namespace {

// Takes the full size, not the used size, so a comparison also covers bytes that nothing wrote.
std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.data, b.data + b.size); }

// Copies at most the buffer's size, so a longer list is cut and a shorter one leaves the tail as
// it was. The used size and position stay untouched.
void SetBytes(IBuffer& b, const std::vector<uint8_t>& bytes) {
    std::memcpy(b.data, bytes.data(), std::min(bytes.size(), static_cast<size_t>(b.size)));
}

// Frees the value after copying its text, so a result can be read once and the same RValue then
// serves for the next call.
std::string Text(RValue& v) {
    std::string t = v.Kind() == KIND_STRING ? RValue_GetCString(&v) : "<none>";
    RValue_Free(&v);
    return t;
}

const uint8_t kTen[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// After the source size come the source offset, length and destination offset, then flags for
// growing, wrapping the destination and wrapping the source. The result is the destination offset
// after the copy, or -1 for bad arguments.
TEST(BufferBlock, CopyMemoryPerDestinationKind) {
    Buffer_Standard fixed(8, buffer_fixed, 1);
    EXPECT_EQ(IBuffer::CopyMemory(&fixed, kTen, 10, 0, 10, 4, false, false, false), 8);
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4}));

    Buffer_Standard wrap(8, buffer_wrap, 1);
    // Ten bytes from offset 4 end at 14, which is 6 modulo 8. Values 1 to 4 land at 4 to 7, then 5
    // to 10 go to 0 to 5 and overwrite the 1 and 2.
    EXPECT_EQ(IBuffer::CopyMemory(&wrap, kTen, 10, 0, 10, 4, false, true, false), 6);
    EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 3, 4}));
    EXPECT_EQ(wrap.usedSize, 8);

    Buffer_Standard grow(8, buffer_grow, 1);
    EXPECT_EQ(IBuffer::CopyMemory(&grow, kTen, 10, 0, 10, 6, true, false, false), 16);
    EXPECT_EQ(grow.size, 16);
    EXPECT_EQ(grow.data[15], 10);

    // A wrapping source: from offset 8 of 10, four bytes are 9, 10, 1, 2.
    Buffer_Standard out(4, buffer_fixed, 1);
    // Copied in pieces, the destination offset ends modulo its size.
    EXPECT_EQ(IBuffer::CopyMemory(&out, kTen, 10, 18, 4, 0, false, false, true), 0);
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{9, 10, 1, 2}));

    // Bad arguments.
    EXPECT_EQ(IBuffer::CopyMemory(nullptr, kTen, 10, 0, 1, 0, false, false, false), -1);
    EXPECT_EQ(IBuffer::CopyMemory(&out, nullptr, 10, 0, 1, 0, false, false, false), -1);
    EXPECT_EQ(IBuffer::CopyMemory(&out, kTen, 0, 0, 1, 0, false, false, false), -1);
    // Offset 4 equals the size, so without growing or wrapping there is no room at all, and that
    // counts as an error rather than a copy of zero bytes.
    EXPECT_EQ(IBuffer::CopyMemory(&out, kTen, 10, 0, 1, 4, false, false, false), -1);
    // A clamped source: an offset past the end becomes the last byte.
    EXPECT_EQ(IBuffer::CopyMemory(&out, kTen, 10, 50, -1, 0, false, false, false), 1);
    // Offset 50 was clamped to 9 and length -1 took the rest, so one byte, the 10, was copied.
    EXPECT_EQ(out.data[0], 10);
}

TEST(BufferBlock, CopyRegionBetweenPlainBlocks) {
    uint8_t dst[6] = {};
    // 4 + 4 = 8 wraps to 2 in six bytes, so 1 and 2 go to the end and 3 and 4 to the start.
    EXPECT_EQ(Buffer_CopyRegionWrapped(dst, 6, kTen, 10, 0, 4, 4, true, false), 2);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{3, 4, 0, 0, 1, 2}));
    // Length 20 is cut to the ten source bytes, offset -3 becomes 0, and the six bytes of room cut
    // it again.
    EXPECT_EQ(Buffer_CopyRegionWrapped(dst, 6, kTen, 10, 0, 20, -3, false, false), 6);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Buffer_CopyRegionWrapped(nullptr, 6, kTen, 10, 0, 4, 0, false, false), -1);
}

TEST(BufferBlock, CopyBetweenBuffers) {
    Buffer_Standard src(4, buffer_wrap, 1);
    SetBytes(src, {1, 2, 3, 4});
    Buffer_Standard dst(2, buffer_grow, 1);
    src.Copy(3, 6, &dst, 1);  // 4 1 2 3 4 1 from the wrapping source
    // The copy starts at offset 1, so the buffer grows from 2 to exactly 1 + 6 = 7 bytes and byte
    // 0 stays zero.
    EXPECT_EQ(Bytes(dst), (std::vector<uint8_t>{0, 4, 1, 2, 3, 4, 1}));
    EXPECT_EQ(src.position, 0);
    // An empty destination grows whatever its kind.
    Buffer_Standard empty(0, buffer_fixed, 1);
    src.Copy(0, 2, &empty, 0);
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{1, 2}));
}

TEST(BufferBlock, FillPlacesItemsAndZeroesGaps) {
    // Offset and length bound the range, with -1 reaching to the end of the buffer. Numbers are
    // stored low byte first, so 258 (0x0102) gives 2, 1. In the second row four items take 8 of 9
    // bytes: byte 8 is zeroed, while byte 9 lies outside and stays. In the third, alignment 4
    // moves the first item from 1 to 4 and spaces the rest by 4.
    const struct {
        int32_t size, alignment, kind, offset, length, type, stride;
        double value;
        std::vector<uint8_t> expected;
    } cases[] = {
        {10, 1, buffer_fixed, 0, -1, buffer_u16, -1, 258, {2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
        {10, 1, buffer_fixed, 0, 9, buffer_u16, -1, 258, {2, 1, 2, 1, 2, 1, 2, 1, 0, 0xEE}},
        {16, 4, buffer_fixed, 1, -1, buffer_u8, -1, 7, {0xEE, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0}},
        // A stride: every 3 bytes, items longer than the stride are cut to it.
        {8, 1, buffer_fixed, 0, -1, buffer_u32, 3, 0x04030201, {1, 2, 3, 1, 2, 3, 0, 0}},
        {8, 1, buffer_fixed, 1, 5, buffer_u8, 2, 9, {0xEE, 9, 0, 9, 0, 9, 0xEE, 0xEE}},
        // A wrap buffer: the range runs on from offset 0.
        {6, 1, buffer_wrap, 4, 4, buffer_u16, -1, 0x0605, {5, 6, 0xEE, 0xEE, 5, 6}},
        // Outside a non-wrap buffer: nothing.
        {4, 1, buffer_fixed, 4, -1, buffer_u8, -1, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
        {4, 1, buffer_fixed, -1, -1, buffer_u8, -1, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
        // Types that fill nothing.
        {4, 1, buffer_fixed, 0, -1, buffer_u64, -1, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
        {4, 1, buffer_fixed, 0, -1, buffer_f16, -1, 1, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto& c : cases) {
        Buffer_Standard b(c.size, c.kind, c.alignment);
        // 0xEE tells an untouched byte from a gap that the fill has zeroed.
        std::memset(b.data, 0xEE, static_cast<size_t>(c.size));
        RValue v;
        RValue_SetNumber(&v, c.value);
        b.Fill(c.offset, c.length, c.type, &v, c.stride, true);
        EXPECT_EQ(Bytes(b), c.expected) << c.size << " " << c.offset << " " << c.type;
        EXPECT_EQ(b.position, 0);
    }
    // Texts: a string item keeps its zero byte, a text item does not; an empty text fills nothing.
    Buffer_Standard t(7, buffer_fixed, 1);
    RValue s;
    RValue_SetNewString(&s, "ab");
    s.flags = 0;
    // "ab" with its zero byte takes 3 bytes, so two items fill 6 of 7 and the last byte is zeroed.
    t.Fill(0, -1, buffer_string, &s, -1, true);
    EXPECT_EQ(Bytes(t), (std::vector<uint8_t>{'a', 'b', 0, 'a', 'b', 0, 0}));
    t.Fill(0, -1, buffer_text, &s, -1, false);
    EXPECT_EQ(Bytes(t), (std::vector<uint8_t>{'a', 'b', 'a', 'b', 'a', 'b', 0}));
    RValue_Free(&s);
    RValue_SetNewString(&s, "");
    s.flags = 0;
    t.Fill(0, -1, buffer_text, &s, -1, true);
    EXPECT_EQ(t.data[0], 'a');
    RValue_Free(&s);
}

TEST(BufferBlock, FillRaisesTheUsedSize) {
    Buffer_Standard b(1, buffer_grow, 1);
    b.Resize(16);
    EXPECT_EQ(b.usedSize, 1);
    RValue v;
    RValue_SetNumber(&v, 1);
    // The range covers offsets 2 to 6, and the used size rises to its end at 7, short of the full
    // size 16.
    b.Fill(2, 5, buffer_u8, &v, -1, false);
    EXPECT_EQ(b.usedSize, 7);
}

TEST(BufferBlock, UsedSizeIsSetWithinTheSize) {
    Buffer_Standard buffer(16, buffer_fixed, 1);
    const int cases[][2] = {{5, 5}, {0, 0}, {16, 16}, {17, 16}, {-3, 0}};
    for (const auto& c : cases) {
        IBuffer_SetUsedSize(&buffer, c[0]);
        EXPECT_EQ(buffer.usedSize, c[1]) << c[0];
    }
}

TEST(BufferBlock, UseCountRisesAndFalls) {
    Buffer_Standard buffer(4, buffer_grow, 1);
    EXPECT_EQ(buffer.useCount, 0);
    IBuffer_AddUseCount(&buffer, 1);
    IBuffer_AddUseCount(&buffer, 1);
    IBuffer_AddUseCount(&buffer, -1);
    EXPECT_EQ(buffer.useCount, 1);
}

TEST(BufferBlock, DigestsOfRanges) {
    Buffer_Standard b(3, buffer_fixed, 1);
    SetBytes(b, {'a', 'b', 'c'});
    RValue out;
    RValue_SetUndefined(&out);
    b.MD5(&out, 0, -1);
    EXPECT_EQ(Text(out), "900150983cd24fb0d6963f7d28e17f72");
    // A size of 0 digests no bytes and still gives a string, unlike the empty buffer below, which
    // gives no result.
    b.MD5(&out, 0, 0);
    EXPECT_EQ(Text(out), "d41d8cd98f00b204e9800998ecf8427e");
    b.SHA1(&out, -5, 100);  // clamped to the whole buffer
    EXPECT_EQ(Text(out), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A wrap buffer of 4 with offset 2 and size 6 digests bytes 2, 3, 0, 1, 2, 3.
    Buffer_Standard w(4, buffer_wrap, 1);
    SetBytes(w, {'w', 'x', 'y', 'z'});
    w.SHA1(&out, 2, 6);
    Buffer_Standard flat(6, buffer_fixed, 1);
    SetBytes(flat, {'y', 'z', 'w', 'x', 'y', 'z'});
    RValue expected;
    RValue_SetUndefined(&expected);
    flat.SHA1(&expected, 0, -1);
    EXPECT_EQ(Text(out), Text(expected));
    // An empty buffer leaves the value as it was.
    Buffer_Standard empty;
    RValue_SetNumber(&out, 5);
    empty.MD5(&out, 0, -1);
    EXPECT_EQ(out.val, 5);
}

TEST(BufferBlock, Base64OfRangesAndIntoBuffers) {
    Buffer_Standard b(6, buffer_fixed, 1);
    SetBytes(b, {'f', 'o', 'o', 'b', 'a', 'r'});
    RValue out;
    RValue_SetUndefined(&out);
    b.Base64Encode(&out, 0, -1);
    EXPECT_EQ(Text(out), "Zm9vYmFy");
    b.Base64Encode(&out, 4, 10);
    EXPECT_EQ(Text(out), "YXI=");
    // Three bytes into an empty grow buffer: the bytes and four zero bytes.
    Buffer_Standard decoded;
    EXPECT_EQ(decoded.Base64Decode("Zm9v", 0, -1), 1);
    EXPECT_EQ(Bytes(decoded), (std::vector<uint8_t>{'f', 'o', 'o', 0, 0, 0, 0}));
    // Into a fixed buffer at an offset, cut to what fits.
    Buffer_Standard into(4, buffer_fixed, 1);
    // Three bytes decode, but the size 2 and the room from offset 2 both allow just 'f' and 'o'.
    into.Base64Decode("Zm9v", 2, 2);
    EXPECT_EQ(Bytes(into), (std::vector<uint8_t>{0, 0, 'f', 'o'}));
    EXPECT_EQ(into.Base64Decode(nullptr, 0, -1), 0);
}

using BufferFileTest = BufferAreaTest;

TEST_F(BufferFileTest, SaveWritesTheRangeAsRawBytes) {
    Buffer_Standard b(1, buffer_grow, 1);
    b.Resize(128);
    b.data[127] = 9;
    ASSERT_TRUE(b.Save("whole.bin", 0, -1));
    const std::vector<uint8_t> whole = Get(save + "whole.bin");
    ASSERT_EQ(whole.size(), 128u);  // the size, not the used size
    EXPECT_EQ(whole[127], 9);
    // Offset 126 leaves two of 128 bytes, so a size of 10 writes just the 0 and the 9.
    ASSERT_TRUE(b.Save("part.bin", 126, 10));
    EXPECT_EQ(Get(save + "part.bin"), (std::vector<uint8_t>{0, 9}));
    EXPECT_FALSE(b.Save("../outside.bin", 0, -1));
}

TEST_F(BufferFileTest, LoadTakesTheSaveAreaFirstThenTheGameFolder) {
    Put(game + "data.bin", {1, 2, 3, 4, 5});
    Buffer_Standard b;
    // The file lies just in the game folder, so this shows the fallback; the empty buffer grows to
    // its 5 bytes.
    EXPECT_EQ(b.Load("data.bin", 0, -1, 0), 1);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    Put(save + "data.bin", {7, 8});
    Buffer_Standard fixed(4, buffer_fixed, 1);
    EXPECT_EQ(fixed.Load("data.bin", 0, -1, 3), 1);  // takes what fits
    EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 0, 0, 7}));
    Buffer_Standard wrap(4, buffer_wrap, 1);
    // The second and third arguments pick the part of the file and the last the place in the
    // buffer: skip 1, take 1 gives the 8.
    EXPECT_EQ(wrap.Load("data.bin", 1, 1, 0), 1);  // a part of the file
    EXPECT_EQ(wrap.data[0], 8);
    EXPECT_EQ(b.Load("missing.bin", 0, -1, 0), 0);
    // Where a repeated slash is read as one, this file would match the name loaded next, so a
    // result of 0 shows that the name is refused for its prefix and not for a missing file.
    Put(save + "https:/x", {1});
    EXPECT_EQ(b.Load("https://x", 0, -1, 0), 0);
    EXPECT_EQ(b.Load("http://x", 0, -1, 0), 0);
}

}  // namespace

}  // namespace test_buffer_block
