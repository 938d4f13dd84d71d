// Sprites made at run time: frames from image files, from screen and surface
// grabs and from other sprites, each frame a CBitmap32 with its own texture.
#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/sprite.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/render/texture.h"

namespace {

// A whole file in a memory-manager block; null when it cannot be read.
uint8_t* ReadWholeFile(const char* path, uint32_t* size) {
    // A read that gives no bytes reports size 0; the block is still returned if there is one, and
    // the caller frees it with MEM_FREE.
    int length = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &length);
    *size = data != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0;
    return data;
}

// Keeps the table's name and index across a CSprite::Clear.
class KeepIdentity {
public:
    // Must be constructed before Clear runs, as it reads the two fields from the sprite. They go
    // back at the end of the scope, after whatever else the method has set. The name is kept as a
    // pointer, not as a copy of its text.
    explicit KeepIdentity(CSprite* s) : sprite_(s), name_(s->name), index_(s->index) {}
    ~KeepIdentity() {
        sprite_->name = name_;
        sprite_->index = index_;
    }

private:
    CSprite* sprite_;
    const char* name_;
    int index_;
};

// An image of w x h pixel words as an IBitmap (32-bit).
IBitmap* BitmapFromPixels(const uint32_t* pixels, int w, int h) {
    // The loader is needed just long enough to take its first frame. The caller deletes the
    // returned image and has to expect null.
    BitmapLoader* loader = BitmapLoader::Create(pixels, w, h);
    if (loader == nullptr) return nullptr;
    IBitmap* image = loader->GetFrame(0);
    delete loader;
    return image;
}

}  // namespace

SpriteMaskBox Sprite_BitmapBBox(const CBitmap32* bitmap) {
    // No bitmap gives a box of zeros.
    if (bitmap == nullptr) return SpriteMaskBox{0, 0, 0, 0};
    const BitmapBox b = bitmap->GetBBox();
    return SpriteMaskBox{b.left, b.top, b.right, b.bottom};
}

// The count and pointer are reset too, so that AddFrameBitmap can start a new array afterwards.
void CSprite::FreeBitmaps() {
    for (int i = 0; i < bitmapCount; ++i) delete bitmaps[i];
    MEM_FREE(bitmaps);
    bitmaps = nullptr;
    bitmapCount = 0;
}

// The sprite takes over the bitmap, and FreeBitmaps deletes it. The array may move as it grows, so
// a pointer into it does not outlast this call. frameCount is left alone; the callers bring it
// into line with bitmapCount.
void CSprite::AddFrameBitmap(CBitmap32* bitmap) {
    bitmaps = static_cast<CBitmap32**>(MEM_REALLOC(bitmaps, uint32_t(sizeof(CBitmap32*)) * (bitmapCount + 1)));
    bitmaps[bitmapCount++] = bitmap;
}

// Rebuilds what is derived from the bitmaps, and so comes last: the callers set the size, the
// frame count and the flags first. The textures are made ahead of the page entries, and the box
// ahead of the masks.
void CSprite::RebuildAfterFrames() {
    CreateTextures();
    CreateTexturePageEntries();
    ComputeBBox();
    BuildMasks();
}

bool CSprite::LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool,
                           int xorigin, int yorigin, bool keepAlpha) {
    if (path == nullptr) return false;
    // A ".json" file is tried as a skeleton first.
    const size_t length = std::strlen(path);
    // The length test keeps the pointer from running back before the start of a short path; the
    // comparison ignores case.
    if (length >= 5 && strncasecmp(path + length - 5, ".json", 5) == 0) {
        auto* s = new CSkeletonSprite();
        // The skeleton is read into a new object before the sprite is touched, so a failure leaves
        // the sprite as it was and the file goes on to the image readers.
        if (s->LoadFromFile(path)) {
            // Clear would drop the table's name and index, so they are held until the return.
            const KeepIdentity keep(this);
            Clear();
            skeleton = s;
            kind = SPRITE_KIND_SKELETON;
            frameCount = SPRITE_SKELETON_FRAMES;
            return true;
        }
        delete s;
    }
    // The header is checked before the file is read.
    uint32_t size = 0;
    uint8_t* data = Image_ReadFile(path, &size, nullptr);
    if (data == nullptr) return false;
    // The signature names the one decoder tried (the header read took no other kind).
    bool ok = false;
    // What is neither JPEG nor GIF goes to the PNG reader.
    if (Image_IsJPEG(data, size))
        ok = LoadFromJPEG(data, static_cast<int>(size), frames, precise, transparent, smooth, xorigin, yorigin,
                          keepAlpha);
    else if (Image_IsGIF(data, size))
        ok = LoadFromGIF(data, static_cast<int>(size), frames, precise, transparent, smooth, xorigin, yorigin,
                         keepAlpha);
    else
        ok = LoadFromPNG(data, static_cast<int>(size), frames, precise, transparent, smooth, xorigin, yorigin,
                         keepAlpha);
    // The file's bytes are freed whether the decoder succeeded or not, so nothing may keep a
    // pointer into them.
    MEM_FREE(data);
    return ok;
}

bool CSprite::LoadFromPNG(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                          int xorigin, int yorigin, bool keepAlpha) {
    int w = 0, h = 0;
    // The pixels belong to the PNG reader, so ReadPNG_Free releases them on both paths, and only
    // after CreateFromImage has used them. A negative size is passed as 0, as the conversion to
    // unsigned would turn it into a huge one.
    const uint32_t* pixels = ReadPNG(data, size > 0 ? static_cast<uint32_t>(size) : 0, &w, &h, false);
    if (pixels == nullptr) {
        ReadPNG_Free();
        return false;
    }
    const bool ok = CreateFromImage(pixels, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    ReadPNG_Free();
    return ok;
}

bool CSprite::LoadFromJPEG(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                           int xorigin, int yorigin, bool keepAlpha) {
    int w = 0, h = 0;
    // Unlike the PNG reader's, this pixel block belongs to the caller and is freed here with
    // MEM_FREE.
    uint32_t* pixels = JPEG_Decode(data, size > 0 ? static_cast<uint32_t>(size) : 0, &w, &h);
    if (pixels == nullptr) return false;
    const bool ok = CreateFromImage(pixels, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    MEM_FREE(pixels);
    return ok;
}

bool CSprite::LoadFromGIF(const uint8_t* data, int size, int frames, bool precise, bool transparent, bool smooth,
                          int xorigin, int yorigin, bool keepAlpha) {
    int w = 0, h = 0;
    // The decoder returns a single w by h image, which is cut into frames like the other formats;
    // the block is freed here.
    uint32_t* pixels = GIF_Decode(data, size > 0 ? static_cast<uint32_t>(size) : 0, &w, &h);
    if (pixels == nullptr) return false;
    const bool ok = CreateFromImage(pixels, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    MEM_FREE(pixels);
    return ok;
}

// The three decoders meet here. A loader with several frames gives one sprite frame for each image
// it delivers; a single image is cut into a strip.
bool CSprite::CreateFromImage(const uint32_t* pixels, int w, int h, int frames, bool isPrecise, bool isTransparent,
                              bool isSmooth, int xorigin, int yorigin, bool keepAlpha) {
    BitmapLoader* loader = BitmapLoader::Create(pixels, w, h);
    if (loader == nullptr) {
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    bool loaded = true;
    if (loader->IsMultiFrame())
        LoadFrames(loader, isTransparent, isSmooth);
    else
        loaded = LoadStrip(loader, isTransparent, isSmooth, frames, keepAlpha);
    // Deleted before the result is looked at, so a failed strip does not leak it.
    delete loader;
    if (!loaded) return false;
    // These are set after the load because both load methods clear the sprite, and before
    // RebuildAfterFrames so that the box and masks are made under the new settings.
    xOrigin = xorigin;
    yOrigin = yorigin;
    bboxMode = 0;
    preload = true;
    precise = isPrecise;
    RebuildAfterFrames();
    return true;
}

// Cuts one image into equal frames side by side. On failure the sprite keeps its former contents,
// since Clear comes after the last step that can fail.
bool CSprite::LoadStrip(IBitmapLoader* loader, bool isTransparent, bool isSmooth, int frames, bool keepAlpha) {
    IBitmap* image = loader->GetFrame(0);
    if (image == nullptr) {
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    // Zero or a negative count means a single frame, which also keeps zero out of the division.
    const int count = frames <= 0 ? 1 : frames;
    // The division drops the remainder: 100 pixels in 3 frames gives 33 each, and the last column
    // is not used.
    const int frameWidth = image->GetWidth() / count, frameHeight = image->GetHeight();
    // Keeping the alpha switches off the transparent and smooth treatment in the conversion,
    // though both flags are still recorded on the sprite below.
    const CBitmap32 whole =
        keepAlpha ? CBitmap32(image, false, false, true) : CBitmap32(image, isTransparent, isSmooth, false);
    // The converted bitmap stands on its own, so the image can go at once and no later return has
    // to free it.
    delete image;
    // Every frame is made before the sprite changes: an image whose memory
    // could not be had fails as a damaged one does.
    std::vector<CBitmap32*> parts;
    bool made = whole.IsValid();
    for (int i = 0; i < count && made; ++i) {
        // Frame i starts at i times the frame width; at 33 pixels, frame 2 covers columns 66 to
        // 98. The new part joins the list before it is checked, so the clean-up below deletes an
        // invalid one too.
        parts.push_back(new CBitmap32(whole, frameWidth * i, 0, frameWidth, frameHeight));
        made = parts.back()->IsValid();
    }
    if (!made) {
        for (CBitmap32* part : parts) delete part;
        DebugConsole->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    const KeepIdentity keep(this);
    Clear();
    transparent = isTransparent;
    smooth = isSmooth;
    frameCount = count;
    width = frameWidth;
    height = frameHeight;
    // Ownership passes to the sprite here; the vector's own end frees just the list.
    for (CBitmap32* part : parts) AddFrameBitmap(part);
    return true;
}

// Takes the loader's images as the frames. The sprite is cleared at once, so unlike LoadStrip this
// does not keep the old contents.
void CSprite::LoadFrames(IBitmapLoader* loader, bool isTransparent, bool isSmooth) {
    const KeepIdentity keep(this);
    Clear();
    transparent = isTransparent;
    smooth = isSmooth;
    const int n = loader->GetFrameCount();
    for (int i = 0; i < n; ++i) {
        IBitmap* image = loader->GetFrame(i);
        if (image == nullptr) continue;
        // The first image that could be had sets the sprite's size.
        if (bitmapCount == 0) {
            width = image->GetWidth();
            height = image->GetHeight();
        }
        AddFrameBitmap(new CBitmap32(image, transparent, smooth, false));
        delete image;
    }
    // Images that could not be had were skipped, so the count comes from the bitmaps and not from
    // the loader.
    frameCount = bitmapCount;
}

// Makes a one-frame sprite. The image must not be null, as it is used without a check, and it
// stays the caller's to delete.
void CSprite::CreateFromBitmap(IBitmap* image, bool isPrecise, bool isTransparent, bool isSmooth, bool isPreload,
                               int xorigin, int yorigin, bool keepAlpha) {
    const KeepIdentity keep(this);
    // Clearing first means that the fields set below are not wiped again.
    Clear();
    width = image->GetWidth();
    height = image->GetHeight();
    frameCount = 1;
    precise = isPrecise;
    transparent = isTransparent;
    smooth = isSmooth;
    preload = isPreload;
    xOrigin = xorigin;
    yOrigin = yorigin;
    bboxMode = 0;
    AddFrameBitmap(new CBitmap32(image, transparent, smooth, keepAlpha));
    RebuildAfterFrames();
}

void CSprite::AddFrameFromBitmap(IBitmap* image, bool isTransparent, bool isSmooth, bool keepAlpha) {
    // Frames are added only to a sprite that owns its frames.
    if (SharesArchiveEntries() || kind != SPRITE_KIND_BITMAP) return;
    // The first frame gives an empty sprite its size; later ones are stretched to fit, because all
    // frames share one width and height.
    if (frameCount <= 0) {
        width = image->GetWidth();
        height = image->GetHeight();
    }
    CBitmap32* frame = new CBitmap32(image, isTransparent, isSmooth, keepAlpha);
    frame->Stretch(width, height);
    AddFrameBitmap(frame);
    frameCount = bitmapCount;
    // The entries were made for the former number of frames, so they go before the rebuild makes
    // new ones.
    FreeOwnPageEntries();
    RebuildAfterFrames();
}

void CSprite::Assign(const CSprite* source) {
    // Assigning a sprite to itself has to stop here, as Clear would destroy the source before it
    // was copied.
    if (source == nullptr || source == this || source->kind != SPRITE_KIND_BITMAP) return;
    const KeepIdentity keep(this);
    Clear();
    width = source->width;
    height = source->height;
    bboxLeft = source->bboxLeft;
    bboxTop = source->bboxTop;
    bboxRight = source->bboxRight;
    bboxBottom = source->bboxBottom;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    precise = source->precise;
    bboxMode = source->bboxMode;
    xOrigin = source->xOrigin;
    yOrigin = source->yOrigin;
    frameCount = source->frameCount;
    radius = source->radius;
    // A source using the archive's entries is copied by reference to them; one with its own frames
    // has its bitmaps copied.
    const bool shared = source->SharesArchiveEntries();
    if (shared && frameCount > 0) {
        // The archive's entries, through an array of this sprite's own.
        pageEntries =
            static_cast<TexturePageEntry**>(MEM_ALLOC(uint32_t(sizeof(TexturePageEntry*)) * source->frameCount));
        std::memcpy(pageEntries, source->pageEntries, sizeof(TexturePageEntry*) * size_t(source->frameCount));
        // The array is this sprite's but the entries in it are not, and the flag records that they
        // must not be freed or trimmed as its own.
        ownsPageEntries = false;
        archiveMaskCount = source->archiveMaskCount;
        archiveMasks = source->archiveMasks;
        oneMaskPerFrame = source->oneMaskPerFrame;
    }
    // The bitmaps are copied in full, so changing one sprite's frames does not show in the other.
    for (int i = 0; i < source->bitmapCount; ++i) AddFrameBitmap(new CBitmap32(*source->bitmaps[i]));
    CreateTextures();
    // Skipped for a shared source, whose entries were already taken over above.
    if (!shared) CreateTexturePageEntries();
    // The box and radius came from the source, so the box is not computed again and
    // RebuildAfterFrames is not used.
    BuildMasks();
}

void CSprite::Merge(const CSprite* source) {
    if (source == nullptr) return;
    // The destination must have bitmaps of its own or be empty. One that has frames but no bitmaps
    // would lose count of them when frameCount is taken from bitmapCount at the end.
    if (SharesArchiveEntries() || (bitmapCount == 0 && frameCount > 0)) {
        Error_ReportRuntime("sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (source->bitmapCount == 0) {
        Error_ReportRuntime("sprite_merge() requires the source sprite to have been duplicated", false);
        return;
    }
    if (frameCount <= 0) {
        width = source->width;
        height = source->height;
    }
    for (int i = 0; i < source->bitmapCount; ++i) {
        CBitmap32* frame = new CBitmap32(*source->bitmaps[i]);
        // The copy is stretched, not the source's frame, so the source keeps its size.
        frame->Stretch(width, height);
        AddFrameBitmap(frame);
    }
    frameCount = bitmapCount;
    RebuildAfterFrames();
}

void CSprite::SetAlphaFromSprite(const CSprite* source) {
    if (source == nullptr || source->frameCount <= 0) return;
    if (SharesArchiveEntries()) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated",
                            false);
        return;
    }
    if (source->SharesArchiveEntries() || source->bitmapCount == 0) {
        Error_ReportRuntime("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
        return;
    }
    // A source with fewer frames is repeated: with 2 against 5, the frames used are 0, 1, 0, 1, 0.
    // The check above has ruled out a count of zero, which the remainder could not take.
    for (int i = 0; i < bitmapCount; ++i) bitmaps[i]->SetAlphaFrom(*source->bitmaps[i % source->bitmapCount]);
    // Only the drawing side is rebuilt; the box and the masks stay as they were before the alpha
    // changed.
    CreateTextures();
    CreateTexturePageEntries();
}

// Reads the frames back from their texture pages and adds them as bitmaps, undoing the trimming
// and scaling that the page entry describes.
bool CSprite::CreateBitmapsFromTextures() {
    if (kind != SPRITE_KIND_BITMAP) return false;
    // With no entries there is nothing to read, which is a success only for a sprite without
    // frames.
    if (pageEntries == nullptr) return frameCount <= 0;
    for (int f = 0; f < frameCount; ++f) {
        const TexturePageEntry* e = pageEntries[f];
        if (e == nullptr) return false;
        uint32_t* read = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(e->texture), e->x, e->y, e->width, e->height);
        if (read == nullptr) return false;
        // How many times smaller the frame is on its page than in the sprite: a crop width of 64
        // stored 32 wide gives 2. A zero width or a ratio under 1 counts as 1, which keeps the
        // divisions below valid.
        const int scale = e->width > 0 && e->cropWidth / e->width > 0 ? e->cropWidth / e->width : 1;
        // The rebuilt frame has the page's resolution, so its full size and the offsets are
        // divided by the same factor; a bound width of 128 at scale 2 makes 64 columns.
        const int w = e->boundWidth / scale, h = e->boundHeight / scale;
        const int ox = e->xOffset / scale, oy = e->yOffset / scale;
        const size_t count = size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
        // The block is cleared, so the border that was trimmed away comes back as zero pixels. An
        // empty frame still asks for one word.
        uint32_t* image = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(uint32_t(count > 0 ? count : 1) * 4));
        if (image == nullptr) {
            MEM_FREE(read);
            return false;
        }
        for (int y = 0; y < e->height; ++y)
            for (int x = 0; x < e->width; ++x) {
                const int tx = ox + x, ty = oy + y;
                // Pixels that the offset would push beyond the full frame are dropped, which keeps
                // the write inside the block.
                if (tx >= 0 && ty >= 0 && tx < w && ty < h) image[size_t(ty) * w + tx] = read[size_t(y) * e->width + x];
            }
        MEM_FREE(read);
        IBitmap* bitmap = BitmapFromPixels(image, w, h);
        MEM_FREE(image);
        // If no image could be made an empty bitmap takes the place, so that the later frames keep
        // their numbers.
        AddFrameBitmap(bitmap != nullptr ? new CBitmap32(bitmap, false, false, true) : new CBitmap32());
        delete bitmap;
    }
    return true;
}

// The kind changes only after the reader has succeeded, and the file's bytes are freed either way.
bool CSprite::LoadVectorFromFile(const char* path, int xorigin, int yorigin) {
    uint32_t size = 0;
    uint8_t* data = path != nullptr ? ReadWholeFile(path, &size) : nullptr;
    if (data == nullptr) return false;
    const bool ok = VectorSprite_ReadFile(this, data, size, xorigin, yorigin);
    MEM_FREE(data);
    if (ok) kind = SPRITE_KIND_VECTOR;
    return ok;
}

IBitmap* CSprite::GetFrameBitmap(int frame) const {
    // The range is that of the bitmaps and not of frameCount, so a sprite that has only archive
    // entries gives null. The number is not wrapped into range.
    if (frame < 0 || frame >= bitmapCount || bitmaps == nullptr || kind != SPRITE_KIND_BITMAP) return nullptr;
    return bitmaps[frame]->ToBitmap();
}

// The source of the box is tried in order: the vector bounds, the page entry, then the bitmap's
// own pixels.
SpriteMaskBox CSprite::GetFrameBBox(int frame) const {
    if (frame < 0 || frame >= frameCount) return SpriteMaskBox{0, 0, 0, 0};
    if (kind == SPRITE_KIND_VECTOR) return VectorSprite_GetBounds(const_cast<CSprite*>(this));
    if (pageEntries != nullptr) {
        const TexturePageEntry* e = pageEntries[frame];
        if (e == nullptr) return SpriteMaskBox{0, 0, 0, 0};
        // Right and bottom are offset plus size: an offset of 4 and a width of 10 give 4 to 14.
        return SpriteMaskBox{e->xOffset, e->yOffset, e->xOffset + e->width, e->yOffset + e->height};
    }
    if (frame >= bitmapCount) return SpriteMaskBox{0, 0, 0, 0};
    return Sprite_BitmapBBox(bitmaps[frame]);
}

void CSprite::CollisionMask(bool separate, int mode, int left, int top, int right, int bottom, int maskKind,
                            int tolerance) {
    // Only a bitmap sprite with frames of its own can have its masks replaced; others keep what
    // they have.
    if (kind != SPRITE_KIND_BITMAP || SharesArchiveEntries() || bitmapCount <= 0) return;
    FreeMasks();
    const int frames = bitmapCount;
    // The box.
    if (mode == 0) {
        // The box starts inside out, so the first solid pixel sets the edges. It is gathered over
        // all the frames.
        int l = width - 1, t = height - 1, r = 0, b = 0;
        bool found = false;
        for (int f = 0; f < frames; ++f) {
            const uint32_t* px = bitmaps[f]->Pixels();
            const int bw = bitmaps[f]->GetWidth(), bh = bitmaps[f]->GetHeight();
            // A second box, for this frame alone; fr stays at -1 if the frame has no visible
            // pixel.
            int fl = bw, ft = bh, fr = -1, fb = -1;
            for (int y = 0; y < bh && px != nullptr; ++y)
                for (int x = 0; x < bw; ++x) {
                    // The alpha is the top byte of the pixel word. It must exceed the tolerance:
                    // at 0 any visible pixel counts, at 255 none does.
                    const int a = static_cast<int>(px[size_t(y) * bw + x] >> 24);
                    if (a > tolerance) {
                        found = true;
                        l = std::min(l, x);
                        t = std::min(t, y);
                        r = std::max(r, x);
                        b = std::max(b, y);
                    }
                    // The trim ignores the tolerance, because cutting faint pixels off the entry
                    // would stop them from being drawn.
                    if (a > 0) {
                        fl = std::min(fl, x);
                        ft = std::min(ft, y);
                        fr = std::max(fr, x);
                        fb = std::max(fb, y);
                    }
                }
            // Own entries are trimmed to the frame's pixels.
            if (ownsPageEntries && pageEntries != nullptr && f < ownPageEntryCount && pageEntries[f] != nullptr) {
                TexturePageEntry* e = pageEntries[f];
                // A blank frame keeps an entry of a single pixel and not one of zero size.
                if (fr < 0) {
                    e->xOffset = 0;
                    e->yOffset = 0;
                    e->width = e->cropWidth = 1;
                    e->height = e->cropHeight = 1;
                } else {
                    // Position and offset move together, so the frame still draws in the same
                    // place: visible columns 3 to 10 give x and xOffset 3 and a width of 8.
                    e->x = static_cast<int16_t>(fl);
                    e->y = static_cast<int16_t>(ft);
                    e->xOffset = static_cast<int16_t>(fl);
                    e->yOffset = static_cast<int16_t>(ft);
                    e->width = e->cropWidth = static_cast<int16_t>(fr - fl + 1);
                    e->height = e->cropHeight = static_cast<int16_t>(fb - ft + 1);
                }
            }
        }
        if (found) {
            bboxLeft = l;
            bboxTop = t;
            bboxRight = r;
            bboxBottom = b;
        } else {
            // With nothing above the tolerance the inside-out start values must not remain, so the
            // box becomes the one pixel at 0, 0.
            bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
        }
    } else if (mode == 1) {
        bboxLeft = 0;
        bboxTop = 0;
        // The edges are inclusive, hence the last column and not the width.
        bboxRight = width - 1;
        bboxBottom = height - 1;
    } else {
        // The upper limit is held at 0 or more because std::clamp needs its limits in order, which
        // a sprite of zero width would break.
        bboxLeft = std::clamp(left, 0, std::max(0, width - 1));
        bboxTop = std::clamp(top, 0, std::max(0, height - 1));
        bboxRight = std::clamp(right, 0, std::max(0, width - 1));
        bboxBottom = std::clamp(bottom, 0, std::max(0, height - 1));
    }
    bboxMode = mode;
    // The masks.
    const int cx = (bboxLeft + bboxRight) / 2, cy = (bboxTop + bboxBottom) / 2;
    // The extra half pixel lets the edge columns in and keeps the radius above zero. For a box
    // from 0 to 10 the centre is 5 and the radius 5.5, so column 0 gives about 0.83 on the centre
    // row and is solid.
    const float rx = static_cast<float>(cx - bboxLeft) + 0.5f, ry = static_cast<float>(cy - bboxTop) + 0.5f;
    masks = static_cast<SpriteMask*>(MEM_ALLOC_CLEAR(uint32_t(sizeof(SpriteMask)) * frames));
    maskCount = frames;
    const int32_t size = width * height;
    for (int f = 0; f < frames; ++f) {
        // Every mask has the size of the sprite, not of its bitmap, as the collision tests index
        // it by the sprite's width.
        uint8_t* bytes = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(uint32_t(size > 0 ? size : 1)));
        const uint32_t* px = bitmaps[f]->Pixels();
        const int bw = bitmaps[f]->GetWidth();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool solid = false;
                const bool inBox = x >= bboxLeft && x <= bboxRight && y >= bboxTop && y <= bboxBottom;
                switch (maskKind) {
                    case 0:
                        // The bitmap can be smaller than the sprite, or have no pixels; what it
                        // does not cover is not solid.
                        solid = px != nullptr && x < bw && y < bitmaps[f]->GetHeight() &&
                                static_cast<int>(px[size_t(y) * bw + x] >> 24) > tolerance;
                        break;
                    case 1: solid = inBox; break;
                    case 2: {
                        // Outside the box the cleared value stands, so the shape never reaches
                        // beyond it.
                        if (!inBox || rx <= 0.0f || ry <= 0.0f) break;
                        const float dx = (static_cast<float>(x) - static_cast<float>(cx)) / rx;
                        const float dy = (static_cast<float>(y) - static_cast<float>(cy)) / ry;
                        solid = dx * dx + dy * dy < 1.0f;
                        break;
                    }
                    case 3: {
                        if (!inBox || rx <= 0.0f || ry <= 0.0f) break;
                        const float dx = (static_cast<float>(x) - static_cast<float>(cx)) / rx;
                        const float dy = (static_cast<float>(y) - static_cast<float>(cy)) / ry;
                        // The sum of the distances makes a diamond, which is narrower than the
                        // ellipse towards the corners: in a box from 0 to 10, pixel (2, 2) gives
                        // about 1.09 and is left out, while the ellipse has 0.6 and takes it.
                        solid = std::fabs(dx) + std::fabs(dy) < 1.0f;
                        break;
                    }
                    // An unknown kind leaves the mask empty.
                    default: break;
                }
                bytes[size_t(y) * width + x] = solid ? 1 : 0;
            }
        masks[f].size = size;
        masks[f].bytes = bytes;
    }
    if (!separate)
        for (int f = 1; f < frames; ++f)
            for (int32_t i = 0; i < size; ++i) masks[f].bytes[i] |= masks[0].bytes[i];
    // Set last, once each frame has its mask, as the collision tests read the masks on the
    // strength of this flag.
    masksBuilt = true;
}
