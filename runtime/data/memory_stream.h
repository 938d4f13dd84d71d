// CStream: a growable little-endian memory stream with a read/write
// position, its hex text form, whole-file loading and zlib inflation.
#pragma once

#include <cstdint>

class CStream {
public:
    explicit CStream(uint32_t initialSize = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Views the block (size bytes), position 0; ownership is left as it was.
    void SetMemory(void* block, uint32_t size, uint32_t unused);
    void* GetMemory() const { return data; }
    uint32_t GetSize() const { return static_cast<uint32_t>(size); }
    uint32_t GetPosition() const { return static_cast<uint32_t>(position); }
    void SetPosition(uint32_t newPosition) { position = newPosition; }
    // origin 0: from the start, 1: from the position, 2: from the size.
    uint32_t Seek(int32_t offset, int16_t origin);

    int32_t ReadBuffer(void* destination, int32_t count);
    int32_t Read(void* destination, int32_t count) { return ReadBuffer(destination, count); }
    int32_t WriteBuffer(const void* source, int32_t count);
    int32_t ReadInteger();
    int64_t ReadInt64();
    double ReadReal();
    // A new memory-manager text of the next counted string; null for length 0.
    void ReadString(char** out);
    void WriteInteger(int32_t value);
    void WriteInt64(int64_t value);
    void WriteReal(double value);
    void WriteString(const char* text);

    int64_t CopyFrom(CStream* source, int64_t length, uint8_t share);
    // Replaces the data with the file's bytes from the offset on (save area first).
    void LoadFromFile(const char* name, int32_t offset);
    // A new memory-manager text of the bytes before the position; null for none.
    void ToHex(char** out) const;
    void FromHex(const char* text);
    // A new owned stream of the inflated length-prefixed zlib block; null on error.
    CStream* Decompress();
    static int InflateStream(CStream* input, CStream* output);
    static void BuildPermutation(int32_t seed);
    void PermuteBytes(int32_t seed, int32_t offset, int32_t length);
    void Free();

    uint8_t borrowed = 0;
    int64_t size = 0;
    int64_t position = 0;
    uint8_t* data = nullptr;

private:
    // Makes room for needed more bytes at the position; false when growing failed.
    bool Grow(int64_t needed);
    template <class T>
    void WriteWord(T value);
    template <class T>
    T ReadWord();
};

// The byte scrambler's tables and seed of the script text reader.
extern uint8_t StreamPermuteForward[256];
extern uint8_t StreamPermuteInverse[256];
constexpr int32_t SCRIPT_TEXT_PERMUTE_SEED = 0x2A5F3C17;

// Rewrites "#" as a carriage return ("\#" as "#") unless the archive has the
// newer layout; the UTF-8 character count of the result. Null gives 0.
int ConvertHashToNewline(char* text);
// Carriage returns plus line feeds not after one.
int CountLines(const char* text);
bool VertexDataNeedsConversion();
