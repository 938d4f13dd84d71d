// Vector sprite data (the kind-1 part of a SPRT record, and ".tks" files):
// shapes of convex polygons with solid, gradient and bitmap fills and outline
// lines, bitmaps, frames of placed shapes, and run-length collision masks.
#pragma once

#include <json-c/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/png_io.h"

namespace archive {

using VectorColour = std::array<uint8_t, 4>;  // red, green, blue, alpha
// x' = m[0] x + m[1] y + m[2]; y' = m[3] x + m[4] y + m[5].
using VectorMatrixContent = std::array<float, 6>;

struct VectorFillContent {
    int32_t type = 1;  // 1 solid, 2 gradient, 3 bitmap
    VectorColour colour{0, 0, 0, 255};
    int32_t gradientKind = 0;  // 0 linear, 1 radial
    std::vector<std::pair<int32_t, VectorColour>> stops;
    int32_t bitmapMode = 0;  // 0 and 2 clamp, others repeat
    int32_t bitmapId = -1;
    // Data units (twentieths of a pixel) to texture coordinates 0..1.
    VectorMatrixContent matrix{1, 0, 0, 0, 1, 0};
};

struct VectorPartContent {
    int32_t fill = -1;  // fill style index, -1 none
    int32_t line = -1;  // line colour index, -1 none
    float lineWidth = 1.0f;                     // pixels
    std::vector<std::array<float, 2>> polygon;  // pixels; convex, either winding
};

struct VectorItemContent {
    int32_t type = 1;  // 1 shape, 2 bitmap
    int32_t id = 0;
    std::vector<VectorFillContent> fills;
    std::vector<VectorColour> lines;
    std::vector<VectorPartContent> parts;
    // Bitmaps: kind 3 (PNG) or 6 (RGBA bytes) inline before version 8, on a
    // texture page from version 8 on.
    int32_t bitmapKind = 6;
    Image image;
};

struct VectorObjectContent {
    int32_t item = 0;  // index in the item list
    bool visible = true;
    VectorMatrixContent matrix{1, 0, 0, 0, 1, 0};  // translation in pixels
    std::array<int32_t, 8> colourTransform{256, 256, 256, 256, 0, 0, 0, 0};
};

struct VectorContent {
    int32_t version = 7;
    std::vector<VectorItemContent> items;
    std::vector<std::vector<VectorObjectContent>> frames;
    bool masks = false;  // one run-length mask per frame
};

// Bounds of the placed frames in pixels, and the sprite size (right and
// bottom rounded up, at least 1).
struct VectorExtent {
    float left = 0, top = 0, right = 0, bottom = 0;
    int32_t width = 1, height = 1;
};
VectorExtent Vector_Extent(const VectorContent& v);

// Texture coordinates of a fill spread over the pixel box {x0, y0, x1, y1}:
// kind 0 linear gradient, 1 radial gradient (its centre at the box's), 2 bitmap.
VectorMatrixContent Vector_BoxMatrix(int kind, float x0, float y0, float x1, float y1);

// Per frame, width x height bytes (1 solid): pixel centres inside a filled part.
std::vector<std::vector<uint8_t>> Vector_FrameMasks(const VectorContent& v);

// The vector data. The bitmaps that go on texture pages (version 8 on) are
// listed in page-entry order in *pageImages.
std::vector<uint8_t> Vector_Encode(const VectorContent& v, std::vector<const Image*>* pageImages = nullptr);

// The "vector" object of a sprite in sprites.json (bitmap files are read
// beside the manifest, else from imagesDir).
VectorContent Manifest_ReadVector(json_object* obj, const std::string& contentDir, const std::string& imagesDir,
                                  const std::string& where);

}  // namespace archive
