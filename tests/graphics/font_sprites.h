// Sprites for sprite fonts, made in the sprite table: plain ones (size and
// frame count only), ones whose frames are cropped page entries the way the
// archive's are (the font's proportional widths read them), and ones drawn
// from an image whose frames each hold one marker pixel at their top-left
// corner (the offscreen device must be up): red 255, green the frame + 1,
// blue the sprite index + 1.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/texture.h"

inline CSprite* FontSprite_Put(int index, CSprite* sprite) {
    if (SpriteTable().Count() <= index) SpriteTable().SetLength(index + 1);
    SpriteTable().Set(index, sprite, nullptr);
    return sprite;
}

inline CSprite* FontSprite_AddPlain(int index, int width, int height, int frames) {
    CSprite* s = new CSprite();
    s->width = width;
    s->height = height;
    s->frameCount = frames;
    return FontSprite_Put(index, s);
}

// Frame i's pixels span columns boxes[i].first .. boxes[i].second (exclusive).
inline CSprite* FontSprite_AddCropped(int index, int width, int height,
                                      const std::vector<std::pair<int, int>>& boxes) {
    static std::deque<TexturePageEntry> entries;  // the "archive" the frames live in
    CSprite* s = FontSprite_AddPlain(index, width, height, static_cast<int>(boxes.size()));
    if (boxes.empty()) return s;
    s->pageEntries = static_cast<TexturePageEntry**>(
        MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry*)) * uint32_t(boxes.size())));
    for (size_t i = 0; i < boxes.size(); ++i) {
        TexturePageEntry e{};
        e.xOffset = static_cast<int16_t>(boxes[i].first);
        e.cropWidth = static_cast<int16_t>(boxes[i].second - boxes[i].first);
        e.width = e.cropWidth;
        e.height = e.cropHeight = static_cast<int16_t>(height);
        e.boundWidth = static_cast<int16_t>(width);
        e.boundHeight = static_cast<int16_t>(height);
        e.texture = -1;
        entries.push_back(e);
        s->pageEntries[i] = &entries.back();
    }
    s->ownsPageEntries = false;
    return s;
}

inline uint32_t FontSprite_Marker(int index, int frame) {
    return 0xFFFF0000u | (uint32_t(frame + 1) << 8) | uint32_t(index + 1);
}

inline CSprite* FontSprite_AddMarked(int index, int width, int height, int frames) {
    std::vector<uint32_t> px(size_t(width) * frames * height, 0u);
    for (int f = 0; f < frames; ++f) px[size_t(f) * width] = FontSprite_Marker(index, f);
    CSprite* s = new CSprite();
    s->CreateFromImage(px.data(), width * frames, height, frames, false, false, false, 0, 0, true);
    return FontSprite_Put(index, s);
}
