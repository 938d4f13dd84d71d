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

// A layer of a version-2 room record. type: 1 background, 2 instances,
// 3 assets (tiles and sprites), 4 tilemap; other types carry no words of their own.
struct RoomLayerTileContent {
    int32_t x = 0, y = 0, background = -1, left = 0, top = 0, width = 0, height = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;   // alpha in the top byte
};
struct RoomLayerSpriteContent {
    std::string name;
    int32_t sprite = -1, x = 0, y = 0;
    float xscale = 1.0f, yscale = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float speed = 1.0f;
    int32_t speedType = 0;
    float imageIndex = 0.0f, angle = 0.0f;
};
struct RoomLayerContent {
    std::string name;
    int32_t id = 0, type = 0, depth = 0;
    float x = 0.0f, y = 0.0f, hspeed = 0.0f, vspeed = 0.0f;
    bool visible = true;
    // type 1
    bool backgroundVisible = true, foreground = false;
    int32_t sprite = -1;
    bool htiled = false, vtiled = false, stretch = false;
    uint32_t colour = 0xFFFFFFFFu;
    float imageIndex = 0.0f, imageSpeed = 1.0f;
    int32_t speedType = 0;
    // type 2
    std::vector<int32_t> instances;
    // type 3
    std::vector<RoomLayerTileContent> tiles;
    std::vector<RoomLayerSpriteContent> sprites;
    // type 4
    int32_t tileset = -1, mapWidth = 0, mapHeight = 0;
    std::vector<uint32_t> cells;   // mapWidth x mapHeight words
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
    // record carries a layer-list offset (0 when there are no layers).
    int16_t version = 0;
    std::vector<RoomLayerContent> layers;   // written with version 2 or more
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
