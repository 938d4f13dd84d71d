/*
 * Holds the values and table addresses taken from the archive, and bounds-checked lookups over
 * those tables. The two pointer lookups read an offset word and add ArchiveBase to it, so an
 * offset of 0 can stand for an empty row. With the initial values here they return NULL, and
 * GlobalInitCodes_Get returns -1.
 */
#include "runtime/core/game_header.h"

#include "runtime/core/archive_view.h"

GameHeader ArchiveHeader = {};
bool ArchiveHeaderRead = false;
int HeaderGeneration = 800;
bool ArchiveHasLayers = false;
char* GameConfigName = nullptr;
char* GameProjectName = nullptr;
char* GameDisplayName = nullptr;
bool ExternalCallsDisabled = false;
bool InAWindowSwitch = false;

const uint8_t* StringTableAddress = nullptr;
uint32_t StringTableCount = 0;
const uint8_t* VariChunkAddress = nullptr;
uint32_t VariChunkWords = 0;
uint8_t* TexturePageEntryTable = nullptr;
uint32_t TexturePageEntryCount = 0;

const char* Archive_StringTableText(uint32_t n) {
    if (StringTableAddress == nullptr || n >= StringTableCount) return nullptr;
    // Row 3 reads the word at byte 12; the text begins 4 bytes into its record.
    const uint32_t record = Archive_U32(StringTableAddress + 4 * n);
    return record == 0 ? nullptr : reinterpret_cast<const char*>(ArchiveBase + record + 4);
}

uint8_t* Archive_TexturePageEntry(uint32_t n) {
    if (TexturePageEntryTable == nullptr || n >= TexturePageEntryCount) return nullptr;
    const uint32_t entry = Archive_U32(TexturePageEntryTable + 4 * n);
    return entry == 0 ? nullptr : ArchiveBase + entry;
}

GlobalInitCodesType GlobalInitCodes = {0, nullptr};

int32_t GlobalInitCodes_Get(int32_t n) {
    if (n < 0 || n >= GlobalInitCodes.count) return -1;
    return Archive_I32(GlobalInitCodes.codeIndex + 4 * n);
}
