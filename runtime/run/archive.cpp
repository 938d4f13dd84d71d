/*
 * Loads the game archive, a FORM container of tagged chunks, in two walks over the same bytes.
 * Code_Load goes first and takes the strings, header, code table and variables, setting start-up
 * state such as ArchiveHasLayers. ProcessChunks then resets the resource managers and has
 * Archive_ProcessChunkList pass each chunk to its reader in ChunkReaders. Both walks set
 * ArchiveBase and ArchiveSize before reading, because offsets inside chunks count from the
 * archive's start. Damage is reported through Archive_ReportDamage and ends the walk. Published
 * tables point into the archive, so its memory must stay in place until Archive_Reset.
 */
#include "runtime/run/archive.h"

#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive_seams.h"
#include "runtime/run/link_record.h"
#include "runtime/run/room_setup.h"

// The array is owned here and replaced by each TXTR_Load; the png pointers in it point into the
// archive and aren't freed.
ArchiveTexturePage* ArchiveTexturePages = nullptr;
int32_t ArchiveTexturePageCount = 0;

namespace {

// Four bytes of tag and four of length, for the container as for each chunk.
constexpr uint32_t FORM_HEADER = 8;
constexpr uint32_t CHUNK_HEADER = 8;
constexpr uint32_t TXTR_FLAGS_CREATE_MASK = 1;

// Nulls the pointer after freeing, so the same name can be released again or replaced by nothing.
void FreeText(char** p) {
    if (*p != nullptr) MEM_FREE(*p);
    *p = nullptr;
}

void FreeTexturePages() {
    if (ArchiveTexturePages != nullptr) MEM_FREE(ArchiveTexturePages);
    ArchiveTexturePages = nullptr;
    ArchiveTexturePageCount = 0;
}

// The id as text (four characters and a NUL) and as a number.
struct ChunkId {
    char text[5];
    int32_t number;
};

// The tag in the archive has no terminator, so it is copied and closed with a NUL for the %s
// messages. The number is used in the report on unknown chunks.
ChunkId ReadChunkId(const uint8_t* p) {
    ChunkId id;
    std::memcpy(id.text, p, 4);
    id.text[4] = '\0';
    id.number = Archive_I32(p);
    return id;
}

// Checks the container: "FORM", its length, and that the chunk at pos fits.
bool CheckForm(const uint8_t* archive, uint32_t size) {
    if (archive == nullptr) {
        Archive_ReportDamage("no archive");
        return false;
    }
    if (size < FORM_HEADER) {
        Archive_ReportDamage("archive of %u bytes is shorter than its container header", size);
        return false;
    }
    if (std::memcmp(archive, "FORM", 4) != 0) {
        Archive_ReportDamage("archive does not start with \"FORM\"");
        return false;
    }
    const uint32_t formLength = Archive_U32(archive + 4);
    // The stored length leaves out the container's own 8 bytes: an archive of 1000 bytes must say
    // 992. Anything else is treated as damage, longer files included.
    if (formLength != size - FORM_HEADER) {
        Archive_ReportDamage("FORM length %u does not match the archive's %u bytes (truncated or extended archive)",
                             formLength, size);
        return false;
    }
    return true;
}

// The chunk at pos: false (and a damage report) when its header or its data
// run past the archive.
bool NextChunk(const uint8_t* archive, uint32_t size, uint32_t pos, ChunkId* id, uint32_t* length) {
    // Callers pass pos < size, so the subtraction can't wrap, whereas pos + 8 could near the top
    // of the 32-bit range.
    if (size - pos < CHUNK_HEADER) {
        Archive_ReportDamage("chunk header at offset %u runs past the end of the archive (%u bytes)", pos, size);
        return false;
    }
    *id = ReadChunkId(archive + pos);
    *length = Archive_U32(archive + pos + 4);
    // Compared by subtraction for the same reason. With size 100 and pos 80, at most 12 data bytes
    // fit. This also keeps the walks' next pos at or below size.
    if (*length > size - pos - CHUNK_HEADER) {
        Archive_ReportDamage("chunk %s at offset %u: length %u runs past the end of the archive (%u bytes)", id->text,
                             pos, *length, size);
        return false;
    }
    return true;
}

bool IsId(const ChunkId& id, const char* name) { return std::memcmp(id.text, name, 4) == 0; }

// First walk: the header with its effects on the start-up state.
bool FirstPassHeader(const uint8_t* data, uint32_t length) {
    ReleaseConsole->Output("Get Header Information\n");
    // Read into a local first, so a damaged header leaves the published ArchiveHeader and the
    // names untouched.
    GameHeader h;
    if (!Archive_ReadHeader(data, length, &h)) return false;
    ArchiveHeader = h;
    ArchiveHeaderRead = true;
    // The old copies are released first. The names are owned copies, and one that the header lacks
    // stays null; the display name is taken only from version 10 on.
    FreeText(&GameConfigName);
    FreeText(&GameProjectName);
    FreeText(&GameDisplayName);
    if (h.configName != nullptr) GameConfigName = String_Copy(h.configName);
    if (h.gameName != nullptr) GameProjectName = String_Copy(h.gameName);
    // This can only switch external calls off; a header without the flag doesn't switch them back
    // on.
    if ((h.infoFlags & HEADER_INFO_NO_EXTERNAL_CALLS) != 0 || PlayerMode) ExternalCallsDisabled = true;
    if (h.bytecodeVersion >= 10 && h.displayName != nullptr) GameDisplayName = String_Copy(h.displayName);
    if (h.bytecodeVersion >= 8) {
        ScriptObjectMode = (h.infoFlags & HEADER_INFO_SCRIPT_OBJECTS) != 0;
        // Only the published header loses the flag. GEN8_Load overwrites ArchiveHeader in the
        // second walk and therefore clears it again.
        if (InAWindowSwitch) ArchiveHeader.infoFlags &= ~HEADER_INFO_FULLSCREEN;
    }
    NewBytecodeLayout = h.bytecodeVersion >= 15;
    HeaderGeneration = 800;
    ReleaseConsole->Output("InitZDLFunctions\n");
    // The second walk doesn't set this itself but depends on it for the camera set-up, the frame
    // rate and the size of TXTR records.
    ArchiveHasLayers = h.versionMajor >= 2;
    InitZDLFunctions();
    return true;
}

// The reader adapters of the second walk's table.
bool Chunk_GEN7(uint8_t* data, uint32_t length, uint8_t* base) {
    // The first walk set 800 for every header tag; the GEN7 and GENL tags correct that here before
    // sharing the GEN8 reader.
    HeaderGeneration = 700;
    return GEN8_Load(data, length, base);
}
bool Chunk_SOND(uint8_t* data, uint32_t length, uint8_t* base) {
    // The option is looked at when the chunk is reached, so it must have its final value by then;
    // the same goes for AGRP and AUDO.
    return OptionUseNewAudio ? Audio_Load(data, length, base) : Sound_Init(data, length, base);
}
bool Chunk_AGRP(uint8_t* data, uint32_t length, uint8_t* base) {
    // The old sound path has no audio groups, so the chunk is accepted and passed over.
    return OptionUseNewAudio ? AudioGroup_Load(data, length, base) : true;
}
bool Chunk_AUDO(uint8_t* data, uint32_t length, uint8_t* base) {
    return OptionUseNewAudio ? Audio_WAVs(data, length, base) : Wave_Init(data, length, base);
}
bool Chunk_EMBI(uint8_t* data, uint32_t length, uint8_t* base) {
    bool ok = GR_EmbeddedImages_Load(data, length, base);
    // The shape images are looked up only after the embedded images have loaded, and not in a
    // damaged archive.
    if (!ArchiveDamaged) Particle_FindShapeImages();
    return ok;
}

// Null means an unknown tag. A known tag whose data needs no reader in the second walk returns an
// entry with a null reader instead.
const ChunkReaderEntry* FindReader(const ChunkId& id) {
    for (int i = 0; i < ChunkReaderCount; ++i)
        if (IsId(id, ChunkReaders[i].id)) return &ChunkReaders[i];
    return nullptr;
}

}  // namespace

// Chunks are read in the archive's order, not in this table's. A null reader marks a tag that is
// known but skipped in the second walk, so it isn't logged as unknown; STRG and VARI are taken by
// Code_Load.
const ChunkReaderEntry ChunkReaders[] = {
    {"GEN8", GEN8_Load},
    {"GEN7", Chunk_GEN7},
    {"GENL", Chunk_GEN7},
    {"OPTN", Option_Load},
    {"LANG", Language_Load},
    {"EXTN", Extension_Load},
    {"SOND", Chunk_SOND},
    {"AGRP", Chunk_AGRP},
    {"SPRT", Sprite_Load},
    {"BGND", Background_Load},
    {"PATH", Path_Load},
    {"SCPT", Script_Load},
    {"GLOB", GLOB_Load},
    {"SHDR", Shader_Load},
    {"FONT", Font_Load},
    {"TMLN", TimeLine_Load},
    {"OBJT", Object_Load},
    {"ROOM", Room_Load},
    {"TPAG", TPAG_Load},
    {"CODE", CODE_Load},
    {"FUNC", FUNC_Load},
    {"TXTR", TXTR_Load},
    {"AUDO", Chunk_AUDO},
    {"EMBI", Chunk_EMBI},
    {"STRG", nullptr},
    {"VARI", nullptr},
    {"DAFL", nullptr},
    {"HELP", nullptr},
    {"RASP", nullptr},
    {"PSPS", nullptr},
    {"STAT", nullptr},
};
const int ChunkReaderCount = static_cast<int>(sizeof(ChunkReaders) / sizeof(ChunkReaders[0]));

// Offset of the room count, which moves as versions add fields in front of it. Version 10 adds a
// 4-byte name offset (0x64 to 0x68), 11 and 12 add 8 bytes each (0x70, 0x78), 13 and 14 add 4 each
// (0x7C, 0x80).
uint32_t Archive_RoomOrderOffset(uint8_t v) {
    if (v < 8) return 0x24;
    if (v < 10) return 0x64;
    if (v == 10) return 0x68;
    if (v == 11) return 0x70;
    if (v == 12) return 0x78;
    if (v == 13) return 0x7C;
    return 0x80;
}

// Fills a local record and copies it to out at the very end, so out is unchanged when false is
// returned.
bool Archive_ReadHeader(const uint8_t* data, uint32_t length, GameHeader* out) {
    GameHeader h;
    std::memset(&h, 0, sizeof(h));
    h.address = data;
    h.length = length;
    // Versions below 12 don't store this mask, so every bit counts as set.
    h.functionClassifications = ~uint64_t(0);
    // The fixed words every version has (through the build number at 0x38).
    if (length < 0x3C) {
        Archive_ReportDamage("header chunk of %u bytes is shorter than its fixed fields", length);
        return false;
    }
    h.releaseFlag = data[0];
    h.bytecodeVersion = data[1];
    const uint8_t v = h.bytecodeVersion;
    if (!Archive_Text(Archive_U32(data + 0x04), &h.fileName, "header file name") ||
        !Archive_Text(Archive_U32(data + 0x08), &h.configName, "header configuration name") ||
        !Archive_Text(Archive_U32(data + 0x28), &h.gameName, "header game name"))
        return false;
    h.lastInstanceId = Archive_U32(data + 0x0C);
    h.lastTileId = Archive_U32(data + 0x10);
    h.gameId = Archive_U32(data + 0x14);
    std::memcpy(h.guid, data + 0x18, 16);
    h.versionMajor = Archive_U32(data + 0x2C);
    h.versionMinor = Archive_U32(data + 0x30);
    h.versionRelease = Archive_U32(data + 0x34);
    h.versionBuild = Archive_U32(data + 0x38);
    h.roomOrderOffset = Archive_RoomOrderOffset(v);
    // The room count lies behind all version-dependent fields, so this one test covers the reads
    // of those fields below. Version 13, for example, needs 0x80 bytes and reads its last field at
    // 0x78.
    if (length < h.roomOrderOffset + 4) {
        Archive_ReportDamage("header of version %d: chunk of %u bytes ends before its room order", v, length);
        return false;
    }
    if (v < 8) {
        if (DebugConsole != nullptr)
            DebugConsole->Output("Header version %d is below 8: its room order overlaps the header's fields\n", v);
    } else {
        h.windowWidth = Archive_U32(data + 0x3C);
        h.windowHeight = Archive_U32(data + 0x40);
        h.infoFlags = Archive_U32(data + 0x44);
        std::memcpy(h.identifier, data + 0x4C, 16);
    }
    if (v >= 10 && !Archive_Text(Archive_U32(data + 0x64), &h.displayName, "header display name")) return false;
    if (v >= 11) h.activeTargets = Archive_U64(data + 0x68);
    if (v >= 12) h.functionClassifications = Archive_U64(data + 0x70);
    if (v >= 13) h.steamAppId = Archive_U32(data + 0x78);
    if (v >= 14) h.debuggerPort = Archive_U32(data + 0x7C);
    h.roomOrderCount = Archive_U32(data + h.roomOrderOffset);
    // Computed in 64 bits, because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // pass the test.
    const uint64_t orderEnd = uint64_t(h.roomOrderOffset) + 4 + uint64_t(h.roomOrderCount) * 4;
    if (orderEnd > length) {
        Archive_ReportDamage("header: room order of %u rooms runs past the chunk's %u bytes", h.roomOrderCount,
                             length);
        return false;
    }
    h.roomOrder = data + h.roomOrderOffset + 4;
    if (v >= 14 && h.versionMajor >= 2) {
        // The block is 40 bytes that are skipped, then a 4-byte speed, a 4-byte word and a 16-byte
        // id, 64 bytes in all.
        const uint64_t blockEnd = orderEnd + 40 + 4 + 4 + 16;
        if (blockEnd > length) {
            Archive_ReportDamage("header: the block after the room order runs past the chunk's %u bytes", length);
            return false;
        }
        // Stays null for archives without the block, which GEN8_Load tests before using gameSpeed.
        h.usageBlock = data + orderEnd + 40;
        h.gameSpeed = Archive_F32(h.usageBlock);
        h.usagePing = Archive_U32(h.usageBlock + 4);
        std::memcpy(h.usageId, h.usageBlock + 8, 16);
    }
    *out = h;
    return true;
}

bool GEN8_Load(uint8_t* data, uint32_t length, uint8_t*) {
    GameHeader h;
    if (!Archive_ReadHeader(data, length, &h)) return false;
    // Replaces the first walk's header, including the full-screen flag that was cleared there;
    // hence the repeated test for InAWindowSwitch.
    ArchiveHeader = h;
    ArchiveHeaderRead = true;
    Room_SetLastInstanceID(static_cast<int32_t>(h.lastInstanceId));
    Room_SetLastTileID(static_cast<int32_t>(h.lastTileId));
    if (h.bytecodeVersion >= 8 && InAWindowSwitch) ArchiveHeader.infoFlags &= ~HEADER_INFO_FULLSCREEN;
    Room_LoadOrder(data);
    if (ScriptObjectMode) JS_InitStandardObjects();
    if (h.bytecodeVersion >= 14 && ArchiveHasLayers && h.usageBlock != nullptr)
        FrameRateTimer_SetFps(static_cast<double>(h.gameSpeed));
    return true;
}

bool STRG_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "STRG", &count, &words)) return false;
    // Every record is checked before the table is published, so a failure leaves
    // StringTableAddress as it was.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = Archive_U32(words + 4 * i);
        // A zero offset is an empty slot and counts as valid.
        if (record == 0) continue;
        const char* text;
        if (!Archive_RangeOk(record, 4)) {
            Archive_ReportDamage("STRG record %u at offset %u lies outside the archive", i, record);
            return false;
        }
        // The text starts 4 bytes into its record. The pointer is dropped, as the call serves only
        // as a check.
        if (!Archive_Text(record + 4, &text, "STRG record")) return false;
    }
    StringTableAddress = words;
    StringTableCount = count;
    return true;
}

bool TPAG_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "TPAG", &count, &words)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = Archive_U32(words + 4 * i);
        // Checking the whole entry here lets TXTR_Load read and write its fields later.
        if (entry != 0 && Archive_Record(entry, TEXTURE_PAGE_ENTRY_SIZE, "TPAG entry") == nullptr) return false;
    }
    // The offset table begins after the count word.
    TexturePageEntryTable = data + 4;
    TexturePageEntryCount = count;
    return true;
}

// Finds the stream's length by stepping through its chunks to the end of IEND; 0 means no
// signature or an incomplete stream. Checksums aren't verified.
uint32_t Archive_PngLength(const uint8_t* data, uint32_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 0;
    uint32_t pos = 8;
    // A PNG chunk has 12 bytes around its data: length, type and checksum. After the 8-byte
    // signature, a 13-byte IHDR moves pos to 8 + 12 + 13 = 33.
    while (size - pos >= 12) {
        // PNG lengths are big-endian, so the bytes are put together by hand.
        const uint32_t chunk = (uint32_t(data[pos]) << 24) | (uint32_t(data[pos + 1]) << 16) |
                               (uint32_t(data[pos + 2]) << 8) | uint32_t(data[pos + 3]);
        // Tested before adding, so pos can't pass size and size - pos can't wrap.
        if (chunk > size - pos - 12) return 0;
        const bool end = std::memcmp(data + pos + 4, "IEND", 4) == 0;
        pos += 12 + chunk;
        if (end) return pos;
    }
    return 0;
}

bool TXTR_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "TXTR", &count, &words)) return false;
    // With layers a record holds flags, an extra word and the PNG offset; without them only flags
    // and offset. The offset is the last word either way, so it is read at recordSize - 4.
    const uint32_t recordSize = ArchiveHasLayers ? 12 : 8;
    // The previous pages go before the new ones are checked, so a failure below leaves an empty
    // page list.
    FreeTexturePages();
    // At least one element is allocated, so an empty chunk doesn't ask for zero bytes.
    ArchiveTexturePage* pages = static_cast<ArchiveTexturePage*>(
        MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(ArchiveTexturePage)) * (count == 0 ? 1 : count)));
    // Every page is checked before any texture is made.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = Archive_Record(Archive_U32(words + 4 * i), recordSize, "TXTR page");
        if (record == nullptr) {
            MEM_FREE(pages);
            return false;
        }
        ArchiveTexturePage& page = pages[i];
        page.flags = Archive_U32(record);
        page.extra = ArchiveHasLayers ? Archive_U32(record + 4) : 0;
        const uint32_t pngOffset = Archive_U32(record + recordSize - 4);
        // The range test must come first: it keeps ArchiveSize - pngOffset from wrapping.
        if (!Archive_RangeOk(pngOffset, 0) ||
            (page.pngLength = Archive_PngLength(ArchiveBase + pngOffset, ArchiveSize - pngOffset)) == 0) {
            Archive_ReportDamage("TXTR page %u: no complete PNG stream at offset %u", i, pngOffset);
            MEM_FREE(pages);
            return false;
        }
        page.png = ArchiveBase + pngOffset;
        // Marks a page whose texture hasn't been made yet; the second loop fills in the id.
        page.textureId = -1;
    }
    ArchiveTexturePages = pages;
    ArchiveTexturePageCount = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        ArchiveTexturePage& page = pages[i];
        page.textureId = GR_Texture_CreateFromImageFile(page.png, static_cast<int>(page.pngLength), 0,
                                                        page.flags & TXTR_FLAGS_CREATE_MASK);
        if (ArchiveHasLayers && page.extra != 0) GR_Texture_SetPageExtra(page.textureId, page.extra);
    }
    // Replaces page numbers in the TPAG entries by texture ids, writing into the archive itself:
    // if page 1 got id 6, an entry holding 1 now holds 6. TPAG must therefore be read before TXTR,
    // and the archive bytes must be freshly loaded for each run, or ids would be taken for page
    // numbers.
    for (uint32_t n = 0; n < TexturePageEntryCount; ++n) {
        uint8_t* entry = Archive_TexturePageEntry(n);
        if (entry == nullptr) continue;
        // Read as signed, so 0xFFFF becomes -1, fails the test below and stays unchanged.
        const int16_t index = static_cast<int16_t>(Archive_U16(entry + TEXTURE_PAGE_ENTRY_TEXTURE));
        if (index >= 0 && static_cast<uint32_t>(index) < count)
            Archive_PutU16(entry + TEXTURE_PAGE_ENTRY_TEXTURE, static_cast<uint16_t>(pages[index].textureId));
        else
            DebugConsole->Output("what!!!!\n");
    }
    return true;
}

bool GLOB_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "GLOB", &count, &words)) return false;
    // The count is kept in an int32_t, which a larger value would turn negative.
    if (count > 0x7FFFFFFFu) {
        Archive_ReportDamage("GLOB: count %u is too large", count);
        return false;
    }
    GlobalInitCodes.count = static_cast<int32_t>(count);
    // Points into the chunk; nothing is copied.
    GlobalInitCodes.codeIndex = words;
    return true;
}

bool Code_Load(uint8_t* archive, uint32_t size) {
    Archive_ClearDamage();
    ArchiveBase = archive;
    ArchiveSize = archive != nullptr ? size : 0;
    // The strings and variables of an earlier archive are forgotten before any check, so a failed
    // load can't leave them in use.
    StringTableAddress = nullptr;
    StringTableCount = 0;
    VariChunkAddress = nullptr;
    VariChunkWords = 0;
    CodeArchive = archive;
    CodeArchiveSize = ArchiveSize;
    if (!CheckForm(archive, size)) return false;
    for (uint32_t pos = FORM_HEADER; pos < size;) {
        ChunkId id;
        uint32_t length;
        if (!NextChunk(archive, size, pos, &id, &length)) return false;
        uint8_t* data = archive + pos + CHUNK_HEADER;
        // Advanced before the handlers run, so skipping an empty chunk still moves the walk on.
        // Tags without a branch below are passed over silently.
        pos += CHUNK_HEADER + length;
        if (length == 0) continue;
        if (IsId(id, "STRG")) {
            ReleaseConsole->Output("ID_STRG\n");
            if (!STRG_Load(data, length, archive)) return false;
        } else if (IsId(id, "GEN7") || IsId(id, "GEN8") || IsId(id, "GENL")) {
            if (!FirstPassHeader(data, length)) return false;
        } else if (IsId(id, "CODE")) {
            ReleaseConsole->Output("Code_Load()\n");
            if (!CODE_ReadTable(data, length)) return false;
        } else if (IsId(id, "VARI")) {
            ReleaseConsole->Output("VARI_Load()\n");
            VARI_Load(data, length, archive);
            // Damage is judged by the flag, and the chunk is published only if none was found.
            if (ArchiveDamaged) return false;
            VariChunkAddress = data;
            // Whole 4-byte words; up to three bytes left at the end aren't counted.
            VariChunkWords = length / 4;
        }
    }
    return true;
}

bool Archive_ProcessChunkList(uint8_t* archive, uint32_t size) {
    Archive_ClearDamage();
    ArchiveBase = archive;
    ArchiveSize = archive != nullptr ? size : 0;
    if (!CheckForm(archive, size)) return false;
    bool result = true;
    for (uint32_t pos = FORM_HEADER; pos < size;) {
        ChunkId id;
        uint32_t length;
        if (!NextChunk(archive, size, pos, &id, &length)) return false;
        uint8_t* data = archive + pos + CHUNK_HEADER;
        pos += CHUNK_HEADER + length;
        ReleaseConsole->Output("Process Chunk: %s   %d\n", id.text, static_cast<int>(length));
        const ChunkReaderEntry* entry = FindReader(id);
        // Allocations made by the reader fall under its tag. The pop comes before the damage test,
        // so every way out after the push leaves the contexts balanced.
        MemoryManager::PushContext(entry != nullptr ? entry->id : "unknown chunk");
        if (length > 0) {
            if (entry == nullptr) {
                DebugConsole->Output("unknown Chunk %s:%d\n", id.text, id.number);
                // An unknown chunk with data makes the final result false, but the remaining
                // chunks are still read. An empty one changes nothing.
                result = false;
            } else if (entry->reader != nullptr) {
                // The reader's return value isn't used. A reader that wants to stop the walk has
                // to report damage, which is tested below.
                entry->reader(data, length, archive);
            }
        }
        MemoryManager::PopContext();
        if (ArchiveDamaged) return false;
    }
    return result;
}

// Needs Code_Load to have run on the same archive, since ArchiveHasLayers and ScriptObjectMode
// come from there. The managers are reset even when archive is null.
bool ProcessChunks(uint8_t* archive, uint32_t size) {
    ReleaseConsole->Output("initialise everything!\n");
    Sound_Free();
    Sprite_Reset();
    Background_Reset();
    Path_Reset();
    Script_Reset();
    Font_Init();
    TimeLine_Reset();
    Object_Init();
    Room_Init();
    Option_Reset();
    if (ArchiveHasLayers) {
        CameraManager_Clear();
        Camera_CreateDefault();
    }
    LinkRecord_PrepareVariables();
    if (archive == nullptr) return false;
    const bool result = Archive_ProcessChunkList(archive, size);
    // Tells damage from a mere unknown chunk: the latter also gives false in the end, but the
    // references are still resolved.
    if (ArchiveDamaged) return false;
    if (ScriptObjectMode) JS_InitResourceObject();
    // Waits until all chunks are read, so that references to resources from later chunks can be
    // resolved.
    LinkRecord_ResolveReferences();
    return result;
}

// Returns the archive state to empty. The names and the page array are owned and freed; pointers
// into the archive are only nulled, as its memory isn't released here.
void Archive_Reset() {
    Archive_ClearDamage();
    ArchiveBase = nullptr;
    ArchiveSize = 0;
    std::memset(&ArchiveHeader, 0, sizeof(ArchiveHeader));
    ArchiveHeaderRead = false;
    HeaderGeneration = 800;
    ArchiveHasLayers = false;
    FreeText(&GameConfigName);
    FreeText(&GameProjectName);
    FreeText(&GameDisplayName);
    StringTableAddress = nullptr;
    StringTableCount = 0;
    VariChunkAddress = nullptr;
    VariChunkWords = 0;
    TexturePageEntryTable = nullptr;
    TexturePageEntryCount = 0;
    FreeTexturePages();
    GlobalInitCodes = {0, nullptr};
    CodeArchive = nullptr;
    CodeArchiveSize = 0;
    CodeOffsetTable = nullptr;
    CodeEntryCount = 0;
    CodeChunkPresent = false;
    NewBytecodeLayout = false;
}
