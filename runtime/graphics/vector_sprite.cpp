/*
 * Parses vector sprites into shapes, bitmaps and frames and draws them as tinted triangle lists
 * with optional anti-aliased edges. Both reader entry points run VectorData_Parse, whose cursor
 * checks counts and indices against the data, and then Install, which hands the result to the
 * sprite. Drawing relies on those checks and indexes vertices without testing again. Textures are
 * made on first use and cached in the parsed data, so they are freed with it. State changes are
 * bracketed by SaveStates and RestoreStates. Single shapes can also be queued in one global group,
 * opened and closed with the ids -1 and -2, which adds stencil masks.
 */
#include "runtime/graphics/vector_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/function_math.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/memory_stream.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/text_builtins.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

namespace {

// Largest side of a bitmap item and count of any one array in the data.
constexpr int32_t kMaxBitmapSide = 16384;
// Sub-shapes with more vertices than this are neither drawn nor hit by the collision test.
constexpr int kMaxVerts = 65536;
// Three vertices each make 63000 per batch, which stays below kMaxVerts.
constexpr int kTrianglesPerBatch = 21000;

// ---- Reading ----

class Cursor {
public:
    // Reads the data front to back and remembers the first failure. After that the reads refuse to
    // go on, so a caller can chain them with || and return false without looking at the cause. The
    // bytes are borrowed and must outlive the cursor.
    Cursor(const uint8_t* data, uint32_t size, std::string* error) : p_(data), size_(size), error_(error) {}

    // Records the message with the byte position and always answers false, so that callers can
    // write return Fail(...). Only the first failure is kept, because later ones would merely
    // follow from it.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (failed_) return false;
        failed_ = true;
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        char where[48];
        std::snprintf(where, sizeof where, " (at byte %u)", at_);
        if (error_ != nullptr) *error_ = std::string(text) + where;
        return false;
    }
    bool Failed() const { return failed_; }
    // Cannot wrap below zero, since the position is advanced only after a check against this
    // value.
    uint32_t Left() const { return size_ - at_; }

    bool Word(int32_t* out, const char* what) {
        if (failed_) return false;
        if (Left() < 4) return Fail("%s is cut off", what);
        *out = Archive_I32(p_ + at_);
        at_ += 4;
        return true;
    }
    bool Float(float* out, const char* what) {
        if (failed_) return false;
        if (Left() < 4) return Fail("%s is cut off", what);
        *out = Archive_F32(p_ + at_);
        at_ += 4;
        return true;
    }
    bool Floats(float* out, int n, const char* what) {
        for (int i = 0; i < n; ++i)
            if (!Float(&out[i], what)) return false;
        return true;
    }
    bool Colour(VectorRGBA* out, const char* what) {
        if (failed_) return false;
        if (Left() < 4) return Fail("%s is cut off", what);
        *out = VectorRGBA{p_[at_], p_[at_ + 1], p_[at_ + 2], p_[at_ + 3]};
        at_ += 4;
        return true;
    }
    // A count that must fit in what is left, each element taking unit bytes.
    bool Count(int32_t* out, uint32_t unit, const char* what) {
        if (!Word(out, what)) return false;
        if (*out < 0) return Fail("%s is negative (%d)", what, *out);
        // Checked in 64 bits before the caller sizes an array by it, so a damaged count cannot ask
        // for more elements than the remaining bytes could describe. With unit 8 and 80 bytes
        // left, 10 passes and 11 fails.
        if (unit > 0 && uint64_t(*out) * unit > Left()) return Fail("%s (%d) runs past the end of the data", what, *out);
        return true;
    }
    // n bytes, then the position is padded to a multiple of 4.
    const uint8_t* Bytes(uint32_t n, const char* what) {
        if (failed_) return nullptr;
        // Rounds up to a multiple of 4: 5 bytes take up 8. The sum is 64-bit so that a length near
        // the 32-bit limit does not wrap to a small one. The padding must be present too, even at
        // the end of the data.
        const uint64_t padded = (uint64_t(n) + 3) & ~uint64_t(3);
        if (padded > Left()) {
            Fail("%s (%u bytes) runs past the end of the data", what, n);
            return nullptr;
        }
        // The result points into the input and is not a copy; callers that keep the bytes copy
        // them.
        const uint8_t* at = p_ + at_;
        at_ += static_cast<uint32_t>(padded);
        return at;
    }
    // The count is in x, y pairs, so the array gets twice as many floats and vertex k sits at 2k
    // and 2k + 1.
    bool FloatArray(std::vector<float>* out, int32_t pairs, const char* what) {
        out->resize(size_t(pairs) * 2);
        return Floats(out->data(), pairs * 2, what);
    }
    // Each index must lie from 0 to limit - 1. This is the check that lets the drawing and
    // collision code use the stored indices directly.
    bool IndexArray(std::vector<uint32_t>* out, int32_t count, int32_t limit, const char* what) {
        out->resize(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            int32_t v = 0;
            if (!Word(&v, what)) return false;
            if (v < 0 || v >= limit) return Fail("%s: index %d is outside its %d vertices", what, v, limit);
            (*out)[size_t(i)] = static_cast<uint32_t>(v);
        }
        return true;
    }
    void Skip(uint32_t words) { at_ += std::min<uint32_t>(words * 4, Left()); }

private:
    const uint8_t* p_;
    uint32_t size_;
    uint32_t at_ = 0;
    std::string* error_;
    bool failed_ = false;
};

// Reads the type word and then the layout that belongs to it. The fields have to be consumed in
// exactly this order, unused ones included, or whatever follows is read from the wrong place.
bool ReadFill(Cursor& c, int32_t version, VectorFillStyle* f) {
    int32_t type = 0;
    if (!c.Word(&type, "a fill style")) return false;
    switch (type) {
        case VECTOR_FILL_SOLID:
            f->type = type;
            return c.Colour(&f->colour, "a solid fill");
        case VECTOR_FILL_GRADIENT: {
            f->type = type;
            if (!c.Word(&f->gradientKind, "a gradient")) return false;
            // The page index exists only from version 8 on; reading it in older data would shift
            // the matrix by one word.
            if (version >= 8 && !c.Word(&f->pageIndex, "a gradient")) return false;
            if (!c.Floats(f->matrix.m, 6, "a gradient matrix")) return false;
            int32_t unused;
            for (int i = 0; i < 3; ++i)
                if (!c.Word(&unused, "a gradient")) return false;
            int32_t stops = 0;
            // A stop takes 8 bytes: one ratio word and four colour bytes.
            if (!c.Count(&stops, 8, "a gradient's stop count")) return false;
            f->stops.resize(size_t(stops));
            for (auto& s : f->stops)
                if (!c.Word(&s.ratio, "a gradient stop") || !c.Colour(&s.colour, "a gradient stop")) return false;
            return true;
        }
        case VECTOR_FILL_BITMAP: {
            f->type = type;
            int32_t id = -1, unused = 0;
            if (!c.Word(&f->bitmapMode, "a bitmap fill") || !c.Word(&id, "a bitmap fill")) return false;
            f->bitmapItem = id;  // resolved by the caller
            if (!c.Floats(f->matrix.m, 6, "a bitmap fill matrix")) return false;
            return c.Word(&unused, "a bitmap fill");
        }
        default:
            // For an unknown type nothing beyond the type word is consumed, and FillPaint later
            // treats the fill as drawing nothing.
            f->type = VECTOR_FILL_NONE;
            return true;
    }
}

bool ReadSubShape(Cursor& c, int32_t version, VectorSubShape* s) {
    // The header grows with the version: 8 words, 10 from version 5 and 12 from version 6. The
    // extra counts stay 0 for older data.
    int32_t w[12] = {};
    int words = 8;
    if (version >= 5) words += 2;
    if (version >= 6) words += 2;
    for (int i = 0; i < words; ++i)
        if (!c.Word(&w[i], "a sub-shape header")) return false;
    // Words 0 to 2 are not counts, and the style words may be negative to mean no style. From word
    // 3 on they are array sizes; each element needs at least 4 bytes, so impossible sizes are
    // turned away before anything is allocated.
    for (int i = 3; i < words; ++i)
        if (w[i] < 0 || uint64_t(w[i]) * 4 > c.Left())
            return c.Fail("a sub-shape count (%d) is negative or runs past the end of the data", w[i]);
    s->fillStyle = w[1];
    s->lineStyle = w[2];
    const int32_t fillVerts = w[3], pairs = w[4], fillTris = w[5], lineVerts = w[6], lineTris = w[7];
    if (!c.FloatArray(&s->fillVertices, fillVerts, "the fill vertices")) return false;
    std::vector<uint32_t> unusedPairs;
    // The edge pairs are read to move past them and then dropped. Their limit is never below
    // 65536, so an index beyond the fill vertices does not by itself reject the sprite.
    if (!c.IndexArray(&unusedPairs, pairs * 2, std::max(fillVerts, 1 << 16), "the edge pairs")) return false;
    if (!c.IndexArray(&s->fillTriangles, fillTris * 3, fillVerts, "the fill triangles")) return false;
    if (!c.FloatArray(&s->lineVertices, lineVerts, "the line vertices")) return false;
    if (!c.IndexArray(&s->lineTriangles, lineTris * 3, lineVerts, "the line triangles")) return false;
    // The fringe arrays follow the line arrays in the data, the fill's from version 5 and the
    // line's from version 6. Pairs are checked against the vertices, but the number of offsets may
    // differ, which DrawFringe allows for.
    if (version >= 5) {
        if (!c.IndexArray(&s->fillFringePairs, w[8] * 2, fillVerts, "the fill fringe pairs")) return false;
        if (!c.FloatArray(&s->fillFringeOffsets, w[9], "the fill fringe offsets")) return false;
    }
    if (version >= 6) {
        if (!c.IndexArray(&s->lineFringePairs, w[10] * 2, lineVerts, "the line fringe pairs")) return false;
        if (!c.FloatArray(&s->lineFringeOffsets, w[11], "the line fringe offsets")) return false;
    }
    return true;
}

// Alpha goes into the top byte, then red, green and blue: 255, 128, 0 with alpha 255 gives
// 0xFFFF8000.
uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

// JPEG data with the shared tables in front: the tables' end marker and the
// image's start marker between them are dropped so one stream remains.
std::vector<uint8_t> JoinJpeg(const std::vector<uint8_t>& tables, const uint8_t* data, uint32_t size) {
    std::vector<uint8_t> joined(tables);
    uint32_t skip = 0;
    // Both markers must be there before either is dropped. If one is missing, the two parts are
    // joined as they are.
    if (joined.size() >= 2 && joined[joined.size() - 2] == 0xFF && joined.back() == 0xD9 && size >= 2 &&
        data[0] == 0xFF && data[1] == 0xD8) {
        joined.resize(joined.size() - 2);
        skip = 2;
    }
    joined.insert(joined.end(), data + skip, data + size);
    return joined;
}

// The pixels of a bitmap item with inline data; empty when they cannot be decoded.
void DecodeBitmap(VectorItem* item, const std::vector<uint8_t>& tables, const uint8_t* a, uint32_t na,
                  const uint8_t* b, uint32_t nb, const uint8_t* pal, uint32_t npal) {
    int w = 0, h = 0;
    uint32_t* px = nullptr;
    // Tells how the decoded pixels are released: with MEM_FREE, or with ReadPNG_Free for the PNG
    // reader's buffer.
    bool own = true;
    switch (item->bitmapKind) {
        case 0:
            if (!tables.empty()) {
                const std::vector<uint8_t> joined = JoinJpeg(tables, a, na);
                px = JPEG_Decode(joined.data(), static_cast<uint32_t>(joined.size()), &w, &h);
            } else {
                px = JPEG_Decode(a, na, &w, &h);
            }
            break;
        case 1:
        case 2:
            px = JPEG_Decode(a, na, &w, &h);
            // Kind 2 carries a separate compressed alpha plane, one byte per pixel, which replaces
            // the top byte of the decoded pixels. If it does not inflate, the image keeps the
            // alpha it was decoded with.
            if (px != nullptr && item->bitmapKind == 2 && nb > 0) {
                CStream input(0);
                input.SetMemory(const_cast<uint8_t*>(b), nb, 0);
                input.borrowed = 1;
                CStream output(0);
                if (CStream::InflateStream(&input, &output) == 0) {
                    const uint8_t* alpha = static_cast<const uint8_t*>(output.GetMemory());
                    // The plane may be shorter or longer than the image; only the overlap is
                    // applied, so neither buffer is overrun.
                    const size_t n = std::min<size_t>(size_t(w) * h, output.GetSize());
                    for (size_t i = 0; i < n; ++i) px[i] = (px[i] & 0xFFFFFFu) | (uint32_t(alpha[i]) << 24);
                }
            }
            break;
        case 3:
            px = ReadPNG(a, na, &w, &h, false);
            own = false;
            break;
        case 4:
            px = GIF_Decode(a, na, &w, &h);
            break;
        case 5:
        case 8: {
            w = item->width;
            h = item->height;
            // Rows of palette indices are padded to 4 bytes: a width of 5 uses 8 bytes per row. An
            // image whose rows do not fit in the data is left without pixels.
            const uint64_t stride = (uint64_t(w) + 3) & ~uint64_t(3);
            if (w <= 0 || h <= 0 || stride * uint64_t(h) > na) return;
            item->pixels.assign(size_t(w) * h, 0);
            const uint32_t entries = npal / 4;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t i = a[size_t(y) * stride + x];
                    // Palette entries are four bytes each. An index beyond the palette leaves the
                    // pixel at 0, fully transparent.
                    if (i < entries)
                        item->pixels[size_t(y) * w + x] =
                            PackRGBA(pal[i * 4], pal[i * 4 + 1], pal[i * 4 + 2], pal[i * 4 + 3]);
                }
            item->pixelWidth = w;
            item->pixelHeight = h;
            return;
        }
        case 6:
        case 7:
        case 9: {
            w = item->width;
            h = item->height;
            // Four bytes per pixel without row padding, so 10 by 10 pixels need 400 bytes.
            if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) * 4 > na) return;
            item->pixels.resize(size_t(w) * h);
            for (size_t i = 0; i < item->pixels.size(); ++i)
                item->pixels[i] = PackRGBA(a[i * 4], a[i * 4 + 1], a[i * 4 + 2], a[i * 4 + 3]);
            item->pixelWidth = w;
            item->pixelHeight = h;
            return;
        }
        default:
            return;
    }
    // Reached by the kinds with a decoder. The pixels are copied into the item before the
    // decoder's buffer is released, and the buffer is released even when the size is unusable.
    if (px != nullptr && w > 0 && h > 0) {
        item->pixels.assign(px, px + size_t(w) * h);
        item->pixelWidth = w;
        item->pixelHeight = h;
    }
    if (px != nullptr) {
        if (own) MEM_FREE(px);
        else ReadPNG_Free();
    }
}

// Reads one entry of the item table. An undecodable bitmap does not fail the parse: the item just
// stays without pixels and fills using it draw nothing. Damaged structure does fail it.
bool ReadItem(Cursor& c, VectorData* d, VectorItem* item, int32_t index) {
    if (!c.Word(&item->type, "an item") || !c.Word(&item->id, "an item")) return false;
    if (item->type == VECTOR_ITEM_SHAPE) {
        if (!c.Floats(item->bounds, 4, "a shape's bounds")) return false;
        int32_t groups = 0;
        // The units passed to Count are the smallest size of an element: 12 bytes for a group's
        // three counts, 32 for a sub-shape's eight header words.
        if (!c.Count(&groups, 12, "a shape's group count")) return false;
        item->groups.resize(size_t(groups));
        for (VectorGroup& g : item->groups) {
            int32_t fills = 0, lines = 0, subs = 0;
            if (!c.Count(&fills, 4, "a group's fill count") || !c.Count(&lines, 4, "a group's line count") ||
                !c.Count(&subs, 32, "a group's sub-shape count"))
                return false;
            g.fills.resize(size_t(fills));
            for (VectorFillStyle& f : g.fills) {
                if (!ReadFill(c, d->version, &f)) return false;
                if (f.type == VECTOR_FILL_BITMAP) {
                    // The id of a bitmap item read before this one.
                    const int32_t id = f.bitmapItem;
                    // Until here the field holds an id from the data; from here on it is a
                    // position in the item table. It stays -1 when no earlier bitmap has the id,
                    // and such a fill is skipped when drawing.
                    f.bitmapItem = -1;
                    for (int32_t i = 0; i < index; ++i)
                        if (d->items[size_t(i)].type == VECTOR_ITEM_BITMAP && d->items[size_t(i)].id == id) {
                            f.bitmapItem = i;
                            break;
                        }
                }
            }
            g.lines.resize(size_t(lines));
            for (VectorRGBA& l : g.lines)
                if (!c.Colour(&l, "a line colour")) return false;
            g.subShapes.resize(size_t(subs));
            for (VectorSubShape& s : g.subShapes)
                if (!ReadSubShape(c, d->version, &s)) return false;
        }
        return true;
    }
    if (item->type == VECTOR_ITEM_BITMAP) {
        if (!c.Word(&item->bitmapKind, "a bitmap") || !c.Word(&item->width, "a bitmap") ||
            !c.Word(&item->height, "a bitmap"))
            return false;
        if (item->width < 0 || item->height < 0 || item->width > kMaxBitmapSide || item->height > kMaxBitmapSide)
            return c.Fail("a bitmap of %d x %d", item->width, item->height);
        // From version 8 on the image lies on a texture page, so the item ends after the index and
        // has no inline lengths or bytes.
        if (d->version >= 8) return c.Word(&item->pageIndex, "a bitmap's page entry");
        int32_t na = 0, nb = 0, nc = 0;
        if (!c.Count(&na, 1, "a bitmap's image length") || !c.Count(&nb, 1, "a bitmap's alpha length") ||
            !c.Count(&nc, 1, "a bitmap's palette length"))
            return false;
        // Added in 64 bits, because each length was checked only on its own. Image, alpha and
        // palette bytes follow one another, with padding only after the last.
        const uint64_t total = uint64_t(na) + uint64_t(nb) + uint64_t(nc);
        if (total > 0xFFFFFFFFu) return c.Fail("a bitmap's data is too long");
        const uint8_t* bytes = c.Bytes(static_cast<uint32_t>(total), "a bitmap's data");
        if (bytes == nullptr) return false;
        if (item->bitmapKind >= 0 && item->bitmapKind <= 9)
            DecodeBitmap(item, d->jpegTables, bytes, uint32_t(na), bytes + na, uint32_t(nb), bytes + na + nb,
                         uint32_t(nc));
        return true;
    }
    return true;  // an empty item
}

// Run-length mask: byte b is (b & 127) + 1 pixels of value b >> 7, row by row.
void DecodeMask(const uint8_t* runs, int32_t count, std::vector<uint8_t>* mask) {
    size_t at = 0;
    for (int32_t i = 0; i < count && at < mask->size(); ++i) {
        // Byte 0x83 stands for 4 pixels of 1 and 0x04 for 5 pixels of 0. The last run is cut at
        // the end of the mask, and pixels without a run keep the 0 they were assigned.
        const size_t n = std::min<size_t>((runs[i] & 127u) + 1u, mask->size() - at);
        std::fill_n(mask->begin() + long(at), n, uint8_t(runs[i] >> 7));
        at += n;
    }
}

}  // namespace

// Fills d in the order of the data: JPEG tables, items, frames, masks. On false, d may be partly
// filled and is to be discarded; no textures exist yet, so a plain delete is enough. Null data is
// treated as empty and fails at the header.
bool VectorData_Parse(const uint8_t* data, uint32_t size, VectorData* d, std::string* error) {
    Cursor c(data, data != nullptr ? size : 0, error);
    int32_t h = 0;
    if (!c.Word(&h, "the header")) return false;
    uint32_t tables = static_cast<uint32_t>(h);
    // The header's top bit tells whether a version word follows; without it the data counts as
    // version 4. The other 31 bits are the length of the JPEG tables, so 0x80000000 means a
    // version word and no tables.
    d->version = 4;
    if (tables & 0x80000000u) {
        tables &= 0x7FFFFFFFu;
        if (!c.Word(&d->version, "the format version")) return false;
    }
    if (tables != 0) {
        const uint8_t* t = c.Bytes(tables, "the JPEG tables");
        if (t == nullptr) return false;
        // Stored before the items are read, because bitmaps of kind 0 are decoded with these
        // tables during the parse.
        d->jpegTables.assign(t, t + tables);
    }
    int32_t count = 0;
    if (!c.Count(&count, 8, "the item count")) return false;
    d->items.resize(size_t(count));
    // Items are read in order because a fill can refer only to a bitmap that is already in the
    // table.
    for (int32_t i = 0; i < count; ++i)
        if (!ReadItem(c, d, &d->items[size_t(i)], i)) return false;

    int32_t frames = 0;
    if (!c.Word(&d->frameWord, "the frame table")) return false;
    if (!c.Count(&frames, 20, "the frame count")) return false;
    float b[4];
    if (!c.Floats(b, 4, "the frame table's bounds")) return false;
    // Stored in pixels from here on, in the order left, right, top, bottom. Shape vertices and
    // object matrices stay in data units and are scaled when drawn.
    for (int i = 0; i < 4; ++i) d->bounds[i] = b[i] * VECTOR_SCALE;
    if (!c.Count(&d->maskCount, 4, "the mask count") || !c.Word(&d->width, "the sprite width") ||
        !c.Word(&d->height, "the sprite height"))
        return false;
    d->frames.resize(size_t(frames));
    for (VectorFrame& f : d->frames) {
        int32_t objects = 0;
        // An object is 25 words, 100 bytes: 4 leading words, 8 of colour transform, 4 of bounds, 6
        // of matrix and 3 that are skipped. The 20 bytes per frame above are this count and four
        // bounds.
        if (!c.Count(&objects, 100, "a frame's object count")) return false;
        if (!c.Floats(f.bounds, 4, "a frame's bounds")) return false;
        for (float& v : f.bounds) v *= VECTOR_SCALE;
        f.objects.resize(size_t(objects));
        for (VectorObject& o : f.objects) {
            int32_t unused;
            if (!c.Word(&o.flag, "a frame object") || !c.Word(&o.item, "a frame object") ||
                !c.Word(&unused, "a frame object") || !c.Word(&unused, "a frame object"))
                return false;
            for (int32_t& w : o.colourTransform)
                if (!c.Word(&w, "a frame object's colour transform")) return false;
            if (!c.Floats(o.bounds, 4, "a frame object's bounds")) return false;
            for (float& v : o.bounds) v *= VECTOR_SCALE;
            if (!c.Floats(o.matrix.m, 6, "a frame object's matrix")) return false;
            for (int i = 0; i < 3; ++i)
                if (!c.Word(&unused, "a frame object")) return false;
        }
    }
    d->hasFrameTable = true;
    if (d->maskCount > 0) {
        // At most 64 MiB of masks.
        if (d->width <= 0 || d->height <= 0 ||
            uint64_t(d->width) * uint64_t(d->height) * uint64_t(d->maskCount) > (uint64_t(1) << 26))
            return c.Fail("%d masks of a %d x %d sprite", d->maskCount, d->width, d->height);
        // The size check above must come first, since a short run list can claim a large mask:
        // each mask takes width times height bytes whatever its number of runs.
        d->masks.resize(size_t(d->maskCount));
        for (auto& m : d->masks) {
            int32_t runs = 0;
            if (!c.Count(&runs, 1, "a mask's run count")) return false;
            const uint8_t* bytes = c.Bytes(static_cast<uint32_t>(runs), "a mask's runs");
            if (bytes == nullptr) return false;
            m.assign(size_t(d->width) * size_t(d->height), 0);
            DecodeMask(bytes, runs, &m);
        }
    }
    return true;
}

// The first item with the id decides. If that is not a shape the answer is null, even if a shape
// with the same id comes later.
const VectorItem* VectorData_FindShape(const VectorData* data, int32_t id) {
    if (data == nullptr) return nullptr;
    for (const VectorItem& item : data->items)
        if (item.id == id) return item.type == VECTOR_ITEM_SHAPE ? &item : nullptr;
    return nullptr;
}

// The kind is checked before the cast, so sprites of other kinds give null and the callers treat
// them as having nothing to draw or hit.
VectorData* VectorSprite_Data(const CSprite* sprite) {
    if (sprite == nullptr || sprite->kind != SPRITE_KIND_VECTOR) return nullptr;
    return static_cast<VectorData*>(sprite->vectorData);
}

// Colour of a gradient at position t from 0 to 255; values outside are clamped. The stops are
// expected in rising order of ratio. Before the first stop its colour holds, after the last stop
// the last one's, and an empty list gives transparent black.
uint32_t VectorGradient_Colour(const std::vector<VectorGradientStop>& stops, int t) {
    t = std::clamp(t, 0, 255);
    if (stops.empty()) return 0;
    auto pack = [](const VectorRGBA& c) { return PackRGBA(c.r, c.g, c.b, c.a); };
    if (t < stops.front().ratio) return pack(stops.front().colour);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const int64_t r0 = stops[i].ratio, r1 = stops[i + 1].ratio;
        if (t < r0 || t > r1) continue;
        // Two stops at the same ratio make a hard edge; answering here also avoids dividing by
        // zero below.
        if (r1 == r0) return pack(stops[i + 1].colour);
        // Weight of the second stop in 256ths. Between stops at 0 and 255, t = 128 gives 128, and
        // a channel running from 0 to 255 becomes 127. At t = r1 the weight is 256, which yields
        // the second colour exactly.
        const int f = static_cast<int>(((t - r0) * 256) / (r1 - r0));
        const VectorRGBA& c0 = stops[i].colour;
        const VectorRGBA& c1 = stops[i + 1].colour;
        auto mix = [f](int a, int b) { return uint8_t(std::min(255, ((b * f) >> 8) + ((a * (256 - f)) >> 8))); };
        return PackRGBA(mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), mix(c0.a, c1.a));
    }
    return pack(stops.back().colour);
}

// ---- The sprite's reader entry points ----

namespace {

// Deletes the data together with the textures that drawing cached in its items and fills. Data
// that may have been drawn has to be freed through here, as a plain delete would leave those
// textures behind.
void FreeData(VectorData* d) {
    if (d == nullptr) return;
    for (VectorItem& item : d->items) {
        if (item.texture >= 0) GR_Texture_Free(item.texture);
        for (VectorGroup& g : item.groups)
            for (VectorFillStyle& f : g.fills)
                if (f.texture >= 0) GR_Texture_Free(f.texture);
    }
    delete d;
}

// The distance from the origin to the farthest corner of the bounding box, cut to a whole number.
// A box from 0, 0 to 30, 40 with its origin at 0, 0 gives 50.
void SetRadius(CSprite* s) {
    const float corners[4][2] = {{float(s->bboxLeft), float(s->bboxTop)},
                                 {float(s->bboxRight), float(s->bboxTop)},
                                 {float(s->bboxLeft), float(s->bboxBottom)},
                                 {float(s->bboxRight), float(s->bboxBottom)}};
    float best = 0.0f;
    for (const auto& c : corners) {
        const float dx = c[0] - float(s->xOrigin), dy = c[1] - float(s->yOrigin);
        best = std::max(best, std::sqrt(dx * dx + dy * dy));
    }
    s->radius = static_cast<int32_t>(best);
}

// Algorithms 1 once the data is parsed.
void Install(CSprite* s, VectorData* d, bool fromFile, int xorigin, int yorigin) {
    // The sprite takes ownership of d, and data from an earlier load is freed first.
    if (s->vectorData != nullptr) FreeData(static_cast<VectorData*>(s->vectorData));
    s->vectorData = d;
    s->kind = SPRITE_KIND_VECTOR;
    // With masks the size is the one the masks were made for; without them it comes from the right
    // and bottom bounds. A sprite loaded from a file becomes precise exactly when masks exist,
    // which has to be settled before the mask step below.
    if (d->maskCount > 0) {
        s->width = d->width;
        s->height = d->height;
        if (fromFile) s->precise = true;
    } else {
        s->width = static_cast<int32_t>(d->bounds[1]);
        s->height = static_cast<int32_t>(d->bounds[3]);
        if (fromFile) s->precise = false;
    }
    // Masks (only for a precise sprite).
    if (s->masks != nullptr) {
        for (int i = 0; i < s->maskCount; ++i) MEM_FREE(s->masks[i].bytes);
        MEM_FREE(s->masks);
    }
    s->masks = nullptr;
    s->maskCount = 0;
    s->masksBuilt = false;
    if (d->maskCount > 0 && s->precise) {
        // The sprite gets its own allocations, because they are released with MEM_FREE and cannot
        // share the parser's vectors.
        s->masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask)) * uint32_t(d->maskCount)));
        for (int32_t i = 0; i < d->maskCount; ++i) {
            const std::vector<uint8_t>& m = d->masks[size_t(i)];
            s->masks[i].size = static_cast<int32_t>(m.size());
            s->masks[i].bytes = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(m.size())));
            std::memcpy(s->masks[i].bytes, m.data(), m.size());
        }
        s->maskCount = d->maskCount;
        s->masksBuilt = true;
        // True when frames and masks pair up one to one, for instance 8 masks for 8 frames.
        s->oneMaskPerFrame = d->maskCount == static_cast<int32_t>(d->frames.size());
    }
    std::vector<std::vector<uint8_t>>().swap(d->masks);  // the sprite holds its own copy
    // An archive sprite that is not precise keeps the box and origin it already has. In the other
    // cases they are taken from the data and the arguments.
    if (fromFile || s->precise) {
        s->bboxMode = 0;
        s->preload = true;
        s->bboxLeft = static_cast<int32_t>(d->bounds[0]);
        s->bboxRight = static_cast<int32_t>(d->bounds[1]);
        s->bboxTop = static_cast<int32_t>(d->bounds[2]);
        s->bboxBottom = static_cast<int32_t>(d->bounds[3]);
        s->xOrigin = xorigin;
        s->yOrigin = yorigin;
    }
    s->frameCount = static_cast<int32_t>(d->frames.size());
    s->transparent = true;
    // Last, because it reads the bounding box and origin set above.
    SetRadius(s);
}

}  // namespace

// The kind-1 part of a SPRT record: version, the page entries of bitmap
// fills (version 8 on), then the vector data.
bool VectorSprite_Read(CSprite* sprite, const uint8_t* data, uint32_t available, int xorigin, int yorigin) {
    // Used only in the damage messages, to tell where the record lies.
    const uint32_t recordAt = data != nullptr && ArchiveBase != nullptr ? Archive_OffsetOf(data) : 0;
    if (data == nullptr || available < 4) {
        Archive_ReportDamage("SPRT vector data at %u is cut off", recordAt);
        return false;
    }
    const int32_t version = Archive_I32(data);
    uint32_t at = 4;
    auto* d = new VectorData();
    if (version >= 8) {
        if (available - at < 4) {
            delete d;
            Archive_ReportDamage("SPRT vector data at %u: the page-entry count is cut off", recordAt);
            return false;
        }
        const int32_t count = Archive_I32(data + at);
        at += 4;
        // at is already past the count, so this compares the offsets with the bytes that really
        // remain; the product is 64-bit so that it cannot wrap.
        if (count < 0 || uint64_t(count) * 4 > available - at) {
            delete d;
            Archive_ReportDamage("SPRT vector data at %u: page-entry count %d", recordAt, count);
            return false;
        }
        d->pageEntries.resize(size_t(count), nullptr);
        for (int32_t i = 0; i < count; ++i, at += 4) {
            const uint32_t off = Archive_U32(data + at);
            // A zero offset leaves a null entry but still takes up its place, so the page indices
            // in items and fills keep pointing at the right entries.
            if (off == 0) continue;
            uint8_t* e = Archive_Record(off, 22, "SPRT vector page entry");
            if (e == nullptr) {
                delete d;
                return false;
            }
            // The table keeps pointers, not copies, and FreeData does not free them.
            d->pageEntries[size_t(i)] = reinterpret_cast<TexturePageEntry*>(e);
        }
    }
    std::string error;
    if (!VectorData_Parse(data + at, available - at, d, &error)) {
        delete d;
        Archive_ReportDamage("SPRT vector data at %u: %s", recordAt, error.c_str());
        return false;
    }
    Install(sprite, d, false, xorigin, yorigin);
    return true;
}

// Like VectorSprite_Read, but without a page-entry table in front and with the masks and box taken
// from the file. Parsing goes into new data first, so a damaged file leaves the sprite as it was.
bool VectorSprite_ReadFile(CSprite* sprite, const uint8_t* data, uint32_t size, int xorigin, int yorigin) {
    auto* d = new VectorData();
    std::string error;
    if (!VectorData_Parse(data, size, d, &error)) {
        delete d;
        DebugConsole->Output("Damaged vector sprite file: %s\n", error.c_str());
        return false;
    }
    if (d->version >= 8) {
        // A file has no page entries to draw its bitmaps from.
        for (const VectorItem& item : d->items)
            if (item.type == VECTOR_ITEM_BITMAP && item.pageIndex >= 0)
                DebugConsole->Output("Vector sprite file: bitmap %d names a page entry a file cannot have\n", item.id);
    }
    // What the sprite held before (frames, masks, entries) goes; its name and index stay.
    const char* name = sprite->name;
    const int32_t index = sprite->index;
    // Name and index were saved before this call and are put back after it, so the sprite stays
    // the same resource with new contents.
    sprite->Clear();
    sprite->name = name;
    sprite->index = index;
    Install(sprite, d, true, xorigin, yorigin);
    return true;
}

// Setting the pointer to null makes a second call harmless, since FreeData accepts null.
void VectorSprite_Free(CSprite* sprite) {
    if (sprite == nullptr) return;
    FreeData(static_cast<VectorData*>(sprite->vectorData));
    sprite->vectorData = nullptr;
}

SpriteMaskBox VectorSprite_GetBounds(CSprite* sprite) {
    const VectorData* d = VectorSprite_Data(sprite);
    if (d == nullptr) return SpriteMaskBox{0, 0, 0, 0};
    // The bounds are stored as left, right, top, bottom and the box is filled as left, top, right,
    // bottom, hence the order 0, 2, 1, 3. Fractions are cut off.
    return SpriteMaskBox{static_cast<int32_t>(d->bounds[0]), static_cast<int32_t>(d->bounds[2]),
                         static_cast<int32_t>(d->bounds[1]), static_cast<int32_t>(d->bounds[3])};
}

// ---- Textures ----

namespace {

// Smallest power of two that is not below v, stopping at 16384: 100 gives 128, and 128 stays 128.
int RoundPow2(int v) {
    int p = 1;
    while (p < v && p < (1 << 14)) p <<= 1;
    return p;
}

// A texture of the pixels stretched (nearest) to power-of-two sides, so that
// texture coordinates 0..1 span the image and repeating wraps at its edges.
int MakeTexture(const uint32_t* px, int w, int h) {
    if (px == nullptr || w <= 0 || h <= 0 || D3DDevice == nullptr) return -1;
    const int tw = RoundPow2(w), th = RoundPow2(h);
    if (tw == w && th == h) return GR_Texture_CreateFromPixels(w, h, px, uint32_t(w) * uint32_t(h) * 4u);
    std::vector<uint32_t> out(size_t(tw) * th);
    // Each target pixel takes the source pixel at the same relative place. For a width of 100
    // stretched to 128, target column 127 reads source column 99, so the source is never overrun.
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            out[size_t(y) * tw + x] = px[size_t(y * h / th) * w + size_t(x * w / tw)];
    return GR_Texture_CreateFromPixels(tw, th, out.data(), uint32_t(tw) * uint32_t(th) * 4u);
}

// The pixels of a page entry of the archive, untrimmed.
std::vector<uint32_t> EntryPixels(const TexturePageEntry* e, int* w, int* h) {
    std::vector<uint32_t> out;
    *w = *h = 0;
    if (e == nullptr || e->boundWidth <= 0 || e->boundHeight <= 0) return out;
    DeviceTexture* page = GR_Texture_GetD3D(e->texture);
    if (page == nullptr) return out;
    // Reads just the stored part of the image from the page; the buffer belongs to this function
    // and is freed below.
    uint32_t* read = GR_D3D_ReadSurfacePixels(page, e->x, e->y, e->width, e->height);
    if (read == nullptr) return out;
    *w = e->boundWidth;
    *h = e->boundHeight;
    // The canvas has the untrimmed size and starts transparent, and the stored part is copied in
    // at its offset. Fill matrices can then address the image as if it had not been cropped.
    out.assign(size_t(*w) * size_t(*h), 0);
    for (int y = 0; y < e->height; ++y)
        for (int x = 0; x < e->width; ++x) {
            const int tx = e->xOffset + x, ty = e->yOffset + y;
            if (tx >= 0 && ty >= 0 && tx < *w && ty < *h) out[size_t(ty) * *w + tx] = read[size_t(y) * e->width + x];
        }
    MEM_FREE(read);
    return out;
}

const TexturePageEntry* PageEntry(const VectorData* d, int32_t index) {
    if (index < 0 || size_t(index) >= d->pageEntries.size()) return nullptr;
    return d->pageEntries[size_t(index)];
}

int BitmapTexture(VectorData* d, VectorItem* item) {
    // One attempt per item, even if it fails, so a broken bitmap is not tried again on every draw.
    // A missing device is tested before the mark is set, so that case is tried again later.
    if (item->textureTried) return item->texture;
    if (D3DDevice == nullptr) return -1;
    item->textureTried = true;
    if (item->pageIndex >= 0) {
        int w = 0, h = 0;
        const std::vector<uint32_t> px = EntryPixels(PageEntry(d, item->pageIndex), &w, &h);
        if (!px.empty()) item->texture = MakeTexture(px.data(), w, h);
    } else if (!item->pixels.empty()) {
        item->texture = MakeTexture(item->pixels.data(), item->pixelWidth, item->pixelHeight);
        // Swapping with an empty vector really releases the memory; clear() alone would keep it
        // reserved.
        std::vector<uint32_t>().swap(item->pixels);
    }
    return item->texture;
}

int GradientTexture(VectorData* d, VectorFillStyle* f) {
    // The handle itself is the cache here, so a gradient whose texture could not be made is tried
    // again at the next draw.
    if (f->texture >= 0 || D3DDevice == nullptr) return f->texture;
    if (f->pageIndex >= 0) {
        int w = 0, h = 0;
        const std::vector<uint32_t> px = EntryPixels(PageEntry(d, f->pageIndex), &w, &h);
        if (!px.empty()) return f->texture = MakeTexture(px.data(), w, h);
    }
    // Reached also when the page entry gave no pixels, so the stops serve as a fallback. Kind 1 is
    // drawn as circles, other kinds as a strip along one axis.
    if (f->gradientKind == 1) {
        std::vector<uint32_t> px(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Distance from the centre at 31, 31, where a radius of 31 corresponds to position
                // 255. The corners lie farther out and are clamped to the last position: pixel 0,
                // 0 is at about 43.8.
                const double r = std::sqrt(double((x - 31) * (x - 31) + (y - 31) * (y - 31)));
                px[size_t(y) * 64 + x] = VectorGradient_Colour(f->stops, static_cast<int>(r / 31.0 * 255.0));
            }
        f->texture = MakeTexture(px.data(), 64, 64);
    } else {
        std::vector<uint32_t> px(256);
        for (int t = 0; t < 256; ++t) px[size_t(t)] = VectorGradient_Colour(f->stops, t);
        f->texture = MakeTexture(px.data(), 256, 1);
    }
    return f->texture;
}

// ---- Drawing ----

VectorMatrix Compose(const VectorMatrix& outer, const VectorMatrix& inner) {
    // A matrix holds two rows: x' = m0 * x + m1 * y + m2 and y' = m3 * x + m4 * y + m5. The result
    // applies inner first and outer second, so the argument order matters.
    const float* a = outer.m;
    const float* b = inner.m;
    return VectorMatrix{{a[0] * b[0] + a[1] * b[3], a[0] * b[1] + a[1] * b[4], a[0] * b[2] + a[1] * b[5] + a[2],
                         a[3] * b[0] + a[4] * b[3], a[3] * b[1] + a[4] * b[4], a[3] * b[2] + a[4] * b[5] + a[5]}};
}

// Move by minus the origin, scale, rotate by the angle (degrees), move to (x, y).
VectorMatrix Placement(float ox, float oy, float x, float y, float xs, float ys, float angle) {
    const float rad = Matrix_DegToRad(angle);
    const float c = std::cos(rad), s = std::sin(rad);
    // Positive angles turn counter-clockwise on a screen whose y grows downwards. At 90 degrees,
    // scale 1 and origin 0, 0, the point 10, 0 lands 10 above the position x, y.
    return VectorMatrix{{xs * c, ys * s, -ox * xs * c - oy * ys * s + x, -xs * s, ys * c, ox * xs * s - oy * ys * c + y}};
}

// The matrix followed by a uniform scale.
VectorMatrix Scaled(const VectorMatrix& m, float k) {
    // The translation is scaled as well, because the scale acts on the result of the matrix.
    return VectorMatrix{{m.m[0] * k, m.m[1] * k, m.m[2] * k, m.m[3] * k, m.m[4] * k, m.m[5] * k}};
}

// Device ARGB word of the colour transformed and tinted.
struct Tint {
    // 256 stands for a factor of one and 128 for one half; with the additions at 0 the defaults
    // leave a colour unchanged.
    int mul[4] = {256, 256, 256, 256};  // r, g, b, a (8.8)
    int add[4] = {0, 0, 0, 0};
    uint32_t argb = 0xFFFFFFFFu;  // the draw colour and alpha
};

uint32_t Shade(const Tint& t, VectorRGBA c) {
    const int in[4] = {c.r, c.g, c.b, c.a};
    const int tint[4] = {int((t.argb >> 16) & 255), int((t.argb >> 8) & 255), int(t.argb & 255), int(t.argb >> 24)};
    int out[4];
    for (int i = 0; i < 4; ++i) {
        // The colour transform comes first and is clamped to a byte before the draw colour is
        // applied. The product is 64-bit because the factors come unchecked from the data.
        const int64_t v = std::clamp<int64_t>(int64_t(in[i]) * t.mul[i] / 256 + t.add[i], 0, 255);
        // Rounded scaling by the draw colour's channel. An input of 200 with factor 128 and
        // addition 10 gives 110, and a tint channel of 128 brings that to 55.
        out[i] = static_cast<int>((v * tint[i] + 127) / 255);
    }
    return (uint32_t(out[3]) << 24) | (uint32_t(out[0]) << 16) | (uint32_t(out[1]) << 8) | uint32_t(out[2]);
}

// What DrawTriangles and DrawFringe need in order to colour vertices. The uv matrix is used only
// when textured is set; otherwise the texture is sampled at 0, 0.
struct Paint {
    DeviceTexture* texture = nullptr;
    bool textured = false;
    VectorMatrix uv{{0, 0, 0, 0, 0, 0}};
    uint32_t colour = 0;
    int address = 1;  // sampler address: 0 repeat, 1 clamp
};

// The paint of a fill style; false when it draws nothing.
bool FillPaint(VectorData* d, VectorFillStyle* f, const Tint& tint, Paint* p) {
    // Solid fills use the white texture, so they go through the same textured vertex format as
    // gradients and bitmaps.
    p->texture = GR_Texture_GetD3D(WhiteTextureId);
    switch (f->type) {
        case VECTOR_FILL_SOLID:
            p->colour = Shade(tint, f->colour);
            return true;
        case VECTOR_FILL_GRADIENT: {
            const int id = GradientTexture(d, f);
            if (id < 0) return false;
            p->texture = GR_Texture_GetD3D(id);
            p->textured = true;
            p->uv = f->matrix;
            // White takes the place of the fill colour, so the vertex colour carries only the
            // transform and the tint, and the texture supplies the rest.
            p->colour = Shade(tint, VectorRGBA{255, 255, 255, 255});
            p->address = 1;
            return p->texture != nullptr;
        }
        case VECTOR_FILL_BITMAP: {
            if (f->bitmapItem < 0 || size_t(f->bitmapItem) >= d->items.size()) return false;
            const int id = BitmapTexture(d, &d->items[size_t(f->bitmapItem)]);
            if (id < 0) return false;
            p->texture = GR_Texture_GetD3D(id);
            p->textured = true;
            p->uv = f->matrix;
            p->colour = Shade(tint, VectorRGBA{255, 255, 255, 255});
            // Modes 0 and 2 clamp at the image's edge; the others repeat it, which works because
            // MakeTexture stretches the image over the full 0 to 1 range.
            p->address = (f->bitmapMode == 0 || f->bitmapMode == 2) ? 1 : 0;
            return p->texture != nullptr;
        }
        default:
            return false;
    }
}

void SetAddress(int address) {
    g_GPUState.SetSamplerState(0, GPU_SS_ADDRESSU, uint32_t(address));
    g_GPUState.SetSamplerState(0, GPU_SS_ADDRESSV, uint32_t(address));
}

void PutVertex(Vertex24* v, const VectorMatrix& m, const Paint& p, float x, float y, uint32_t colour) {
    v->x = m.m[0] * x + m.m[1] * y + m.m[2];
    v->y = m.m[3] * x + m.m[4] * y + m.m[5];
    v->z = DrawState.depth;
    v->colour = colour;
    if (p.textured) {
        // Texture coordinates come from the untransformed vertex, so the fill stays attached to
        // the shape however the sprite is moved, scaled or rotated.
        v->u = p.uv.m[0] * x + p.uv.m[1] * y + p.uv.m[2];
        v->v = p.uv.m[3] * x + p.uv.m[4] * y + p.uv.m[5];
    } else {
        v->u = 0.0f;
        v->v = 0.0f;
    }
}

void DrawTriangles(const std::vector<float>& verts, const std::vector<uint32_t>& tris, const VectorMatrix& m,
                   const Paint& p) {
    SetAddress(p.address);
    const size_t count = tris.size() / 3;
    // Large meshes are split at whole triangles: 50000 triangles go out as 21000, 21000 and 8000.
    // The indices are resolved here, so a shared vertex is written once for each triangle using
    // it.
    for (size_t first = 0; first < count; first += kTrianglesPerBatch) {
        const size_t n = std::min<size_t>(kTrianglesPerBatch, count - first);
        auto* out = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, p.texture, VERTEX_KIND_TEXTURED,
                                                           static_cast<int>(n * 3)));
        if (out == nullptr) return;
        for (size_t i = 0; i < n * 3; ++i) {
            const uint32_t k = tris[first * 3 + i];
            PutVertex(&out[i], m, p, verts[size_t(k) * 2], verts[size_t(k) * 2 + 1], p.colour);
        }
    }
}

// Two triangles per edge pair between the edge and its copy pushed out by the
// vertices' offsets times the width; the outer edge is transparent.
void DrawFringe(const std::vector<float>& verts, const std::vector<uint32_t>& pairs,
                const std::vector<float>& offsets, float width, const VectorMatrix& m, const Paint& p) {
    SetAddress(p.address);
    const size_t count = pairs.size() / 2;
    const size_t offsetCount = offsets.size() / 2;
    // Same red, green and blue with alpha 0, so the edge fades out without shifting towards
    // another colour.
    const uint32_t outer = p.colour & 0x00FFFFFFu;
    constexpr size_t kPairsPerBatch = 10000;
    for (size_t first = 0; first < count; first += kPairsPerBatch) {
        const size_t n = std::min<size_t>(kPairsPerBatch, count - first);
        auto* out = static_cast<Vertex24*>(GR_Batch_Alloc(GFX_PT_TRIANGLELIST, p.texture, VERTEX_KIND_TEXTURED,
                                                           static_cast<int>(n * 6)));
        if (out == nullptr) return;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t a = pairs[(first + i) * 2], b = pairs[(first + i) * 2 + 1];
            const float ax = verts[size_t(a) * 2], ay = verts[size_t(a) * 2 + 1];
            const float bx = verts[size_t(b) * 2], by = verts[size_t(b) * 2 + 1];
            float aox = 0, aoy = 0, box = 0, boy = 0;
            // A vertex without an offset is not moved, and the fringe closes to nothing at that
            // point.
            if (a < offsetCount) aox = offsets[size_t(a) * 2] * width, aoy = offsets[size_t(a) * 2 + 1] * width;
            if (b < offsetCount) box = offsets[size_t(b) * 2] * width, boy = offsets[size_t(b) * 2 + 1] * width;
            Vertex24* v = out + i * 6;
            // The inner edge a to b keeps the full colour and the outer edge is transparent. The
            // first triangle is a, b, outer b and the second is a, outer b, outer a.
            PutVertex(&v[0], m, p, ax, ay, p.colour);
            PutVertex(&v[1], m, p, bx, by, p.colour);
            PutVertex(&v[2], m, p, bx + box, by + boy, outer);
            PutVertex(&v[3], m, p, ax, ay, p.colour);
            PutVertex(&v[4], m, p, bx + box, by + boy, outer);
            PutVertex(&v[5], m, p, ax + aox, ay + aoy, outer);
        }
    }
}

// The fringe width in data units: the factor over the pixel length of the
// longer of the matrix's two axes on screen.
float FringeWidth(const VectorMatrix& m) {
    Matrix4x4 wvp;
    GR_D3D_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
    int vw = ViewportRect.width, vh = ViewportRect.height;
    // Without a viewport the screen size serves as the measure of pixels.
    if (vw <= 0 || vh <= 0) GR_GetScreenSize(&vw, &vh);
    // Takes a direction, so the translation parts of the matrix are left out. Clip space is 2
    // units across, hence the half: a length of 0.01 in a view 800 wide is 4 pixels.
    auto pixels = [&](float dx, float dy) {
        const float cx = dx * wvp.m[0] + dy * wvp.m[4];
        const float cy = dx * wvp.m[1] + dy * wvp.m[5];
        const float px = cx * float(vw) * 0.5f, py = cy * float(vh) * 0.5f;
        return std::sqrt(px * px + py * py);
    };
    // Columns 0, 3 and 1, 4 are the images of the data's x and y unit steps. If the longer of them
    // is 4 pixels and the level is 1, the fringe is 0.25 data units wide, which is one pixel on
    // screen.
    const float len = std::max(pixels(m.m[0], m.m[3]), pixels(m.m[1], m.m[4]));
    // Written as a negation so that a NaN length takes this way out as well as zero, for example
    // when the sprite is scaled to nothing.
    if (!(len > 0.0f)) return 0.0f;
    return VectorAntiAliasLevel / len;
}

void DrawShapeItem(VectorData* d, VectorItem* item, const VectorMatrix& m, const Tint& fillTint,
                   const Tint& lineTint) {
    // The fringe width depends on the matrix alone, so it is worked out once per item. Within a
    // sub-shape the order is fill, fill fringe, line, line fringe, which puts outlines on top of
    // their fill.
    const bool aa = VectorAntiAliasEnabled;
    const float fringe = aa ? FringeWidth(m) : 0.0f;
    for (VectorGroup& g : item->groups)
        for (VectorSubShape& s : g.subShapes) {
            // A negative style means the sub-shape has no fill, and a style beyond the group's
            // list is skipped in the same way.
            if (s.fillStyle >= 0 && size_t(s.fillStyle) < g.fills.size() && !s.fillTriangles.empty()) {
                Paint p;
                if (s.fillVertices.size() / 2 > size_t(kMaxVerts)) {
                    DebugConsole->Output("SWF subshape has too many verts!!\n");
                } else if (FillPaint(d, &g.fills[size_t(s.fillStyle)], fillTint, &p)) {
                    DrawTriangles(s.fillVertices, s.fillTriangles, m, p);
                    if (aa && !s.fillFringePairs.empty()) {
                        if (s.fillFringePairs.size() * 2 > size_t(kMaxVerts))
                            DebugConsole->Output("SWF subshape has too many aa verts!!\n");
                        else
                            DrawFringe(s.fillVertices, s.fillFringePairs, s.fillFringeOffsets, fringe, m, p);
                    }
                }
            }
            if (s.lineStyle >= 0 && size_t(s.lineStyle) < g.lines.size() && !s.lineTriangles.empty()) {
                if (s.lineVertices.size() / 2 > size_t(kMaxVerts)) {
                    DebugConsole->Output("SWF subshape has too many verts!!\n");
                    // Only the line part is skipped; the fill of this sub-shape has been dealt
                    // with by now.
                    continue;
                }
                Paint p;
                p.texture = GR_Texture_GetD3D(WhiteTextureId);
                // Lines have a plain colour and their own tint, which can differ from the fill's
                // in DrawQueued.
                p.colour = Shade(lineTint, g.lines[size_t(s.lineStyle)]);
                DrawTriangles(s.lineVertices, s.lineTriangles, m, p);
                if (aa && !s.lineFringePairs.empty()) {
                    if (s.lineFringePairs.size() * 2 > size_t(kMaxVerts))
                        DebugConsole->Output("SWF subshape has too many aa verts!!\n");
                    else
                        DrawFringe(s.lineVertices, s.lineFringePairs, s.lineFringeOffsets, fringe, m, p);
                }
            }
        }
}

// The render states the drawing changes: z write, colour write, stencil
// enable, pass, function and reference, and stage 0's address modes.
struct SavedStates {
    uint32_t render[6];
    uint32_t address[2];
};
// The order is relied on elsewhere: DrawGroup takes z write from place 0 and colour write from
// place 1 of the saved values.
constexpr int kSavedSlots[6] = {GPU_RS_ZWRITEENABLE,  GPU_RS_COLORWRITEENABLE, GPU_RS_STENCILENABLE,
                                GPU_RS_STENCILPASS, GPU_RS_STENCILFUNC,      GPU_RS_STENCILREF};

SavedStates SaveStates() {
    SavedStates s{};
    for (int i = 0; i < 6; ++i) s.render[i] = g_GPUState.GetRenderState(kSavedSlots[i]);
    s.address[0] = g_GPUState.GetSamplerState(0, GPU_SS_ADDRESSU);
    s.address[1] = g_GPUState.GetSamplerState(0, GPU_SS_ADDRESSV);
    return s;
}

void RestoreStates(const SavedStates& s) {
    for (int i = 0; i < 6; ++i) g_GPUState.SetRenderState(kSavedSlots[i], s.render[i]);
    g_GPUState.SetSamplerState(0, GPU_SS_ADDRESSU, s.address[0]);
    g_GPUState.SetSamplerState(0, GPU_SS_ADDRESSV, s.address[1]);
}

Tint TintOf(uint32_t colour, float alpha) {
    Tint t;
    t.argb = Colour_ToARGBWithAlpha(colour, alpha);
    return t;
}

}  // namespace

// Draws one frame: its objects in stored order, each with its own matrix and colour transform on
// top of the sprite's placement and tint. Data without items, frames or a frame table draws
// nothing.
void VectorSprite_Draw(CSprite* sprite, int frame, float xorigin, float yorigin, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha) {
    VectorData* d = VectorSprite_Data(sprite);
    if (d == nullptr || d->items.empty() || !d->hasFrameTable || d->frames.empty()) return;
    // Taken after the early return, and nothing below returns before RestoreStates, so the two
    // stay paired.
    const SavedStates saved = SaveStates();
    const VectorFrame& f = d->frames[size_t(Sprite_WrapIndex(frame, static_cast<int>(d->frames.size())))];
    const VectorMatrix world = Placement(xorigin, yorigin, x, y, xscale, yscale, angle);
    const Tint base = TintOf(colour, alpha);
    for (const VectorObject& o : f.objects) {
        // The item index comes unchecked from the data and is tested here, before it is used.
        if (o.flag == 0 || o.item < 0 || size_t(o.item) >= d->items.size()) continue;
        VectorItem* item = &d->items[size_t(o.item)];
        if (item->type != VECTOR_ITEM_SHAPE) continue;
        // The object's matrix works in data units; the scale to pixels comes after it.
        const VectorMatrix dataToRoom = Compose(world, Scaled(o.matrix, VECTOR_SCALE));
        Tint t = base;
        for (int i = 0; i < 4; ++i) {
            // The first four words are the factors for red, green, blue and alpha and the next
            // four the additions. They replace the neutral defaults, while the draw colour from
            // base is kept.
            t.mul[i] = o.colourTransform[i];
            t.add[i] = o.colourTransform[4 + i];
        }
        DrawShapeItem(d, item, dataToRoom, t, t);
    }
    RestoreStates(saved);
}

// ---- collision_shape ----

bool VectorSprite_ShapeCollision(CSprite* sprite, int shapeId, float x, float y, float angle, float xscale,
                                 float yscale, float px, float py) {
    // An unknown id, or a sprite that is not a vector sprite, counts as no collision.
    const VectorItem* item = VectorData_FindShape(VectorSprite_Data(sprite), shapeId);
    if (item == nullptr) return false;
    // The shape is placed as DrawQueued places it: no origin offset, no frame matrix, and the
    // scale from data units to pixels folded into x and y.
    const VectorMatrix m = Placement(0.0f, 0.0f, x, y, VECTOR_SCALE * xscale, VECTOR_SCALE * yscale, angle);
    std::vector<double> t;
    for (const VectorGroup& g : item->groups)
        for (const VectorSubShape& s : g.subShapes) {
            // Only filled areas can be hit; lines are not tested.
            if (s.fillStyle < 0 || s.fillTriangles.empty()) continue;
            const size_t n = s.fillVertices.size() / 2;
            if (n > size_t(kMaxVerts)) continue;
            t.resize(n * 2);
            for (size_t i = 0; i < n; ++i) {
                const float vx = s.fillVertices[i * 2], vy = s.fillVertices[i * 2 + 1];
                t[i * 2] = m.m[0] * vx + m.m[1] * vy + m.m[2];
                t[i * 2 + 1] = m.m[3] * vx + m.m[4] * vy + m.m[5];
            }
            // The point is tested against the triangles in turn, and the first hit ends the
            // search.
            for (size_t k = 0; k + 2 < s.fillTriangles.size(); k += 3) {
                const uint32_t a = s.fillTriangles[k], b = s.fillTriangles[k + 1], c = s.fillTriangles[k + 2];
                if (Math_PointInTriangle(px, py, t[a * 2], t[a * 2 + 1], t[b * 2], t[b * 2 + 1], t[c * 2],
                                         t[c * 2 + 1]))
                    return true;
            }
        }
    return false;
}

// ---- draw_shape ----

namespace {

// Arguments of one draw_shape call held until the group is closed. The sprite is kept as a plain
// pointer, so it must still exist at that time.
struct QueuedShape {
    CSprite* sprite;
    int id, depth, clipDepth;
    float x, y, xscale, yscale, angle;
    int fillColour, lineColour;
    float alpha;
};

// The render states are saved when the group opens and put back when it closes, so drawing in
// between does not disturb what is restored.
struct ShapeGroup {
    bool open = false;
    SavedStates saved{};
    std::vector<QueuedShape> queue;
};
// One group for the whole program, made on first use and never deleted, so it does not depend on
// the order of static destruction.
ShapeGroup& Group() {
    static ShapeGroup* g = new ShapeGroup();
    return *g;
}

void DrawQueued(const QueuedShape& q) {
    VectorData* d = VectorSprite_Data(q.sprite);
    if (d == nullptr) return;
    // The lookup is read-only, but drawing caches textures in the fills, so the item has to be
    // writable.
    VectorItem* item = const_cast<VectorItem*>(VectorData_FindShape(d, q.id));
    if (item == nullptr) return;
    const VectorMatrix m = Placement(0.0f, 0.0f, q.x, q.y, VECTOR_SCALE * q.xscale, VECTOR_SCALE * q.yscale, q.angle);
    DrawShapeItem(d, item, m, TintOf(uint32_t(q.fillColour), q.alpha), TintOf(uint32_t(q.lineColour), q.alpha));
}

// A queued shape with a clip depth masks the shapes after it whose depth lies
// above its own and not above the clip depth: the masks are counted into the
// stencil buffer and the shape is drawn where every one of them covers.
void DrawGroup(const std::vector<QueuedShape>& queue) {
    // Shapes are drawn in the order they were queued; their depth serves only to match them with
    // masks.
    for (size_t i = 0; i < queue.size(); ++i) {
        const QueuedShape& q = queue[i];
        if (q.clipDepth > 0) continue;  // masks draw only into the stencil
        std::vector<const QueuedShape*> masks;
        // Only masks queued before the shape are considered. A mask at depth 1 with clip depth 5
        // applies to shapes at depths 2 to 5, but not to one at 1 or 6.
        for (size_t j = 0; j < i; ++j)
            if (queue[j].clipDepth > 0 && q.depth > queue[j].depth && q.depth <= queue[j].clipDepth)
                masks.push_back(&queue[j]);
        if (masks.empty()) {
            g_GPUState.SetRenderState(GPU_RS_STENCILENABLE, 0);
            DrawQueued(q);
            continue;
        }
        // The count starts from zero for each masked shape, since every shape can have a different
        // set of masks.
        GR_D3D_Clear(0, 1.0f, 0, CLEAR_STENCIL);
        g_GPUState.SetRenderState(GPU_RS_STENCILENABLE, 1);
        g_GPUState.SetRenderState(GPU_RS_ZWRITEENABLE, 0);
        // While masks are counted, neither colour nor depth may be written; their triangles should
        // leave a trace in the stencil alone.
        g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, 0);
        g_GPUState.SetRenderState(GPU_RS_STENCILFUNC, GFX_CMP_EQUAL);
        g_GPUState.SetRenderState(GPU_RS_STENCILPASS, GFX_STENCILOP_INCRSAT);
        for (size_t k = 0; k < masks.size(); ++k) {
            // Mask k passes only where the count is exactly k and raises it to k + 1. Overlapping
            // triangles of one mask therefore count once, and a pixel missed by an earlier mask
            // drops out. With two masks a pixel goes from 0 to 1 to 2.
            g_GPUState.SetRenderState(GPU_RS_STENCILREF, uint32_t(k));
            DrawQueued(*masks[k]);
        }
        // Back to the values from before the group. They are valid here because DrawGroup runs
        // only while a group is open.
        g_GPUState.SetRenderState(GPU_RS_COLORWRITEENABLE, Group().saved.render[1]);
        g_GPUState.SetRenderState(GPU_RS_ZWRITEENABLE, Group().saved.render[0]);
        // Drawing the shape must not change the count, or its line and overlapping triangles would
        // fail the test after the first one passed.
        g_GPUState.SetRenderState(GPU_RS_STENCILPASS, GFX_STENCILOP_KEEP);
        // The comparison is still for equality, so the shape appears only where all of its masks
        // covered the pixel.
        g_GPUState.SetRenderState(GPU_RS_STENCILREF, uint32_t(masks.size()));
        DrawQueued(q);
        g_GPUState.SetRenderState(GPU_RS_STENCILENABLE, 0);
    }
}

}  // namespace

// The id doubles as a command: -1 opens a group, -2 draws and closes it, and other ids name a
// shape. In an open group shapes are queued; outside one they are drawn at once.
void VectorSprite_DrawShape(CSprite* sprite, int shapeId, int depth, int clipDepth, float x, float y, float xscale,
                            float yscale, float angle, int fillColour, int lineColour, float alpha) {
    ShapeGroup& g = Group();
    if (shapeId == -1) {
        // A second -1 in an open group keeps the saved states and the queue as they are.
        if (!g.open) g.saved = SaveStates();
        g.open = true;
        return;
    }
    if (shapeId == -2) {
        // Closing without an open group does nothing; in particular it does not restore states
        // that were never saved.
        if (!g.open) return;
        DrawGroup(g.queue);
        RestoreStates(g.saved);
        g.queue.clear();
        g.open = false;
        return;
    }
    const QueuedShape q{sprite, shapeId, depth, clipDepth, x, y, xscale, yscale, angle, fillColour, lineColour, alpha};
    if (g.open) {
        g.queue.push_back(q);
        return;
    }
    const SavedStates saved = SaveStates();
    // Outside a group there is nothing for a mask to act on, so a shape with a clip depth draws
    // nothing.
    if (clipDepth <= 0) DrawQueued(q);
    RestoreStates(saved);
}

// Nonzero only while a group is open, because closing it empties the queue.
int VectorSprite_QueuedShapes() { return static_cast<int>(Group().queue.size()); }

// ---- The draw members' entry points ----

bool CSprite_ShapeCollision(CSprite* sprite, int subimage, float x, float y, float angle, float xscale, float yscale,
                            float px, float py) {
    // The subimage argument is used as the id of the shape to test, not as a frame number.
    return VectorSprite_ShapeCollision(sprite, subimage, x, y, angle, xscale, yscale, px, py);
}

void CSprite_DrawShape(CSprite* sprite, int id, int depth, int clipDepth, float x, float y, float xscale,
                       float yscale, float angle, int fillColour, int lineColour, float alpha) {
    VectorSprite_DrawShape(sprite, id, depth, clipDepth, x, y, xscale, yscale, angle, fillColour, lineColour, alpha);
}

void Sprite_DrawShapeString(int, const char* text, float, float, float, float, float, int, int, float) {
    static const char kDrawable[] = " %,./0123456789=?ACDEGILMNOPQRSTUVY";
    if (text == nullptr) return;
    int known = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (std::strchr(kDrawable, *p) != nullptr) ++known;
    (void)known;
}
