/*
 * Keeps the table of textures that the program refers to by number, and turns draw calls into
 * coloured, textured vertices for the batcher. Two families of draws share the quad helpers: one
 * takes a texture id and draws from the whole image, the other takes a page entry and maps its
 * cropped area into the texture it names. Ids are row numbers, handed out lowest free first and
 * used again after a free, while entries get handles of their own from a separate slot list. Every
 * draw looks its record up first and returns false when there is none, except the one given a
 * device texture directly.
 */
#include "runtime/render/texture.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/bitmap_services.h"
#include "runtime/render/camera_view.h"
#include "runtime/render/colour.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface.h"
#include "runtime/render/view.h"

// The count takes in freed rows as well as used ones, and each record is its own allocation, so a
// TextureRecord pointer stays valid when the pointer array is moved to grow.
TextureTableRec TextureTable = {nullptr, 0, 0};
// While set, MarkCorners overwrites bits 0 and 16 of each corner colour on the draws that ask for
// marks.
bool CornerIdEnabled = false;
// -1 while there is none. It is reset when its row is freed, since the row number can then go to
// another texture.
int WhiteTextureId = -1;
// Only the array is owned here and freed on the next load; the names and entries it points at are
// not.
EmbeddedImage* EmbeddedImages = nullptr;
int EmbeddedImageCount = 0;

namespace {

// --- Entry handles ---

std::vector<TexturePageEntry*>& HandleEntries() {
    // The slot number is the handle less TPE_HANDLE_BASE, and a null slot is one that may be
    // reused.
    static std::vector<TexturePageEntry*> entries;
    return entries;
}
std::unordered_map<const TexturePageEntry*, int32_t>& HandleIndex() {
    // The reverse of HandleEntries, so an entry already registered gets its old handle back. The
    // two have to be changed together.
    static std::unordered_map<const TexturePageEntry*, int32_t> index;
    return index;
}

// --- Quads ---

constexpr uint32_t kMarkBits = 0x00010001u;
// Corner marks top-left, top-right, bottom-right, bottom-left.
constexpr uint32_t kCornerMarks[4] = {0x00000000u, 0x00000001u, 0x00010000u, 0x00010001u};

// This corner order is shared by kCornerMarks, the colour arrays and WriteQuad, so changing it in
// one place would put colours and marks on the wrong corners.
struct Quad {
    float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// Offsets (left, top)-(right, bottom) about the anchor, rotated by angle (radians) unless it
// lies below the threshold.
Quad MakeQuad(float ax, float ay, float left, float top, float right, float bottom, float angle, float threshold) {
    // Callers with no rotation pass angle 0 and threshold 1, which always takes the plain path and
    // skips the sine and cosine.
    Quad q;
    const float dx[4] = {left, right, right, left};
    const float dy[4] = {top, top, bottom, bottom};
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i) {
            q.x[i] = ax + dx[i];
            q.y[i] = ay + dy[i];
        }
        return q;
    }
    // With y growing downwards a positive angle turns the quad anticlockwise: at a quarter turn s
    // is 1 and c is 0, so the offset (10, 0) lands at (ax, ay - 10), straight above the anchor.
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    for (int i = 0; i < 4; ++i) {
        q.x[i] = ax + dx[i] * c + dy[i] * s;
        q.y[i] = ay - dx[i] * s + dy[i] * c;
    }
    return q;
}

// Needs room for six vertices at v. The corners go out as triangles 0-1-2 and 2-3-0, which share
// the diagonal from top-left to bottom-right, all at the current draw depth.
void WriteQuad(Vertex24* v, const Quad& q, float u0, float v0, float u1, float v1, const uint32_t colours[4]) {
    const float z = DrawState.depth;
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const int c = kOrder[i];
        v[i] = Vertex24{q.x[c], q.y[c], z, colours[c], us[c], vs[c]};
    }
}

// Changes the colours in place, losing the two lowest-order bits it uses. From 0xFFFFFFFF the
// top-left corner becomes 0xFFFEFFFE and the top-right 0xFFFEFFFF.
void MarkCorners(uint32_t colours[4]) {
    if (!CornerIdEnabled) return;
    for (int i = 0; i < 4; ++i) colours[i] = (colours[i] & ~kMarkBits) | kCornerMarks[i];
}

// Reserves six vertices in the batch and fills them at once. With marks set the caller's colour
// array may be altered, so it must not be reused as if it still held the plain colours.
void EmitQuad(DeviceTexture* texture, const Quad& q, float u0, float v0, float u1, float v1, uint32_t colours[4],
              bool marks) {
    if (marks) MarkCorners(colours);
    auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, texture, VERTEX_KIND_TEXTURED, 6));
    WriteQuad(v, q, u0, v0, u1, v1, colours);
}

void OneColour(uint32_t out[4], uint32_t word) { out[0] = out[1] = out[2] = out[3] = word; }

// Null for a null entry and also when the entry's texture id is not in use, so the entry draws
// need one test for both.
TextureRecord* EntryRecord(const TexturePageEntry* entry) {
    return entry == nullptr ? nullptr : GR_Texture_Get(entry->texture);
}

// Writes to the entry itself, so the change lasts beyond the draw. MapPart divides by both crop
// sizes and relies on this having run first.
void FixZeroCrop(TexturePageEntry* entry) {
    if (entry->cropWidth == 0) entry->cropWidth = 1;
    if (entry->cropHeight == 0) entry->cropHeight = 1;
}

// The free rows of the table: bit i of level 0 is set while row i is unused;
// bit j of level k + 1 is set while word j of level k has a bit set. The
// lowest free row is found from the top level down.
class FreeRows {
public:
    void Clear() { levels_.clear(); }

    // Row 70 is bit 6 of word 1 on level 0, and word 1 is in turn bit 1 of word 0 on level 1. A
    // change climbs only as far as it alters whether a word is empty.
    void Set(int row, bool isFree) {
        if (levels_.empty()) levels_.emplace_back();
        size_t i = static_cast<size_t>(row);
        for (size_t k = 0; k < levels_.size(); ++k) {
            std::vector<uint64_t>& words = levels_[k];
            const size_t w = i / 64;
            // Added words are zero, meaning no free rows there, until their bits are set.
            if (w >= words.size()) words.resize(w + 1, 0);
            const uint64_t bit = uint64_t{1} << (i % 64);
            const bool wasEmpty = words[w] == 0;
            if (isFree) words[w] |= bit;
            else words[w] &= ~bit;
            const bool isEmpty = words[w] == 0;
            // The levels above change only when this word turns empty or not.
            if (wasEmpty == isEmpty) break;
            // One level up, the word just changed is a single bit, and that bit says whether the
            // word has any free row.
            i = w;
            isFree = !isEmpty;
        }
        // The top level stays one word.
        while (levels_.back().size() > 1) {
            // A new level is built from the whole level below, so words filled before it existed
            // are counted too. It must be finished before push_back, which may move the levels and
            // leave this reference dangling.
            const std::vector<uint64_t>& below = levels_.back();
            std::vector<uint64_t> above((below.size() + 63) / 64, 0);
            for (size_t j = 0; j < below.size(); ++j)
                if (below[j] != 0) above[j / 64] |= uint64_t{1} << (j % 64);
            levels_.push_back(std::move(above));
        }
    }

    // The lowest free row, -1 for none.
    int Lowest() const {
        // Takes one step per level, whatever the number of rows, and changes nothing: the row
        // stays free until Set is called for it.
        if (levels_.empty()) return -1;
        size_t w = 0;
        for (size_t k = levels_.size(); k-- > 0;) {
            const std::vector<uint64_t>& words = levels_[k];
            // Counting trailing zeros of a zero word is undefined, so this test has to come before
            // the next line.
            if (w >= words.size() || words[w] == 0) return -1;
            // For row 70 as the lowest, the top word gives w = 1, then word 1 of level 0 gives 1 *
            // 64 + 6 = 70.
            w = w * 64 + static_cast<size_t>(__builtin_ctzll(words[w]));
        }
        return static_cast<int>(w);
    }

private:
    // Level 0 comes first and has one bit per row; the last level has a single word.
    std::vector<std::vector<uint64_t>> levels_;
};

FreeRows& Free() {
    static FreeRows rows;
    return rows;
}

// Frees the records and their array but no device texture. The free rows must be cleared along
// with them, or GR_Texture_AllocSlot would hand out rows that are gone.
void FreeRecords() {
    for (int i = 0; i < TextureTable.count; ++i) MEM_FREE(TextureTable.records[i]);
    MEM_FREE(TextureTable.records);
    TextureTable.records = nullptr;
    TextureTable.count = TextureTable.capacity = 0;
    Free().Clear();
}

// The part of an entry inside its stored image: placement and texture coordinates.
struct PartMapping {
    // Set when no pixel of the part lies in the stored image; the other fields are then zero and
    // not to be drawn.
    bool empty;
    // The anchor on screen, then the clipped size before scaling, which the callers multiply by
    // the scales themselves.
    float px, py, w, h;
    float u0, v0, u1, v1;
};

// The part is given in coordinates of the uncropped image, while only the crop area at (xOffset,
// yOffset) is stored. The part is trimmed to that area and the anchor moved to match. Both crop
// sizes must be nonzero.
PartMapping MapPart(const TexturePageEntry* e, const TextureRecord* rec, float left, float top, float width,
                    float height, float x, float y, float xscale, float yscale, float angle) {
    PartMapping m{};
    float w = width, h = height, px = x, py = y;
    const float s = std::sin(angle), c = std::cos(angle);
    float pl, pt;
    // The part starts left of the stored pixels. With xOffset 10, left 4, width 12, xscale 2 and
    // no rotation, d is 6: the anchor moves 12 to the right and 6 columns remain, starting at
    // stored column 0.
    if (e->xOffset > left) {
        const float d = e->xOffset - left;
        // The shift follows the rotated x axis, hence the minus on y as in MakeQuad, and is cut to
        // whole pixels towards zero.
        px = x + std::trunc(d * c * xscale);
        py = y - std::trunc(d * s * yscale);
        w = width - d;
        pl = 0.0f;
    } else {
        pl = left - e->xOffset;
    }
    if (e->yOffset > top) {
        const float d = e->yOffset - top;
        // Added to px and py rather than computed from x and y, so a part trimmed on the left as
        // well keeps that shift.
        px += std::trunc(d * s * xscale);
        py += std::trunc(d * c * yscale);
        h = height - d;
        pt = 0.0f;
    } else {
        pt = top - e->yOffset;
    }
    // With a crop width of 20, a part from column 15 that is 10 wide is cut to 5. A part that
    // starts past the crop gets a negative size and is caught as empty below.
    if (pl + w > e->cropWidth) w = e->cropWidth - pl;
    if (pt + h > e->cropHeight) h = e->cropHeight - pt;
    if (w <= 0.0f || h <= 0.0f) {
        m.empty = true;
        return m;
    }
    // The area on the page may be smaller or larger than the crop it stands for: 50 page pixels
    // for a crop of 100 gives 0.5.
    const float rx = static_cast<float>(e->width) / static_cast<float>(e->cropWidth);
    const float ry = static_cast<float>(e->height) / static_cast<float>(e->cropHeight);
    m.px = px;
    m.py = py;
    m.w = w;
    m.h = h;
    // With page x 100, rx 0.5, pl 20 and w 40 the part covers page columns 110 to 130, which the
    // texel width turns into texture coordinates.
    m.u0 = (e->x + rx * pl) * rec->texelWidth;
    m.u1 = (e->x + rx * pl + rx * w) * rec->texelWidth;
    m.v0 = (e->y + ry * pt) * rec->texelHeight;
    m.v1 = (e->y + ry * pt + ry * h) * rec->texelHeight;
    return m;
}

// 2.5 gives 3 and -2.5 gives -3, unlike a plain cast, which drops the fraction.
int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// --- Handles ---

int32_t GR_TPE_ToHandle(TexturePageEntry* entry) {
    // Asking twice for one entry gives the same handle. The address is the key and nothing is
    // copied, so an entry has to be unregistered before its memory goes.
    if (entry == nullptr) return -1;
    auto& index = HandleIndex();
    auto it = index.find(entry);
    if (it != index.end()) return TPE_HANDLE_BASE + it->second;
    auto& entries = HandleEntries();
    // Reuse a freed slot so the table stays bounded.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == nullptr) {
            // A handle kept from before the slot was freed now leads to this entry.
            entries[i] = entry;
            index[entry] = static_cast<int32_t>(i);
            return TPE_HANDLE_BASE + static_cast<int32_t>(i);
        }
    entries.push_back(entry);
    index[entry] = static_cast<int32_t>(entries.size() - 1);
    return TPE_HANDLE_BASE + static_cast<int32_t>(entries.size() - 1);
}

TexturePageEntry* GR_TPE_FromHandle(int32_t handle) {
    // Below the base, past the last slot and in a freed slot all give null, so callers can pass a
    // number that was never a handle.
    if (handle < TPE_HANDLE_BASE) return nullptr;
    const auto& entries = HandleEntries();
    const size_t i = static_cast<size_t>(handle - TPE_HANDLE_BASE);
    return i < entries.size() ? entries[i] : nullptr;
}

void GR_TPE_Unregister(const TexturePageEntry* entry) {
    auto& index = HandleIndex();
    auto it = index.find(entry);
    if (it == index.end()) return;
    // The slot is emptied rather than erased, because erasing would shift the later entries and
    // change their handles.
    HandleEntries()[static_cast<size_t>(it->second)] = nullptr;
    index.erase(it);
}

// Numbering starts again from the first slot, so handles given out earlier must not be used after
// this.
void GR_TPE_ClearHandles() {
    HandleEntries().clear();
    HandleIndex().clear();
}

bool GR_TextureHandle_Resolve(int32_t handle, int* textureId, TexturePageEntry** entry) {
    *textureId = -1;
    *entry = nullptr;
    // Texture ids are tried first, and for them the entry stays null; that is how a caller tells
    // the two kinds apart. On failure the outputs remain -1 and null.
    if (GR_Texture_Exists(handle)) {
        *textureId = handle;
        return true;
    }
    if (handle == -1) return false;
    TexturePageEntry* e = GR_TPE_FromHandle(handle);
    if (e == nullptr) return false;
    *entry = e;
    *textureId = e->texture;
    return true;
}

// --- Table ---

int GR_Texture_AllocSlot() {
    // Does not reserve the row: until FillRow marks it taken, a second call returns the same
    // number.
    const int lowest = Free().Lowest();
    if (lowest >= 0) return lowest;
    const int n = TextureTable.count;
    if (n == TextureTable.capacity) {
        // Grows by half each time: 16, 24, 36 and so on.
        const int grown = n < 16 ? 16 : n + n / 2;
        TextureTable.records = static_cast<TextureRecord**>(MEM_REALLOC(
            TextureTable.records, static_cast<uint32_t>(sizeof(TextureRecord*)) * static_cast<uint32_t>(grown)));
        TextureTable.capacity = grown;
    }
    // Cleared memory leaves `used` at 0, so GR_Texture_Exists is false for the row until it is
    // filled.
    TextureTable.records[n] = static_cast<TextureRecord*>(MEM_ALLOC_CLEAR(sizeof(TextureRecord)));
    TextureTable.count = n + 1;
    // Free until FillRow takes it, as a row that was used and freed is.
    Free().Set(n, true);
    return n;
}

namespace {

// The single place where a row becomes used. The row takes over the device texture, which
// GR_Texture_Free later releases; the texture may be null, and the id is still a used one.
int FillRow(DeviceTexture* texture, int width, int height, float texelWidth, float texelHeight) {
    const int id = GR_Texture_AllocSlot();
    TextureRecord* r = TextureTable.records[id];
    r->texture = texture;
    // The record keeps sizes in 16 signed bits, so they have to stay within 32767.
    r->width = static_cast<int16_t>(width);
    r->height = static_cast<int16_t>(height);
    r->texelWidth = texelWidth;
    r->texelHeight = texelHeight;
    r->used = 1;
    Free().Set(id, false);
    return id;
}

// A size of zero or less gives 1 instead of a division by zero.
float Inverse(int size) { return size > 0 ? 1.0f / static_cast<float>(size) : 1.0f; }

}  // namespace

int GR_Texture_Create(int width, int height, bool renderTarget, bool withDepth, int surfaceFormat) {
    // Depth is only asked for together with a render target; withDepth alone has no effect.
    const uint32_t flags = renderTarget ? (withDepth ? (DEVTEX_CREATE_RENDERTARGET | DEVTEX_CREATE_DEPTH)
                                                     : DEVTEX_CREATE_RENDERTARGET)
                                        : 0;
    const int format = surfaceFormat == 1 ? 12 : surfaceFormat == 2 ? 13 : TEXFMT_A8R8G8B8;
    DeviceTexture* t = DeviceTexture_Create(width, height, 0, flags, format);
    // A failed creation still uses up a row: the caller gets an id that exists but whose device
    // texture is null.
    if (t == nullptr) return FillRow(nullptr, width, height, 1.0f, 1.0f);
    // The texel size comes from the device texture, which may be larger than asked for, while the
    // row keeps the asked size. That is how the draws reach only the image's own part.
    return FillRow(t, width, height, Inverse(t->width), Inverse(t->height));
}

// Assumes the texture is exactly width by height, since the texel sizes are taken from those and
// not from the texture.
int GR_Texture_Register(DeviceTexture* texture, int width, int height) {
    return FillRow(texture, width, height, Inverse(width), Inverse(height));
}

int GR_Texture_CreateFromPixels(int width, int height, const void* data, uint32_t size) {
    TextureImageInfo info{};
    DeviceTexture* t;
    // The byte count alone decides: 64 by 32 with 8192 bytes is raw 32-bit pixels, and any other
    // count is read as an encoded image. The product is made in 64 bits so it cannot wrap to a
    // small number.
    if (static_cast<uint64_t>(size) == static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u && width > 0 &&
        height > 0)
        t = DeviceTexture_CreateFromRaw(static_cast<const uint32_t*>(data), width, height, &info);
    else
        t = GR_D3D_CreateTextureFromImage(static_cast<const uint8_t*>(data), size, &info, TEXFMT_A8R8G8B8, 0);
    if (t == nullptr) return FillRow(nullptr, width, height, 1.0f, 1.0f);
    return FillRow(t, width, height, Inverse(info.width), Inverse(info.height));
}

int GR_Texture_CreateFromBitmap(const CBitmap32* bitmap) {
    if (bitmap == nullptr) return -1;
    const int w = Bitmaps->CBitmap32_GetWidth(bitmap), h = Bitmaps->CBitmap32_GetHeight(bitmap);
    // Negative sides count as 0. For sides above zero this is the exact raw size, so the raw path
    // is chosen as long as the size fits in 32 bits.
    const uint64_t size = static_cast<uint64_t>(w > 0 ? w : 0) * static_cast<uint64_t>(h > 0 ? h : 0) * 4u;
    return GR_Texture_CreateFromPixels(w, h, Bitmaps->CBitmap32_GetBits(bitmap), static_cast<uint32_t>(size));
}

// Each coverage byte becomes the alpha of a white pixel, so 0x80 gives 0x80FFFFFF and the vertex
// colour sets the tint. Unlike the other creators it returns -1 on failure and takes no row.
int GR_Texture_CreateFromAlphaMap(int width, int height, const uint8_t* coverage) {
    if (width <= 0 || height <= 0 || coverage == nullptr) return -1;
    const uint32_t n = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(n * 4u));
    for (uint32_t i = 0; i < n; ++i) pixels[i] = (uint32_t(coverage[i]) << 24) | 0xFFFFFFu;
    DeviceTexture* t = DeviceTexture_Create(width, height, 0, 0, TEXFMT_A8R8G8B8);
    int id = -1;
    if (t != nullptr && DeviceTexture_CreateFromPixels(t, 0, width, height, pixels)) {
        id = FillRow(t, width, height, Inverse(t->width), Inverse(t->height));
    } else if (t != nullptr) {
        // No row owns the texture yet, so it would be lost if it were not freed here.
        GR_D3D_FreeTexture(t);
    }
    MEM_FREE(pixels);
    return id;
}

// --- Queries ---

bool GR_Texture_Exists(int id) {
    // The range test must come first, as it guards the read of the record.
    return id >= 0 && id < TextureTable.count && TextureTable.records[id]->used != 0;
}

TextureRecord* GR_Texture_Get(int id) { return GR_Texture_Exists(id) ? TextureTable.records[id] : nullptr; }

// Null means either an unused id or a used row whose texture could not be created.
DeviceTexture* GR_Texture_GetD3D(int id) {
    TextureRecord* r = GR_Texture_Get(id);
    return r != nullptr ? r->texture : nullptr;
}

// Gives the share of the texture that the image covers, not pixels: an image 100 wide in a texture
// 128 wide gives 0.78125. An id not in use gives 1.
float GR_Texture_GetWidth(int id) {
    TextureRecord* r = GR_Texture_Get(id);
    return r != nullptr ? static_cast<float>(r->width) * r->texelWidth : 1.0f;
}

float GR_Texture_GetHeight(int id) {
    TextureRecord* r = GR_Texture_Get(id);
    return r != nullptr ? static_cast<float>(r->height) * r->texelHeight : 1.0f;
}

void GR_Texture_Preload(int id) {
    if (DeviceTexture* t = GR_Texture_GetD3D(id)) GR_D3D_Texture_PreLoad(t);
}

void GR_Texture_SetPriority(int id, uint32_t priority) {
    if (DeviceTexture* t = GR_Texture_GetD3D(id)) GR_D3D_Texture_SetPriority(t, priority);
}

// The record stays allocated and only its row becomes free, so the same id may soon name a new
// texture. Freeing an id not in use does nothing.
void GR_Texture_Free(int id) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return;
    if (r->texture != nullptr) GR_D3D_FreeTexture(r->texture);
    r->texture = nullptr;
    r->used = 0;
    Free().Set(id, true);
    if (id == WhiteTextureId) WhiteTextureId = -1;
}

void GR_Texture_FlushAll() {
    // Walks the device's own list, so textures without a row are flushed as well. The next link is
    // read before the flush, so the walk does not depend on t afterwards.
    for (DeviceTexture* t = DeviceTextureList; t != nullptr;) {
        DeviceTexture* next = t->next;
        GR_D3D_FlushTexture(t);
        t = next;
    }
}

// Drops the table alone and leaves the device textures alive; GR_Texture_FreeAll frees those too.
void GR_Texture_FreeTable() {
    FreeRecords();
    WhiteTextureId = -1;
}

void GR_Texture_FreeAll() {
    // Comes first, while ids can still be looked up in the table.
    GR_Surface_FreeAll();
    for (int i = 0; i < TextureTable.count; ++i) {
        TextureRecord* r = TextureTable.records[i];
        if (r->used && r->texture != nullptr) GR_D3D_FreeTexture(r->texture);
        r->texture = nullptr;
        r->used = 0;
    }
    FreeRecords();
    WhiteTextureId = -1;
}

// --- Texture-id family ---

bool GR_Texture_Draw(int id, float x, float y) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return false;
    // Unscaled and unrotated, with the top-left corner at (x, y). The colour is white at the
    // current draw alpha.
    const Quad q = MakeQuad(x, y, 0.0f, 0.0f, r->width, r->height, 0.0f, 1.0f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGB(0xFFFFFF, static_cast<int>(DrawState.alpha)));
    EmitQuad(r->texture, q, 0.0f, 0.0f, r->width * r->texelWidth, r->height * r->texelHeight, colours, true);
    return true;
}

bool GR_Texture_DrawExt(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return false;
    // A row without a size is made 8 by 8 with texels of 1/8, so that 8 * 0.125 = 1 covers the
    // whole texture. This is stored in the row and holds for later draws too.
    if (r->width == 0 || r->height == 0) {
        r->width = r->height = 8;
        r->texelWidth = r->texelHeight = 0.125f;
    }
    // Puts the origin pixel at (x, y), which is also the centre of rotation: origin 16 at scale 2
    // starts the quad 32 to the left.
    const float left = -xorigin * xscale, top = -yorigin * yscale;
    const Quad q = MakeQuad(x, y, left, top, left + r->width * xscale, top + r->height * yscale, angle, 0.001f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    EmitQuad(r->texture, q, 0.0f, 0.0f, r->width * r->texelWidth, r->height * r->texelHeight, colours, false);
    return true;
}

// Here (x, y) is the part's own top-left corner and the pivot. The part is not clipped to the
// image, unlike in GR_TPE_DrawPart.
bool GR_Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return false;
    const Quad q = MakeQuad(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.001f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    EmitQuad(r->texture, q, left * r->texelWidth, top * r->texelHeight, (left + width) * r->texelWidth,
             (top + height) * r->texelHeight, colours, false);
    return true;
}

bool GR_Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return false;
    // The threshold is ten times smaller than in GR_Texture_DrawPart, so slighter angles still
    // rotate.
    const Quad q = MakeQuad(x, y, 0.0f, 0.0f, width * xscale, height * yscale, angle, 0.0001f);
    const int a = Alpha_ToByte(alpha);
    uint32_t colours[4] = {Colour_ToARGB(c1, a), Colour_ToARGB(c2, a), Colour_ToARGB(c3, a), Colour_ToARGB(c4, a)};
    EmitQuad(r->texture, q, left * r->texelWidth, top * r->texelHeight, (left + width) * r->texelWidth,
             (top + height) * r->texelHeight, colours, false);
    return true;
}

bool GR_Texture_DrawTiled(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool htiled, bool vtiled, float left, float top, float width, float height,
                          uint32_t colour, float alpha) {
    TextureRecord* r = GR_Texture_Get(id);
    if (r == nullptr) return false;
    // The step between tiles is cut to whole pixels, so a tile 16.5 wide repeats every 16 while
    // being drawn at its full 16.5.
    const int tileW = static_cast<int>(r->width * xscale);
    const int tileH = static_cast<int>(r->height * yscale);
    // A step of zero would divide by zero in the remainders below and never advance the loops;
    // negative scales end here as well.
    if (tileW < 1 || tileH < 1) return false;
    const float ql = -xorigin * xscale, qt = -yorigin * yscale;
    const float qr = ql + r->width * xscale, qb = qt + r->height * yscale;
    const float u1 = r->width * r->texelWidth, v1 = r->height * r->texelHeight;
    const uint32_t word = Colour_ToARGB(colour, Alpha_ToByteRounded(alpha));
    const float regionRight = left + width, regionBottom = top + height;

    int gx = RoundHalfAway(x);
    if (htiled) {
        // The remainder keeps the sign of gx, so a positive one is moved back a tile: 70 with a
        // step of 32 gives 6, then -26. The loop after it skips the tiles wholly left of the
        // region.
        gx = gx % tileW;
        if (gx > 0) gx -= tileW;
        while (left > static_cast<float>(gx + tileW)) gx += tileW;
    }
    // The region ends before the first column, so there is nothing to draw, which still counts as
    // success.
    if (!(regionRight > static_cast<float>(gx))) return true;
    for (;;) {
        // Worked out again for each column, as the inner loop leaves it at the bottom.
        int gy = RoundHalfAway(y);
        if (vtiled) {
            gy = gy % tileH;
            if (gy > 0) gy -= tileH;
            while (top > static_cast<float>(gy + tileH)) gy += tileH;
        }
        for (;;) {
            auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLEFAN, r->texture, VERTEX_KIND_TEXTURED, 4));
            const float z = DrawState.depth;
            v[0] = Vertex24{gx + ql, gy + qt, z, word, 0.0f, 0.0f};
            v[1] = Vertex24{gx + qr, gy + qt, z, word, u1, 0.0f};
            v[2] = Vertex24{gx + qr, gy + qb, z, word, u1, v1};
            v[3] = Vertex24{gx + ql, gy + qb, z, word, 0.0f, v1};
            gy += tileH;
            // Tested after the draw, so an axis that is not tiled gets exactly one tile.
            if (!(vtiled && regionBottom > static_cast<float>(gy))) break;
        }
        if (!(htiled && regionRight > static_cast<float>(gx + tileW))) break;
        gx += tileW;
    }
    return true;
}

// Takes a device texture and finished colour words, so it needs no table row. Corners run
// clockwise from the top-left, and no marks are added.
bool GR_Texture_DrawQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3,
                         float x4, float y4, float u0, float v0, float u1, float v1, uint32_t c1, uint32_t c2,
                         uint32_t c3, uint32_t c4) {
    const Quad q = {{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    uint32_t colours[4] = {c1, c2, c3, c4};
    EmitQuad(texture, q, u0, v0, u1, v1, colours, false);
    return true;
}

// --- Entry family ---

bool GR_TPE_Draw(TexturePageEntry* e, float x, float y) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    FixZeroCrop(e);
    // The stored pixels start at the entry's offset within the full image. The size on screen is
    // the crop size, while the texture coordinates span the page area.
    const float left = x + e->xOffset, top = y + e->yOffset;
    const Quad q = MakeQuad(0.0f, 0.0f, left, top, left + e->cropWidth, top + e->cropHeight, 0.0f, 1.0f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGB(0xFFFFFF, static_cast<int>(DrawState.alpha)));
    EmitQuad(r->texture, q, e->x * r->texelWidth, e->y * r->texelHeight, (e->x + e->width) * r->texelWidth,
             (e->y + e->height) * r->texelHeight, colours, true);
    return true;
}

bool GR_TPE_DrawExt(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    FixZeroCrop(e);
    // The origin refers to the uncropped image, so the offset is taken off it before scaling:
    // offset 10, origin 32 and scale 2 start the quad at -44.
    const float left = (e->xOffset - xorigin) * xscale, top = (e->yOffset - yorigin) * yscale;
    const Quad q = MakeQuad(x, y, left, top, left + e->cropWidth * xscale, top + e->cropHeight * yscale, angle, 0.001f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    EmitQuad(r->texture, q, e->x * r->texelWidth, e->y * r->texelHeight, (e->x + e->width) * r->texelWidth,
             (e->y + e->height) * r->texelHeight, colours, true);
    return true;
}

bool GR_TPE_DrawPos(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                    float y4, uint32_t colour, float alpha) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    // The four corners are used as given, without offset, crop size or rotation, so the crop needs
    // no fixing here.
    const Quad q = {{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    EmitQuad(r->texture, q, e->x * r->texelWidth, e->y * r->texelHeight, (e->x + e->width) * r->texelWidth,
             (e->y + e->height) * r->texelHeight, colours, true);
    return true;
}

bool GR_TPE_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    FixZeroCrop(e);
    const PartMapping m = MapPart(e, r, left, top, width, height, x, y, xscale, yscale, angle);
    // A part that misses the stored image altogether is a success with nothing drawn.
    if (m.empty) return true;
    // Pivots on the anchor MapPart moved, which already includes the rotation of the trimmed
    // piece.
    const Quad q = MakeQuad(m.px, m.py, 0.0f, 0.0f, m.w * xscale, m.h * yscale, angle, 0.001f);
    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    EmitQuad(r->texture, q, m.u0, m.v0, m.u1, m.v1, colours, true);
    return true;
}

bool GR_TPE_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                        float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    FixZeroCrop(e);
    const PartMapping m = MapPart(e, r, left, top, width, height, x, y, xscale, yscale, angle);
    if (m.empty) return true;
    const Quad q = MakeQuad(m.px, m.py, 0.0f, 0.0f, m.w * xscale, m.h * yscale, angle, 0.0001f);
    const int a = Alpha_ToByteRounded(alpha);
    uint32_t colours[4] = {Colour_ToARGB(c1, a), Colour_ToARGB(c2, a), Colour_ToARGB(c3, a), Colour_ToARGB(c4, a)};
    // Done here because GR_Texture_DrawQuad emits its quad without marks.
    MarkCorners(colours);
    return GR_Texture_DrawQuad(r->texture, q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3], m.u0, m.v0,
                               m.u1, m.v1, colours[0], colours[1], colours[2], colours[3]);
}

// The four unnamed arguments are ignored: tiling covers ViewCullRect rather than a region from the
// caller.
bool GR_TPE_DrawTiled(TexturePageEntry* e, float xorigin, float yorigin, float x, float y, float xscale,
                      float yscale, bool htiled, bool vtiled, float, float, float, float, uint32_t colour,
                      float alpha) {
    TextureRecord* r = EntryRecord(e);
    if (r == nullptr) return false;
    if (xscale < 0.0001f || yscale < 0.0001f) return false;
    // Flat means one plain DrawExt. Tiling is also given up when the archive has layers and the
    // active camera is missing or not a 2D orthographic one.
    bool flat = !htiled && !vtiled;
    if (!flat && ArchiveHasLayers) {
        const CCamera* camera = CameraViews->CCameraManager_GetActiveCamera();
        flat = camera == nullptr || !CameraViews->CCamera_IsOrtho2D(camera);
    }
    if (flat) {
        GR_TPE_DrawExt(e, xorigin, yorigin, x, y, xscale, yscale, 0.0f, colour, alpha);
        return true;
    }
    FixZeroCrop(e);
    // Tiles repeat at the full bound size, while each quad has only the crop size, so trimmed
    // borders stay as gaps.
    const float tileW = e->boundWidth * xscale;
    const float tileH = e->boundHeight * yscale;
    const float L = static_cast<float>(ViewCullRect.left), T = static_cast<float>(ViewCullRect.top);
    const float R = static_cast<float>(ViewCullRect.right), B = static_cast<float>(ViewCullRect.bottom);
    float spanW = tileW, spanH = tileH;
    if (htiled) {
        // Covers the view plus two spare tiles. For a view from 0 to 640 and tiles of 64 this
        // makes 12 columns; x lands between -128 and 0, so even from -128 they reach 640.
        spanW = ((R - L + tileW - 1.0f) / tileW + 2.0f) * tileW;
        x = std::fmod(x - L, tileW) + L - tileW;
    }
    if (vtiled) {
        spanH = ((B - T + tileH - 1.0f) / tileH + 2.0f) * tileH;
        y = std::fmod(y - T, tileH) + T - tileH;
    }
    // An axis that is not tiled has a span of one tile, which gives one row or column.
    const int columns = static_cast<int>(spanW / tileW);
    const int rows = static_cast<int>(spanH / tileH);
    if (rows <= 0 || columns <= 0) return true;

    uint32_t colours[4];
    OneColour(colours, Colour_ToARGBWithAlpha(colour, alpha));
    MarkCorners(colours);
    const float u0 = e->x * r->texelWidth, v0 = e->y * r->texelHeight;
    const float u1 = (e->x + e->width) * r->texelWidth, v1 = (e->y + e->height) * r->texelHeight;
    const float w = e->cropWidth * xscale, h = e->cropHeight * yscale;
    const float ox = x + e->xOffset * xscale, oy = y + e->yOffset * yscale;

    // Six vertices per tile, counted in 64 bits because columns times rows can outgrow an int.
    int64_t remaining = static_cast<int64_t>(columns) * rows * 6;
    int i = 0, j = 0;
    while (remaining > 0) {
        int run = static_cast<int>(remaining < GR_Batch_MaxVerts() ? remaining : GR_Batch_MaxVerts());
        // Keeps whole quads in each allocation, as the loop below writes six vertices at a time: a
        // limit of 1000 becomes 996.
        if (run > 6) run -= run % 6;
        auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, r->texture, VERTEX_KIND_TEXTURED, run));
        for (int k = 0; k < run; k += 6) {
            const float left = ox + i * tileW, top = oy + j * tileH;
            const Quad q = MakeQuad(0.0f, 0.0f, left, top, left + w, top + h, 0.0f, 1.0f);
            WriteQuad(v + k, q, u0, v0, u1, v1, colours);
            // Tiles go row by row, and i and j carry on from one allocation to the next.
            if (++i == columns) {
                i = 0;
                ++j;
            }
        }
        remaining -= run;
    }
    return true;
}

// --- Embedded images ---

bool GR_EmbeddedImages_Load(uint8_t* data, uint32_t length, uint8_t*) {
    // The old table goes before the data is checked, so a failed load never leaves earlier images
    // behind.
    MEM_FREE(EmbeddedImages);
    EmbeddedImages = nullptr;
    EmbeddedImageCount = 0;
    // The data is a version word that must be 1, a count, then a pair of 32-bit offsets, name and
    // entry, for each image.
    if (length < 8 || Archive_U32(data) != 1) return false;
    const uint32_t count = Archive_U32(data + 4);
    // Dividing the room left avoids an overflow from multiplying the count: 24 bytes leave 16,
    // enough for 2 pairs.
    if (count > (length - 8) / 8) {
        Archive_ReportDamage("EMBI: count %u runs past the chunk", count);
        return false;
    }
    EmbeddedImages = static_cast<EmbeddedImage*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(EmbeddedImage)) *
                                                                  (count == 0 ? 1u : count)));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameOffset = Archive_U32(data + 8 + 8 * i);
        const uint32_t entryOffset = Archive_U32(data + 12 + 8 * i);
        const char* name = nullptr;
        // An offset of zero means no name and is accepted; any other must lead to valid text or
        // the load stops.
        if (nameOffset != 0 && !Archive_Text(nameOffset, &name, "EMBI name")) return false;
        TexturePageEntry* entry = nullptr;
        if (entryOffset != 0) {
            uint8_t* record = Archive_Record(entryOffset, TEXTURE_PAGE_ENTRY_SIZE, "EMBI entry");
            if (record == nullptr) return false;
            // The entry is used in place inside the archive's memory, so it is valid only as long
            // as that memory is.
            entry = reinterpret_cast<TexturePageEntry*>(record);
        }
        EmbeddedImages[i] = EmbeddedImage{name, entry};
        // Raised only once the element is filled, so after an early return the images read so far
        // can still be found.
        EmbeddedImageCount = static_cast<int>(i + 1);
    }
    return true;
}

// Returns the first match in load order, comparing case. With partial set, the name sought may sit
// anywhere inside the image's name; images without a name are passed over.
EmbeddedImage* GR_EmbeddedImage_Find(const char* name, bool partial) {
    if (name == nullptr) return nullptr;
    for (int i = 0; i < EmbeddedImageCount; ++i) {
        const char* n = EmbeddedImages[i].name;
        if (n == nullptr) continue;
        if (partial ? std::strstr(n, name) != nullptr : std::strcmp(n, name) == 0) return &EmbeddedImages[i];
    }
    return nullptr;
}
