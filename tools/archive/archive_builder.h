// The archive builder: a content model of what a game's "FORM" archive holds,
// and the writer that lays it out chunk by chunk.
//
// Each chunk is written by one module registered in ChunkWriters() under its
// four-character id; Build walks ChunkOrder() and writes every chunk whose
// writer exists. Texts are interned in one string pool and written into STRG;
// references to texts and texture-page entries are patched once the whole
// archive is laid out.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/archive/byte_writer.h"
#include "tools/archive/chunks/fonts_content.h"
#include "tools/archive/chunks/rooms_content.h"
#include "tools/archive/chunks/sounds_content.h"
#include "tools/archive/chunks/sprites_content.h"
#include "tools/archive/chunks/tables_content.h"
#include "tools/archive/png_io.h"

namespace archive {

// The game header (GEN8). Fields that do not exist in the chosen bytecode
// version are not written.
struct HeaderContent {
    uint8_t releaseFlag = 1;
    uint8_t bytecodeVersion = 16;
    std::string fileName;
    std::string configName = "Default";
    uint32_t lastInstanceId = 100000;
    uint32_t lastTileId = 10000000;
    uint32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    std::string gameName;
    uint32_t versionMajor = 1, versionMinor = 0, versionRelease = 0, versionBuild = 0;
    uint32_t windowWidth = 640, windowHeight = 480;  // version 8 on
    uint32_t infoFlags = 0;                          // version 8 on
    std::array<uint8_t, 16> identifier{};            // version 8 on
    std::string displayName;                         // version 10 on
    uint64_t activeTargets = 0;                      // version 11 on
    uint64_t functionClassifications = 0;            // version 12 on
    uint32_t steamAppId = 0;                         // version 13 on
    uint32_t debuggerPort = 0;                       // version 14 on
    std::vector<int32_t> roomOrder;
    // After the room order, version 14 on with a major version of 2 or more.
    float gameSpeed = 60.0f;
    uint32_t usagePing = 0;
    std::array<uint8_t, 16> usageId{};
};

// A SCPT slot; an absent script leaves an empty slot (offset 0).
struct ScriptContent {
    std::string name;
    uint32_t codeIndex = 0;
};

// One TPAG entry. page is the index of its TXTR page.
struct TexturePageEntryContent {
    uint16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    uint16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
    uint16_t boundingWidth = 0, boundingHeight = 0;
    uint16_t page = 0;
};

// One TXTR page: PNG bytes as given, or an image encoded at build time.
struct TexturePageContent {
    uint32_t flags = 0;
    uint32_t extra = 0;  // written only in the layout of major version 2 and up
    std::vector<uint8_t> png;
    std::optional<Image> image;
};

// An image for the packer: it gets a place on a page and one TPAG entry.
struct PackedImageContent {
    std::string name;
    Image image;
    bool trim = false;  // store only the part inside the transparent margins
};

// One SHDR record. sources holds four (vertex, fragment) pairs: GLSL ES, GLSL
// 1.20, HLSL and an unused fourth; an absent text is written as offset 0.
struct ShaderExtensionContent {
    uint32_t count = 0;                           // 1: four blocks; 2 and more: three more words
    std::array<std::vector<uint8_t>, 4> blocks;   // data blocks; empty: offset 0
    std::array<uint32_t, 4> values{};
    std::array<std::vector<uint8_t>, 2> moreBlocks;
    uint32_t unusedWord = 0;                      // between the two further offsets
};

struct ShaderContent {
    std::string name;
    uint32_t type = 1;  // bits 0..30
    std::array<std::optional<std::string>, 8> sources;
    std::vector<std::string> attributes;
    std::optional<ShaderExtensionContent> extension;  // sets type bit 31
};

struct PackOptions {
    uint32_t pageSize = 2048;  // width and height of each page
    uint32_t padding = 2;      // transparent pixels kept between images
};

struct ArchiveContent {
    HeaderContent header;
    std::vector<std::optional<ScriptContent>> scripts;
    std::vector<int32_t> globalInitCodes;
    // Pages and entries given as they are; the packer appends after them.
    std::vector<TexturePageContent> pages;
    std::vector<TexturePageEntryContent> pageEntries;
    std::vector<PackedImageContent> images;
    PackOptions pack;
    // SHDR is written only when this holds a slot; an empty slot is offset 0.
    std::vector<std::optional<ShaderContent>> shaders;
    // Texts to put into STRG even when nothing refers to them.
    std::vector<std::string> extraStrings;
    // OPTN, LANG, PATH, TMLN, OBJT (chunks/tables_content.h).
    TableChunksContent tables;
    // SPRT (chunks/sprites_content.h): written when set; an empty slot is offset 0.
    std::optional<std::vector<std::optional<SpriteContent>>> sprites;
    // ROOM (chunks/rooms_content.h): written when set.
    std::optional<RoomsContent> rooms;
    // FONT (chunks/fonts_content.h): written when it holds a slot; an empty slot is offset 0.
    std::vector<std::optional<FontContent>> fonts;
    std::array<uint16_t, 256> fontCodeTable = Font_DefaultCodeTable();
    // SOND, AGRP, AUDO (chunks/sounds_content.h).
    SoundChunksContent audio;
};

// What the layout knows while chunks are written: the string pool, the
// positions that must receive final offsets, and the offsets found so far.
class ArchiveLayout {
public:
    explicit ArchiveLayout(ByteWriter& out) : out_(out) {}

    ByteWriter& Out() { return out_; }
    // Index of the text in the pool; equal texts share one record.
    uint32_t Intern(const std::string& text);
    // Writes a u32 that becomes the offset of the text's first character.
    void StringRef(const std::string& text);
    // Writes a u32 that becomes the offset of TPAG entry n.
    void PageEntryRef(uint32_t entry);

    const std::vector<std::string>& Strings() const { return strings_; }
    void SetStringOffset(uint32_t index, uint32_t offsetOfText);
    void SetPageEntryOffset(uint32_t entry, uint32_t offset);
    // Marks the string pool written: later interning is an error.
    void CloseStringPool() { stringPoolClosed_ = true; }
    // Patches every reference; throws when a target was never written.
    void Resolve();

private:
    struct Fixup {
        uint32_t position;
        bool isString;
        uint32_t index;
    };
    ByteWriter& out_;
    std::vector<std::string> strings_;
    std::map<std::string, uint32_t> stringIndex_;
    std::vector<uint32_t> stringOffsets_;
    std::vector<uint32_t> entryOffsets_;
    std::vector<Fixup> fixups_;
    bool stringPoolClosed_ = false;
};

// Content after the packing step: every page and entry, packed images included.
struct PreparedContent {
    const ArchiveContent* content;
    std::vector<TexturePageContent> pages;  // png filled for every page
    std::vector<TexturePageEntryContent> pageEntries;
    std::map<std::string, uint32_t> imageEntries;  // packed image name -> entry index
};

using ChunkWriteFn = void (*)(const PreparedContent& content, ArchiveLayout& layout);

struct ChunkWriter {
    const char* id;
    ChunkWriteFn write;
};

// The game's chunk order (GEN8 ... AUDO).
const std::vector<std::string>& ChunkOrder();
// Writers by chunk id.
const std::map<std::string, ChunkWriteFn>& ChunkWriters();
// Chunks written only when the content has records for them.
bool ChunkPresent(const std::string& id, const ArchiveContent& content);

// Packs images, then writes every chunk of ChunkOrder() that has a writer.
std::vector<uint8_t> BuildArchive(const ArchiveContent& content);
// The packing step alone (tests and the manifest reader use it).
PreparedContent PrepareContent(const ArchiveContent& content);

// Chunk writers (one module each).
void WriteChunk_GEN8(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_SCPT(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_GLOB(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_TPAG(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_TXTR(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_STRG(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_Empty(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_SHDR(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_FONT(const PreparedContent& content, ArchiveLayout& layout);

// Rasterises a font file with FreeType: its glyph image goes into content.images
// (named "font:" + name) and its record into content.fonts. Throws BuildError.
void Font_Rasterise(const FontSource& source, ArchiveContent& content);

// Room-order position inside GEN8 for a bytecode version.
uint32_t HeaderRoomOrderOffset(uint8_t bytecodeVersion);

}  // namespace archive
