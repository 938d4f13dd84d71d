// Content of the option, language, background, path, timeline and object
// chunks (OPTN, LANG, BGND, PATH, TMLN, OBJT), their writers and their
// manifests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive {

struct ArchiveContent;
struct PreparedContent;
class ArchiveLayout;
class ByteWriter;

// OPTN. The newer layout (marker 0x80000000, layout version 2) unless
// oldLayoutWords is set, which gives words 0 to 34 of the older layout.
struct OptionsContent {
    uint32_t flags = 0;  // bit n of word 2
    int32_t scale = 100;
    int32_t windowColour = 0xFFFFFF;
    int32_t colourDepth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    int32_t word9 = 0;
    int32_t word10 = 0;
    uint32_t word14 = 1;
    std::optional<std::array<uint32_t, 35>> oldLayoutWords;
    std::vector<std::pair<std::string, std::string>> constants;  // name, value text
};

// LANG.
struct LanguageContent {
    std::string name;
    std::string secondText;
    std::vector<std::string> texts;  // one per entry
};
struct LanguagesContent {
    std::vector<std::string> entryNames;
    std::vector<LanguageContent> languages;
};

// BGND record. The page entry is a packed image's (by name) or a TPAG entry
// given by index; neither: offset 0. In an archive of the new room layout
// (header major version 2 or more) the record also holds the version word,
// and from version 2 the tile-set words and the frame table.
struct BackgroundTileSetContent {
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t hBorder = 0, vBorder = 0, columns = 0, framesPerTile = 0;
    int32_t tileCount = 0;
    int64_t frameTime = 0;       // microseconds
    std::vector<int32_t> frames;  // tileCount x framesPerTile words
};
struct BackgroundContent {
    std::string name;
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    std::string image;
    std::optional<uint32_t> pageEntry;
    uint32_t version = 2;
    BackgroundTileSetContent tileSet;
};

// PATH record.
struct PathPointContent {
    float x = 0, y = 0, speed = 100;
};
struct PathContent {
    std::string name;
    int32_t kind = 0;  // 1 smooth
    bool closed = false;
    int32_t precision = 4;
    std::vector<PathPointContent> points;
};

// TMLN record: moments in ascending step order, each running one code entry.
struct MomentContent {
    int32_t step = 0;
    uint32_t codeIndex = 0;
};
struct TimelineContent {
    std::string name;
    std::vector<MomentContent> moments;
};

// OBJT record. Each event has one action whose record carries the code index.
struct ObjectEventContent {
    int32_t type = 0;
    int32_t subtype = 0;
    uint32_t codeIndex = 0;
};
struct ObjectContent {
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Physics (written from bytecode version 6; friction, awake and kinematic from 9).
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> shapePoints;
    std::vector<ObjectEventContent> events;
};
struct ObjectsContent {
    uint32_t eventTypeLists = 13;  // type lists written per record (types 0 to n - 1)
    std::vector<std::optional<ObjectContent>> objects;
};

// A chunk is written when its member is set (an empty list writes a count of 0).
struct TableChunksContent {
    std::optional<OptionsContent> options;
    std::optional<LanguagesContent> languages;
    std::optional<std::vector<std::optional<BackgroundContent>>> backgrounds;
    std::optional<std::vector<std::optional<PathContent>>> paths;
    std::optional<std::vector<std::optional<TimelineContent>>> timelines;
    std::optional<ObjectsContent> objects;
};

// OPTN, LANG, BGND, PATH, TMLN and OBJT: whether the content holds the chunk.
bool TableChunk_Is(const std::string& id);
bool TableChunk_Present(const std::string& id, const TableChunksContent& tables);

void WriteChunk_OPTN(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_LANG(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_BGND(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_PATH(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_TMLN(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_OBJT(const PreparedContent& content, ArchiveLayout& layout);

// Writes an action list of one action whose record (nine words, 0 to 7 zero)
// holds the code index in word 8; answers the list's offset.
uint32_t WriteActionList(ByteWriter& out, uint32_t codeIndex);

// Reads options.json, language.json, backgrounds.json, paths.json,
// timelines.json and objects.json of a content folder when present.
void Manifest_LoadTables(const std::string& contentDir, ArchiveContent& content);

}  // namespace archive
