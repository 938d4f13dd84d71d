/*
 * Computes MD5 and SHA-1 digests of data that may arrive in pieces. For each, the context is set
 * up first, input is added any number of times, the finishing call pads the last block, and only
 * then does the hex text hold the digest. Both work on 64-byte blocks and keep an incomplete block
 * in the context between calls. MD5 derives the fill level from its bit count, while SHA-1 keeps a
 * separate index and flags for finished and failed states.
 */
#include "runtime/data/digest.h"

#include <cstdio>
#include <cstring>

namespace {

// n must be 1 to 31; with 0 the right shift would be by 32, which is undefined for a 32-bit value.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr uint32_t kMD5Sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kMD5Shift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21,
    6, 10, 15, 21, 6, 10, 15, 21,
};

// Words are built from single bytes, lowest first, so the result does not depend on the host's
// byte order: 01 02 03 04 becomes 0x04030201.
void MD5Block(MD5Context* context, const uint8_t* bytes) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = static_cast<uint32_t>(bytes[i * 4]) | (static_cast<uint32_t>(bytes[i * 4 + 1]) << 8) |
                   (static_cast<uint32_t>(bytes[i * 4 + 2]) << 16) | (static_cast<uint32_t>(bytes[i * 4 + 3]) << 24);
    MD5Transform(words, context->state);
}

}  // namespace

void MD5Init(MD5Context* context) {
    context->bits[0] = 0;
    context->bits[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

// Mixes one block into the state in four rounds of 16 steps. Each round uses every block word
// once, in its own order: step 16 takes word 81 % 16 = 1, step 17 word 6, step 32 word 5. Sums
// wrap at 32 bits, as the algorithm requires.
void MD5Transform(const uint32_t block[16], uint32_t state[4]) {
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Computed before the shifting below, since it needs the old values of a, b and f.
        const uint32_t next = b + Rotl(a + f + kMD5Sine[i] + block[g], kMD5Shift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length) {
    // The fill level is read before the count grows. After 70 bytes the count is 560 bits, so 6
    // bytes are waiting.
    uint32_t have = (context->bits[0] >> 3) & 63;
    const uint32_t before = context->bits[0];
    context->bits[0] += length << 3;
    // The 64-bit count is kept in two halves. A smaller sum means a carry, and the top three bits
    // lost by the shift are added separately: a length of 0x20000000 adds 0 to the low half and 1
    // to the high one.
    if (context->bits[0] < before) ++context->bits[1];
    context->bits[1] += length >> 29;
    if (have > 0) {
        const uint32_t take = 64 - have;
        // Too little to complete the block, so it is only stored. An exact fit goes on and is
        // processed at once, which keeps the waiting part below 64 bytes.
        if (length < take) {
            std::memcpy(context->input + have, bytes, length);
            return;
        }
        std::memcpy(context->input + have, bytes, take);
        MD5Block(context, context->input);
        bytes += take;
        length -= take;
    }
    while (length >= 64) {
        MD5Block(context, bytes);
        bytes += 64;
        length -= 64;
    }
    if (length > 0) std::memcpy(context->input, bytes, length);
}

void MD5Final(MD5Context* context) {
    // Saved first, because the padding goes through MD5Update and would otherwise be counted in
    // the stored length.
    const uint32_t low = context->bits[0], high = context->bits[1];
    const uint32_t have = (low >> 3) & 63;
    // Padding ends 8 bytes short of a block, leaving room for the length. With 3 bytes waiting it
    // is 53, and 3 + 53 + 8 = 64; with 60 it is also 60, giving 128. It lies between 1 and 64, so
    // the array suffices.
    const uint32_t pad = have < 56 ? 56 - have : 120 - have;
    uint8_t padding[64] = {0x80};
    MD5Update(context, padding, pad);
    uint8_t count[8];
    for (int i = 0; i < 4; ++i) {
        count[i] = static_cast<uint8_t>(low >> (8 * i));
        count[4 + i] = static_cast<uint8_t>(high >> (8 * i));
    }
    MD5Update(context, count, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) context->digest[i * 4 + j] = static_cast<uint8_t>(context->state[i] >> (8 * j));
}

void SHA1Reset(SHA1Context* context) {
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->messageBlockIndex = 0;
    context->intermediateHash[0] = 0x67452301;
    context->intermediateHash[1] = 0xEFCDAB89;
    context->intermediateHash[2] = 0x98BADCFE;
    context->intermediateHash[3] = 0x10325476;
    context->intermediateHash[4] = 0xC3D2E1F0;
    context->computed = 0;
    context->corrupted = 0;
}

void SHA1ProcessMessageBlock(SHA1Context* context) {
    constexpr uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[80];
    // Bytes are read highest first, the reverse of MD5: 01 02 03 04 becomes 0x01020304.
    for (int t = 0; t < 16; ++t)
        w[t] = (static_cast<uint32_t>(context->messageBlock[t * 4]) << 24) |
               (static_cast<uint32_t>(context->messageBlock[t * 4 + 1]) << 16) |
               (static_cast<uint32_t>(context->messageBlock[t * 4 + 2]) << 8) |
               static_cast<uint32_t>(context->messageBlock[t * 4 + 3]);
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = context->intermediateHash[0], b = context->intermediateHash[1], c = context->intermediateHash[2],
             d = context->intermediateHash[3], e = context->intermediateHash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20) f = (b & c) | (~b & d);
        else if (t < 40) f = b ^ c ^ d;
        else if (t < 60) f = (b & c) | (b & d) | (c & d);
        else f = b ^ c ^ d;
        const uint32_t temp = Rotl(a, 5) + f + e + w[t] + K[t / 20];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = temp;
    }
    context->intermediateHash[0] += a;
    context->intermediateHash[1] += b;
    context->intermediateHash[2] += c;
    context->intermediateHash[3] += d;
    context->intermediateHash[4] += e;
    // Input and padding both rely on the block starting again at 0 after it is processed.
    context->messageBlockIndex = 0;
}

void SHA1Input(SHA1Context* context, const uint8_t* bytes, uint32_t length) {
    // Empty input returns before the state check, so it does not spoil a finished context.
    if (length == 0) return;
    // Adding data after the result marks the context as corrupted, and it stays so until
    // SHA1Reset.
    if (context->computed || context->corrupted) {
        context->corrupted = 1;
        return;
    }
    while (length-- > 0 && !context->corrupted) {
        context->messageBlock[context->messageBlockIndex++] = *bytes++;
        context->lengthLow += 8;
        // The count starts at 0 and grows by 8, so it hits exactly 0 when it wraps, after 2^29
        // bytes.
        if (context->lengthLow == 0) {
            ++context->lengthHigh;
            if (context->lengthHigh == 0) context->corrupted = 1;
        }
        if (context->messageBlockIndex == 64) SHA1ProcessMessageBlock(context);
    }
}

void SHA1PadMessage(SHA1Context* context) {
    // There is room for this byte, since a full block is processed at once and the index is at
    // most 63 here.
    context->messageBlock[context->messageBlockIndex++] = 0x80;
    // The last 8 bytes belong to the length. With 55 bytes waiting the index is now 56 and one
    // block is enough; with 56 it is 57, so this block is filled with zeros and a second one takes
    // the length.
    if (context->messageBlockIndex > 56) {
        while (context->messageBlockIndex < 64) context->messageBlock[context->messageBlockIndex++] = 0;
        SHA1ProcessMessageBlock(context);
    }
    while (context->messageBlockIndex < 56) context->messageBlock[context->messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        context->messageBlock[56 + i] = static_cast<uint8_t>(context->lengthHigh >> (24 - 8 * i));
        context->messageBlock[60 + i] = static_cast<uint8_t>(context->lengthLow >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(context);
}

// Pads only the first time; later calls return 1 and leave the hash as it is. A corrupted context
// gives 0 without finishing the hash.
int32_t SHA1Result(SHA1Context* context) {
    if (context->corrupted) return 0;
    if (!context->computed) {
        SHA1PadMessage(context);
        std::memset(context->messageBlock, 0, sizeof(context->messageBlock));
        context->lengthLow = 0;
        context->lengthHigh = 0;
        context->computed = 1;
    }
    return 1;
}

void MD5_HexText(const MD5Context* context, char out[33]) {
    // Each call also writes a zero byte that the next pair overwrites; the last one ends the text
    // at index 32.
    for (int i = 0; i < 16; ++i) std::snprintf(out + i * 2, 3, "%02x", context->digest[i]);
}

void SHA1_HexText(const SHA1Context* context, char out[41]) {
    // Printing whole words gives the digest's byte order directly, because SHA-1 words are highest
    // byte first.
    for (int i = 0; i < 5; ++i) std::snprintf(out + i * 8, 9, "%08x", context->intermediateHash[i]);
}
