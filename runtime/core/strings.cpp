/*
 * Copies, joins, measures and hashes C strings, and grows two kinds of text buffer. Copies, joins
 * and StringBuilder take blocks from the memory manager, while FormatBuffer uses malloc and free,
 * so a block must go back to the heap it came from. Both buffers share one growth rule and keep a
 * length that leaves out the NUL. An append may move the text, so a text pointer kept from before
 * it can be stale.
 */
#include "runtime/core/strings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/memory_manager.h"

char* String_Copy(const char* s) {
    if (s == nullptr) return nullptr;
    const size_t n = std::strlen(s);
    MemoryManager::PushContext("string copy");
    char* copy = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(n + 1)));
    MemoryManager::PopContext();
    std::memcpy(copy, s, n + 1);
    return copy;
}

char* String_Concat(const char* a, const char* b) {
    if (a == nullptr) return String_Copy(b);
    if (b == nullptr) return String_Copy(a);
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    char* joined = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(la + lb + 1)));
    std::memcpy(joined, a, la);
    std::memcpy(joined + la, b, lb + 1);
    return joined;
}

// A strlen that looks at no more than n bytes, for text that may lack a NUL: with n = 4 and no NUL
// among the four bytes the result is 4.
int MemStrLen(const char* p, int n) {
    if (p == nullptr || n <= 0) return 0;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
    return nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - p) : n;
}

char* Common_WideToNarrow(const wchar_t* w) {
    if (w == nullptr) return nullptr;
    size_t n = 0;
    while (w[n] != 0) ++n;
    char* narrow = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(n + 1)));
    // Only the low eight bits of a character survive: 0x20AC becomes 0xAC.
    for (size_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(static_cast<uint32_t>(w[i]) & 0xFF);
    narrow[n] = '\0';
    return narrow;
}

namespace {
inline uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

// Each step can be undone, so two different inputs never leave here as the same value.
inline uint32_t FinalMix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// The grown capacity: the base times 3/2, raised to (length + n) * 3/2 when
// length + n does not fit that.
int GrownCapacity(int capacity, int length, int n) {
    const int64_t base = capacity != 0 ? capacity : n;
    // Worked in 64 bits so the product cannot overflow an int. Capacity 9 grows to 13; with length
    // 5 and n = 101 the need of 106 exceeds 13, so the result is 159.
    int64_t grown = base * 3 / 2;
    const int64_t need = static_cast<int64_t>(length) + n;
    if (need > grown) grown = need * 3 / 2;
    if (grown > INT32_MAX) grown = INT32_MAX;
    return static_cast<int>(grown);
}
}  // namespace

uint32_t MurmurHash3_x86_32(const void* data, uint32_t length, uint32_t seed) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t nblocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51u;
    const uint32_t c2 = 0x1b873593u;
    uint32_t h1 = seed;

    for (uint32_t i = 0; i < nblocks; ++i) {
        uint32_t k1;
        // memcpy allows data at any alignment. The word is read in host byte order, so hashes
        // differ between little-endian and big-endian machines.
        std::memcpy(&k1, bytes + i * 4, 4);
        k1 *= c1;
        k1 = Rotl32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = Rotl32(h1, 13);
        h1 = h1 * 5 + 0xe6546b64u;
    }

    const uint8_t* tail = bytes + nblocks * 4;
    uint32_t k1 = 0;
    switch (length & 3) {
    case 3:
        k1 ^= static_cast<uint32_t>(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k1 ^= static_cast<uint32_t>(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k1 ^= tail[0];
        k1 *= c1;
        k1 = Rotl32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        break;
    default:
        break;
    }

    // Mixing in the length separates inputs whose tails differ only by trailing zero bytes, which
    // leave k1 unchanged.
    h1 ^= length;
    return FinalMix(h1);
}

uint32_t HashString(const char* s) {
    if (s == nullptr) s = "";
    return MurmurHash3_x86_32(s, static_cast<uint32_t>(std::strlen(s)), 0);
}

// ---- StringBuilder ----

char* StringBuilder::Reserve(int n) {
    // Length is left alone: the caller writes at the returned pointer and then adds what it wrote.
    // The test holds back one byte beyond n.
    if (n > capacity - length - 1) {
        const int grown = GrownCapacity(capacity, length, n);
        char* block = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(grown)));
        if (text != nullptr) std::memcpy(block, text, static_cast<size_t>(capacity));
        MEM_FREE(text);
        text = block;
        capacity = grown;
    }
    return text + length;
}

void StringBuilder::Append(const char* s) {
    if (s == nullptr) return;
    const int n = static_cast<int>(std::strlen(s));
    char* at = Reserve(n + 1);
    std::memcpy(at, s, static_cast<size_t>(n) + 1);
    length += n;
}

void StringBuilder::AppendInt(int v) {
    // The longest int, -2147483648, needs 11 characters and a NUL.
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", v);
    Append(digits);
}

void StringBuilder::Free() {
    MEM_FREE(text);
    text = nullptr;
    capacity = 0;
    length = 0;
}

// ---- FormatBuffer ----

void FormatBuffer::Reserve(int n) {
    const int grown = GrownCapacity(capacity, length, n);
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(grown)));
    if (text != nullptr) std::memcpy(block, text, static_cast<size_t>(capacity));
    std::free(text);
    text = block;
    capacity = grown;
}

// Returns the total length of the text, not the number of characters added.
int FormatBuffer::AppendV(const char* format, va_list args) {
    const int f = static_cast<int>(std::strlen(format));
    const int least = f > 16 ? f : 16;
    if (least > capacity - length - 1) Reserve(least);
    text[length] = '\0';
    for (;;) {
        const int room = capacity - length - 1;
        va_list copy;
        // vsnprintf uses up its argument list and the loop may format more than once, so each pass
        // gets a fresh copy.
        va_copy(copy, args);
        // room characters plus the NUL fit behind the text.
        const int written = std::vsnprintf(text + length, static_cast<size_t>(room) + 1, format, copy);
        va_end(copy);
        if (written >= 0 && written <= room) {
            length += written;
            text[length] = '\0';
            return length;
        }
        // An encoding error is not cured by more room.
        if (written < 0) return length;
        // Take an empty buffer and "%s" with 100 characters: the first block has 24 bytes and room
        // for 23, so add is 48 + 24 = 72, the new capacity is 108, and the second pass fits.
        const int add = (f > 32 ? f : 32) * 3 / 2 + capacity;
        const int grown = GrownCapacity(capacity, length, add);
        char* block = static_cast<char*>(std::malloc(static_cast<size_t>(grown)));
        std::memcpy(block, text, static_cast<size_t>(length) + 1);
        std::free(text);
        text = block;
        capacity = grown;
    }
}

int FormatBuffer::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = AppendV(format, args);
    va_end(args);
    return n;
}

void FormatBuffer::Free() {
    std::free(text);
    text = nullptr;
    capacity = 0;
    length = 0;
}
