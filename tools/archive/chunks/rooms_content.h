// Content of the ROOM chunk, its writer and its manifest (rooms.json).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace archive {

struct ArchiveContent;
struct PreparedContent;
class ArchiveLayout;

struct RoomBackgroundContent {
    bool visible = false;
    bool foreground = false;
    int32_t background = -1;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};

struct RoomViewContent {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
};

// An instance placed in a room; the codes are code indices, -1 none.
struct RoomInstanceContent {
    int32_t x = 0, y = 0;
    int32_t object = 0;
    int32_t id = 0;
    int32_t creationCode = -1;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;  // alpha on top, blend below
    float rotation = 0.0f;
    int32_t preCreateCode = -1;
};

struct RoomTileContent {
    int32_t x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
};

struct RoomContent {
    std::string name;
    std::optional<std::string> caption;  // absent: offset 0
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCode = -1;
    bool viewsEnabled = false;
    bool clearViewBackground = false;
    bool clearDisplayBuffer = true;
    // The record version (bits 16 to 31 of the flags word); from 2 on the
    // record carries a layer-list offset, written as 0 (no layers).
    int16_t version = 0;
    std::vector<RoomBackgroundContent> backgrounds;  // at most 8
    std::vector<RoomViewContent> views;              // at most 8
    std::vector<RoomInstanceContent> instances;
    std::vector<RoomTileContent> tiles;
    bool physicsWorld = false;
    int32_t physicsTop = 0, physicsLeft = 0, physicsRight = 1024, physicsBottom = 768;
    float gravityX = 0.0f, gravityY = 10.0f;
    float pixelsToMetres = 0.1f;
};

// The chunk is written when this is set (an empty list writes a count of 0);
// an empty slot writes offset 0.
using RoomsContent = std::vector<std::optional<RoomContent>>;

// The game's eight background and view slots, defaults filled.
RoomContent Room_WithSlots(const std::string& name);

void WriteChunk_ROOM(const PreparedContent& content, ArchiveLayout& layout);

// Reads rooms.json of a content folder when present.
void Manifest_LoadRooms(const std::string& contentDir, ArchiveContent& content);

}  // namespace archive
