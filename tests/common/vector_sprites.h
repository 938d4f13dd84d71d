// A vector test sprite made with the archive builder's vector writer: a shape
// of a solid square, a linear gradient and a repeated bitmap, a radial
// triangle, an outlined diamond, and three frames placing them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/archive/chunks/vector_content.h"

namespace vectortest {

constexpr int32_t kShapeId = 1;     // solid + gradient + bitmap
constexpr int32_t kTriangleId = 2;  // radial gradient
constexpr int32_t kDiamondId = 3;   // solid with an outline
constexpr int32_t kBitmapId = 9;

// 8 x 8 checks of 2 x 2 pixels, red and yellow.
inline archive::Image Checker() {
    archive::Image image(8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            if (((x / 2) + (y / 2)) % 2 == 0) image.Set(x, y, 255, 0, 0, 255);
            else image.Set(x, y, 255, 255, 0, 255);
        }
    return image;
}

inline archive::VectorPartContent Rect(int32_t fill, float x0, float y0, float x1, float y1) {
    archive::VectorPartContent p;
    p.fill = fill;
    p.polygon = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return p;
}

// Items: 0 the bitmap, 1 the three-fill shape (32 x 32 at the origin), 2 the
// triangle, 3 the diamond. Frames: 0 the shape; 1 the shape and the triangle
// moved by (8, 4); 2 the diamond and an invisible shape.
inline archive::VectorContent TestSprite(int32_t version = 7, bool masks = true) {
    using namespace archive;
    VectorContent v;
    v.version = version;
    v.masks = masks;

    VectorItemContent bitmap;
    bitmap.type = 2;
    bitmap.id = kBitmapId;
    bitmap.bitmapKind = 3;
    bitmap.image = Checker();
    v.items.push_back(bitmap);

    VectorItemContent shape;
    shape.type = 1;
    shape.id = kShapeId;
    VectorFillContent solid;
    solid.type = 1;
    solid.colour = {0, 0, 255, 255};
    VectorFillContent linear;
    linear.type = 2;
    linear.gradientKind = 0;
    linear.stops = {{0, {0, 255, 0, 255}}, {255, {255, 255, 255, 255}}};
    linear.matrix = Vector_BoxMatrix(0, 16, 0, 32, 16);
    VectorFillContent tiles;
    tiles.type = 3;
    tiles.bitmapId = kBitmapId;
    tiles.bitmapMode = 1;  // repeat
    tiles.matrix = Vector_BoxMatrix(2, 0, 16, 16, 32);
    shape.fills = {solid, linear, tiles};
    shape.parts = {Rect(0, 0, 0, 16, 16), Rect(1, 16, 0, 32, 16), Rect(2, 0, 16, 32, 32)};
    v.items.push_back(shape);

    VectorItemContent triangle;
    triangle.type = 1;
    triangle.id = kTriangleId;
    VectorFillContent radial;
    radial.type = 2;
    radial.gradientKind = 1;
    radial.stops = {{0, {255, 255, 255, 255}}, {128, {255, 0, 255, 255}}, {255, {0, 0, 128, 255}}};
    radial.matrix = Vector_BoxMatrix(1, 0, 0, 24, 24);
    triangle.fills = {radial};
    VectorPartContent tri;
    tri.fill = 0;
    tri.polygon = {{12, 0}, {24, 24}, {0, 24}};
    triangle.parts = {tri};
    v.items.push_back(triangle);

    VectorItemContent diamond;
    diamond.type = 1;
    diamond.id = kDiamondId;
    VectorFillContent orange;
    orange.type = 1;
    orange.colour = {255, 128, 0, 255};
    diamond.fills = {orange};
    diamond.lines = {{255, 255, 255, 255}};
    VectorPartContent d;
    d.fill = 0;
    d.line = 0;
    d.lineWidth = 2.0f;
    d.polygon = {{16, 2}, {30, 16}, {16, 30}, {2, 16}};
    diamond.parts = {d};
    v.items.push_back(diamond);

    VectorObjectContent placeShape;
    placeShape.item = 1;
    VectorObjectContent placeTriangle;
    placeTriangle.item = 2;
    placeTriangle.matrix = {1, 0, 8, 0, 1, 4};
    VectorObjectContent placeDiamond;
    placeDiamond.item = 3;
    VectorObjectContent hidden = placeShape;
    hidden.visible = false;
    v.frames = {{placeShape}, {placeShape, placeTriangle}, {placeDiamond, hidden}};
    return v;
}

}  // namespace vectortest
