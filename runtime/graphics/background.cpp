/*
 * Keeps a background's picture and draws it, either from a texture page entry that lies in the
 * game archive or from a bitmap of its own. For an own picture the bitmap is the source:
 * CreateTexture uploads it and CreateTexturePageEntry then wraps the new texture in an entry, in
 * that order. ownsEntry_ tells whether entry_ was allocated here and must be freed, or is only
 * borrowed. The loaders decode a file to pixels and end in CreateFromBitmap, and the draw methods
 * use entry_ when there is one and texture_ otherwise.
 */
#include "runtime/graphics/background.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/graphics/image_file.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/texture.h"

namespace {

float Radians(float degrees) { return degrees * BACKGROUND_PI / 180.0f; }

}  // namespace

// Clear reads bitmap_, entry_, ownsEntry_ and texture_, so these members need their starting
// values before the constructor body runs.
CBackground::CBackground() { Clear(); }

CBackground::~CBackground() { Clear(); }

// Releases what the background owns and returns it to the empty state, so it can be called again
// at any time. A borrowed entry is only forgotten, as is tileFrameTable, which points into the
// archive.
void CBackground::Clear() {
    delete bitmap_;
    bitmap_ = nullptr;
    width_ = height_ = 0;
    transparent_ = smooth_ = preload_ = 0;
    if (ownsEntry_ && entry_ != nullptr) {
        // The entry is unregistered while its memory is still valid; the other order would leave
        // the registry with a dead pointer for a moment.
        GR_TPE_Unregister(entry_);
        MEM_FREE(entry_);
    }
    entry_ = nullptr;
    ownsEntry_ = false;
    // Texture 0 is a usable number; -1 stands for no texture.
    if (texture_ >= 0) GR_Texture_Free(texture_);
    texture_ = -1;
    tileWidth = tileHeight = tileHBorder = tileVBorder = tileColumns = tileFramesPerTile = tileCount = 0;
    tileFrameTime = 0;
    tileFrameTable = nullptr;
}

void CBackground::Delete(CBackground* background) { delete background; }

// Reads the record's fixed words, and the tile set only when the layout and version have one.
// False means damaged data; members read before the damage was found keep their values until the
// next Clear.
bool CBackground::LoadFromChunk(const uint8_t* record, uint8_t*, bool newLayout) {
    Clear();
    const uint32_t entryOffset = Archive_U32(record + 16);
    // An offset of 0 means no picture: the entry stays NULL and the size 0 x 0, but the flags and
    // tile set are still read.
    if (entryOffset != 0) {
        uint8_t* entry = Archive_Record(entryOffset, TEXTURE_PAGE_ENTRY_SIZE, "BGND page entry");
        if (entry == nullptr) return false;
        entry_ = reinterpret_cast<TexturePageEntry*>(entry);
        width_ = entry_->boundWidth;
        height_ = entry_->boundHeight;
    }
    transparent_ = Archive_U32(record + 4) != 0;
    smooth_ = Archive_U32(record + 8) != 0;
    preload_ = Archive_U32(record + 12) != 0;
    // newLayout is tested first, so the word at byte 20 is not read from a record in the old
    // layout.
    if (!newLayout || Archive_U32(record + 20) < BACKGROUND_TILESET_VERSION) return true;

    const uint32_t at = Archive_OffsetOf(record);
    // The whole fixed part is checked against the archive here, before the tile words are read.
    const uint8_t* words = Archive_Record(at, BACKGROUND_TILESET_TABLE_WORD * 4, "BGND tile set");
    if (words == nullptr) return false;
    tileWidth = Archive_I32(words + 24);
    tileHeight = Archive_I32(words + 28);
    tileHBorder = Archive_I32(words + 32);
    tileVBorder = Archive_I32(words + 36);
    tileColumns = Archive_I32(words + 40);
    tileFramesPerTile = Archive_I32(words + 44);
    tileCount = Archive_I32(words + 48);
    tileFrameTime = static_cast<int64_t>(Archive_U64(words + 56));
    // Negative values have to be refused before the casts below, which would turn them into huge
    // unsigned numbers.
    if (tileCount < 0 || tileFramesPerTile < 0) {
        Archive_ReportDamage("BGND: tile count %d with %d frames per tile", tileCount, tileFramesPerTile);
        return false;
    }
    // Each frame of each tile takes 4 bytes: 100 tiles of 3 frames need 1200. The product of two
    // non-negative 32-bit values times 4 still fits in 64 bits, so it cannot wrap past the range
    // check.
    const uint64_t tableBytes = static_cast<uint64_t>(tileCount) * static_cast<uint64_t>(tileFramesPerTile) * 4u;
    if (!Archive_RangeOk(at + uint64_t(BACKGROUND_TILESET_TABLE_WORD) * 4u, tableBytes)) {
        Archive_ReportDamage("BGND: the tile frame table of %d tiles runs past the archive", tileCount);
        return false;
    }
    // The table is not copied, so the archive's memory must outlive its use by this background.
    tileFrameTable = words + BACKGROUND_TILESET_TABLE_WORD * 4;
    return true;
}

int32_t CBackground::GetTexture() const { return entry_ != nullptr ? GR_TPE_ToHandle(entry_) : texture_; }

void CBackground::FreeTexture() {
    if (texture_ >= 0) GR_Texture_Free(texture_);
    texture_ = -1;
    // An own entry names that texture: it no longer draws.
    if (ownsEntry_ && entry_ != nullptr) entry_->texture = -1;
}

// Replaces the texture with one made from the bitmap. FreeTexture has set an own entry's texture
// to -1, so callers run CreateTexturePageEntry afterwards to give the entry the new number.
// Without a usable bitmap texture_ stays -1.
void CBackground::CreateTexture() {
    FreeTexture();
    if (bitmap_ == nullptr || !bitmap_->IsValid() || bitmap_->Pixels() == nullptr) return;
    texture_ = GR_Texture_CreateFromBitmap(bitmap_);
    if (preload_ && texture_ >= 0) GR_Texture_Preload(texture_);
}

// A borrowed entry is returned unchanged. An own entry is freed and built anew, so a pointer kept
// from an earlier call is no longer valid.
TexturePageEntry* CBackground::CreateTexturePageEntry() {
    if (entry_ != nullptr && !ownsEntry_) return entry_;
    if (entry_ != nullptr) {
        GR_TPE_Unregister(entry_);
        MEM_FREE(entry_);
    }
    const int16_t w = static_cast<int16_t>(bitmap_ != nullptr ? bitmap_->GetWidth() : 0);
    const int16_t h = static_cast<int16_t>(bitmap_ != nullptr ? bitmap_->GetHeight() : 0);
    // The cleared block leaves the page position and offsets at 0. Page, crop and bound sizes are
    // equal, so the picture is described as whole and unscaled.
    entry_ = static_cast<TexturePageEntry*>(MEM_ALLOC_CLEAR(sizeof(TexturePageEntry)));
    entry_->width = entry_->cropWidth = entry_->boundWidth = w;
    entry_->height = entry_->cropHeight = entry_->boundHeight = h;
    entry_->texture = static_cast<int16_t>(texture_);
    ownsEntry_ = true;
    return entry_;
}

// Takes over the bitmap, which Clear later deletes. Callers run Clear first, because the old
// bitmap_ pointer is overwritten without being freed.
void CBackground::BuildImage(CBitmap32* bitmap, bool preload) {
    bitmap_ = bitmap;
    preload_ = preload;
    CreateTexture();
    CreateTexturePageEntry();
}

// The answer is true in every case, and a failure shows only in the console. A file that gives no
// data without being refused is not logged at all.
bool CBackground::LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha) {
    // The header is checked before the file is read.
    uint32_t n = 0;
    bool refused = false;
    uint8_t* data = path != nullptr ? Image_ReadFile(path, &n, &refused) : nullptr;
    FreeTexture();
    if (data == nullptr) {
        if (refused) DebugConsole->Output("Failed to decode background data in %s\n", path);
        return true;
    }
    bool done = false;
    // The format is told from the data, not from the file name. Each later test runs only while
    // nothing has been loaded.
    if (Image_IsJPEG(data, n)) done = LoadFromJPEG(data, n, transparent, smooth, preload, keepAlpha);
    if (!done && Image_IsGIF(data, n)) done = LoadFromGIF(data, n, transparent, smooth, preload, keepAlpha);
    if (!done && Image_IsPNG(data, n)) done = LoadFromPNG(data, n, transparent, smooth, preload, keepAlpha);
    if (!done) DebugConsole->Output("Failed to decode background data in %s\n", path);
    MEM_FREE(data);
    return true;
}

bool CBackground::LoadFromPNG(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload,
                              bool keepAlpha) {
    int w = 0, h = 0;
    const uint32_t* pixels = ReadPNG(data, size, &w, &h, false);
    if (pixels == nullptr) return false;
    const bool ok = CreateFromImage(pixels, w, h, transparent, smooth, preload, keepAlpha);
    // The PNG pixels belong to the reader and are given back through ReadPNG_Free, unlike the JPEG
    // and GIF blocks, which are freed with MEM_FREE. They must stay until CreateFromImage has
    // returned.
    ReadPNG_Free();
    return ok;
}

bool CBackground::LoadFromJPEG(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload,
                               bool keepAlpha) {
    int w = 0, h = 0;
    uint32_t* pixels = JPEG_Decode(data, size, &w, &h);
    if (pixels == nullptr) return false;
    const bool ok = CreateFromImage(pixels, w, h, transparent, smooth, preload, keepAlpha);
    MEM_FREE(pixels);
    return ok;
}

bool CBackground::LoadFromGIF(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload,
                              bool keepAlpha) {
    int w = 0, h = 0;
    uint32_t* pixels = GIF_Decode(data, size, &w, &h);
    if (pixels == nullptr) return false;
    const bool ok = CreateFromImage(pixels, w, h, transparent, smooth, preload, keepAlpha);
    MEM_FREE(pixels);
    return ok;
}

bool CBackground::CreateFromImage(const uint32_t* pixels, int width, int height, bool transparent, bool smooth,
                                  bool preload, bool keepAlpha) {
    BitmapLoader* loader = BitmapLoader::Create(pixels, width, height);
    if (loader == nullptr) return false;
    IBitmap* frame = loader->GetFrame(0);
    CreateFromBitmap(frame, transparent, smooth, preload, keepAlpha);
    // The frame and then its loader go away here, while bitmap_ lives on, so the bitmap must not
    // depend on either of them.
    delete frame;
    delete loader;
    // An image whose memory could not be had fails as a damaged one does.
    return bitmap_ != nullptr && bitmap_->IsValid();
}

// Starts from an empty background. With no image the three flags are still set, but no bitmap,
// texture or entry is made.
void CBackground::CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha) {
    Clear();
    transparent_ = transparent;
    smooth_ = smooth;
    preload_ = preload;
    if (image == nullptr) return;
    width_ = image->GetWidth();
    height_ = image->GetHeight();
    const int max = GR_D3D_MaxTextureSize();
    if (width_ > max || height_ > max) {
        DebugConsole->Output(
            "Error creating background: image width or height exceeds maximum texture size of %d\n", max);
        // An image that is too large is replaced by a one-colour bitmap, with each side cut to the
        // limit: at a limit of 4096, 5000 x 300 becomes 4096 x 300. The background therefore stays
        // drawable and its size matches the bitmap.
        width_ = std::min(width_, max);
        height_ = std::min(height_, max);
        BuildImage(new CBitmap32(width_, height_, 0x0000FFu), preload);
        return;
    }
    BuildImage(new CBitmap32(image, transparent, smooth, keepAlpha), preload);
}

void CBackground::CreateFromColour(int width, int height, uint32_t colour, bool preload) {
    Clear();
    width_ = width;
    height_ = height;
    BuildImage(new CBitmap32(width, height, colour), preload);
}

void CBackground::CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind,
                                 bool preload) {
    Clear();
    width_ = width;
    height_ = height;
    BuildImage(new CBitmap32(width, height, colour1, colour2, kind), preload);
}

// Both backgrounds need a bitmap; CreateBitmapFromTexture makes one for a picture that has only a
// page entry. The texture is rebuilt afterwards because the change is made in the bitmap alone.
void CBackground::SetAlphaFrom(const CBackground& other) {
    if (bitmap_ == nullptr || other.bitmap_ == nullptr) {
        DebugConsole->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    bitmap_->SetAlphaFrom(*other.bitmap_);
    CreateTexture();
    CreateTexturePageEntry();
}

void CBackground::Assign(const CBackground& source) {
    // Without this test Clear would destroy the source before it is copied.
    if (&source == this) return;
    Clear();
    width_ = source.width_;
    height_ = source.height_;
    transparent_ = source.transparent_;
    smooth_ = source.smooth_;
    preload_ = source.preload_;
    // Only a borrowed entry may be shared between backgrounds. An own entry is freed by its owner,
    // so the copy gets a new one around its own texture.
    const bool shared = source.entry_ != nullptr && !source.ownsEntry_;
    if (shared) entry_ = source.entry_;
    if (source.bitmap_ != nullptr) bitmap_ = new CBitmap32(*source.bitmap_);
    CreateTexture();
    if (!shared) CreateTexturePageEntry();
}

// Copies the picture's rectangle back from its texture page into a bitmap, then moves the
// background over to its own texture and entry. True at once when a bitmap is already there; a
// failure leaves the members unchanged.
bool CBackground::CreateBitmapFromTexture() {
    if (bitmap_ != nullptr) return true;
    TexturePageEntry* e = entry_;
    if (e == nullptr || e->width <= 0 || e->height <= 0) return false;
    DeviceTexture* page = GR_Texture_GetD3D(e->texture);
    if (page == nullptr) return false;
    uint32_t* read = GR_D3D_ReadSurfacePixels(page, e->x, e->y, e->width, e->height);
    if (read == nullptr) return false;
    // The ratio of crop width to page width turns the entry's sizes and offsets into page pixels,
    // on both axes. With a page width of 64 and a crop width of 128 the scale is 2, so a bound
    // width of 200 gives 100 and an x offset of 20 gives 10.
    const float scale = static_cast<float>(e->cropWidth) / static_cast<float>(e->width);
    const int w = scale > 0.0f ? static_cast<int>(e->boundWidth / scale) : 0;
    const int h = scale > 0.0f ? static_cast<int>(e->boundHeight / scale) : 0;
    const int ox = scale > 0.0f ? static_cast<int>(e->xOffset / scale) : 0;
    const int oy = scale > 0.0f ? static_cast<int>(e->yOffset / scale) : 0;
    TBitmap image;
    image.SetFormat(BITMAP_FORMAT_32BIT);
    image.SetWidth(w);
    image.SetHeight(h);
    int pitch = 0;
    uint8_t* rows = image.Lock(0, nullptr, &pitch);
    if (rows == nullptr) {
        MEM_FREE(read);
        return false;
    }
    for (int y = 0; y < e->height; ++y) {
        const int ty = oy + y;
        // Rows, and below them columns, that fall outside the target are skipped, so no write
        // leaves the locked image.
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < e->width; ++x) {
            const int tx = ox + x;
            if (tx < 0 || tx >= w) continue;
            // The target row step is pitch in bytes, while the pixels read are packed at e->width
            // per row: x 5 in row 2 of a 64-wide rectangle is element 133.
            std::memcpy(rows + static_cast<size_t>(ty) * pitch + static_cast<size_t>(tx) * 4,
                        read + static_cast<size_t>(y) * e->width + x, 4);
        }
    }
    image.Unlock(rows);
    MEM_FREE(read);
    bitmap_ = new CBitmap32(&image, false, false, true);
    // A borrowed entry is dropped so that CreateTexturePageEntry makes an own one instead of
    // returning it. An own entry stays set, because that call must still free it.
    if (!ownsEntry_) entry_ = nullptr;
    CreateTexture();
    CreateTexturePageEntry();
    return true;
}

void CBackground::Draw(float x, float y) {
    if (entry_ != nullptr)
        GR_TPE_Draw(entry_, x, y);
    else
        GR_Texture_Draw(texture_, x, y);
}

// The angle is given in degrees and turned into radians for the renderer.
void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    if (entry_ != nullptr)
        GR_TPE_DrawExt(entry_, 0.0f, 0.0f, x, y, xscale, yscale, Radians(angle), colour, alpha);
    else
        GR_Texture_DrawExt(texture_, 0.0f, 0.0f, x, y, xscale, yscale, Radians(angle), colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha) {
    // The own size is a divisor below, so an empty background is left undrawn, as is a target
    // without area. A 64-wide picture stretched to 320 gets an x scale of 5.
    if (width <= 0.0f || height <= 0.0f || width_ <= 0 || height_ <= 0) return;
    DrawExt(x, y, width / static_cast<float>(width_), height / static_cast<float>(height_), 0.0f, colour, alpha);
}

// The part is drawn without rotation; DrawGeneral is the form that takes an angle.
void CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, uint32_t colour, float alpha) {
    if (entry_ != nullptr)
        GR_TPE_DrawPart(entry_, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
    else
        GR_Texture_DrawPart(texture_, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

void CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha) {
    if (entry_ != nullptr)
        GR_TPE_DrawGeneral(entry_, left, top, width, height, x, y, xscale, yscale, Radians(angle), c1, c2, c3, c4,
                           alpha);
    else
        GR_Texture_DrawGeneral(texture_, left, top, width, height, x, y, xscale, yscale, Radians(angle), c1, c2, c3,
                               c4, alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left,
                            float top, float width, float height, uint32_t colour, float alpha) {
    if (entry_ != nullptr)
        GR_TPE_DrawTiled(entry_, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour,
                         alpha);
    else
        GR_Texture_DrawTiled(texture_, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, left, top, width, height,
                             colour, alpha);
}
