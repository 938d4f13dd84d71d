#include "runtime/core/archive_view.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/console.h"

uint8_t* ArchiveBase = nullptr;
uint32_t ArchiveSize = 0;
bool ArchiveDamaged = false;

namespace {
char g_damageText[512] = "";
}

void Archive_ReportDamage(const char* format, ...) {
    if (ArchiveDamaged) return;
    ArchiveDamaged = true;
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_damageText, sizeof(g_damageText), format, args);
    va_end(args);
    if (DebugConsole != nullptr) DebugConsole->Output("Damaged archive: %s\n", g_damageText);
}

const char* Archive_DamageText() { return g_damageText; }

void Archive_ClearDamage() {
    ArchiveDamaged = false;
    g_damageText[0] = '\0';
}

bool Archive_RangeOk(uint64_t offset, uint64_t length) {
    return ArchiveBase != nullptr && offset <= ArchiveSize && length <= ArchiveSize - offset;
}

uint8_t* Archive_Record(uint32_t offset, uint32_t length, const char* what) {
    if (!Archive_RangeOk(offset, length)) {
        Archive_ReportDamage("%s at offset %u (%u bytes) lies outside the archive (%u bytes)", what, offset, length,
                             ArchiveSize);
        return nullptr;
    }
    return ArchiveBase + offset;
}

bool Archive_Text(uint32_t offset, const char** out, const char* what) {
    *out = nullptr;
    if (offset == 0) return true;
    if (offset < 4 || !Archive_RangeOk(offset, 1)) {
        Archive_ReportDamage("%s: text at offset %u lies outside the archive (%u bytes)", what, offset, ArchiveSize);
        return false;
    }
    const uint32_t length = Archive_U32(ArchiveBase + offset - 4);
    if (!Archive_RangeOk(offset, uint64_t(length) + 1) || ArchiveBase[offset + length] != 0) {
        Archive_ReportDamage("%s: text at offset %u with length %u is not NUL-terminated inside the archive", what, offset,
                             length);
        return false;
    }
    *out = reinterpret_cast<const char*>(ArchiveBase + offset);
    return true;
}

bool Archive_ChunkTable(const uint8_t* data, uint32_t length, const char* chunk, uint32_t* count,
                        const uint8_t** words) {
    *count = 0;
    *words = nullptr;
    if (length < 4) {
        Archive_ReportDamage("%s: chunk of %u bytes has no count", chunk, length);
        return false;
    }
    const uint32_t n = Archive_U32(data);
    if (n > (length - 4) / 4) {
        Archive_ReportDamage("%s: count %u runs past the chunk's %u bytes", chunk, n, length);
        return false;
    }
    *count = n;
    *words = data + 4;
    return true;
}
