// Bounds-checked access to the loaded data archive. Every offset and length a
// chunk reader takes from the archive goes through these checks; a failed
// check reports the damage once and makes the running walk stop.
#pragma once

#include <cstdint>
#include <cstring>

// The archive being read: its first byte (the base of every offset) and size.
extern uint8_t* ArchiveBase;
extern uint32_t ArchiveSize;

// Set by the first damage report of a walk; the walks stop when it is set.
extern bool ArchiveDamaged;

inline uint32_t Archive_U32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Archive_U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint64_t Archive_U64(const uint8_t* p) { return uint64_t(Archive_U32(p)) | (uint64_t(Archive_U32(p + 4)) << 32); }
inline int32_t Archive_I32(const uint8_t* p) { return static_cast<int32_t>(Archive_U32(p)); }
inline float Archive_F32(const uint8_t* p) {
    uint32_t v = Archive_U32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline void Archive_PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Archive_PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writes "Damaged archive: <text>\n" to DebugConsole, keeps the text for
// Archive_DamageText and sets ArchiveDamaged. Only the first report of a walk
// is kept.
void Archive_ReportDamage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first damage text of the last walk; empty when there was none.
const char* Archive_DamageText();
// Clears ArchiveDamaged and the text (start of a walk).
void Archive_ClearDamage();

// True when [offset, offset + length) lies inside the archive.
bool Archive_RangeOk(uint64_t offset, uint64_t length);
// The address of a record of length bytes at an archive offset; NULL (and a
// damage report naming what) when it does not lie inside the archive.
uint8_t* Archive_Record(uint32_t offset, uint32_t length, const char* what);
// Offset of an address inside the archive.
inline uint32_t Archive_OffsetOf(const void* p) {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - ArchiveBase);
}

// A text reference: the offset of its first character, its u32 length in the
// four bytes before, a NUL after. Offset 0 gives *out = NULL. False (and a
// damage report) when the record does not lie inside the archive or is not
// NUL-terminated at its length.
bool Archive_Text(uint32_t offset, const char** out, const char* what);

// A chunk's table: u32 count, then count u32 words, all inside the chunk.
// False (and a damage report) when the count runs past the chunk.
bool Archive_ChunkTable(const uint8_t* data, uint32_t length, const char* chunk, uint32_t* count,
                        const uint8_t** words);
