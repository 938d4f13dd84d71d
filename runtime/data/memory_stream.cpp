/*
 * Keeps a block of bytes with a size and a position, and reads, writes, converts and inflates its
 * contents. Reads through ReadBuffer and ReadWord stop at size; writes through WriteBuffer and
 * WriteWord ask Grow for room first. While borrowed is set, Free leaves the block alone, and a
 * write that needs more room moves the stream to its own copy. BuildPermutation fills two global
 * tables that PermuteBytes then reads, so calls with different seeds must not overlap.
 */
#include "runtime/data/memory_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/utf8.h"
#include "runtime/data/load_save.h"

uint8_t StreamPermuteForward[256];
uint8_t StreamPermuteInverse[256];

namespace {

constexpr int32_t kPermuteDivisor = 250;
constexpr int32_t kPermuteAddend = 6;
constexpr int32_t kPermuteSwaps = 10000;
constexpr int kInflateChunk = 16384;
constexpr uint32_t kPathSize = 2048;

// c must have passed IsHexDigit. 'A' (0x41) and 'a' (0x61) share the low four bits 1, and adding 9
// gives 10 for both.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c & 0x0F) + 9;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

voidpf ZStreamAlloc(voidpf, uInt items, uInt itemSize) {
    return MEM_ALLOC(static_cast<uint32_t>(items) * static_cast<uint32_t>(itemSize));
}

void ZStreamFree(voidpf, voidpf address) { MEM_FREE(address); }

}  // namespace

CStream::CStream(uint32_t initialSize) {
    if (initialSize != 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(initialSize));
        if (data != nullptr) size = initialSize;
    }
}

CStream::~CStream() { Free(); }

// A borrowed block is neither released nor forgotten: data and size go on pointing at it.
void CStream::Free() {
    if (borrowed == 0 && data != nullptr) {
        MEM_FREE(data);
    }
    if (borrowed == 0) {
        data = nullptr;
        size = 0;
    }
}

// Code that lends a block also sets borrowed, as Decompress does; otherwise Free would hand the
// lender's block to MEM_FREE.
void CStream::SetMemory(void* block, uint32_t newSize, uint32_t) {
    data = static_cast<uint8_t*>(block);
    size = newSize;
    position = 0;
}

// The position is not clamped: it may end up negative or past size, and the read and write methods
// test for that themselves. With size 100, offset -4 from origin 2 gives 96. An unknown origin
// leaves the position alone.
uint32_t CStream::Seek(int32_t offset, int16_t origin) {
    switch (origin) {
    case 0: position = offset; break;
    case 1: position += offset; break;
    case 2: position = size + offset; break;
    default: break;
    }
    return static_cast<uint32_t>(position);
}

// At least doubles the block, so that many small writes cause few reallocations. size is therefore
// the room in the block and not the count of bytes written: after writes of 16384, 16384 and 7232
// bytes to an empty stream, position is 40000 and size 65536.
bool CStream::Grow(int64_t needed) {
    if (size - position >= needed) return true;
    const int64_t newSize = std::max<int64_t>(2 * size, position + needed);
    if (newSize > 0x7FFFFFFF) return false;
    uint8_t* block;
    if (borrowed != 0) {
        // A borrowed block is never reallocated: the stream takes its own copy.
        block = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(newSize)));
        if (block == nullptr) return false;
        if (data != nullptr && size > 0) std::memcpy(block, data, static_cast<size_t>(size));
        borrowed = 0;
    } else {
        block = static_cast<uint8_t*>(MEM_REALLOC(data, static_cast<uint32_t>(newSize)));
        if (block == nullptr) return false;
    }
    data = block;
    size = newSize & 0xFFFFFFFF;
    return true;
}

int32_t CStream::ReadBuffer(void* destination, int32_t count) {
    if (destination == nullptr || count <= 0 || position < 0 || position >= size) return 0;
    const int64_t n = std::min<int64_t>(count, size - position);
    std::memcpy(destination, data + position, static_cast<size_t>(n));
    position += n;
    return static_cast<int32_t>(n);
}

int32_t CStream::WriteBuffer(const void* source, int32_t count) {
    if (count <= 0 || source == nullptr || position < 0) return 0;
    if (!Grow(count)) return 0;
    std::memmove(data + position, source, static_cast<size_t>(count));
    position += count;
    return count;
}

template <class T>
T CStream::ReadWord() {
    T value{};
    if (position < 0 || position >= size) return value;
    // A short tail reads as far as the block goes; the rest stays zero.
    const int64_t n = std::min<int64_t>(sizeof(T), size - position);
    // memcpy also works at positions that are not aligned for T. With just the bytes 34 12 left,
    // an int32_t reads as 0x1234.
    std::memcpy(&value, data + position, static_cast<size_t>(n));
    position += n;
    return value;
}

template <class T>
void CStream::WriteWord(T value) {
    if (position < 0 || !Grow(sizeof(T))) return;
    if (position < size) {
        std::memcpy(data + position, &value, sizeof(T));
        position += sizeof(T);
    }
}

int32_t CStream::ReadInteger() { return ReadWord<int32_t>(); }
int64_t CStream::ReadInt64() { return ReadWord<int64_t>(); }
double CStream::ReadReal() { return ReadWord<double>(); }
void CStream::WriteInteger(int32_t value) { WriteWord(value); }
void CStream::WriteInt64(int64_t value) { WriteWord(value); }
void CStream::WriteReal(double value) { WriteWord(value); }

void CStream::ReadString(char** out) {
    int32_t n = 0;
    ReadBuffer(&n, 4);
    if (n <= 0) {
        *out = nullptr;
        return;
    }
    // A length beyond the block reads what is there; the text is not longer.
    const int64_t left = position < size ? size - position : 0;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(n, left));
    // The extra cleared byte is the terminator. A stored length of 3 with two bytes "ab" left
    // gives take 2 and the text "ab".
    char* text = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(take) + 1));
    if (text != nullptr) ReadBuffer(text, take);
    *out = text;
}

// Stores a four-byte length and the bytes without a terminator, so "abc" takes 7 bytes. Null and
// an empty text are both stored as length 0 and come back from ReadString as null.
void CStream::WriteString(const char* text) {
    const int32_t n = text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0;
    WriteInteger(n);
    WriteBuffer(text, n);
}

int64_t CStream::CopyFrom(CStream* source, int64_t length, uint8_t share) {
    borrowed = share;
    if (length == 0) {
        source->position = 0;
        const int32_t written = WriteBuffer(source->data, static_cast<int32_t>(source->size));
        source->position = source->size;
        return written;
    }
    if (share != 0) {
        // A shared copy moves no bytes: it views the source's block, and is valid only while the
        // source keeps that block. The position goes to the end of the view, so the next write
        // makes Grow take an own copy and leaves the source's bytes alone.
        data = source->data + source->position;
        size = length;
        position = length;
    } else {
        length = std::min<int64_t>(length, std::max<int64_t>(0, source->size - source->position));
        WriteBuffer(source->data + source->position, static_cast<int32_t>(length));
    }
    source->position += length;
    return length;
}

void CStream::LoadFromFile(const char* name, int32_t offset) {
    // Must run before borrowed is cleared below, or a borrowed block would be released here.
    Free();
    char path[kPathSize];
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSaveFileName(path, sizeof(path), name);
    } else if (LoadSave_ReadFileExists(name)) {
        LoadSave_GetReadFileName(path, sizeof(path), name);
    } else {
        return;
    }
    int fileSize = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &fileSize);
    if (bytes == nullptr) return;
    // A file of 100 bytes with offset 30 gives n = 70, copied from byte 30 on. A negative offset
    // takes the whole file, and one past the end leaves the stream empty.
    const int64_t n = std::max<int64_t>(0, static_cast<int64_t>(fileSize) - std::max(0, offset));
    borrowed = 0;
    size = 0;
    data = nullptr;
    if (n > 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(n)));
        if (data != nullptr) {
            std::memcpy(data, bytes + (fileSize - n), static_cast<size_t>(n));
            size = n;
        }
    }
    MEM_FREE(bytes);
}

void CStream::ToHex(char** out) const {
    static const char kDigits[] = "0123456789ABCDEF";
    const int64_t n = std::min(position, size);
    if (n <= 0) {
        *out = nullptr;
        return;
    }
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(n * 2 + 1)));
    if (text == nullptr) {
        *out = nullptr;
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        text[2 * i] = kDigits[data[i] >> 4];
        text[2 * i + 1] = kDigits[data[i] & 0x0F];
    }
    text[2 * n] = '\0';
    *out = text;
}

void CStream::FromHex(const char* text) {
    int64_t count = 0;
    size_t length = text != nullptr ? std::strlen(text) : 0;
    // Counts first so that the block is allocated once at its exact size. "4AZZ3f" gives the two
    // bytes 4A and 3F; an odd last character is ignored.
    for (size_t i = 0; i + 1 < length; i += 2)
        if (IsHexDigit(text[i]) && IsHexDigit(text[i + 1])) ++count;
    Free();
    borrowed = 0;
    position = 0;
    if (count == 0) return;
    data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(count)));
    if (data == nullptr) return;
    size = count;
    // Pairs that are not two hex digits are skipped, as the count skipped them.
    int64_t n = 0;
    for (size_t i = 0; i + 1 < length && n < count; i += 2)
        if (IsHexDigit(text[i]) && IsHexDigit(text[i + 1]))
            data[n++] = static_cast<uint8_t>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
}

int CStream::InflateStream(CStream* input, CStream* output) {
    z_stream z{};
    // Both hooks must be in place before inflateInit, which already allocates, so that memory is
    // taken from and returned to the same manager.
    z.zalloc = ZStreamAlloc;
    z.zfree = ZStreamFree;
    int result = inflateInit(&z);
    if (result != Z_OK) return result;
    // Static buffers are shared between calls, so two calls must not run at the same time.
    static uint8_t in[kInflateChunk];
    static uint8_t window[kInflateChunk];
    do {
        const int32_t got = input->ReadBuffer(in, kInflateChunk);
        if (got == 0) break;
        z.avail_in = static_cast<uInt>(got);
        z.next_in = in;
        // A full window may mean that more output is waiting, so inflate runs again before new
        // input is read. Such a repeat may find nothing to do and give Z_BUF_ERROR, which is not
        // an error here and is not tested for.
        do {
            z.avail_out = kInflateChunk;
            z.next_out = window;
            result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                inflateEnd(&z);
                return result == Z_STREAM_ERROR ? Z_DATA_ERROR : result;
            }
            const int32_t produced = kInflateChunk - static_cast<int32_t>(z.avail_out);
            if (produced > 0 && output->WriteBuffer(window, produced) != produced) {
                inflateEnd(&z);
                return Z_ERRNO;
            }
        } while (z.avail_out == 0);
    } while (result != Z_STREAM_END);
    inflateEnd(&z);
    // Input that runs out before the end of the zlib stream is a data error, and so is empty
    // input.
    return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

CStream* CStream::Decompress() {
    const int32_t n = ReadInteger();
    CStream* input = new CStream(0);
    if (n != 0) {
        // The input only views this stream's block, so deleting it below must not release the
        // block. A length greater than what is left is cut to what is left.
        input->borrowed = 1;
        const int64_t left = std::max<int64_t>(0, size - position);
        input->SetMemory(data + position, static_cast<uint32_t>(std::min<int64_t>(static_cast<uint32_t>(n), left)), 0);
        position += static_cast<uint32_t>(n);
    } else {
        // A length of 0, which ReadInteger also gives at the end of the data, inflates the whole
        // block from its first byte.
        input->WriteBuffer(data, static_cast<int32_t>(size));
        input->position = 0;
        position = size;
    }
    DebugConsole->Output("ZDecompressStream %d\n", n);
    CStream* output = new CStream(0);
    if (InflateStream(input, output) != Z_OK) {
        delete input;
        delete output;
        return nullptr;
    }
    DebugConsole->Output("Done ZDecompressStream\n");
    delete input;
    output->position = 0;
    return output;
}

// The same seed gives the same tables, by a fixed run of swaps of neighbours. Seed 1000 gives
// first = 4 and second = 6, so running starts at 10 and swaps entries 11 and 12, then at 16 swaps
// 17 and 18.
void CStream::BuildPermutation(int32_t seed) {
    int64_t first = seed / kPermuteDivisor;
    int64_t second = seed % kPermuteDivisor + kPermuteAddend;
    if (first < 0) first += 256;
    if (second < 0) second += 256;
    for (int i = 0; i < 256; ++i) StreamPermuteForward[i] = static_cast<uint8_t>(i);
    int64_t running = first + second;
    for (int s = 0; s < kPermuteSwaps; ++s) {
        // running can be negative for a negative seed; the second remainder brings k into 0 to
        // 253. The swaps thus touch entries 1 to 255, and entry 0 stays 0.
        const int64_t k = ((running % 254) + 254) % 254;
        std::swap(StreamPermuteForward[k + 1], StreamPermuteForward[k + 2]);
        running += second;
    }
    StreamPermuteInverse[0] = 0;
    for (int i = 1; i < 256; ++i) StreamPermuteInverse[StreamPermuteForward[i]] = static_cast<uint8_t>(i);
}

void CStream::PermuteBytes(int32_t seed, int32_t offset, int32_t length) {
    BuildPermutation(seed);
    int64_t end = length < 1 ? size : static_cast<int64_t>(offset) + length;
    // Offset 10 and length 20 change bytes 10 to 29. A negative offset shortens the range: -5 and
    // 20 change bytes 0 to 14. A length below 1 runs to the end.
    end = std::min(end, size);
    for (int64_t i = std::max(0, offset); i < end; ++i) data[i] = StreamPermuteInverse[data[i]];
}

int ConvertHashToNewline(char* text) {
    if (text == nullptr) return 0;
    if (!ArchiveHasLayers) {
        // Rewriting in place works because the result is never longer than the text, so w cannot
        // overtake r. previous holds the character as read: "a\#b" becomes "a#b", where the "#"
        // replaces the backslash already written.
        char* w = text;
        char previous = '\0';
        for (const char* r = text; *r != '\0'; ++r) {
            const char c = *r;
            if (c == '#') {
                if (previous == '\\' && w > text) w[-1] = '#';
                else *w++ = '\r';
            } else {
                *w++ = c;
            }
            previous = c;
        }
        *w = '\0';
    }
    return UTF8_Length(text);
}

int CountLines(const char* text) {
    if (text == nullptr) return 0;
    int lines = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // A "\r\n" pair counts once, so "a\r\nb\nc\r" gives 3. Text after the last break adds
        // nothing, and the p == text test keeps p[-1] inside the text.
        if (*p == '\r') ++lines;
        else if (*p == '\n' && (p == text || p[-1] != '\r')) ++lines;
    }
    return lines;
}

bool VertexDataNeedsConversion() { return false; }
