// The tiles of a runtime room (old room layout): rectangles of background
// images drawn at a depth, kept in one array in insertion order until sorted.
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/room.h"

namespace {

// AddTile grows a full array by this many slots: from empty, the first tile makes room for 10 and
// the eleventh for 20.
constexpr int32_t kTileGrowth = 10;

// The tile's rectangle, each pair in ascending order (negative scales work).
void TileRect(const CRoomTile& t, float* left, float* top, float* right, float* bottom) {
    // With x 100, width 32 and xscale -1, x2 is 68, so left becomes 68 and right 100.
    const float x2 = t.x + static_cast<float>(t.width) * t.xscale;
    const float y2 = t.y + static_cast<float>(t.height) * t.yscale;
    *left = t.x < x2 ? t.x : x2;
    *right = t.x < x2 ? x2 : t.x;
    *top = t.y < y2 ? t.y : y2;
    *bottom = t.y < y2 ? y2 : t.y;
}

// Left and top edges are inside, right and bottom are not, so a point on the edge two neighbours
// share belongs to one of them. A tile scaled to zero holds no point.
bool Contains(const CRoomTile& t, float px, float py) {
    float l, tp, r, b;
    TileRect(t, &l, &tp, &r, &b);
    return l <= px && px < r && tp <= py && py < b;
}

}  // namespace

// Sets the capacity: growing leaves tileCount alone, shrinking cuts tiles off the end, and zero or
// less frees the array.
void CRoom::ResizeTiles(int32_t count) {
    if (count <= 0) {
        MEM_FREE(tiles);
        tiles = nullptr;
        tileCount = 0;
        tileCapacity = 0;
        return;
    }
    tiles = static_cast<CRoomTile*>(
        MEM_REALLOC(tiles, static_cast<uint32_t>(sizeof(CRoomTile)) * static_cast<uint32_t>(count)));
    tileCapacity = count;
    if (tileCount > count) tileCount = count;
}

int32_t CRoom::AddTile(const CRoomTile& tile) {
    if (tileCount >= tileCapacity) {
        const int32_t capacity = tileCapacity + kTileGrowth;
        tiles = static_cast<CRoomTile*>(
            MEM_REALLOC(tiles, static_cast<uint32_t>(sizeof(CRoomTile)) * static_cast<uint32_t>(capacity)));
        tileCapacity = capacity;
    }
    CRoomTile& t = tiles[tileCount];
    t = tile;
    t.id = ++TileIdCounter;
    lastTileIndex = tileCount++;
    return lastTileIndex;
}

// Shifts the later tiles down to keep their order, so their indexes drop by one. An index out of
// range does nothing.
void CRoom::DeleteTile(int index) {
    if (index < 0 || index >= tileCount) return;
    for (int32_t i = index; i + 1 < tileCount; ++i) tiles[i] = tiles[i + 1];
    --tileCount;
    if (tileCount == 0) ResizeTiles(0);
}

int32_t CRoom::FindTile(int id) {
    // The remembered index may be stale after a delete or a sort, so its range and the id are
    // checked before it is used.
    if (lastTileIndex >= 0 && lastTileIndex < tileCount && tiles[lastTileIndex].id == id) return lastTileIndex;
    for (int32_t i = 0; i < tileCount; ++i) {
        if (tiles[i].id == id) {
            lastTileIndex = i;
            return i;
        }
    }
    return -1;
}

int32_t CRoom::FindTileAt(float depth, float x, float y) {
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < tileCount; ++i) {
        const CRoomTile& t = tiles[i];
        if (t.depth != depth || !Contains(t, x, y)) continue;
        float l, tp, r, b;
        TileRect(t, &l, &tp, &r, &b);
        const float dx = (l + r) * 0.5f - x;
        const float dy = (tp + b) * 0.5f - y;
        const float distance = dx * dx + dy * dy;
        // The nearest centre wins, and the strict comparison keeps the earlier tile on a tie. At
        // (20, 8), 32 by 32 tiles at (0, 0) and (16, 0) give 80 and 208, so the first is returned.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CRoom::HideTileLayer(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 0;
}

void CRoom::ShowTileLayer(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = 1;
}

void CRoom::ShiftTileLayer(float depth, float dx, float dy) {
    for (int32_t i = 0; i < tileCount; ++i) {
        if (tiles[i].depth != depth) continue;
        tiles[i].x += dx;
        tiles[i].y += dy;
    }
}

void CRoom::SetTileLayerDepth(float depth, float newDepth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

// Packs the kept tiles forward in one walk; out never passes i, so no tile is overwritten before
// it is read.
void CRoom::DeleteTileLayer(float depth) {
    int32_t out = 0;
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth != depth) tiles[out++] = tiles[i];
    tileCount = out;
    if (tileCount == 0) ResizeTiles(0);
}

// Removes every tile of that depth under the point, not just the one FindTileAt would pick.
void CRoom::DeleteTilesAt(float depth, float x, float y) {
    int32_t out = 0;
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth != depth || !Contains(tiles[i], x, y)) tiles[out++] = tiles[i];
    tileCount = out;
    if (tileCount == 0) ResizeTiles(0);
}

void CRoom::SortTiles() {
    bool ordered = true;
    for (int32_t i = 1; i < tileCount && ordered; ++i)
        if (tiles[i].depth > tiles[i - 1].depth) ordered = false;
    if (ordered) return;
    // Insertion sort to descending depth; the strict comparison leaves equal depths in the order
    // they had, so 10, 30, 10 becomes 30, 10, 10 with the two tens unswapped.
    for (int32_t i = 1; i < tileCount; ++i) {
        const CRoomTile moving = tiles[i];
        int32_t j = i;
        while (j > 0 && moving.depth > tiles[j - 1].depth) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = moving;
    }
}
