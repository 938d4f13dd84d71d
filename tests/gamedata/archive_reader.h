// A small reader of a "FORM" archive of our own, independent of the runtime's,
// for checking the game's archive against the facts the game relies on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gamedata {

struct ObjectRecord {
    std::string name;
    int32_t sprite, depth, parent, mask;
    bool visible, solid, persistent;
};

struct SoundRecord {
    std::string name, fileName;
    int32_t kind, group, dataIndex;
    float volume;
};

struct InstanceRecord {
    int32_t x, y, object, id, creationCode, preCreateCode;
};

struct BackgroundSlot {
    bool visible, foreground;
    int32_t background, x, y;
    bool htiled, vtiled;
    int32_t hspeed, vspeed;
};

struct ViewSlot {
    bool visible;
    int32_t xview, yview, wview, hview, xport, yport, wport, hport, hborder, vborder, hspeed, vspeed, object;
};

struct RoomRecord {
    std::string name;
    int32_t width, height, speed, creationCode;
    uint32_t colour, flags;
    bool persistent, showColour;
    std::vector<BackgroundSlot> backgrounds;
    std::vector<ViewSlot> views;
    std::vector<InstanceRecord> instances;
    uint32_t tileCount;
};

struct FontRecord {
    std::string name, faceName;
    int32_t size;
    bool bold, italic;
    uint32_t first, last, glyphCount;
};

struct ShaderRecord {
    std::string name;
    uint32_t type;
    std::optional<std::string> sources[8];
    std::vector<std::string> attributes;
};

class GameArchive {
public:
    // Throws std::runtime_error when the bytes are not a well-formed archive.
    explicit GameArchive(std::vector<uint8_t> bytes);

    bool Has(const std::string& chunk) const { return chunks_.count(chunk) != 0; }
    std::vector<std::string> ChunkOrder() const { return order_; }
    // The name of every slot of a resource chunk whose records start with a
    // name (SPRT, BGND, PATH, SCPT, TMLN, ...); "" for an empty slot.
    std::vector<std::string> Names(const std::string& chunk) const;
    // Index of a name in a chunk, -1 when absent.
    int Find(const std::string& chunk, const std::string& name) const;
    uint32_t Count(const std::string& chunk) const;

    std::vector<std::optional<ObjectRecord>> Objects() const;
    std::vector<std::optional<SoundRecord>> Sounds() const;
    std::vector<std::string> AudioGroups() const;
    uint32_t AudioImageCount() const;
    std::vector<std::optional<RoomRecord>> Rooms() const;
    std::vector<std::optional<FontRecord>> Fonts() const;
    std::vector<std::optional<ShaderRecord>> Shaders() const;
    // Moment counts of the timelines.
    std::vector<uint32_t> TimelineMoments() const;
    std::vector<int32_t> RoomOrder() const;
    // OPTN constants as (name, value).
    std::vector<std::pair<std::string, std::string>> OptionConstants() const;
    uint32_t OptionFlags() const;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    uint32_t U32(uint32_t at) const;
    int32_t I32(uint32_t at) const { return static_cast<int32_t>(U32(at)); }
    float F32(uint32_t at) const;
    std::string Text(uint32_t offset) const;
    // The record offsets of a list chunk (0 for an empty slot).
    std::vector<uint32_t> Table(const std::string& chunk) const;
    std::vector<uint32_t> List(uint32_t at) const;

    std::vector<uint8_t> bytes_;
    std::map<std::string, std::pair<uint32_t, uint32_t>> chunks_;  // id -> (data offset, size)
    std::vector<std::string> order_;
};

// An audio-group file: the number of images in its AUDO body and each image's first bytes.
struct AudioGroupFile {
    uint32_t count = 0;
    std::vector<std::vector<uint8_t>> images;
};
// Throws std::runtime_error for a malformed file.
AudioGroupFile ReadAudioGroupFile(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace gamedata
