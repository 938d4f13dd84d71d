// MD5 and SHA-1 against the published vectors, and the Base64 codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/data/base64.h"
#include "runtime/data/digest.h"

namespace test_digest {

namespace {

// Digests the text in steps of the given number of bytes, or in one go for 0. The result must not
// depend on the step, which is what the vector test checks with 7.
std::string Md5(const std::string& text, size_t piece = 0) {
    MD5Context c;
    MD5Init(&c);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // A step of 0 would keep the loop in place, so it becomes the full length. An empty text never
    // enters the loop and goes straight to the final step.
    if (piece == 0) piece = text.size() > 0 ? text.size() : 1;
    for (size_t at = 0; at < text.size(); at += piece)
        MD5Update(&c, bytes + at, static_cast<uint32_t>(std::min(piece, text.size() - at)));
    MD5Final(&c);
    // 32 hex digits and the terminating zero.
    char out[33];
    MD5_HexText(&c, out);
    return out;
}

// Same feeding scheme as Md5, but the final step also reports whether the context is still valid,
// and 1 is expected.
std::string Sha1(const std::string& text, size_t piece = 0) {
    SHA1Context c;
    SHA1Reset(&c);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (piece == 0) piece = text.size() > 0 ? text.size() : 1;
    for (size_t at = 0; at < text.size(); at += piece)
        SHA1Input(&c, bytes + at, static_cast<uint32_t>(std::min(piece, text.size() - at)));
    EXPECT_EQ(SHA1Result(&c), 1);
    // 40 hex digits and the terminating zero.
    char out[41];
    SHA1_HexText(&c, out);
    return out;
}

TEST(Digest, Md5Vectors) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5(c.text), c.digest) << c.text;
        // 7 does not divide the 64-byte block, so pieces straddle a block edge: in the
        // 80-character text the tenth piece covers bytes 63 to 69.
        EXPECT_EQ(Md5(c.text, 7), c.digest) << c.text << " in pieces";
    }
}

TEST(Digest, Sha1Vectors) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {[] {
             // Builds 640 bytes, exactly ten blocks, so the padding falls into a further block of
             // its own.
             std::string t;
             for (int i = 0; i < 80; ++i) t += "01234567";
             return t;
         }(),
         "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
    };
    for (const auto& c : cases) {
        // Prints the length in place of the text, as one of the inputs has a million characters.
        EXPECT_EQ(Sha1(c.text), c.digest) << c.text.size();
        // 13 does not divide 64 either; the fifth piece covers bytes 52 to 64 and spills one byte
        // into the second block.
        EXPECT_EQ(Sha1(c.text, 13), c.digest) << c.text.size() << " in pieces";
    }
}

TEST(Digest, Sha1ResultIsFinal) {
    SHA1Context c;
    SHA1Reset(&c);
    SHA1Input(&c, reinterpret_cast<const uint8_t*>("abc"), 3);
    ASSERT_EQ(SHA1Result(&c), 1);
    ASSERT_EQ(SHA1Result(&c), 1);  // does not pad again
    char out[41];
    SHA1_HexText(&c, out);
    EXPECT_STREQ(out, "a9993e364706816aba3e25717850c26c9cd0d89d");
    SHA1Input(&c, reinterpret_cast<const uint8_t*>("x"), 0);  // nothing fed: still fine
    EXPECT_EQ(c.corrupted, 0);
    // One byte fed after the result marks the context as corrupted, and asking for the result then
    // fails instead of giving a digest.
    SHA1Input(&c, reinterpret_cast<const uint8_t*>("x"), 1);
    EXPECT_EQ(c.corrupted, 1);
    EXPECT_EQ(SHA1Result(&c), 0);
}

// Encodes into a block of exactly the size the library asks for. The fill with 'X' shows whether
// the last place really receives the terminator, so the computed room has to include it, even for
// empty input.
std::string Encode(const std::string& bytes) {
    std::vector<char> out(static_cast<size_t>(Base64_EncodedRoom(static_cast<int64_t>(bytes.size()))), 'X');
    Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), out.data());
    EXPECT_EQ(out.back(), '\0');
    return out.data();
}

TEST(Base64, EncodesGroupsWithPadding) {
    // One byte left over gives two padding signs, two bytes give one. The last case has bits that
    // reach the digits 62 and 63, "+" and "/", and needs the explicit length because its third
    // byte is zero.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.bytes), c.text) << c.text;
        // Four spare bytes keep the capacity from cutting the output, so this checks the content
        // alone.
        std::vector<uint8_t> back(c.bytes.size() + 4, 0xEE);
        const int32_t n = Base64Decode(c.text, static_cast<int32_t>(back.size()), back.data(), false);
        // The return value is the number of bytes decoded, and comparing by it keeps the 0xEE
        // filler out.
        EXPECT_EQ(std::string(back.begin(), back.begin() + n), c.bytes) << c.text;
    }
}

TEST(Base64, DecodeStopsAndKeepsTheLastByte) {
    // The expected value is the whole output block. Bytes that still hold 0xEE were not written,
    // so the table shows where decoding stopped and whether a zero byte followed.
    const struct {
        const char* text;
        int32_t capacity;
        bool terminate;
        std::vector<uint8_t> expected;
    } cases[] = {
        // Two bytes, terminated: the zero byte goes at the third place.
        {"Zm8=", 7, true, {'f', 'o', 0, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"Zm8=", 7, false, {'f', 'o', 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        // A blank as the third character: the one byte of the first two.
        {"Zm 9v", 5, false, {'f', 0xEE, 0xEE, 0xEE, 0xEE}},
        // Three bytes into a block of 3: the last byte stays reserved.
        {"Zm9v", 3, true, {'f', 'o', 0xEE}},
        // A single character left over gives nothing.
        {"Zm9vY", 6, false, {'f', 'o', 'o', 0xEE, 0xEE, 0xEE}},
        {"", 2, true, {0, 0xEE}},
    };
    for (const auto& c : cases) {
        // The block has exactly the capacity passed to the decoder, so there is no slack behind
        // it.
        std::vector<uint8_t> out(static_cast<size_t>(c.capacity), 0xEE);
        Base64Decode(c.text, c.capacity, out.data(), c.terminate);
        EXPECT_EQ(out, c.expected) << c.text << " " << c.capacity;
    }
}

}  // namespace

}  // namespace test_digest
