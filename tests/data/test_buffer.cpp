// Buffers of every kind: typed writes and reads with alignment, wrapping and
// growing, peeks and pokes, seeking, resizing and the unformatted byte transfer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer.h"

namespace test_buffer {

namespace {

RValue Num(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}

int32_t WriteNum(IBuffer& b, int32_t type, double d) {
    RValue v = Num(d);
    return b.Write(type, &v);
}

int32_t WriteText(IBuffer& b, int32_t type, const char* text) {
    RValue v;
    RValue_SetNewString(&v, text);
    v.flags = 0;
    const int32_t status = b.Write(type, &v);
    RValue_Free(&v);
    return status;
}

double ReadNum(IBuffer& b, int32_t type, int32_t* status = nullptr) {
    RValue v;
    RValue_SetUndefined(&v);
    const int32_t s = b.Read(type, &v);
    if (status != nullptr) *status = s;
    EXPECT_EQ(v.Kind(), static_cast<uint32_t>(KIND_NUMBER));
    return v.val;
}

std::string ReadText(IBuffer& b, int32_t type) {
    RValue v;
    RValue_SetUndefined(&v);
    EXPECT_EQ(b.Read(type, &v), BUFFER_OK);
    std::string text = v.Kind() == KIND_STRING ? RValue_GetCString(&v) : "<not a text>";
    RValue_Free(&v);
    return text;
}

std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.data, b.data + b.size); }

TEST(Buffer, AlignmentIsMaskedAndRaisedToAPowerOfTwo) {
    const int32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {511, 512},
                                {512, 1}, {513, 1}, {600, 128}, {1000, 512}, {-1, 512}};
    for (const auto& c : cases) {
        EXPECT_EQ(Buffer_Alignment(c[0]), c[1]) << c[0];
        Buffer_Standard b(8, buffer_fixed, c[0]);
        EXPECT_EQ(b.alignment, c[1]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % static_cast<uintptr_t>(c[1]), 0u) << c[0];
        EXPECT_EQ(Bytes(b), std::vector<uint8_t>(8, 0));
        EXPECT_EQ(b.usedSize, 8);
    }
}

TEST(Buffer, EveryTypeRoundTrips) {
    const struct {
        int32_t type;
        double written;
        double read;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {buffer_u8, 300, 44, {0x2C}},
        {buffer_s8, -2, -2, {0xFE}},
        {buffer_u16, 65535, 65535, {0xFF, 0xFF}},
        {buffer_s16, -32768, -32768, {0x00, 0x80}},
        {buffer_u32, 4294967295.0, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {buffer_s32, -5, -5, {0xFB, 0xFF, 0xFF, 0xFF}},
        {buffer_f32, 1.5, 1.5, {0x00, 0x00, 0xC0, 0x3F}},
        {buffer_f64, -2.0, -2.0, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {buffer_bool, 5, 1, {0x01}},
    };
    for (const auto& c : cases) {
        Buffer_Standard b(1, buffer_grow, 1);
        ASSERT_EQ(WriteNum(b, c.type, c.written), BUFFER_OK) << c.type;
        EXPECT_EQ(b.position, static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(b.data, b.data + c.bytes.size()), c.bytes) << c.type;
        b.Seek(buffer_seek_start, 0);
        EXPECT_EQ(ReadNum(b, c.type), c.read) << c.type;
        RValue peeked;
        RValue_SetUndefined(&peeked);
        b.Peek(0, c.type, &peeked);
        EXPECT_EQ(peeked.val, c.read) << c.type;
    }
    // A 64-bit integer comes back as an int64 value; peeking one gives 0.
    Buffer_Standard b(8, buffer_fixed, 1);
    RValue big;
    big.v64 = 0x1122334455667788LL;
    big.flags = 0;
    big.kind = KIND_INT64;
    ASSERT_EQ(b.Write(buffer_u64, &big), BUFFER_OK);
    b.Seek(buffer_seek_start, 0);
    RValue back;
    RValue_SetUndefined(&back);
    ASSERT_EQ(b.Read(buffer_u64, &back), BUFFER_OK);
    EXPECT_EQ(back.Kind(), static_cast<uint32_t>(KIND_INT64));
    EXPECT_EQ(back.v64, 0x1122334455667788LL);
    b.Peek(0, buffer_u64, &back);
    EXPECT_EQ(back.Kind(), static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(back.val, 0.0);
}

TEST(Buffer, BadTypesAndMissingTexts) {
    Buffer_Standard b(16, buffer_fixed, 1);
    EXPECT_EQ(WriteNum(b, buffer_f16, 1), BUFFER_BAD_TYPE);
    EXPECT_EQ(WriteNum(b, 0, 1), BUFFER_BAD_TYPE);
    EXPECT_EQ(WriteNum(b, 14, 1), BUFFER_BAD_TYPE);
    EXPECT_EQ(WriteNum(b, buffer_string, 1), BUFFER_BAD_TYPE);  // a number is no text
    EXPECT_EQ(b.position, 0);
    int32_t status = 0;
    EXPECT_EQ(ReadNum(b, buffer_f16, &status), 0.0);  // consumes its 2 bytes
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    EXPECT_EQ(b.position, 2);
    EXPECT_EQ(ReadNum(b, 99, &status), 0.0);  // consumes nothing
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    EXPECT_EQ(b.position, 2);
}

TEST(Buffer, AlignmentPadsBeforeTypedItems) {
    // Alignment 8 on a grow buffer of 1 byte: the double lands at 8, the size doubles to 16.
    Buffer_Standard g(1, buffer_grow, 8);
    ASSERT_EQ(WriteNum(g, buffer_u8, 1), BUFFER_OK);
    ASSERT_EQ(WriteNum(g, buffer_f64, 2.5), BUFFER_OK);
    EXPECT_EQ(g.size, 16);
    EXPECT_EQ(g.usedSize, 16);
    double d;
    std::memcpy(&d, g.data + 8, 8);
    EXPECT_EQ(d, 2.5);
    // Alignment 4: u8 at 0, u16 at 4; the skipped bytes keep their contents.
    Buffer_Standard f(8, buffer_fixed, 4);
    std::memset(f.data, 0xAA, 8);
    WriteNum(f, buffer_u8, 1);
    WriteNum(f, buffer_u16, 0x0302);
    EXPECT_EQ(Bytes(f), (std::vector<uint8_t>{1, 0xAA, 0xAA, 0xAA, 2, 3, 0xAA, 0xAA}));
    // The raised position is kept even when the write then fails.
    f.Seek(buffer_seek_start, 7);
    EXPECT_EQ(WriteNum(f, buffer_u8, 1), BUFFER_NO_ROOM);
    EXPECT_EQ(f.position, 8);
}

TEST(Buffer, FixedBuffersRefuseWhatDoesNotFit) {
    Buffer_Standard b(4, buffer_fixed, 1);
    EXPECT_EQ(WriteNum(b, buffer_u32, 7), BUFFER_OK);
    EXPECT_EQ(WriteNum(b, buffer_u8, 1), BUFFER_NO_ROOM);
    EXPECT_EQ(b.position, 4);
    b.Seek(buffer_seek_start, 2);
    EXPECT_EQ(WriteNum(b, buffer_u32, 0x01010101), BUFFER_NO_ROOM);  // no part is written
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{7, 0, 0, 0}));
    EXPECT_EQ(b.position, 2);
    Buffer_Standard v(2, buffer_vbuffer, 1);
    EXPECT_EQ(WriteNum(v, buffer_u32, 1), BUFFER_NO_ROOM);
}

TEST(Buffer, WrapBuffersSplitItemsAcrossTheEnd) {
    Buffer_Standard b(3, buffer_wrap, 1);
    WriteNum(b, buffer_u16, 258);
    WriteNum(b, buffer_u16, 772);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{3, 1, 4}));
    EXPECT_EQ(b.position, 1);
    // Reading runs on across the end too: 01 04 from offset 1, then 03 01.
    EXPECT_EQ(ReadNum(b, buffer_u16), 0x0401);
    EXPECT_EQ(ReadNum(b, buffer_u16), 0x0103);
    EXPECT_EQ(b.position, 2);
    EXPECT_EQ(b.BytesLeft(), 3);

    // Alignment counts in the stream: size 6, alignment 4. The second u32 fills
    // 4, 5, 0, 1 and the phase becomes 2, so the stream's next multiple of 4 is offset 2.
    Buffer_Standard w(6, buffer_wrap, 4);
    WriteNum(w, buffer_u32, 0x11111111);
    WriteNum(w, buffer_u32, 0x22222222);
    EXPECT_EQ(w.position, 2);
    EXPECT_EQ(w.phase, 2);
    WriteNum(w, buffer_u8, 9);
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{0x22, 0x22, 9, 0x11, 0x22, 0x22}));
    // A seek from the start clears the phase.
    w.Seek(buffer_seek_start, 1);
    EXPECT_EQ(w.phase, 0);
}

TEST(Buffer, TextsStopAtTheZeroByteOrTheUsedSize) {
    Buffer_Standard b(1, buffer_grow, 1);
    WriteText(b, buffer_string, "abc");
    EXPECT_EQ(b.position, 4);
    WriteText(b, buffer_text, "de");
    EXPECT_EQ(b.position, 6);
    b.Resize(32);  // more room, the used size stays 6
    EXPECT_EQ(b.usedSize, 6);
    b.Seek(buffer_seek_start, 0);
    EXPECT_EQ(ReadText(b, buffer_text), "abc");
    EXPECT_EQ(b.position, 4);
    // No zero byte before the used size: the rest, one past the used size.
    EXPECT_EQ(ReadText(b, buffer_string), "de");
    EXPECT_EQ(b.position, 7);
    // At or past the used size (but inside the buffer): an empty text.
    EXPECT_EQ(ReadText(b, buffer_string), "");
    EXPECT_EQ(b.position, 8);

    // The string helpers.
    Buffer_Standard s(1, buffer_grow, 1);
    EXPECT_EQ(s.WriteString("hello"), BUFFER_OK);
    EXPECT_EQ(s.WriteString(nullptr), BUFFER_OK);
    s.Seek(buffer_seek_start, 0);
    char* first = s.ReadString();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "hello");
    MEM_FREE(first);
    char* second = s.ReadString();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "");
    MEM_FREE(second);
    s.Seek(buffer_seek_start, s.size);
    EXPECT_EQ(s.ReadString(), nullptr);  // past the end
}

TEST(Buffer, ReadsPastTheEndFail) {
    Buffer_Standard b(10, buffer_fixed, 1);
    EXPECT_EQ(b.Seek(buffer_seek_start, 1000), 1000);
    int32_t status = 0;
    EXPECT_EQ(ReadNum(b, buffer_u8, &status), -3.0);
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    b.Seek(buffer_seek_start, 8);
    EXPECT_EQ(ReadNum(b, buffer_u32, &status), -3.0);
    EXPECT_EQ(status, BUFFER_BAD_TYPE);
    EXPECT_EQ(b.position, 8);
    EXPECT_EQ(b.BytesLeft(), 2);
    // A grow buffer takes a write far past its end.
    Buffer_Standard g(4, buffer_grow, 1);
    g.Seek(buffer_seek_start, 100);
    EXPECT_EQ(WriteNum(g, buffer_u8, 5), BUFFER_OK);
    EXPECT_EQ(g.size, 128);
    EXPECT_EQ(g.data[100], 5);
    EXPECT_EQ(g.usedSize, 101);
}

TEST(Buffer, SeekBases) {
    const struct {
        int32_t kind;
        int32_t start;
        int32_t base;
        int32_t offset;
        int32_t expected;
    } cases[] = {
        {buffer_fixed, 5, buffer_seek_start, -3, 0},
        {buffer_fixed, 5, buffer_seek_end, -5, 10},
        {buffer_fixed, 5, buffer_seek_end, 3, 7},
        {buffer_fixed, 5, buffer_seek_end, 50, 0},
        {buffer_fixed, 5, buffer_seek_relative, -9, 0},
        {buffer_fixed, 5, buffer_seek_relative, 20, 25},
        {buffer_wrap, 5, buffer_seek_relative, 7, 2},
        {buffer_wrap, 5, buffer_seek_relative, -27, 8},
        {buffer_fixed, 5, 7, 3, 5},
    };
    for (const auto& c : cases) {
        Buffer_Standard b(10, c.kind, 1);
        b.Seek(buffer_seek_start, c.start);
        EXPECT_EQ(b.Seek(c.base, c.offset), c.expected) << c.kind << " " << c.base << " " << c.offset;
        EXPECT_EQ(b.position, c.expected);
    }
    // Wrapping backwards moves the phase by the alignment minus the size's remainder.
    Buffer_Standard w(6, buffer_wrap, 4);
    w.Seek(buffer_seek_relative, -1);
    EXPECT_EQ(w.position, 5);
    EXPECT_EQ(w.phase, 2);
}

TEST(Buffer, ResizeKeepsTheBytesAndMovesTheCursorHome) {
    Buffer_Standard b(10, buffer_fixed, 1);
    for (int i = 0; i < 10; ++i) b.data[i] = static_cast<uint8_t>(i + 1);
    b.Seek(buffer_seek_start, 6);
    EXPECT_EQ(b.Resize(4), 4);
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.usedSize, 4);
    EXPECT_EQ(b.kind, buffer_fixed);
    b.Resize(6);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(b.usedSize, 4);
}

TEST(Buffer, PeekAndPokeLeaveThePosition) {
    Buffer_Standard b(8, buffer_fixed, 4);
    RValue v = Num(0x01020304);
    b.Poke(2, buffer_u32, &v);  // pokes are not aligned
    b.Poke(6, buffer_u32, &v);  // does not fit: ignored
    b.Poke(-1, buffer_u8, &v);
    RValue big = Num(4294967295.0);
    b.Poke(0, buffer_u64, &big);  // u64 is never poked
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 0, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(b.position, 0);
    RValue out = Num(77);
    b.Peek(5, buffer_u32, &out);  // past size - 4: left as it was
    EXPECT_EQ(out.val, 77);
    b.Peek(-1, buffer_u8, &out);
    EXPECT_EQ(out.val, 77);
    b.Peek(2, buffer_u16, &out);
    EXPECT_EQ(out.val, 0x0304);
    RValue text;
    RValue_SetNewString(&text, "ab");
    text.flags = 0;
    b.Poke(5, buffer_string, &text);  // "ab" and its zero byte at 5..7
    RValue_Free(&text);
    EXPECT_EQ(b.data[5], 'a');
    EXPECT_EQ(b.data[7], 0);
    b.Peek(5, buffer_string, &out);
    EXPECT_EQ(out.val, 0.0);

    // Wrap buffers reduce the offset and store across the end; the used size stops at the size.
    Buffer_Standard w(4, buffer_wrap, 1);
    RValue x = Num(0x0A0B0C0D);
    w.Poke(7, buffer_u32, &x);
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{0x0C, 0x0B, 0x0A, 0x0D}));
    w.Peek(11, buffer_u32, &out);
    EXPECT_EQ(out.val, 0x0A0B0C0D);
}

TEST(Buffer, UsedSizeFollowsWritesAndPokes) {
    Buffer_Standard b(1, buffer_grow, 1);
    EXPECT_EQ(b.usedSize, 1);
    WriteNum(b, buffer_u32, 1);
    EXPECT_EQ(b.size, 4);
    EXPECT_EQ(b.usedSize, 4);
    WriteNum(b, buffer_u8, 1);
    EXPECT_EQ(b.size, 8);
    EXPECT_EQ(b.usedSize, 5);
    RValue v = Num(1);
    b.Poke(6, buffer_u8, &v);
    EXPECT_EQ(b.usedSize, 7);
    // The empty buffer grows from nothing.
    Buffer_Standard e;
    EXPECT_EQ(e.size, 0);
    EXPECT_EQ(WriteNum(e, buffer_f64, 3), BUFFER_OK);
    EXPECT_EQ(e.size, 8);
    EXPECT_EQ(e.usedSize, 8);
}

TEST(Buffer, ByteTransferPerKind) {
    const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
    // Fixed: clipped to what is left.
    Buffer_Standard f(4, buffer_fixed, 1);
    f.Seek(buffer_seek_start, 2);
    EXPECT_EQ(f.WriteBytes(src, 1, 6), 2);
    EXPECT_EQ(Bytes(f), (std::vector<uint8_t>{0, 0, 1, 2}));
    EXPECT_EQ(f.WriteBytes(src, 1, 1), 0);
    EXPECT_EQ(f.WriteBytes(nullptr, 1, 1), 0);
    // Grow: resized to exactly the end, no doubling.
    Buffer_Standard g(4, buffer_grow, 1);
    g.Seek(buffer_seek_start, 3);
    EXPECT_EQ(g.WriteBytes(src, 2, 3), 6);
    EXPECT_EQ(g.size, 9);
    EXPECT_EQ(g.position, 9);
    // Wrap: across the end, position modulo the size.
    Buffer_Standard w(4, buffer_wrap, 1);
    w.Seek(buffer_seek_start, 3);
    EXPECT_EQ(w.WriteBytes(src, 1, 6), 6);
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{6, 3, 4, 5}));
    EXPECT_EQ(w.position, 1);
    uint8_t out[6] = {};
    EXPECT_EQ(w.ReadBytes(out, 1, 5), 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{3, 4, 5, 6, 3}));
    EXPECT_EQ(w.position, 2);
    // Reads of other kinds stop at the end.
    g.Seek(buffer_seek_start, 7);
    EXPECT_EQ(g.ReadBytes(out, 1, 6), 2);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(g.ReadBytes(out, 1, 6), 0);
}

TEST(Buffer, FastBuffersTakeBytesOnly) {
    Buffer_Fast b(2, 8);
    EXPECT_EQ(b.kind, buffer_fast);
    EXPECT_EQ(WriteNum(b, buffer_s8, 1), BUFFER_FAST_TYPE);
    EXPECT_EQ(WriteNum(b, buffer_u8, 0x1FF), BUFFER_OK);
    EXPECT_EQ(WriteNum(b, buffer_u8, 2), BUFFER_OK);  // no alignment
    EXPECT_EQ(WriteNum(b, buffer_u8, 3), BUFFER_NO_ROOM);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xFF, 2}));
    int32_t status = 0;
    EXPECT_EQ(ReadNum(b, buffer_u8, &status), 0.0);
    EXPECT_EQ(status, BUFFER_NO_ROOM);
    EXPECT_EQ(ReadNum(b, buffer_u16, &status), 0.0);
    EXPECT_EQ(status, BUFFER_FAST_TYPE);
    b.Seek(buffer_seek_start, 0);
    EXPECT_EQ(ReadNum(b, buffer_u8, &status), 255.0);
    RValue v = Num(9);
    b.Poke(1, buffer_u8, &v);
    b.Poke(2, buffer_u8, &v);
    b.Poke(0, buffer_s8, &v);
    RValue out = Num(5);
    b.Peek(1, buffer_u8, &out);
    EXPECT_EQ(out.val, 9);
    b.Peek(0, buffer_s8, &out);
    EXPECT_EQ(out.val, 0);
    b.Peek(2, buffer_u8, &out);
    EXPECT_EQ(out.val, 0);
}

TEST(Buffer, BuffersOverExistingMemory) {
    uint8_t bytes[5] = {1, 2, 3, 4, 5};
    {
        Buffer_Standard b(bytes + 1, 3, buffer_fixed, 4, false);  // not re-aligned
        EXPECT_EQ(b.data, bytes + 1);
        EXPECT_EQ(b.usedSize, 3);
        EXPECT_EQ(ReadNum(b, buffer_u8), 2);
        b.Seek(buffer_seek_start, 0);
        WriteNum(b, buffer_u8, 9);
    }
    EXPECT_EQ(bytes[1], 9);  // written through, not freed
}

}  // namespace

}  // namespace test_buffer
