// The data archive: the "FORM" container, its two walks, the game header and
// the chunks that belong to no resource table (STRG, TXTR, TPAG, GLOB, CODE,
// VARI, FUNC, DAFL).
#pragma once

#include <cstdint>

#include "runtime/core/game_header.h"

// Reads a header chunk into the record, checking every field and the room
// order against the chunk and the archive. A header below version 8 has its
// fixed words and its room order read and a warning written to DebugConsole.
// False (and a damage report) for a header that does not fit.
bool Archive_ReadHeader(const uint8_t* data, uint32_t length, GameHeader* out);
// Room-order position inside the header for a bytecode version.
uint32_t Archive_RoomOrderOffset(uint8_t bytecodeVersion);

// TXTR: one row per page, PNG data found by walking its chunks to IEND.
struct ArchiveTexturePage {
    uint32_t flags;
    uint32_t extra;         // new room layout only, else 0
    const uint8_t* png;
    uint32_t pngLength;
    int32_t textureId;      // -1 until the texture is made
};
extern ArchiveTexturePage* ArchiveTexturePages;
extern int32_t ArchiveTexturePageCount;
// Length of the PNG stream at data (signature to the end of IEND); 0 when
// none ends within size bytes.
uint32_t Archive_PngLength(const uint8_t* data, uint32_t size);

// Chunk readers take (chunk data, chunk length, archive base).
using ChunkReader = bool (*)(uint8_t* data, uint32_t length, uint8_t* base);
struct ChunkReaderEntry {
    const char* id;
    ChunkReader reader;  // NULL: the chunk is skipped
};
// The second walk's table, every id the walk knows.
extern const ChunkReaderEntry ChunkReaders[];
extern const int ChunkReaderCount;

// First walk: STRG, the header, CODE and VARI; registers every built-in after
// the header. False when the archive is damaged (nothing usable was read).
bool Code_Load(uint8_t* archive, uint32_t size);
// Second walk with the table resolution around it (resource tables emptied,
// link record's names, every chunk to its reader). False when a chunk id
// matched no reader or the archive is damaged.
bool ProcessChunks(uint8_t* archive, uint32_t size);
// The chunk walk of ProcessChunks alone (container check included): every
// chunk in file order to its reader of ChunkReaders. False for an unknown id
// or damage.
bool Archive_ProcessChunkList(uint8_t* archive, uint32_t size);

bool GEN8_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool STRG_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool TPAG_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool TXTR_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool GLOB_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool CODE_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool VARI_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool FUNC_Load(uint8_t* data, uint32_t length, uint8_t* base);
// CODE at chunk level (the first walk): entry count and offset table checked.
bool CODE_ReadTable(uint8_t* data, uint32_t length);

// Link-record resolution around the chunk walk (no-ops without a record).
void LinkRecord_PrepareVariables();
void LinkRecord_ResolveReferences();

// Forgets everything the walks kept (a new start cycle, tests).
void Archive_Reset();
