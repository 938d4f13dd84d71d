// SPRT: sprite records with their frames' page entries and packed collision
// masks; sprites.json.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"
#include "tools/archive/manifest.h"

namespace archive {

namespace {

// Loads sprite descriptions from sprites.json into the archive content and writes them out as SPRT
// records. Manifest_LoadSprites keeps a null list entry as an empty slot, so a sprite's position
// in the list is also its index in the written table. WriteChunk_SPRT finds page entries in the
// prepared image map under names made from that index, so the images must be packed under the same
// names before the chunk is written. Bounding boxes and collision masks are worked out from the
// frames' alpha at write time unless the content supplies them. Inconsistent content ends the
// build with a BuildError.
struct Box {
    int32_t left, top, right, bottom;
};

// The first frame decides the size. The width and height fields count only without frames, as for
// vector sprites, where Sprite_SetVector fills them.
uint32_t FrameWidth(const SpriteContent& s) { return s.frames.empty() ? s.width : s.frames[0].width; }
uint32_t FrameHeight(const SpriteContent& s) { return s.frames.empty() ? s.height : s.frames[0].height; }

// The box the record holds for the sprite's bbox mode.
Box SpriteBox(const SpriteContent& s) {
    // The sizes become signed before 1 is taken off, so a zero size gives -1 and not a huge
    // unsigned number.
    const int32_t w = static_cast<int32_t>(FrameWidth(s)), h = static_cast<int32_t>(FrameHeight(s));
    // Right and bottom are inclusive: a 16 by 8 sprite gets 0, 0, 15, 7.
    if (s.bboxMode == 1) return Box{0, 0, w - 1, h - 1};
    if (s.bboxMode == 2) return Box{s.bbox[0], s.bbox[1], s.bbox[2], s.bbox[3]};
    // A vector sprite has no pixels to scan, so its box is the extent of its data, with any
    // fraction cut off by the casts.
    if (s.vector) {
        const VectorExtent e = Vector_Extent(*s.vector);
        return Box{int32_t(e.left), int32_t(e.top), int32_t(e.right), int32_t(e.bottom)};
    }
    // The box starts inside out so that the first opaque pixel sets all four edges. With 16 by 8
    // frames and opaque pixels at (3, 2) and (9, 5), in the same frame or in different ones, it
    // ends as 3, 2, 9, 5. If no pixel is opaque it stays 15, 7, 0, 0, with left beyond right.
    Box b{w - 1, h - 1, 0, 0};
    for (const Image& f : s.frames)
        for (uint32_t y = 0; y < f.height; ++y)
            for (uint32_t x = 0; x < f.width; ++x)
                if (f.At(x, y)[3] > 0) {
                    b.left = std::min(b.left, static_cast<int32_t>(x));
                    b.top = std::min(b.top, static_cast<int32_t>(y));
                    b.right = std::max(b.right, static_cast<int32_t>(x));
                    b.bottom = std::max(b.bottom, static_cast<int32_t>(y));
                }
    return b;
}

// Byte masks (1 where alpha is above 0) for the sprite's mask choice.
std::vector<std::vector<uint8_t>> SpriteMaskBytes(const SpriteContent& s) {
    const uint32_t w = FrameWidth(s), h = FrameHeight(s);
    // Masks given with the content win over both the mask choice and the frames' alpha. Their size
    // is checked because WritePackedMask indexes them by width and height without a check of its
    // own.
    if (s.maskBytes) {
        for (const auto& m : *s.maskBytes)
            if (m.size() != size_t(w) * h) throw BuildError("sprite '" + s.name + "': a mask is not width x height bytes");
        return *s.maskBytes;
    }
    std::vector<std::vector<uint8_t>> masks;
    // An empty result makes WriteChunk_SPRT write a mask count of 0 and no mask bytes.
    if (s.masks == SpriteMasks::None || s.frames.empty()) return masks;
    for (const Image& f : s.frames) {
        // Every mask takes the first frame's size, which relies on WriteChunk_SPRT having rejected
        // frames of differing sizes before it calls this.
        std::vector<uint8_t> m(size_t(w) * h, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) m[size_t(y) * w + x] = f.At(x, y)[3] > 0 ? 1 : 0;
        // For a single mask the first frame's mask is stored and later ones are merged into it, so
        // a pixel counts as solid if it is opaque in at least one frame.
        if (s.masks == SpriteMasks::Single && !masks.empty()) {
            for (size_t i = 0; i < m.size(); ++i) masks[0][i] |= m[i];
        } else {
            masks.push_back(std::move(m));
        }
    }
    return masks;
}

// Rows of (width + 7) / 8 bytes, the leftmost pixel in the top bit.
void WritePackedMask(ByteWriter& out, const std::vector<uint8_t>& mask, uint32_t w, uint32_t h) {
    // Each row starts on a new byte: 10 pixels give (10 + 7) / 8 = 2 bytes, and the last 6 bits
    // stay 0.
    const uint32_t stride = (w + 7) / 8;
    for (uint32_t y = 0; y < h; ++y) {
        std::vector<uint8_t> row(stride, 0);
        // Pixel 9 goes to byte 9 >> 3 = 1 with bit 0x80 >> 1 = 0x40.
        for (uint32_t x = 0; x < w; ++x)
            if (mask[size_t(y) * w + x] != 0) row[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
        out.Bytes(row.data(), row.size());
    }
}

// The kind-1 part: version, the page entries of its bitmaps (version 8 on)
// and the vector data.
void WriteVectorRecord(const SpriteContent& s, size_t index, const PreparedContent& prepared, ArchiveLayout& layout) {
    if (!s.vector) throw BuildError("sprite '" + s.name + "': a vector record without vector data");
    ByteWriter& out = layout.Out();
    std::vector<const Image*> bitmaps;
    // Encoding comes first because it also gathers the bitmaps, whose count and page entries stand
    // before the data in the record.
    const std::vector<uint8_t> data = Vector_Encode(*s.vector, &bitmaps);
    out.I32(s.vector->version);
    if (s.vector->version >= 8) {
        out.U32(static_cast<uint32_t>(bitmaps.size()));
        for (size_t b = 0; b < bitmaps.size(); ++b) {
            // A bitmap is identified only by its position, so the encoder must list the bitmaps in
            // the order in which they were packed.
            auto it = prepared.imageEntries.find(SpriteVectorBitmapName(index, b));
            if (it == prepared.imageEntries.end()) throw BuildError("sprite '" + s.name + "': bitmap not packed");
            layout.PageEntryRef(it->second);
        }
    }
    out.Bytes(data.data(), data.size());
}

}  // namespace

// The leading control byte sets these names apart from ordinary printable image names. The hex
// escape ends at the "s" because that is not a hex digit; a first letter from a to f would become
// part of the escape.
std::string SpriteVectorBitmapName(size_t sprite, size_t bitmap) {
    return "\x01sprite " + std::to_string(sprite) + " vector bitmap " + std::to_string(bitmap);
}

// Returns nothing below version 8, matching WriteVectorRecord, which writes page entries only from
// that version on. The pointers refer into the sprite's own items, so they last only as long as
// those items stay in place.
std::vector<const Image*> SpriteVectorPageImages(const SpriteContent& s) {
    std::vector<const Image*> images;
    if (s.vector && s.vector->version >= 8)
        for (const VectorItemContent& item : s.vector->items)
            if (item.type == 2) images.push_back(&item.image);
    return images;
}

// Turns the sprite into a kind-1 record. Dropping the frames makes FrameWidth and FrameHeight fall
// back to the extent stored here, and the new layout must be set because WriteChunk_SPRT looks at
// the kind only in that branch.
void Sprite_SetVector(SpriteContent& s, VectorContent v) {
    const VectorExtent e = Vector_Extent(v);
    s.kind = 1;
    s.newLayout = true;
    s.frames.clear();
    s.width = static_cast<uint32_t>(e.width);
    s.height = static_cast<uint32_t>(e.height);
    s.precise = v.masks;
    // The move comes last, since the extent and the mask flag are read from v before it.
    s.vector = std::move(v);
}

// Adds a running key to each byte, modulo 256, so the length does not change. The key depends only
// on the position, and every call restarts from the seed, so two texts written one after the other
// are each encoded on their own. To undo it, a reader subtracts the same key sequence.
std::vector<uint8_t> SkeletonRecord_Scramble(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    uint32_t key = SKELETON_RECORD_SEED;
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(b + (key & 0xFFu));
        // The key wraps modulo 2^32, and its next low byte depends only on the current one: a low
        // byte of 6 gives 6 * 7 = 42, then 42 * 43 = 1806, which leaves 14.
        key = key * (key + 1u);
    }
    return bytes;
}

// The packing side and WriteChunk_SPRT must both use this name, with the sprite's index in the
// full list, empty slots included.
std::string SpriteFrameImageName(size_t sprite, size_t frame) {
    return "\x01sprite " + std::to_string(sprite) + " frame " + std::to_string(frame);
}

void WriteChunk_SPRT(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& sprites = *prepared.content->sprites;
    const bool newMode = prepared.content->header.versionMajor >= 2;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(sprites.size()));
    // The offset table is reserved as zeros and patched as each record begins, so an empty slot
    // keeps offset 0.
    const uint32_t table = out.Pos();
    out.Zeros(sprites.size() * 4);
    for (size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        const SpriteContent& s = *sprites[i];
        const uint32_t w = FrameWidth(s), h = FrameHeight(s);
        // The record holds one width and height for all frames, and the masks are sized from the
        // first one.
        for (const Image& f : s.frames)
            if (f.width != w || f.height != h) throw BuildError("sprite '" + s.name + "': frames differ in size");
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        const Box box = SpriteBox(s);
        layout.StringRef(s.name);
        out.U32(w);
        out.U32(h);
        // The order here is left, right, bottom, top, which differs from the field order of Box.
        out.I32(box.left);
        out.I32(box.right);
        out.I32(box.bottom);
        out.I32(box.top);
        out.U32(s.transparent ? 1 : 0);
        out.U32(s.smooth ? 1 : 0);
        out.U32(s.preload ? 1 : 0);
        out.I32(s.bboxMode);
        out.U32(s.precise ? 1 : 0);
        out.I32(s.xOrigin);
        out.I32(s.yOrigin);
        bool frameList = true;
        if (s.newLayout) {
            // The older layout has its frame count in this place, so -1, which no real count
            // gives, marks the newer layout.
            out.I32(-1);
            out.U32(1);  // layout version (not read)
            out.I32(s.kind);
            if (newMode) {
                out.F32(s.playbackSpeed);
                out.I32(s.playbackSpeedType);
            }
            // A skeleton record carries its data inline: all the sizes first, then the blocks in
            // the same order. The two texts are scrambled and the PNG is copied as it is. The
            // record ends here, without a frame list or masks.
            if (s.kind == 2) {
                const std::vector<uint8_t> json = SkeletonRecord_Scramble(s.skeletonJson);
                const std::vector<uint8_t> atlas = SkeletonRecord_Scramble(s.skeletonAtlas);
                out.U32(0);  // not read
                out.U32(static_cast<uint32_t>(json.size()));
                out.U32(static_cast<uint32_t>(atlas.size()));
                out.U32(static_cast<uint32_t>(s.skeletonPng.size()));
                out.U32(s.skeletonPageWidth);
                out.U32(s.skeletonPageHeight);
                out.Bytes(json.data(), json.size());
                out.Bytes(atlas.data(), atlas.size());
                out.Bytes(s.skeletonPng.data(), s.skeletonPng.size());
                out.Align(4);
                continue;
            }
            if (s.kind == 1) {
                WriteVectorRecord(s, i, prepared, layout);
                continue;
            }
            if (s.kind != 0) throw BuildError("sprite '" + s.name + "': only bitmap, vector and skeleton records are written");
            // In an older archive a newer bitmap record has no frame list, not even a count of 0,
            // and the mask count follows the kind directly.
            frameList = newMode;
        }
        if (frameList) {
            out.U32(static_cast<uint32_t>(s.frames.size()));
            for (size_t f = 0; f < s.frames.size(); ++f) {
                auto it = prepared.imageEntries.find(SpriteFrameImageName(i, f));
                if (it == prepared.imageEntries.end()) throw BuildError("sprite '" + s.name + "': frame not packed");
                layout.PageEntryRef(it->second);
            }
        } else if (!s.frames.empty()) {
            throw BuildError("sprite '" + s.name + "': a newer record in an older archive holds no frames");
        }
        const auto masks = SpriteMaskBytes(s);
        out.U32(static_cast<uint32_t>(masks.size()));
        for (const auto& m : masks) WritePackedMask(out, m, w, h);
        // Mask rows can end on any byte, so padding is needed: one mask of 10 by 5 pixels takes 5
        // * 2 = 10 bytes, and 2 more follow if it began on a multiple of 4.
        out.Align(4);
    }
}

// sprites.json: {"sprites": [{"name", "origin": [x, y], "strip": {"file", "frames"}
// | "shape": {"kind": "rectangle" | "ellipse" | "diamond", "size": [w, h],
// "colour": [r, g, b, a], "frames"}, "transparent", "smooth", "preload",
// "precise", "trim", "bbox_mode", "bbox": [l, t, r, b], "masks": "per_frame" |
// "single" | "none"}, null, ...]}; "vector" (in place of "strip" and "shape")
// describes a kind-1 sprite (Manifest_ReadVector).
void Manifest_LoadSprites(const std::string& contentDir, ArchiveContent& content, const std::string& imagesDir) {
    namespace fs = std::filesystem;
    using namespace tablejson;
    const fs::path file = fs::path(contentDir) / "sprites.json";
    // Without the file content.sprites is left as it was, whereas a file without a "sprites" list
    // sets it to an empty list.
    if (!fs::exists(file)) return;
    const std::string path = file.string();
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"sprites"}, path);
    std::vector<std::optional<SpriteContent>> sprites;
    if (json_object* list = Member(root, "sprites")) {
        List(list, path + ": sprites");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": sprites", i);
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) {
                sprites.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "origin", "strip", "shape", "vector", "transparent", "smooth", "preload", "precise",
                             "trim", "bbox_mode", "bbox", "masks"},
                      where);
            SpriteContent s;
            s.name = Text(Required(item, "name", where), where + ".name");
            if (json_object* v = Member(item, "origin")) {
                List(v, where + ".origin");
                if (json_object_array_length(v) != 2) Fail(where + ".origin", "expected [x, y]");
                s.xOrigin = I32(json_object_array_get_idx(v, 0), where + ".origin");
                s.yOrigin = I32(json_object_array_get_idx(v, 1), where + ".origin");
            }
            json_object* strip = Member(item, "strip");
            json_object* shape = Member(item, "shape");
            json_object* vector = Member(item, "vector");
            // Each comparison counts as 0 or 1, so the sum rejects an item with no source as well
            // as one with several.
            if ((strip != nullptr) + (shape != nullptr) + (vector != nullptr) != 1)
                Fail(where, "give one of \"strip\", \"shape\" or \"vector\"");
            if (vector != nullptr) {
                // This sets precise from the vector data, and the "precise" key read further down
                // can still override it.
                Sprite_SetVector(s, Manifest_ReadVector(vector, contentDir, imagesDir, where + ".vector"));
            } else if (strip != nullptr) {
                CheckKeys(strip, {"file", "frames"}, where + ".strip");
                const fs::path png =
                    Manifest_ImagePath(contentDir, Text(Required(strip, "file", where), where + ".strip.file"), imagesDir);
                const int64_t n = Integer(Required(strip, "frames", where + ".strip"), where + ".strip.frames", 1, 4096);
                Image image;
                try {
                    image = Png_Decode(File_ReadAll(png.string()), png.string());
                } catch (const BuildError& e) {
                    Fail(where, e.what());
                }
                // The division rounds down: a strip 100 pixels wide with 3 frames gives frames of
                // 33, and the last column is not used.
                const uint32_t fw = image.width / static_cast<uint32_t>(n);
                if (fw == 0) Fail(where + ".strip", "the image is narrower than its frame count");
                for (uint32_t f = 0; f < static_cast<uint32_t>(n); ++f) {
                    Image frame(fw, image.height);
                    for (uint32_t y = 0; y < image.height; ++y)
                        for (uint32_t x = 0; x < fw; ++x) {
                            // Frame f starts at column f * fw, so with a frame width of 33, pixel
                            // 2 of frame 1 comes from column 35.
                            const uint8_t* p = image.At(f * fw + x, y);
                            frame.Set(x, y, p[0], p[1], p[2], p[3]);
                        }
                    s.frames.push_back(std::move(frame));
                }
            } else {
                const std::string at = where + ".shape";
                CheckKeys(shape, {"kind", "size", "colour", "frames"}, at);
                const std::string kind = Text(Required(shape, "kind", at), at + ".kind");
                json_object* size = List(Required(shape, "size", at), at + ".size");
                json_object* colour = List(Required(shape, "colour", at), at + ".colour");
                if (json_object_array_length(size) != 2) Fail(at + ".size", "expected [width, height]");
                if (json_object_array_length(colour) != 4) Fail(at + ".colour", "expected [red, green, blue, alpha]");
                // The lower limit of 1 also keeps Sprite_DrawShape from dividing by a zero radius
                // or taking a remainder by 0.
                const auto w = static_cast<uint32_t>(Integer(json_object_array_get_idx(size, 0), at + ".size", 1, 4096));
                const auto h = static_cast<uint32_t>(Integer(json_object_array_get_idx(size, 1), at + ".size", 1, 4096));
                uint8_t rgba[4];
                for (size_t c = 0; c < 4; ++c)
                    rgba[c] = static_cast<uint8_t>(Integer(json_object_array_get_idx(colour, c), at + ".colour", 0, 255));
                int64_t n = 1;
                if (json_object* v = Member(shape, "frames")) n = Integer(v, at + ".frames", 1, 4096);
                for (int64_t f = 0; f < n; ++f) s.frames.push_back(Sprite_DrawShape(kind, w, h, rgba, int(f), at));
            }
            if (json_object* v = Member(item, "transparent")) s.transparent = Bool(v, where + ".transparent");
            if (json_object* v = Member(item, "smooth")) s.smooth = Bool(v, where + ".smooth");
            if (json_object* v = Member(item, "preload")) s.preload = Bool(v, where + ".preload");
            if (json_object* v = Member(item, "precise")) s.precise = Bool(v, where + ".precise");
            if (json_object* v = Member(item, "trim")) s.trim = Bool(v, where + ".trim");
            // SpriteBox reads the mode: 1 takes the whole frame, 2 takes "bbox" as given, and 0
            // measures the content. In modes 0 and 1 a "bbox" is read but does not affect the
            // record.
            if (json_object* v = Member(item, "bbox_mode")) s.bboxMode = static_cast<int32_t>(Integer(v, where + ".bbox_mode", 0, 2));
            if (json_object* v = Member(item, "bbox")) {
                List(v, where + ".bbox");
                if (json_object_array_length(v) != 4) Fail(where + ".bbox", "expected [left, top, right, bottom]");
                for (size_t k = 0; k < 4; ++k) s.bbox[k] = I32(json_object_array_get_idx(v, k), where + ".bbox");
            }
            if (json_object* v = Member(item, "masks")) {
                const std::string m = Text(v, where + ".masks");
                if (m == "per_frame") s.masks = SpriteMasks::PerFrame;
                else if (m == "single") s.masks = SpriteMasks::Single;
                else if (m == "none") s.masks = SpriteMasks::None;
                else Fail(where + ".masks", "expected \"per_frame\", \"single\" or \"none\"");
            }
            sprites.emplace_back(std::move(s));
        }
    }
    // The list is handed over only when every item has been read, so an exception on the way
    // leaves content.sprites unchanged.
    content.sprites = std::move(sprites);
}

// A frame drawn by code: the shape in the colour on a transparent image; frame
// f is shifted right by f pixels (wrapping) so the frames of an animation differ.
Image Sprite_DrawShape(const std::string& kind, uint32_t w, uint32_t h, const uint8_t rgba[4], int frame,
                       const std::string& where) {
    Image image(w, h);
    // Distances run between pixel centres while the radii are half the full size, so the outer
    // pixels stay within the shape along the axes. For a width of 4 the centre is 1.5 and the
    // radius 2, and dx runs from -0.75 to 0.75.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double rx = w / 2.0, ry = h / 2.0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double dx = (static_cast<double>(x) - cx) / rx, dy = (static_cast<double>(y) - cy) / ry;
            bool inside;
            // In a 4 by 4 image the corner has dx and dy of 0.75 in size: the ellipse leaves it
            // out with 0.5625 + 0.5625 = 1.125, and the diamond with 1.5. Its neighbour at (1, 0)
            // gives the diamond 0.25 + 0.75 = 1, which is still inside. An unknown kind fails at
            // the first pixel.
            if (kind == "rectangle") inside = true;
            else if (kind == "ellipse") inside = dx * dx + dy * dy <= 1.0;
            else if (kind == "diamond") inside = std::abs(dx) + std::abs(dy) <= 1.0;
            else tablejson::Fail(where + ".kind", "expected \"rectangle\", \"ellipse\" or \"diamond\"");
            // The test uses the unshifted x and only the target column moves: with a width of 4,
            // column 3 of frame 5 lands on (3 + 5) % 4 = 0.
            if (inside) image.Set((x + static_cast<uint32_t>(frame)) % w, y, rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    return image;
}

}  // namespace archive
