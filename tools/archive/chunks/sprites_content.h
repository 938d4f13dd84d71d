// Content of the SPRT chunk: sprites with their frames (packed on texture
// pages) and collision masks, the writer and the manifest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/archive/chunks/vector_content.h"
#include "tools/archive/png_io.h"

namespace archive {

struct ArchiveContent;
struct PreparedContent;
class ArchiveLayout;

// Which masks the record holds.
enum class SpriteMasks {
    PerFrame,  // one mask per frame
    Single,    // one mask, the union of every frame
    None,
};

struct SpriteContent {
    std::string name;
    // Frames of equal size; each becomes one packed image and one TPAG entry.
    std::vector<Image> frames;
    bool trim = false;  // store only the part of each frame inside its transparent margins
    // Frame size when there are no frames (else the first frame's).
    uint32_t width = 1, height = 1;
    int32_t xOrigin = 0, yOrigin = 0;
    bool transparent = true;
    bool smooth = false;
    bool preload = true;
    bool precise = true;
    // 0 automatic (the box of the pixels with alpha above 0), 1 full image, 2 manual (bbox).
    int32_t bboxMode = 0;
    std::array<int32_t, 4> bbox{};  // left, top, right, bottom (manual mode)
    SpriteMasks masks = SpriteMasks::PerFrame;
    // Byte masks (width * height, 1 solid) given as they are, in place of the
    // ones made from the frames' alpha.
    std::optional<std::vector<std::vector<uint8_t>>> maskBytes;
    // The vector data of a kind-1 sprite (Sprite_SetVector).
    std::optional<VectorContent> vector;
    // The newer record (word 14 = -1) with its kind; the playback speed is
    // written when the header's major version is 2 or more.
    bool newLayout = false;
    int32_t kind = 0;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    // Kind 2: the skeleton JSON and atlas texts (stored scrambled) and the
    // atlas page as PNG bytes of the given size.
    std::string skeletonJson;
    std::string skeletonAtlas;
    std::vector<uint8_t> skeletonPng;
    uint32_t skeletonPageWidth = 0, skeletonPageHeight = 0;
};

// The scramble of a skeleton record's JSON and atlas runs (its seed is the
// runtime's SKELETON_SCRAMBLE_SEED).
constexpr uint32_t SKELETON_RECORD_SEED = 0x2F6B3D19u;
std::vector<uint8_t> SkeletonRecord_Scramble(const std::string& text);

// The name of frame f of sprite s among the packed images.
std::string SpriteFrameImageName(size_t sprite, size_t frame);
// The name of the page image of bitmap b of a vector sprite s (version 8 on).
std::string SpriteVectorBitmapName(size_t sprite, size_t bitmap);
// The bitmaps of a vector sprite that go on texture pages, in page-entry order.
std::vector<const Image*> SpriteVectorPageImages(const SpriteContent& s);
// Makes the sprite a kind-1 record of the vector data, sized by its extent.
void Sprite_SetVector(SpriteContent& s, VectorContent v);

// A frame drawn by code: "rectangle", "ellipse" or "diamond" filling w x h in
// the colour; frame f is the shape shifted right by f pixels (wrapping).
Image Sprite_DrawShape(const std::string& kind, uint32_t w, uint32_t h, const uint8_t rgba[4], int frame,
                       const std::string& where);

void WriteChunk_SPRT(const PreparedContent& content, ArchiveLayout& layout);

// sprites.json of a content folder, when present; strip files are read beside
// it, else from imagesDir when given.
void Manifest_LoadSprites(const std::string& contentDir, ArchiveContent& content, const std::string& imagesDir = "");

}  // namespace archive
