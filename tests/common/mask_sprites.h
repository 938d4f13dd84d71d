// Real sprites for tests that need sprites only as masks and frame counts:
// made in the sprite table with a given size, origin, bounding box, frame
// count and precise flag. A precise sprite gets one byte mask per frame, solid
// inside the box unless the test paints its own pixels.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"

struct MaskSpriteSpec {
    int width = 16, height = 16;
    int frames = 1;
    SpriteMaskBox box = {0, 0, 15, 15};
    int xorigin = 0, yorigin = 0;
    bool precise = false;
    // Precise sprites: whether pixel (x, y) of a frame is solid (default: inside the box).
    std::function<bool(int frame, int x, int y)> solid;
};

// Replaces (or adds) the sprite at `index`; returns it.
inline CSprite* MaskSprite_Add(int index, const MaskSpriteSpec& spec) {
    if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
    CSprite* s = new CSprite();
    s->width = spec.width;
    s->height = spec.height;
    s->frameCount = spec.frames;
    s->bboxMode = 2;
    s->bboxLeft = spec.box.left;
    s->bboxTop = spec.box.top;
    s->bboxRight = spec.box.right;
    s->bboxBottom = spec.box.bottom;
    s->xOrigin = spec.xorigin;
    s->yOrigin = spec.yorigin;
    s->precise = spec.precise;
    s->transparent = true;
    if (spec.precise && spec.frames > 0) {
        s->masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask)) * uint32_t(spec.frames)));
        s->maskCount = spec.frames;
        s->oneMaskPerFrame = true;
        for (int f = 0; f < spec.frames; ++f) {
            const int size = spec.width * spec.height;
            auto* bytes = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(uint32_t(size > 0 ? size : 1)));
            for (int y = 0; y < spec.height; ++y)
                for (int x = 0; x < spec.width; ++x) {
                    const bool inBox = x >= spec.box.left && x <= spec.box.right && y >= spec.box.top &&
                                       y <= spec.box.bottom;
                    bytes[size_t(y) * spec.width + x] = (spec.solid ? spec.solid(f, x, y) : inBox) ? 1 : 0;
                }
            s->masks[f].size = size;
            s->masks[f].bytes = bytes;
        }
        s->masksBuilt = true;
    }
    SpriteTable().Set(index, s, nullptr);
    return s;
}

// Empties the sprite table.
inline void MaskSprite_ClearAll() { Sprite_Reset(); }
