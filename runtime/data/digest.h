// MD5 and SHA-1 message digests over memory.
#pragma once

#include <cstdint>

struct MD5Context {
    uint32_t bits[2];    // bits fed so far, low word first
    uint32_t state[4];
    uint8_t input[64];   // the block being gathered
    uint8_t digest[16];  // filled by MD5Final
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length);
void MD5Final(MD5Context* context);
void MD5Transform(const uint32_t block[16], uint32_t state[4]);

struct SHA1Context {
    uint32_t intermediateHash[5];  // H0..H4
    uint32_t lengthLow;            // bits fed so far
    uint32_t lengthHigh;
    uint8_t messageBlock[64];
    int32_t messageBlockIndex;
    int32_t computed;
    int32_t corrupted;
};

void SHA1Reset(SHA1Context* context);
void SHA1Input(SHA1Context* context, const uint8_t* bytes, uint32_t length);
// 0 when corrupted; otherwise pads once and answers 1.
int32_t SHA1Result(SHA1Context* context);
void SHA1ProcessMessageBlock(SHA1Context* context);
void SHA1PadMessage(SHA1Context* context);

// Lower-case hexadecimal texts of finished digests (33 and 41 bytes of room).
void MD5_HexText(const MD5Context* context, char out[33]);
void SHA1_HexText(const SHA1Context* context, char out[41]);
