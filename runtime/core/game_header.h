// The game header's values and the archive tables read from it: what the
// whole runtime reads once the archive is loaded.
#pragma once

#include <cstdint>

// The game header (GEN8, GEN7, GENL) as read. Texts point into the archive
// (NULL for offset 0); fields absent from the header's version hold their
// defaults (0, function classifications all bits set).
struct GameHeader {
    const uint8_t* address;  // the chunk's data
    uint32_t length;
    uint8_t releaseFlag;     // 0: a build made for debugging
    uint8_t bytecodeVersion;
    const char* fileName;
    const char* configName;
    uint32_t lastInstanceId;
    uint32_t lastTileId;
    uint32_t gameId;
    uint8_t guid[16];
    const char* gameName;
    uint32_t versionMajor, versionMinor, versionRelease, versionBuild;
    uint32_t windowWidth, windowHeight;  // version 8 on
    uint32_t infoFlags;                  // version 8 on
    uint8_t identifier[16];              // version 8 on
    const char* displayName;             // version 10 on
    uint64_t activeTargets;              // version 11 on
    uint64_t functionClassifications;    // version 12 on
    uint32_t steamAppId;                 // version 13 on
    uint32_t debuggerPort;               // version 14 on
    uint32_t roomOrderOffset;            // inside the header
    uint32_t roomOrderCount;
    const uint8_t* roomOrder;            // roomOrderCount u32 room indices
    // Version 14 on in the new room layout: the block after the room order's 40 bytes.
    const uint8_t* usageBlock;           // NULL when absent
    float gameSpeed;
    uint32_t usagePing;
    uint8_t usageId[16];
};

// Info flag bits of the header.
constexpr uint32_t HEADER_INFO_FULLSCREEN = 1u << 0;
constexpr uint32_t HEADER_INFO_NO_EXTERNAL_CALLS = 1u << 12;
constexpr uint32_t HEADER_INFO_ROAMING_SAVE = 1u << 13;
constexpr uint32_t HEADER_INFO_SCRIPT_OBJECTS = 1u << 15;

// The last header read by either walk.
extern GameHeader ArchiveHeader;
extern bool ArchiveHeaderRead;
// 800, or 700 when the second walk met "GEN7" or "GENL".
extern int HeaderGeneration;
// The new room layout (header version major 2 or more): layers, cameras,
// frame-rate timer.
extern bool ArchiveHasLayers;
// Owned copies of the header's configuration, game and display names (NULL
// when the header has none).
extern char* GameConfigName;
extern char* GameProjectName;
extern char* GameDisplayName;
// "-steam", bit 12 of the header's info flags or PlayerMode: no external calls.
extern bool ExternalCallsDisabled;
// "-inawindow": bit 0 of the header's info flags is cleared when read.
extern bool InAWindowSwitch;

// STRG: the table's words (count u32 record offsets) for the bytecode
// machine and the debugger. Every record was checked by the first walk.
extern const uint8_t* StringTableAddress;
extern uint32_t StringTableCount;
// The text of row n of the string table; NULL for a row of 0 or n out of range.
const char* Archive_StringTableText(uint32_t n);

// VARI as the first walk found it.
extern const uint8_t* VariChunkAddress;
extern uint32_t VariChunkWords;

// TPAG: the entries' offset table (count u32 words); entries are 22 bytes,
// read and patched in place.
extern uint8_t* TexturePageEntryTable;
extern uint32_t TexturePageEntryCount;
constexpr uint32_t TEXTURE_PAGE_ENTRY_SIZE = 22;
constexpr uint32_t TEXTURE_PAGE_ENTRY_TEXTURE = 20;  // u16: TXTR page, then texture id
// Address of TPAG entry n; NULL for an empty row or n out of range.
uint8_t* Archive_TexturePageEntry(uint32_t n);

// GLOB: code indices of the global initialisation scripts, in the archive.
struct GlobalInitCodesType {
    int32_t count;
    const uint8_t* codeIndex;  // count little-endian i32
};
extern GlobalInitCodesType GlobalInitCodes;
int32_t GlobalInitCodes_Get(int32_t n);
