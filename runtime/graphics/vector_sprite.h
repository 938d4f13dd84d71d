// Vector sprites (kind 1): pre-triangulated shapes with solid, gradient and
// bitmap fills, anti-aliasing fringes and lines, placed per frame by an affine
// matrix and a colour transform. Coordinates in the data are twentieths of a
// pixel. The reader, the textures of gradients and bitmaps, the run-length
// collision masks, the drawer and the shape built-ins' back ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSprite;
struct TexturePageEntry;

constexpr float VECTOR_SCALE = 0.05f;

// x' = m[0] x + m[1] y + m[2]; y' = m[3] x + m[4] y + m[5].
struct VectorMatrix {
    float m[6];
};

struct VectorRGBA {
    uint8_t r, g, b, a;
};

enum : int32_t {
    VECTOR_FILL_NONE = 0,
    VECTOR_FILL_SOLID = 1,
    VECTOR_FILL_GRADIENT = 2,
    VECTOR_FILL_BITMAP = 3,
};

struct VectorGradientStop {
    int32_t ratio;
    VectorRGBA colour;
};

struct VectorFillStyle {
    int32_t type = VECTOR_FILL_NONE;
    VectorRGBA colour{0, 0, 0, 0};
    int32_t gradientKind = 0;  // 0 linear, 1 radial
    int32_t pageIndex = -1;    // a page entry of the record (version 8 on)
    VectorMatrix matrix{{1, 0, 0, 0, 1, 0}};
    std::vector<VectorGradientStop> stops;
    int32_t bitmapMode = 0;    // 0 and 2 clamp, others repeat
    int32_t bitmapItem = -1;   // index of the bitmap item, -1 when absent
    int32_t texture = -1;      // gradient texture, made at first use
};

struct VectorSubShape {
    int32_t fillStyle = -1;
    int32_t lineStyle = -1;
    std::vector<float> fillVertices;  // x, y pairs
    std::vector<uint32_t> fillTriangles;  // index triples
    std::vector<float> lineVertices;
    std::vector<uint32_t> lineTriangles;
    std::vector<uint32_t> fillFringePairs;
    std::vector<float> fillFringeOffsets;
    std::vector<uint32_t> lineFringePairs;
    std::vector<float> lineFringeOffsets;
};

struct VectorGroup {
    std::vector<VectorFillStyle> fills;
    std::vector<VectorRGBA> lines;
    std::vector<VectorSubShape> subShapes;
};

enum : int32_t {
    VECTOR_ITEM_SHAPE = 1,
    VECTOR_ITEM_BITMAP = 2,
};

struct VectorItem {
    int32_t type = 0;
    int32_t id = 0;
    float bounds[4] = {0, 0, 0, 0};
    std::vector<VectorGroup> groups;
    // Bitmaps: the decoded pixels (0xAARRGGBB) until the texture is made.
    int32_t bitmapKind = 0;
    int32_t width = 0, height = 0;
    int32_t pageIndex = -1;
    std::vector<uint32_t> pixels;
    int32_t pixelWidth = 0, pixelHeight = 0;
    int32_t texture = -1;
    bool textureTried = false;
};

struct VectorObject {
    int32_t flag = 0;
    int32_t item = 0;
    int32_t colourTransform[8] = {256, 256, 256, 256, 0, 0, 0, 0};
    float bounds[4] = {0, 0, 0, 0};
    VectorMatrix matrix{{1, 0, 0, 0, 1, 0}};
};

struct VectorFrame {
    float bounds[4] = {0, 0, 0, 0};
    std::vector<VectorObject> objects;
};

struct VectorData {
    int32_t version = 4;
    std::vector<uint8_t> jpegTables;
    std::vector<VectorItem> items;
    std::vector<TexturePageEntry*> pageEntries;
    bool hasFrameTable = false;
    int32_t frameWord = 0;
    float bounds[4] = {0, 0, 0, 0};  // left, right, top, bottom (pixels)
    int32_t maskCount = 0;
    int32_t width = 0, height = 0;
    std::vector<VectorFrame> frames;
    std::vector<std::vector<uint8_t>> masks;  // width * height bytes, 1 solid
};

// Parses vector data (the layout of the SPRT record's kind-1 data and of
// ".tks" files); false with *error set for damaged or truncated data. Makes no
// textures.
bool VectorData_Parse(const uint8_t* data, uint32_t size, VectorData* out, std::string* error);

// The shape item with the id; null when no item of type 1 has it.
const VectorItem* VectorData_FindShape(const VectorData* data, int32_t id);

// The sprite's vector data; null for another kind.
VectorData* VectorSprite_Data(const CSprite* sprite);

// The colour of a gradient at t (0..255) as 0xAARRGGBB.
uint32_t VectorGradient_Colour(const std::vector<VectorGradientStop>& stops, int t);

// The back ends of collision_shape, draw_shape and draw_shape_string.
bool VectorSprite_ShapeCollision(CSprite* sprite, int shapeId, float x, float y, float angle, float xscale,
                                 float yscale, float px, float py);
void VectorSprite_DrawShape(CSprite* sprite, int shapeId, int depth, int clipDepth, float x, float y, float xscale,
                            float yscale, float angle, int fillColour, int lineColour, float alpha);
// Shapes queued by an open draw_shape group.
int VectorSprite_QueuedShapes();
