// Drawing tilemaps and single tiles of a tile set.
#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/core/archive_view.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/layer_draw.h"
#include "runtime/render/batch.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"
#include "runtime/graphics/background_table.h"

namespace {

constexpr int kTriangleList = 4;

// How the tiles of a set are found in its texture. A null texture means nothing can be drawn. With
// direct set, the coordinates are ready for writing quads; with a texture but without direct, only
// the scales are meaningful and the slower DrawGeneral has to be used.
struct TileDrawInfo {
    DeviceTexture* texture = nullptr;
    float startU = 0, startV = 0, sizeU = 0, sizeV = 0, strideU = 0, strideV = 0;
    float scaleX = 1, scaleY = 1;
    bool direct = false;
};

struct Corner {
    float u, v;
};

// The tile id drawn for a tile index and frame; 0 for nothing.
uint32_t TileId(const CBackground* set, uint32_t index, int frame) {
    if (set->tileFrameTable == nullptr || set->tileFramesPerTile <= 0 || static_cast<int64_t>(index) >= set->tileCount)
        return 0;
    // The table holds one 32-bit id per tile and frame, with the frames of a tile side by side.
    // With 4 frames per tile, tile 3 at frame 2 is entry 14, at byte 56. The sum is 64-bit so that
    // a large index cannot overflow it.
    const int64_t at = static_cast<int64_t>(index) * set->tileFramesPerTile + frame;
    return Archive_U32(set->tileFrameTable + 4 * at);
}

// Texture coordinates of the four corners (top-left, top-right, bottom-left, bottom-right) after the flags.
void Corners(const TileDrawInfo& info, const CBackground* set, uint32_t id, uint32_t cell, Corner c[4]) {
    // At least one column, since the id is divided by this. With 8 columns, id 10 lies in column 2
    // of row 1.
    const int columns = set->tileColumns > 0 ? set->tileColumns : 1;
    const float u0 = static_cast<float>(id % static_cast<uint32_t>(columns)) * info.strideU + info.startU;
    const float v0 = static_cast<float>(id / static_cast<uint32_t>(columns)) * info.strideV + info.startV;
    float ul = u0, ur = u0 + info.sizeU, vt = v0, vb = v0 + info.sizeV;
    // Mirror and flip swap the edges before the corners are formed, so they act on the unrotated
    // tile and the rotation below turns the result. Swapping the steps would change how tiles with
    // both kinds of flag look.
    if (cell & TILE_MIRROR_BIT) std::swap(ul, ur);
    if (cell & TILE_FLIP_BIT) std::swap(vt, vb);
    Corner tl{ul, vt}, tr{ur, vt}, bl{ul, vb}, br{ur, vb};
    // A quarter turn clockwise: the image's top-left corner moves to the top right and its
    // bottom-left corner to the top left. The old top-left is kept aside because it is overwritten
    // first.
    if (cell & TILE_ROTATE_BIT) {
        const Corner oldTl = tl;
        tl = bl;
        bl = br;
        br = tr;
        tr = oldTl;
    }
    c[0] = tl;
    c[1] = tr;
    c[2] = bl;
    c[3] = br;
}

// Two triangles that share the edge from bottom left to top right, six vertices in all. The colour
// is opaque white, so the texture shows unchanged.
void WriteQuad(Vertex24* v, float x0, float y0, float x1, float y1, float z, const Corner c[4]) {
    const Corner& tl = c[0];
    const Corner& tr = c[1];
    const Corner& bl = c[2];
    const Corner& br = c[3];
    v[0] = {x0, y0, z, 0xFFFFFFFFu, tl.u, tl.v};
    v[1] = {x1, y0, z, 0xFFFFFFFFu, tr.u, tr.v};
    v[2] = {x0, y1, z, 0xFFFFFFFFu, bl.u, bl.v};
    v[3] = {x0, y1, z, 0xFFFFFFFFu, bl.u, bl.v};
    v[4] = {x1, y0, z, 0xFFFFFFFFu, tr.u, tr.v};
    v[5] = {x1, y1, z, 0xFFFFFFFFu, br.u, br.v};
}

// Draws one tile through the background's own drawing routine, for sets whose texture coordinates
// cannot be computed up front. Flags become negative scales and a -90 degree angle instead of
// swapped corners.
void DrawGeneral(CBackground* set, const TileDrawInfo& info, uint32_t id, uint32_t cell, float x0, float y0) {
    const int columns = set->tileColumns > 0 ? set->tileColumns : 1;
    const float tw = static_cast<float>(set->tileWidth) * info.scaleX, th = static_cast<float>(set->tileHeight) * info.scaleY;
    const float bx = static_cast<float>(set->tileHBorder) * info.scaleX, by = static_cast<float>(set->tileVBorder) * info.scaleY;
    // Every tile has a border on both sides, so tiles lie a tile width plus two borders apart.
    // With 16-pixel tiles and a border of 2 at scale 1, column 2 starts at 2 + 2 * 20 = 42.
    const float left = bx + static_cast<float>(id % static_cast<uint32_t>(columns)) * (2 * bx + tw);
    const float top = by + static_cast<float>(id / static_cast<uint32_t>(columns)) * (2 * by + th);
    const float xs = (cell & TILE_MIRROR_BIT) ? -1.0f : 1.0f, ys = (cell & TILE_FLIP_BIT) ? -1.0f : 1.0f;
    const bool rotate = (cell & TILE_ROTATE_BIT) != 0;
    const float hw = static_cast<float>(set->tileWidth) * 0.5f, hh = static_cast<float>(set->tileHeight) * 0.5f;
    // Negative scales and the rotation act about the drawing position, so it is moved to keep the
    // tile in its cell. A mirrored tile 16 wide starts at x0 + 16 and extends left; a rotated one
    // without other flags starts at x0 plus the tile height.
    const float x = rotate ? x0 + hh + hh * ys : x0 + hw - hw * xs;
    const float y = rotate ? y0 + hw - hw * xs : y0 + hh - hh * ys;
    // The source region was measured in scaled texture units; dividing by the scale brings the
    // tile back to its nominal size.
    set->DrawGeneral(left, top, tw, th, x, y, xs / info.scaleX, ys / info.scaleY, rotate ? -90.0f : 0.0f, 0xFFFFFF,
                     0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
}

}  // namespace

// Works out the texture and, where possible, the coordinates for direct drawing. A set with its
// own texture is measured against its own size, a set on a texture page against the page.
TileDrawInfo Tileset_GetDrawInfo(CBackground* set) {
    TileDrawInfo info;
    if (set == nullptr) return info;
    TexturePageEntry* entry = set->GetTexturePageEntry();
    if (entry == nullptr) {
        const int id = set->GetTextureId();
        if (id < 0) return info;
        info.texture = GR_Texture_GetD3D(id);
        const float w = static_cast<float>(set->GetWidth()), h = static_cast<float>(set->GetHeight());
        if (w <= 0 || h <= 0) return info;
        info.startU = static_cast<float>(set->tileHBorder) / w;
        info.startV = static_cast<float>(set->tileVBorder) / h;
        info.sizeU = static_cast<float>(set->tileWidth) / w;
        info.sizeV = static_cast<float>(set->tileHeight) / h;
        info.strideU = info.sizeU + 2.0f * static_cast<float>(set->tileHBorder) / w;
        info.strideV = info.sizeV + 2.0f * static_cast<float>(set->tileVBorder) / h;
        info.direct = true;
        return info;
    }
    info.texture = GR_Texture_GetD3D(entry->texture);
    if (info.texture == nullptr) return info;
    // How many page pixels stand for one pixel of the set; below 1 when the image was stored
    // reduced.
    info.scaleX = entry->boundWidth > 0 ? static_cast<float>(entry->width) / entry->boundWidth : 1.0f;
    info.scaleY = entry->boundHeight > 0 ? static_cast<float>(entry->height) / entry->boundHeight : 1.0f;
    // A cropped or shifted image no longer has its tiles at regular places counted from the
    // entry's corner, so direct stays false and tiles go through DrawGeneral.
    const bool trimmed = entry->xOffset != 0 || entry->yOffset != 0 || entry->cropWidth != entry->boundWidth ||
                         entry->cropHeight != entry->boundHeight;
    if (trimmed) return info;
    const float pw = GR_Texture_GetWidth(entry->texture), ph = GR_Texture_GetHeight(entry->texture);
    const float tu = pw > 0 ? 1.0f / pw : 0.0f, tv = ph > 0 ? 1.0f / ph : 0.0f;
    info.sizeU = static_cast<float>(set->tileWidth) * tu * info.scaleX;
    info.sizeV = static_cast<float>(set->tileHeight) * tv * info.scaleY;
    const float bu = static_cast<float>(set->tileHBorder) * tu * info.scaleX;
    const float bv = static_cast<float>(set->tileVBorder) * tv * info.scaleY;
    info.startU = static_cast<float>(entry->x) * tu + bu;
    info.startV = static_cast<float>(entry->y) * tv + bv;
    info.strideU = 2.0f * bu + info.sizeU;
    info.strideV = 2.0f * bv + info.sizeV;
    info.direct = true;
    return info;
}

void Layer_DrawTilemap(const CullRectRec& rect, CRoomLayer* layer, CTilemapElement* e, float x, float y, float depth) {
    if (e == nullptr || e->cells == nullptr) return;
    CBackground* set = Background_Get(e->tileset);
    if (set == nullptr || set->tileWidth <= 0 || set->tileHeight <= 0) return;
    const TileDrawInfo info = Tileset_GetDrawInfo(set);
    if (info.texture == nullptr) return;
    float ox = x, oy = y, z = depth;
    // With a layer, the element's position plus the layer's offset and the current draw depth
    // replace the x, y and depth passed in.
    if (layer != nullptr) {
        ox = e->x + layer->x;
        oy = e->y + layer->y;
        z = DrawState.depth;
    }
    // Bits cleared in either the element's or the global mask are ignored for every cell, which
    // can switch off flags as well as index bits.
    const uint32_t mask = e->mask & LayerGlobalTileMask;
    const int frame = set->tileFramesPerTile > 0 ? static_cast<int>(e->frame) % set->tileFramesPerTile : 0;
    const int tw = set->tileWidth, th = set->tileHeight;
    if (!info.direct) {
        // The general path visits the whole map and does not use the cull rectangle.
        for (int row = 0; row < e->height; ++row)
            for (int col = 0; col < e->width; ++col) {
                const uint32_t cell = e->cells[static_cast<int64_t>(row) * e->width + col] & mask;
                const uint32_t index = cell & TILE_INDEX_MASK;
                if (index == 0) continue;
                const uint32_t id = TileId(set, index, frame);
                if (id == 0) continue;
                DrawGeneral(set, info, id, cell, static_cast<float>(col * tw) + ox, static_cast<float>(row * th) + oy);
            }
        return;
    }
    const int ix = static_cast<int>(ox), iy = static_cast<int>(oy);
    // Limits the loops to cells touching the rectangle. With 16-pixel tiles at offset 0 and a
    // rectangle from 100 to 200, columns 6 to 12 are drawn, covering 96 to 208.
    const int firstCol = std::max(0, (rect.left - ix) / tw);
    const int endCol = std::min(e->width, (rect.right - ix + tw) / tw);
    const int firstRow = std::max(0, (rect.top - iy) / th);
    const int endRow = std::min(e->height, (rect.bottom - iy + th) / th);
    if (firstCol >= endCol || firstRow >= endRow) return;
    // Counts the cells still to visit, the current one included. It is lowered in the loop header
    // so that skipped empty cells are counted too.
    int64_t left = static_cast<int64_t>(endCol - firstCol) * (endRow - firstRow);
    int room = 0;
    Vertex24* v = nullptr;
    for (int row = firstRow; row < endRow; ++row) {
        for (int col = firstCol; col < endCol; ++col, --left) {
            const uint32_t cell = e->cells[static_cast<int64_t>(row) * e->width + col] & mask;
            const uint32_t index = cell & TILE_INDEX_MASK;
            if (index == 0) continue;
            const uint32_t id = TileId(set, index, frame);
            if (id == 0) continue;
            // Vertices are reserved when the first visible tile needs them, for as many cells as
            // remain or as one batch holds. Empty cells use none, so part of the reservation can
            // be left at the end.
            if (room == 0) {
                const int64_t cap = GR_Batch_MaxVerts() / 6;
                room = static_cast<int>(left < cap ? left : cap);
                v = static_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, info.texture, VERTEX_KIND_TEXTURED, room * 6));
            }
            Corner c[4];
            Corners(info, set, id, cell, c);
            const float x0 = static_cast<float>(col * tw) + ox, y0 = static_cast<float>(row * th) + oy;
            WriteQuad(v, x0, y0, x0 + static_cast<float>(tw), y0 + static_cast<float>(th), z, c);
            v += 6;
            --room;
        }
    }
    // Gives back the six vertices per tile that were reserved but not written; otherwise the batch
    // would contain stale triangles.
    if (room > 0) GR_Batch_Unalloc(room * 6);
}

void Tilemap_DrawTile(const CullRectRec&, CBackground* set, uint32_t cell, int frame, float x, float y, float depth) {
    if (set == nullptr || set->tileFramesPerTile <= 0) return;
    const TileDrawInfo info = Tileset_GetDrawInfo(set);
    if (info.texture == nullptr) return;
    frame %= set->tileFramesPerTile;
    // The remainder of a negative number is negative in C++, so it is lifted into range: frame -1
    // of 4 becomes 3.
    if (frame < 0) frame += set->tileFramesPerTile;
    cell &= LayerGlobalTileMask;
    const uint32_t index = cell & TILE_INDEX_MASK;
    if (index == 0) return;
    const uint32_t id = TileId(set, index, frame);
    if (id == 0) return;
    if (!info.direct) {
        DrawGeneral(set, info, id, cell, x, y);
        return;
    }
    Corner c[4];
    Corners(info, set, id, cell, c);
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(kTriangleList, info.texture, VERTEX_KIND_TEXTURED, 6));
    WriteQuad(v, x, y, x + static_cast<float>(set->tileWidth), y + static_cast<float>(set->tileHeight), depth, c);
}
