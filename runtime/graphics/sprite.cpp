/*
 * Fills a sprite from its SPRT archive record or derives data from the bitmaps it holds: collision
 * masks, bounding box, radius, textures and page entries. LoadFromChunk clears the sprite, reads
 * the record with range-checked words and branches on the sprite kind. Archive masks stay packed
 * in place until UnpackArchiveMasks expands them to a byte per pixel, the form BuildMasks also
 * makes from bitmaps. The builders return early when SharesArchiveEntries holds. CreateTextures
 * has to run before CreateTexturePageEntries, which copies the texture handles into the entries.
 */
#include "runtime/graphics/sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/texture.h"

namespace {

// Words of the SPRT record read one by one, each checked against the archive.
class RecordReader {
public:
    explicit RecordReader(const uint8_t* record) : offset_(Archive_OffsetOf(record)) {}
    bool Word(uint32_t index, int32_t* out) const {
        // Added up in 64 bits, so a large index can't wrap round 32 bits and land inside the
        // archive again.
        const uint64_t at = uint64_t(offset_) + uint64_t(index) * 4;
        if (!Archive_RangeOk(at, 4)) {
            Archive_ReportDamage("SPRT record at %u: word %u lies outside the archive", offset_, index);
            return false;
        }
        *out = Archive_I32(ArchiveBase + at);
        return true;
    }
    // Returns a pointer into the archive itself, not a copy, so the caller must not free it.
    const uint8_t* Block(uint32_t index, uint64_t bytes, const char* what) const {
        const uint64_t at = uint64_t(offset_) + uint64_t(index) * 4;
        if (!Archive_RangeOk(at, bytes)) {
            Archive_ReportDamage("SPRT record at %u: %s lies outside the archive", offset_, what);
            return nullptr;
        }
        return ArchiveBase + at;
    }
    uint32_t Offset() const { return offset_; }

private:
    uint32_t offset_;
};

// The skeleton words after the kind: one not read, the JSON, atlas and PNG
// lengths and the page size, then the three runs.
bool LoadSkeletonRecord(CSprite* sprite, const RecordReader& r, uint32_t next) {
    int32_t w[6];
    for (uint32_t i = 0; i < 6; ++i)
        if (!r.Word(next + i, &w[i])) return false;
    // Checked while still signed: cast to uint32_t, a length of -1 would become 4294967295.
    if (w[1] < 0 || w[2] < 0 || w[3] < 0 || w[4] < 0 || w[5] < 0) {
        Archive_ReportDamage("SPRT record at %u: skeleton lengths %d, %d, %d", r.Offset(), w[1], w[2], w[3]);
        return false;
    }
    // Three lengths near 2147483647 add up to more than 32 bits hold, hence the 64-bit sum.
    const uint64_t bytes = uint64_t(uint32_t(w[1])) + uint32_t(w[2]) + uint32_t(w[3]);
    const uint8_t* block = r.Block(next + 6, bytes, "the skeleton data");
    if (block == nullptr) return false;
    // The sprite owns this object; Clear deletes it.
    sprite->skeleton = new CSkeletonSprite(block, uint32_t(w[1]), uint32_t(w[2]), uint32_t(w[3]), w[4], w[5]);
    // Skeleton data that can't be used is only reported on the console. The load still succeeds
    // and the sprite keeps the invalid skeleton, so users of it have to ask IsValid.
    if (!sprite->skeleton->IsValid())
        DebugConsole->Output("Skeleton sprite %s: %s\n", sprite->name != nullptr ? sprite->name : "",
                             sprite->skeleton->Error().c_str());
    return true;
}

}  // namespace

uint64_t SpriteAnimationChanges = 0;
// AllMasksEmpty stores this count beside its answer and keeps using the answer while the count
// stands still.
uint64_t SpriteCollisionChanges = 0;

CSprite::CSprite()
    : bboxMode(0), bboxLeft(0), bboxTop(0), bboxRight(0), bboxBottom(0), frameCount(0), width(1), height(1),
      xOrigin(0), yOrigin(0), radius(0), precise(true), masksBuilt(false), transparent(true), smooth(false),
      preload(true), oneMaskPerFrame(true), ownsPageEntries(false), ownPageEntryCount(0), maskCount(0),
      masks(nullptr), bitmapCount(0), bitmaps(nullptr), textureCount(0), textures(nullptr), pageEntries(nullptr),
      skeleton(nullptr), name(nullptr), index(-1), archiveMaskCount(0), archiveMasks(nullptr), playbackSpeed(30.0f),
      playbackSpeedType(0), kind(SPRITE_KIND_BITMAP), vectorData(nullptr) {
    // Clear frees what the pointers hold, so the initialisers above must have set them to null
    // first. It leaves the playback speed alone, so the 30 survives.
    Clear();
}

CSprite::~CSprite() { Clear(); }

// Frees the unpacked masks only. The packed ones at archiveMasks belong to the archive, and with
// masksBuilt false UnpackArchiveMasks can expand them again.
void CSprite::FreeMasks() {
    for (int i = 0; i < maskCount; ++i) MEM_FREE(masks[i].bytes);
    MEM_FREE(masks);
    masks = nullptr;
    maskCount = 0;
    masksBuilt = false;
}

void CSprite::FreeOwnPageEntries() {
    // The array is always the sprite's; the entries only when it made them.
    if (pageEntries != nullptr) {
        // Entries read by LoadFromChunk point into the archive and must not be freed. Those from
        // CreateTexturePageEntries are unregistered first, while their memory still exists.
        if (ownsPageEntries)
            for (int i = 0; i < ownPageEntryCount; ++i) {
                if (pageEntries[i] == nullptr) continue;
                GR_TPE_Unregister(pageEntries[i]);
                MEM_FREE(pageEntries[i]);
            }
        MEM_FREE(pageEntries);
    }
    pageEntries = nullptr;
    ownsPageEntries = false;
    ownPageEntryCount = 0;
}

void CSprite::Clear() {
    // Runs before the resets below, because the vector code is handed the sprite with its kind and
    // data still set.
    if (kind == SPRITE_KIND_VECTOR && vectorData != nullptr) VectorSprite_Free(this);
    vectorData = nullptr;
    delete skeleton;
    skeleton = nullptr;
    FreeOwnPageEntries();
    FreeBitmaps();
    // Needs the handle array and its count, so both are given up only afterwards.
    FreeTextures();
    MEM_FREE(textures);
    textures = nullptr;
    textureCount = 0;
    frameCount = 0;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    transparent = true;
    smooth = false;
    preload = true;
    bboxMode = 0;
    precise = true;
    xOrigin = yOrigin = 0;
    FreeMasks();
    archiveMaskCount = 0;
    archiveMasks = nullptr;
    name = nullptr;
    index = -1;
    kind = SPRITE_KIND_BITMAP;
}

// The radius is the distance from the origin to the farthest corner, rounded up. A 32 x 32 sprite
// with its origin at 16, 16 gives sqrt(512) = 22.6, so 23. Squaring drops the sign, so an origin
// outside the image works too.
void CSprite::ComputeRadius() {
    const int corners[4][2] = {{xOrigin, yOrigin},
                               {width - xOrigin, yOrigin},
                               {xOrigin, height - yOrigin},
                               {width - xOrigin, height - yOrigin}};
    int best = 0;
    for (const auto& c : corners) {
        const float d = std::sqrt(static_cast<float>(c[0] * c[0] + c[1] * c[1]));
        best = std::max(best, static_cast<int>(std::ceil(d)));
    }
    radius = best;
}

// On false the sprite may be partly filled: fields read before the failure keep their values until
// the next Clear.
bool CSprite::LoadFromChunk(const uint8_t* record) {
    Clear();
    const RecordReader r(record);
    int32_t w[15];
    for (uint32_t i = 0; i < 15; ++i)
        if (!r.Word(i, &w[i])) return false;
    width = w[1];
    height = w[2];
    // The record stores the box as left, right, bottom, top, unlike the argument order of SetBBox.
    bboxLeft = w[3];
    bboxRight = w[4];
    bboxBottom = w[5];
    bboxTop = w[6];
    transparent = w[7] != 0;
    smooth = w[8] != 0;
    preload = w[9] != 0;
    bboxMode = w[10];
    precise = w[11] != 0;
    xOrigin = w[12];
    yOrigin = w[13];
    uint32_t next = 15;
    bool readFrames = true;
    // Word 14 is either the frame count or -1, which marks the longer form. There the kind is in
    // word 16, and word 15 is skipped.
    if (w[14] == -1) {
        int32_t k = 0;
        if (!r.Word(16, &k)) return false;
        kind = k;
        next = 17;
        if (ArchiveHasLayers) {
            int32_t speed = 0, type = 0;
            if (!r.Word(17, &speed) || !r.Word(18, &type)) return false;
            // The word holds the bits of a float, not a whole number: 0x41F00000 becomes 30.0.
            playbackSpeed = std::bit_cast<float>(speed);
            playbackSpeedType = type;
            next = 19;
        }
        frameCount = 0;
        // In the longer form only an archive with layers has a frame list; without them the mask
        // count follows the kind directly.
        readFrames = ArchiveHasLayers;
    } else {
        kind = SPRITE_KIND_BITMAP;
        frameCount = w[14];
    }

    if (kind == SPRITE_KIND_SKELETON) {
        frameCount = SPRITE_SKELETON_FRAMES;
        return LoadSkeletonRecord(this, r, next);
    }

    // Page-entry offsets: count words at `next`.
    auto readEntries = [&](int32_t count, uint32_t at) -> bool {
        // The sign is tested first, since a negative count would turn into a huge byte length.
        if (count < 0 || r.Block(at, uint64_t(count) * 4, "the frame list") == nullptr) {
            if (count < 0) Archive_ReportDamage("SPRT record at %u: frame count %d", r.Offset(), count);
            return false;
        }
        if (count == 0) return true;
        pageEntries = static_cast<TexturePageEntry**>(MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry*)) * count));
        for (int32_t i = 0; i < count; ++i) {
            int32_t off = 0;
            // The result needs no check, as Block has already covered the whole list.
            r.Word(at + uint32_t(i), &off);
            // Offset 0 leaves the slot null, and GetTexture answers -1 for such a frame.
            if (off == 0) continue;
            uint8_t* entry = Archive_Record(static_cast<uint32_t>(off), TEXTURE_PAGE_ENTRY_SIZE, "SPRT page entry");
            if (entry == nullptr) return false;
            // Points into the archive. ownsPageEntries stays false from Clear, so only the array
            // is freed later.
            pageEntries[i] = reinterpret_cast<TexturePageEntry*>(entry);
        }
        return true;
    };

    if (kind == SPRITE_KIND_VECTOR) {
        // Version, page entries of bitmap fills and the vector data.
        const uint64_t at = uint64_t(r.Offset()) + uint64_t(next) * 4;
        // A check of zero bytes: it tests just the start, so the remaining size computed below
        // can't go under zero.
        if (!Archive_RangeOk(at, 0)) {
            Archive_ReportDamage("SPRT record at %u: vector data lies outside the archive", r.Offset());
            return false;
        }
        return VectorSprite_Read(this, ArchiveBase + at, static_cast<uint32_t>(ArchiveSize - at), xOrigin, yOrigin);
    }

    if (readFrames && w[14] == -1) {
        int32_t count = 0;
        if (!r.Word(next++, &count)) return false;
        frameCount = count;
    }
    if (readFrames) {
        if (!readEntries(frameCount, next)) return false;
        next += static_cast<uint32_t>(frameCount);
    }
    int32_t masksInRecord = 0;
    // For a plain record with 3 frames, words 15 to 17 are the entries, word 18 is this count and
    // the mask data starts at word 19.
    if (!r.Word(next++, &masksInRecord)) return false;
    if (masksInRecord > 0) {
        if (width < 0 || height < 0) {
            Archive_ReportDamage("SPRT record at %u: masks of a %d x %d sprite", r.Offset(), width, height);
            return false;
        }
        // Mask rows are padded to whole bytes: a width of 33 takes 5 bytes, so 20 rows take 100
        // bytes per mask.
        const uint64_t bytes = uint64_t(masksInRecord) * uint64_t(height) * ((uint64_t(width) + 7) / 8);
        const uint8_t* block = r.Block(next, bytes, "the mask data");
        if (block == nullptr) return false;
        archiveMaskCount = masksInRecord;
        archiveMasks = block;
        oneMaskPerFrame = masksInRecord == frameCount;
    } else {
        archiveMaskCount = 0;
        archiveMasks = nullptr;
    }
    ComputeRadius();
    return true;
}

void CSprite::UnpackArchiveMasks() {
    if (masksBuilt || archiveMasks == nullptr) return;
    FreeMasks();
    const int stride = (width + 7) / 8;
    const int32_t size = width * height;
    masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask)) * archiveMaskCount));
    maskCount = archiveMaskCount;
    const uint8_t* packed = archiveMasks;
    for (int m = 0; m < archiveMaskCount; ++m) {
        uint8_t* bytes = static_cast<uint8_t*>(MEM_ALLOC(uint32_t(size > 0 ? size : 1)));
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = packed + size_t(y) * stride;
            // The leftmost pixel is the highest bit. For x = 10 this reads byte 1 and shifts by 5.
            for (int x = 0; x < width; ++x) bytes[size_t(y) * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        masks[m].size = size;
        masks[m].bytes = bytes;
        packed += size_t(stride) * height;
    }
    masksBuilt = true;
}

// Wraps by the number of masks, not frames, so frames can share a mask. Null means the frame has
// no mask, which differs from an empty one.
const uint8_t* CSprite::FrameMask(int frame) const {
    if (maskCount <= 0 || masks == nullptr) return nullptr;
    return masks[Sprite_WrapIndex(frame, maskCount)].bytes;
}

bool CSprite::AllMasksEmpty() {
    if (allMasksEmptyAt != SpriteCollisionChanges) {
        // A sprite without built masks counts as not empty, because no mask doesn't mean nothing
        // to hit.
        bool empty = masksBuilt && maskCount > 0 && masks != nullptr;
        for (int i = 0; empty && i < maskCount; ++i) empty = FrameMaskEmpty(i);
        allMasksEmpty = empty;
        allMasksEmptyAt = SpriteCollisionChanges;
    }
    return allMasksEmpty;
}

bool CSprite::FrameMaskEmpty(int frame) {
    if (!masksBuilt || maskCount <= 0 || masks == nullptr) return false;
    SpriteMask& m = masks[Sprite_WrapIndex(frame, maskCount)];
    if (m.bytes == nullptr) return false;
    // 0 means not examined yet, 1 empty and 2 at least one set pixel. Masks come from cleared
    // memory, so each starts at 0 and is scanned once at most.
    if (m.solidness == 0) {
        const uint8_t* begin = m.bytes;
        const uint8_t* end = begin + std::max(m.size, 0);
        m.solidness = std::find_if(begin, end, [](uint8_t b) { return b != 0; }) == end ? 1 : 2;
    }
    return m.solidness == 1;
}

int CSprite::FrameIndex(int frame) const { return Sprite_WrapIndex(frame, frameCount); }

void CSprite::ComputeBBox() {
    ComputeRadius();
    // Mode 2 keeps the box given to SetBBox; the radius above is refreshed in every mode.
    if (bboxMode == 2) return;
    if (bboxMode == 1) {
        bboxLeft = 0;
        bboxTop = 0;
        // Box edges are inclusive: a width of 32 gives a right edge of 31.
        bboxRight = width - 1;
        bboxBottom = height - 1;
        return;
    }
    if (kind == SPRITE_KIND_VECTOR) {
        const SpriteMaskBox b = VectorSprite_GetBounds(this);
        bboxLeft = b.left;
        bboxTop = b.top;
        bboxRight = b.right;
        bboxBottom = b.bottom;
        return;
    }
    // Starts inside out so that the first frame's box replaces it, and later frames widen it to
    // the union. At width 32, a frame spanning 4 to 20 turns 31 and 0 into 4 and 20.
    bboxLeft = width - 1;
    bboxTop = height - 1;
    bboxRight = 0;
    bboxBottom = 0;
    for (int i = 0; i < bitmapCount; ++i) {
        const SpriteMaskBox b = Sprite_BitmapBBox(bitmaps[i]);
        bboxLeft = std::min(bboxLeft, b.left);
        bboxTop = std::min(bboxTop, b.top);
        bboxRight = std::max(bboxRight, b.right);
        bboxBottom = std::max(bboxBottom, b.bottom);
    }
}

void CSprite::SetBBoxMode(int mode) {
    // Unknown modes are ignored. A switch to 2 keeps the present box as the starting point for
    // SetBBox.
    if (mode < 0 || mode > 2 || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBBox();
}

void CSprite::SetBBox(int left, int top, int right, int bottom) {
    // In the other modes the box is derived, and the next ComputeBBox would overwrite these
    // values.
    if (bboxMode != 2) return;
    bboxLeft = left;
    bboxTop = top;
    bboxRight = right;
    bboxBottom = bottom;
}

void CSprite::SetPrecise(bool flag) {
    if (flag == precise) return;
    precise = flag;
    // With the flag now off, BuildMasks frees the masks of a sprite with its own bitmaps and makes
    // no new ones.
    if (kind == SPRITE_KIND_BITMAP) BuildMasks();
}

void CSprite::BuildMasks() {
    // An archive sprite keeps its archive masks.
    if (SharesArchiveEntries()) return;
    FreeMasks();
    if (!precise || !transparent || bitmapCount <= 0 || kind != SPRITE_KIND_BITMAP) return;
    masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask)) * bitmapCount));
    if (masks == nullptr) return;
    maskCount = bitmapCount;
    for (int f = 0; f < bitmapCount; ++f) {
        const int32_t size = width * height;
        // Cleared, so pixels beyond a bitmap smaller than the sprite stay empty.
        uint8_t* bytes = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(uint32_t(size > 0 ? size : 1)));
        // A frame without its mask collides by its box.
        if (bytes == nullptr) continue;
        const uint32_t* px = CBitmap32_GetBits(bitmaps[f]);
        const int bw = CBitmap32_GetWidth(bitmaps[f]);
        const int bh = CBitmap32_GetHeight(bitmaps[f]);
        // Any non-zero top byte makes a pixel solid: 0x01FFFFFF gives 1, 0x00FFFFFF gives 0.
        // Source rows step by the bitmap's width, mask rows by the sprite's.
        if (px != nullptr)
            for (int y = 0; y < height && y < bh; ++y)
                for (int x = 0; x < width && x < bw; ++x)
                    bytes[size_t(y) * width + x] = (px[size_t(y) * bw + x] >> 24) >= 1 ? 1 : 0;
        masks[f].size = size;
        masks[f].bytes = bytes;
    }
    masksBuilt = true;
}

int32_t CSprite::GetTexture(int frame) const {
    if (kind == SPRITE_KIND_VECTOR || frameCount <= 0) return -1;
    const int f = FrameIndex(frame);
    // Sprites with their own entries have this array too, so the flag decides: archive entries are
    // turned into handles, others use the textures array.
    if (pageEntries != nullptr && !ownsPageEntries) {
        if (f >= frameCount || pageEntries[f] == nullptr) return -1;
        return GR_TPE_ToHandle(pageEntries[f]);
    }
    if (textures == nullptr || f >= textureCount) return -1;
    return textures[f];
}

void CSprite::CreateTextures() {
    if (SharesArchiveEntries()) return;
    FreeTextures();
    // FreeTextures releases the handles but leaves the array, which is replaced here to fit the
    // new count.
    MEM_FREE(textures);
    textures = nullptr;
    textureCount = bitmapCount;
    if (bitmapCount <= 0) return;
    textures = static_cast<int32_t*>(MEM_ALLOC(uint32_t(sizeof(int32_t)) * bitmapCount));
    for (int i = 0; i < bitmapCount; ++i) {
        textures[i] = GR_Texture_CreateFromBitmap(bitmaps[i]);
        // A negative handle marks a texture that wasn't made; it is kept in its slot but not
        // preloaded.
        if (preload && textures[i] >= 0) GR_Texture_Preload(textures[i]);
    }
}

void CSprite::CreateTexturePageEntries() {
    if (SharesArchiveEntries()) return;
    FreeOwnPageEntries();
    if (bitmapCount <= 0) return;
    pageEntries = static_cast<TexturePageEntry**>(MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry*)) * bitmapCount));
    for (int i = 0; i < bitmapCount; ++i) {
        auto* e = static_cast<TexturePageEntry*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(TexturePageEntry))));
        e->x = 0;
        e->y = 0;
        e->width = static_cast<int16_t>(width);
        e->height = static_cast<int16_t>(height);
        e->xOffset = 0;
        e->yOffset = 0;
        e->cropWidth = static_cast<int16_t>(width);
        e->cropHeight = static_cast<int16_t>(height);
        e->boundWidth = static_cast<int16_t>(width);
        e->boundHeight = static_cast<int16_t>(height);
        // Copies the handle as it is now, or -1 without textures. Textures made again later don't
        // reach entries that already exist.
        e->texture = static_cast<int16_t>(textures != nullptr && i < textureCount ? textures[i] : -1);
        pageEntries[i] = e;
    }
    ownsPageEntries = true;
    // FreeOwnPageEntries walks by this count, so it doesn't depend on bitmapCount staying the
    // same.
    ownPageEntryCount = bitmapCount;
}

void CSprite::FreeTextures() {
    for (int i = 0; i < textureCount; ++i) {
        if (textures == nullptr) break;
        if (textures[i] >= 0) GR_Texture_Free(textures[i]);
        // Marks the slot as released, so a second call can't free the same handle twice.
        textures[i] = -1;
    }
}
