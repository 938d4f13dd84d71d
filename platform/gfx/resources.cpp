// Textures, surfaces, render targets, buffers and declarations.
#include <algorithm>
#include <cstring>

#include "platform/gfx/gl_internal.h"
#include "platform/sanitizer.h"

using namespace gfx;

namespace {

// Creates textures, surfaces and buffers behind handles and moves their contents between CPU
// memory and GL. System-memory textures and plain surfaces live in CPU arrays that a lock exposes
// directly; for GL-backed ones a lock fills a staging buffer through ReadGlRect and the unlock
// sends it back through WriteGlRect. Buffers keep a full CPU copy that is uploaded on unlock.
// Copies between surfaces use the helper framebuffers readFbo and scratchFbo, so code that rebinds
// the draw framebuffer clears fbBound and marks changed GL state in stateDirty.
constexpr GLenum kEditUnit = GL_TEXTURE16;  // texture unit used for uploads, never for drawing

// right and bottom lie one past the last texel, so {0, 0, w, h} is the whole area, and empty or
// inverted rectangles fail. By the time of the casts, right and bottom are known to be positive,
// so a negative value cannot turn into a huge unsigned one.
bool RectInside(const GfxRect& r, uint32_t w, uint32_t h) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && uint32_t(r.right) <= w &&
           uint32_t(r.bottom) <= h;
}

// Halves the longer side until it reaches 1. A 300 by 100 texture has 9 levels: 300, 150, 75, 37,
// 18, 9, 4, 2, 1.
uint32_t MaxLevels(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    uint32_t s = std::max(w, h);
    while (s > 1) {
        s >>= 1;
        ++n;
    }
    return n;
}

// static_cast checks nothing, so kind has to be the one that objects of type T are stored under.
template <typename T>
T* Lookup(const HandleTable& h, uint32_t id, int kind) {
    return static_cast<T*>(h.Get(id, kind));
}

// Gives a framebuffer attachment point, not a bit mask for clears or blits. Depth formats with
// stencil use the combined point, so one call attaches both parts.
GLenum MaskFor(const Surface* s) { return s->fi->depth ? (s->fi->stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT) : GL_COLOR_ATTACHMENT0; }

// A texture kept in CPU memory has no GL name, so its levels do not qualify.
bool IsColourGl(const Surface* s) {
    if (s->type == SURF_COLOUR) return true;
    return s->type == SURF_TEXLEVEL && s->texture->gl != 0;
}

// A colour surface's GL texture and level, for reads and uploads; 0 for renderbuffers.
GLuint GlTextureOf(const Surface* s, uint32_t* level) {
    *level = s->type == SURF_TEXLEVEL ? s->level : 0;
    if (s->type == SURF_TEXLEVEL) return s->texture->gl;
    return s->glTex;
}

}  // namespace

// --- GL transfer helpers ---

void GfxDevice::Impl::AttachSurface(GLenum target, GLenum attachment, Surface* s) {
    if (!s) {
        // Attaching renderbuffer 0 removes whatever image sits at that point, a texture as well as
        // a renderbuffer.
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
        return;
    }
    if (s->type == SURF_TEXLEVEL) {
        s->texture->NoteWritten(s->level);  // read or drawn, it is no longer known to be unwritten
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, s->texture->gl, GLint(s->level));
    } else if (s->glTex) {
        glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, s->glTex, 0);
    } else {
        // Reached by multisampled colour surfaces and depth surfaces, which are created with a
        // renderbuffer and no texture.
        glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, s->glRb);
    }
}

// Remembers the driver's answer per key, negative answers included. On a first query GL checks
// whatever is bound to target, so the attachments that key describes must be in place before the
// call.
bool GfxDevice::Impl::FramebufferComplete(GLenum target, const std::vector<uintptr_t>& key) {
    auto found = fbCompleteness.find(key);
    if (found != fbCompleteness.end()) return found->second;
    const bool complete = glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    fbCompleteness.emplace(key, complete);
    return complete;
}

// Call this with scratchFbo bound for drawing and s attached as colour 0; the key describes just
// that setup.
bool GfxDevice::Impl::ScratchComplete(const Surface* s) {
    std::vector<uintptr_t> key{kScratchColour0};
    AppendAttachmentKey(&key, s);
    return FramebufferComplete(GL_DRAW_FRAMEBUFFER, key);
}

// Copies s into a new single-sample texture of the same size, which the caller has to delete. It
// rebinds both framebuffer targets and leaves colour 0 of each empty, so callers must bind and
// attach again afterwards.
GLuint GfxDevice::Impl::ResolveToTexture(Surface* s) {
    ResolvePendingClear();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(kEditUnit);
    glBindTexture(GL_TEXTURE_2D, tex);
    // With just level 0 present, the default maximum level would leave the texture incomplete for
    // mipmapped sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(s->fi->internalFormat), GLsizei(s->width), GLsizei(s->height), 0,
                 s->fi->glFormat, s->fi->glType, nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    AttachSurface(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // The scissor box also clips blits, so a leftover one would leave part of the new texture
    // unwritten.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
    glBlitFramebuffer(0, 0, GLint(s->width), GLint(s->height), 0, 0, GLint(s->width), GLint(s->height),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    AttachSurface(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    // scratchFbo has taken the place of the device's own draw framebuffer, which has to be bound
    // again before the next draw.
    fbBound = false;
    return tex;
}

// Copies one rectangle of a level into dst, with rows pitch bytes apart. The rectangle is not
// checked here: callers pass one that lies inside the level, with a pitch wide enough for a row.
GfxResult GfxDevice::Impl::ReadGlRect(GLuint glTex, const FormatInfo* fi, uint32_t level, uint32_t levelWidth,
                                      uint32_t levelHeight, const GfxRect& rect, uint8_t* dst, int32_t pitch) {
    ResolvePendingClear();
    uint32_t w = uint32_t(rect.right - rect.left), h = uint32_t(rect.bottom - rect.top);
    if (fi->compressed) {
        // glGetCompressedTexImage takes no rectangle, so the whole level is read and the wanted
        // blocks are copied out of it.
        std::vector<uint8_t> all(size_t(RowPitch(fi, levelWidth)) * RowCount(fi, levelHeight));
        glActiveTexture(kEditUnit);
        glBindTexture(GL_TEXTURE_2D, glTex);
        glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), all.data());
        uint32_t srcPitch = RowPitch(fi, levelWidth);
        // Blocks are 4 by 4 texels, so a rectangle at left 8 and top 4 starts at block column 2
        // and block row 1.
        uint32_t bx = uint32_t(rect.left) / 4, by = uint32_t(rect.top) / 4;
        uint32_t rowBytes = RowPitch(fi, w), rows = RowCount(fi, h);
        for (uint32_t r = 0; r < rows; ++r)
            std::memcpy(dst + size_t(r) * pitch, all.data() + size_t(by + r) * srcPitch + size_t(bx) * fi->bytes,
                        rowBytes);
        return GFX_OK;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTex, GLint(level));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    GfxResult result = GFX_OK;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        result = GFX_ERR_INVALIDCALL;
    } else {
        // GL counts the row length in pixels, so a pitch of 256 bytes with 4-byte pixels becomes
        // 64. The pitch therefore has to be a multiple of the pixel size.
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(uint32_t(pitch) / fi->bytes));
        Sanitizer_RowsFilledByLibrary(dst, size_t(w) * fi->bytes, h, size_t(pitch));
        glReadPixels(rect.left, rect.top, GLsizei(w), GLsizei(h), fi->glFormat, fi->glType, dst);
        // Pack state is global to the context and would otherwise apply to later reads.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    return result;
}

// Uploads one rectangle from rows pitch bytes apart. It does not mark a texture level as written;
// callers do that with NoteWritten.
void GfxDevice::Impl::WriteGlRect(GLuint glTex, const FormatInfo* fi, uint32_t level, const GfxRect& rect,
                                  const uint8_t* src, int32_t pitch) {
    uint32_t w = uint32_t(rect.right - rect.left), h = uint32_t(rect.bottom - rect.top);
    glActiveTexture(kEditUnit);
    glBindTexture(GL_TEXTURE_2D, glTex);
    if (fi->compressed) {
        std::vector<uint8_t> packed;
        uint32_t rowBytes = RowPitch(fi, w), rows = RowCount(fi, h);
        const uint8_t* data = src;
        // The compressed upload takes one run of blocks without gaps, so rows from a wider source
        // are gathered first. A source that is already tight is passed on without a copy.
        if (uint32_t(pitch) != rowBytes) {
            packed.resize(size_t(rowBytes) * rows);
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(packed.data() + size_t(r) * rowBytes, src + size_t(r) * pitch, rowBytes);
            data = packed.data();
        }
        Sanitizer_HandedToLibrary(data, size_t(rowBytes) * rows);
        glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), rect.left, rect.top, GLsizei(w), GLsizei(h),
                                  fi->internalFormat, GLsizei(rowBytes * rows), data);
        return;
    }
    // Lets GL skip the rest of each source row, so a rectangle inside a wider image needs no copy.
    // It is reset below because unpack state is global too.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(uint32_t(pitch) / fi->bytes));
    Sanitizer_RowsHandedToLibrary(src, size_t(w) * fi->bytes, h, size_t(pitch));
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), rect.left, rect.top, GLsizei(w), GLsizei(h), fi->glFormat,
                    fi->glType, src);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// --- Textures ---

GfxResult GfxDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                   uint32_t format, uint32_t pool, GfxTexture* texture) {
    Impl& d = *impl_;
    if (!texture) return GFX_ERR_INVALIDCALL;
    // Cleared before the other checks, so a refused call leaves an empty handle behind.
    texture->id = 0;
    const FormatInfo* fi = FindFormat(format);
    if (!fi || fi->depth || width == 0 || height == 0 || pool > GFX_POOL_SCRATCH) return GFX_ERR_INVALIDCALL;
    if (fi->compressed && !d.hasS3tc) return GFX_ERR_NOTAVAILABLE;
    if (width > d.caps.MaxTextureWidth || height > d.caps.MaxTextureHeight) return GFX_ERR_INVALIDCALL;
    const uint32_t allowed = GFX_USAGE_RENDERTARGET | GFX_USAGE_DYNAMIC | GFX_USAGE_WRITEONLY |
                             GFX_USAGE_SOFTWAREPROCESSING;
    if (usage & ~allowed) return GFX_ERR_INVALIDCALL;
    // Render targets need GL storage in the default pool and a format that can be drawn to.
    if ((usage & GFX_USAGE_RENDERTARGET) && (pool != GFX_POOL_DEFAULT || !fi->renderable)) return GFX_ERR_INVALIDCALL;
    if ((usage & GFX_USAGE_DYNAMIC) && pool == GFX_POOL_MANAGED) return GFX_ERR_INVALIDCALL;
    uint32_t maxLevels = MaxLevels(width, height);
    // 0 asks for the full chain, and larger requests are cut to it: 256 by 64 with levels 0 or 20
    // gets 9.
    if (levels == 0 || levels > maxLevels) levels = maxLevels;

    auto* t = new Texture();
    t->kind = GFX_OBJ_TEXTURE;
    t->fi = fi;
    t->width = width;
    t->height = height;
    t->levels = levels;
    t->usage = usage;
    t->pool = pool;
    t->locks.resize(levels);
    t->levelSurfaces.assign(levels, nullptr);
    // These pools get no GL texture. Later code tests gl for 0 to choose the CPU path, for example
    // in LockTextureLevel and ColorFill.
    if (pool == GFX_POOL_SYSTEMMEM || pool == GFX_POOL_SCRATCH) {
        t->cpu.resize(levels);
        for (uint32_t l = 0; l < levels; ++l)
            t->cpu[l].assign(size_t(RowPitch(fi, t->LevelWidth(l))) * RowCount(fi, t->LevelHeight(l)), 0);
    } else {
        // Empties GL's error queue, so that the check after the allocation does not pick up an
        // older error.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenTextures(1, &t->gl);
        glActiveTexture(kEditUnit);
        glBindTexture(GL_TEXTURE_2D, t->gl);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Ends the chain at the last level created here; without it, a shortened chain would be
        // incomplete for mipmapped sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
        // The swizzle applies when a shader samples the texture. Uploads and framebuffer reads
        // work on the channels as stored.
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, fi->swizzle);
        for (uint32_t l = 0; l < levels; ++l) {
            GLsizei lw = GLsizei(t->LevelWidth(l)), lh = GLsizei(t->LevelHeight(l));
            if (fi->compressed) {
                // Compressed levels start as zero bytes, while the uncompressed branch passes null
                // and gets storage with undefined contents.
                std::vector<uint8_t> zero(size_t(RowPitch(fi, uint32_t(lw))) * RowCount(fi, uint32_t(lh)), 0);
                glCompressedTexImage2D(GL_TEXTURE_2D, GLint(l), fi->internalFormat, lw, lh, 0, GLsizei(zero.size()),
                                       zero.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, GLint(l), TextureStorageFormat(fi), lw, lh, 0, fi->glFormat, fi->glType,
                             nullptr);
            }
        }
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &t->gl);
            delete t;
            return GFX_ERR_OUTOFVIDEOMEMORY;
        }
        // One bit per level, so three levels give 7. A set bit means nothing has been written
        // there, and LockTextureLevel then skips the read-back.
        t->unwritten = (1u << levels) - 1;  // levels <= 15
    }
    if (!d.handles.Add(t)) {
        if (t->gl) glDeleteTextures(1, &t->gl);
        delete t;
        return GFX_E_OUTOFMEMORY;
    }
    texture->id = t->handle;
    return GFX_OK;
}

// Allows one lock per level at a time. Default-pool textures must be dynamic, and render targets
// cannot be locked. The caller has to step rows by locked->Pitch: it spans the whole level for CPU
// textures but just the rectangle for GL ones.
GfxResult GfxDevice::Impl::LockTextureLevel(Texture* t, uint32_t level, GfxLockedRect* locked, const GfxRect* rect,
                                            uint32_t flags) {
    if (!locked || level >= t->levels) return GFX_ERR_INVALIDCALL;
    bool lockable = t->pool != GFX_POOL_DEFAULT || (t->usage & GFX_USAGE_DYNAMIC);
    if (!lockable || (t->usage & GFX_USAGE_RENDERTARGET)) return GFX_ERR_INVALIDCALL;
    LockState& ls = t->locks[level];
    if (ls.locked) return GFX_ERR_INVALIDCALL;
    uint32_t lw = t->LevelWidth(level), lh = t->LevelHeight(level);
    GfxRect r = rect ? *rect : GfxRect{0, 0, int32_t(lw), int32_t(lh)};
    if (!RectInside(r, lw, lh)) return GFX_ERR_INVALIDCALL;
    const FormatInfo* fi = t->fi;
    if (fi->compressed) {
        // Compressed data moves in 4-texel blocks, so an edge has to be a multiple of 4 or the
        // level's own border. On a level 6 texels wide, 0, 4 and 6 pass and 5 does not.
        auto aligned = [](int32_t v, uint32_t size) { return (v % 4) == 0 || uint32_t(v) == size; };
        if (!aligned(r.left, lw) || !aligned(r.top, lh) || !aligned(r.right, lw) || !aligned(r.bottom, lh))
            return GFX_ERR_INVALIDCALL;
    }
    ls.rect = r;
    ls.flags = flags;
    if (!t->gl) {
        ls.pitch = int32_t(RowPitch(fi, lw));
        // RowCount turns the top edge into stored rows, which are rows of blocks for compressed
        // formats. With a pitch of 256 and 4-byte pixels, left 2 and top 3 give 3 * 256 + 8 = 776.
        size_t off = size_t(RowCount(fi, uint32_t(r.top))) * uint32_t(ls.pitch) +
                     size_t(fi->compressed ? uint32_t(r.left) / 4 * fi->bytes : uint32_t(r.left) * fi->bytes);
        locked->pBits = t->cpu[level].data() + off;
    } else {
        ls.pitch = int32_t(RowPitch(fi, uint32_t(r.right - r.left)));
        // With GFX_LOCK_DISCARD the staging buffer stays zeroed, and the unlock uploads the whole
        // rectangle, so bytes the caller does not fill reach the texture as zeros.
        ls.buffer.assign(size_t(ls.pitch) * RowCount(fi, uint32_t(r.bottom - r.top)), 0);
        // A level nothing wrote holds no pixel worth the driver's read-back: zeros stand for it.
        if (!(flags & GFX_LOCK_DISCARD) && (t->unwritten & (1u << level)) == 0) {
            NoteTargetRead(t->undrawn);
            GfxResult res = ReadGlRect(t->gl, fi, level, lw, lh, r, ls.buffer.data(), ls.pitch);
            if (GfxFailed(res)) {
                // Swapping with an empty vector gives the memory back, which clear() need not do.
                // The level is not marked as locked yet, so it can be locked again after this
                // failure.
                std::vector<uint8_t>().swap(ls.buffer);
                return res;
            }
        }
        locked->pBits = ls.buffer.data();
    }
    locked->Pitch = ls.pitch;
    ls.locked = true;
    return GFX_OK;
}

GfxResult GfxDevice::Impl::UnlockTextureLevel(Texture* t, uint32_t level) {
    if (level >= t->levels) return GFX_ERR_INVALIDCALL;
    LockState& ls = t->locks[level];
    if (!ls.locked) return GFX_ERR_INVALIDCALL;
    // CPU textures were changed in place and need no upload. After a read-only lock, edits made to
    // the staging buffer are dropped.
    if (t->gl && !(ls.flags & GFX_LOCK_READONLY)) {
        WriteGlRect(t->gl, t->fi, level, ls.rect, ls.buffer.data(), ls.pitch);
        t->NoteWritten(level);
    }
    std::vector<uint8_t>().swap(ls.buffer);
    ls.locked = false;
    return GFX_OK;
}

GfxResult GfxDevice::LockRect(GfxTexture texture, uint32_t level, GfxLockedRect* locked, const GfxRect* rect,
                              uint32_t flags) {
    Texture* t = Lookup<Texture>(impl_->handles, texture.id, GFX_OBJ_TEXTURE);
    if (!t) return GFX_ERR_INVALIDCALL;
    return impl_->LockTextureLevel(t, level, locked, rect, flags);
}

GfxResult GfxDevice::UnlockRect(GfxTexture texture, uint32_t level) {
    Texture* t = Lookup<Texture>(impl_->handles, texture.id, GFX_OBJ_TEXTURE);
    if (!t) return GFX_ERR_INVALIDCALL;
    return impl_->UnlockTextureLevel(t, level);
}

GfxResult GfxDevice::GetLevelDesc(GfxTexture texture, uint32_t level, GfxSurfaceDesc* desc) const {
    Texture* t = Lookup<Texture>(impl_->handles, texture.id, GFX_OBJ_TEXTURE);
    if (!t || level >= t->levels || !desc) return GFX_ERR_INVALIDCALL;
    *desc = GfxSurfaceDesc{t->fi->format, t->usage, t->pool, 0, t->LevelWidth(level), t->LevelHeight(level)};
    return GFX_OK;
}

uint32_t GfxDevice::GetLevelCount(GfxTexture texture) const {
    Texture* t = Lookup<Texture>(impl_->handles, texture.id, GFX_OBJ_TEXTURE);
    return t ? t->levels : 0;
}

// Creates the level's surface on first request and keeps it in levelSurfaces, so later calls
// return the same handle with one more reference. The surface owns no pixels; it refers to the
// texture and a level number.
GfxResult GfxDevice::GetSurfaceLevel(GfxTexture texture, uint32_t level, GfxSurface* surface) {
    Impl& d = *impl_;
    Texture* t = Lookup<Texture>(d.handles, texture.id, GFX_OBJ_TEXTURE);
    if (!t || level >= t->levels || !surface) return GFX_ERR_INVALIDCALL;
    Surface* s = t->levelSurfaces[level];
    if (!s) {
        s = new Surface();
        s->kind = GFX_OBJ_SURFACE;
        s->type = SURF_TEXLEVEL;
        s->texture = t;
        s->level = level;
        s->fi = t->fi;
        s->width = t->LevelWidth(level);
        s->height = t->LevelHeight(level);
        s->pool = t->pool;
        s->usage = t->usage;
        // Starts at 0 because the shared increment below counts the first reference too.
        s->refs = 0;
        if (!d.handles.Add(s)) {
            delete s;
            return GFX_E_OUTOFMEMORY;
        }
        t->levelSurfaces[level] = s;
    }
    ++s->refs;
    Impl::UpdateLevelHold(s);
    surface->id = s->handle;
    return GFX_OK;
}

// Copies a system-memory texture into a GL one of the same format, level by level. The destination
// may be smaller, as long as its top level has the size of some source level.
GfxResult GfxDevice::UpdateTexture(GfxTexture source, GfxTexture destination) {
    Impl& d = *impl_;
    Texture* src = Lookup<Texture>(d.handles, source.id, GFX_OBJ_TEXTURE);
    Texture* dst = Lookup<Texture>(d.handles, destination.id, GFX_OBJ_TEXTURE);
    if (!src || !dst || src->pool != GFX_POOL_SYSTEMMEM || dst->pool != GFX_POOL_DEFAULT || !dst->gl ||
        src->fi != dst->fi)
        return GFX_ERR_INVALIDCALL;
    // The source level that matches the destination's top level.
    uint32_t first = src->levels;
    // For a 256 by 256 source and a 64 by 64 destination, first becomes 2. A full source chain of
    // 9 levels then leaves at most 7 to copy.
    for (uint32_t l = 0; l < src->levels; ++l)
        if (src->LevelWidth(l) == dst->width && src->LevelHeight(l) == dst->height) first = l;
    if (first == src->levels) return GFX_ERR_INVALIDCALL;
    uint32_t count = std::min(dst->levels, src->levels - first);
    for (uint32_t l = 0; l < count; ++l) {
        uint32_t w = dst->LevelWidth(l), h = dst->LevelHeight(l);
        // The matched levels have the same size, so the pitch worked out from w is also the pitch
        // of the stored source rows.
        d.WriteGlRect(dst->gl, dst->fi, l, GfxRect{0, 0, int32_t(w), int32_t(h)}, src->cpu[first + l].data(),
                      int32_t(RowPitch(src->fi, w)));
        dst->NoteWritten(l);
    }
    return GFX_OK;
}

// --- Surfaces ---

namespace {

// Fills in what the kinds of surface have in common; the caller adds storage and sample count and
// registers the handle.
Surface* NewSurface(SurfaceType type, const FormatInfo* fi, uint32_t w, uint32_t h) {
    auto* s = new Surface();
    s->kind = GFX_OBJ_SURFACE;
    s->type = type;
    s->fi = fi;
    s->width = w;
    s->height = h;
    return s;
}

}  // namespace

GfxResult GfxDevice::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                        uint32_t, bool lockable, GfxSurface* surface) {
    Impl& d = *impl_;
    if (!surface) return GFX_ERR_INVALIDCALL;
    surface->id = 0;
    const FormatInfo* fi = FindFormat(format);
    if (!fi || !fi->renderable || width == 0 || height == 0 || width > d.caps.MaxTextureWidth ||
        height > d.caps.MaxTextureHeight)
        return GFX_ERR_INVALIDCALL;
    // 0 and 1 both mean no multisampling.
    uint32_t samples = multiSample >= 2 ? multiSample : 0;
    if (samples > uint32_t(d.maxSamples)) return GFX_ERR_NOTAVAILABLE;
    // The lock path reads and writes glTex, which a multisampled surface does not have.
    if (samples && lockable) return GFX_ERR_INVALIDCALL;
    Surface* s = NewSurface(SURF_COLOUR, fi, width, height);
    s->samples = samples;
    s->lockable = lockable;
    s->usage = GFX_USAGE_RENDERTARGET;
    while (glGetError() != GL_NO_ERROR) {
    }
    // Multisampled storage goes into a renderbuffer. Single-sample targets are textures, so
    // ReadGlRect, WriteGlRect and CopyByDraw can use them without a resolve.
    if (samples) {
        glGenRenderbuffers(1, &s->glRb);
        glBindRenderbuffer(GL_RENDERBUFFER, s->glRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(samples), fi->internalFormat, GLsizei(width),
                                         GLsizei(height));
    } else {
        glGenTextures(1, &s->glTex);
        glActiveTexture(kEditUnit);
        glBindTexture(GL_TEXTURE_2D, s->glTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, TextureStorageFormat(fi), GLsizei(width), GLsizei(height), 0, fi->glFormat,
                     fi->glType, nullptr);
    }
    // After a GL error the handle table is not tried. The surface already carries a GL name at
    // this point, so it goes to DestroyObject instead of a plain delete.
    if (glGetError() != GL_NO_ERROR || !d.handles.Add(s)) {
        d.DestroyObject(s);
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    surface->id = s->handle;
    return GFX_OK;
}

GfxResult GfxDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                               uint32_t multiSample, uint32_t, bool, GfxSurface* surface) {
    Impl& d = *impl_;
    if (!surface) return GFX_ERR_INVALIDCALL;
    surface->id = 0;
    const FormatInfo* fi = FindFormat(format);
    if (!fi || !fi->depth || width == 0 || height == 0 || width > d.caps.MaxTextureWidth ||
        height > d.caps.MaxTextureHeight)
        return GFX_ERR_INVALIDCALL;
    uint32_t samples = multiSample >= 2 ? multiSample : 0;
    if (samples > uint32_t(d.maxSamples)) return GFX_ERR_NOTAVAILABLE;
    Surface* s = NewSurface(SURF_DEPTH, fi, width, height);
    s->samples = samples;
    s->usage = GFX_USAGE_DEPTHSTENCIL;
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(1, &s->glRb);
    glBindRenderbuffer(GL_RENDERBUFFER, s->glRb);
    // A sample count of 0 asks for ordinary single-sample storage, so one call serves both cases.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(samples), fi->internalFormat, GLsizei(width),
                                     GLsizei(height));
    if (glGetError() != GL_NO_ERROR || !d.handles.Add(s)) {
        d.DestroyObject(s);
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    surface->id = s->handle;
    return GFX_OK;
}

// The surface lives in CPU memory alone, so locks point straight at its pixels. As the source of
// UpdateSurface or the target of GetRenderTargetData, it has to be in the system-memory pool.
GfxResult GfxDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                                 GfxSurface* surface) {
    Impl& d = *impl_;
    if (!surface) return GFX_ERR_INVALIDCALL;
    surface->id = 0;
    const FormatInfo* fi = FindFormat(format);
    if (!fi || fi->depth || width == 0 || height == 0 || (pool != GFX_POOL_SYSTEMMEM && pool != GFX_POOL_SCRATCH))
        return GFX_ERR_INVALIDCALL;
    Surface* s = NewSurface(SURF_PLAIN, fi, width, height);
    s->pool = pool;
    s->lockable = true;
    s->cpu.assign(size_t(RowPitch(fi, width)) * RowCount(fi, height), 0);
    if (!d.handles.Add(s)) {
        delete s;
        return GFX_E_OUTOFMEMORY;
    }
    surface->id = s->handle;
    return GFX_OK;
}

// There is one back buffer, index 0. Each successful call adds a reference.
GfxResult GfxDevice::GetBackBuffer(uint32_t index, GfxSurface* surface) {
    if (index != 0 || !surface || !impl_->backBuffer) return GFX_ERR_INVALIDCALL;
    ++impl_->backBuffer->refs;
    surface->id = impl_->backBuffer->handle;
    return GFX_OK;
}

// Slot 0 cannot be emptied, so an empty handle is refused there but clears any other slot. A
// texture level is accepted if its texture was created as a render target.
GfxResult GfxDevice::SetRenderTarget(uint32_t index, GfxSurface surface) {
    Impl& d = *impl_;
    if (index >= d.caps.NumSimultaneousRTs) return GFX_ERR_INVALIDCALL;
    Surface* s = nullptr;
    if (surface) {
        s = Lookup<Surface>(d.handles, surface.id, GFX_OBJ_SURFACE);
        if (!s) return GFX_ERR_INVALIDCALL;
        bool ok = s->type == SURF_COLOUR ||
                  (s->type == SURF_TEXLEVEL && (s->texture->usage & GFX_USAGE_RENDERTARGET));
        if (!ok) return GFX_ERR_INVALIDCALL;
    } else if (index == 0) {
        return GFX_ERR_INVALIDCALL;
    }
    if (d.renderTargets[index] != s) {
        // The new surface is bound and stored before the old one is let go, so the slot does not
        // name the old surface when Unbind runs.
        d.Bind(s);
        Surface* old = d.renderTargets[index];
        d.renderTargets[index] = s;
        d.Unbind(old);
        d.fbDirty = true;
    }
    // Runs even if the same surface was already set, so setting slot 0 resets the viewport to the
    // full surface and the depth range to 0..1. s is not null here, because an empty handle for
    // slot 0 was refused above.
    if (index == 0) {
        d.viewport = GfxViewport{0, 0, s->width, s->height, 0.0f, 1.0f};
        d.stateDirty |= DIRTY_VIEWPORT | DIRTY_SCISSOR;
        ++d.ffVersion;
    }
    return GFX_OK;
}

// An empty slot gives GFX_ERR_NOTFOUND and a handle of 0. Otherwise a reference is added, and
// UpdateLevelHold runs after the count changes, as in GetSurfaceLevel.
GfxResult GfxDevice::GetRenderTarget(uint32_t index, GfxSurface* surface) {
    if (index >= kMaxRenderTargets || !surface) return GFX_ERR_INVALIDCALL;
    Surface* s = impl_->renderTargets[index];
    surface->id = 0;
    if (!s) return GFX_ERR_NOTFOUND;
    ++s->refs;
    Impl::UpdateLevelHold(s);
    surface->id = s->handle;
    return GFX_OK;
}

GfxResult GfxDevice::SetDepthStencilSurface(GfxSurface surface) {
    Impl& d = *impl_;
    Surface* s = nullptr;
    // An empty handle passes through with s null and removes the depth buffer.
    if (surface) {
        s = Lookup<Surface>(d.handles, surface.id, GFX_OBJ_SURFACE);
        if (!s || s->type != SURF_DEPTH) return GFX_ERR_INVALIDCALL;
    }
    if (d.depthStencil == s) return GFX_OK;
    d.Bind(s);
    Surface* old = d.depthStencil;
    d.depthStencil = s;
    d.Unbind(old);
    d.fbDirty = true;
    d.stateDirty |= DIRTY_DEPTH | DIRTY_STENCIL;
    return GFX_OK;
}

GfxResult GfxDevice::GetDepthStencilSurface(GfxSurface* surface) {
    if (!surface) return GFX_ERR_INVALIDCALL;
    Surface* s = impl_->depthStencil;
    surface->id = 0;
    if (!s) return GFX_ERR_NOTFOUND;
    // No UpdateLevelHold here: this slot accepts depth surfaces alone, and those are not texture
    // levels.
    ++s->refs;
    surface->id = s->handle;
    return GFX_OK;
}

namespace {

// A single-sample surface of the 8-bit format that reads back as it is stored, on level 0.
GLuint PlainRgba8Texture(const Surface* s) {
    // A result of 0 means the surface cannot take part in CopyByDraw.
    if (s->samples || !s->fi || s->fi->internalFormat != GL_RGBA8) return 0;
    // texelFetch applies the texture's swizzle, so stored bytes come through unchanged only if
    // each channel maps to itself.
    const GLint* sw = s->fi->swizzle;
    if (sw[0] != GL_RED || sw[1] != GL_GREEN || sw[2] != GL_BLUE || sw[3] != GL_ALPHA) return 0;
    // The copy shader fetches from level 0, so other levels are turned down.
    if (s->type == SURF_TEXLEVEL) return s->level == 0 && s->texture ? s->texture->gl : 0;
    return s->type == SURF_COLOUR ? s->glTex : 0;
}

// A triangle over the whole viewport that fetches each pixel's texel at an offset.
constexpr const char* kCopyVertex =
    "#version 130\n"
    "void main() {\n"
    "    gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);\n"
    "}\n";
// Works in whole texels, with no filtering and no scaling, so source and destination rectangles
// have to be the same size.
constexpr const char* kCopyFragment =
    "#version 130\n"
    "uniform sampler2D zc_Source;\n"
    "uniform ivec2 zc_Offset;\n"
    "void main() { gl_FragColor = texelFetch(zc_Source, ivec2(gl_FragCoord.xy) + zc_Offset, 0); }\n";

}  // namespace

// The driver carries a drawn copy out on its own threads, after what is queued; a blit of
// the same size is copied on the calling thread once the source is finished.
bool GfxDevice::Impl::CopyByDraw(Surface* src, const GfxRect& sr, Surface* dst, const GfxRect& dr) {
    const GLuint from = PlainRgba8Texture(src), to = PlainRgba8Texture(dst);
    // Sampling a texture while drawing into it has undefined results, so copies within one texture
    // are turned down. On false, StretchRect goes on to its blit path.
    if (!from || !to || from == to || src->fi != dst->fi || copyProgramFailed) return false;
    if (!copyProgram) {
        copyProgram = BuildGlProgram(kCopyVertex, kCopyFragment, nullptr, nullptr, nullptr);
        if (!copyProgram) {
            // The failure is remembered, so later copies do not compile the shaders again.
            copyProgramFailed = true;
            return false;
        }
        copyOffsetLocation = glGetUniformLocation(copyProgram, "zc_Offset");
        UseGlProgram(copyProgram);
        // A sampler uniform takes the unit's index, here 16, not the GL_TEXTURE16 enum. It has to
        // be set after UseGlProgram, because glUniform calls act on the current program.
        glUniform1i(glGetUniformLocation(copyProgram, "zc_Source"), GLint(kEditUnit - GL_TEXTURE0));
        glGenVertexArrays(1, &copyVao);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dst);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // scratchFbo now stands where the device's own draw framebuffer was, whether or not the copy
    // goes ahead.
    fbBound = false;
    const bool complete = ScratchComplete(dst);
    if (complete) {
        // These states could drop, blend or otherwise change copied pixels. The dirty bits below
        // mark device state that no longer matches what GL has.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DITHER);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The triangle reaches beyond the viewport and is clipped to it, which limits the writes
        // to dr.
        glViewport(dr.left, dr.top, dr.right - dr.left, dr.bottom - dr.top);
        stateDirty |= DIRTY_BLEND | DIRTY_DEPTH | DIRTY_STENCIL | DIRTY_RASTER | DIRTY_COLOURMASK | DIRTY_SCISSOR |
                      DIRTY_VIEWPORT | DIRTY_ALPHATEST;
        glActiveTexture(kEditUnit);
        glBindTexture(GL_TEXTURE_2D, from);
        // A sampler object left on the unit would override the texture's own parameters.
        glBindSampler(GLuint(kEditUnit - GL_TEXTURE0), 0);
        UseGlProgram(copyProgram);
        // gl_FragCoord counts destination pixels, so the offset is source minus destination.
        // Copying from left 100 to left 10 gives 90, and pixel 10 fetches texel 100.
        glUniform2i(copyOffsetLocation, sr.left - dr.left, sr.top - dr.top);
        glBindVertexArray(copyVao);
        // No vertex buffer is read: the shader turns vertex numbers 0, 1 and 2 into the corners
        // (-1, -1), (3, -1) and (-1, 3), which cover the viewport.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(vao);
    }
    AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    return complete;
}

GfxResult GfxDevice::StretchRect(GfxSurface source, const GfxRect* sourceRect, GfxSurface destination,
                                 const GfxRect* destRect, uint32_t filter) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* src = Lookup<Surface>(d.handles, source.id, GFX_OBJ_SURFACE);
    Surface* dst = Lookup<Surface>(d.handles, destination.id, GFX_OBJ_SURFACE);
    if (!src || !dst || filter > GFX_TEXF_LINEAR) return GFX_ERR_INVALIDCALL;
    GfxRect sr = sourceRect ? *sourceRect : GfxRect{0, 0, int32_t(src->width), int32_t(src->height)};
    GfxRect dr = destRect ? *destRect : GfxRect{0, 0, int32_t(dst->width), int32_t(dst->height)};
    if (!RectInside(sr, src->width, src->height) || !RectInside(dr, dst->width, dst->height))
        return GFX_ERR_INVALIDCALL;
    // A multisampled surface can be a source here but not a destination.
    if (dst->samples) return GFX_ERR_INVALIDCALL;
    GLbitfield mask;
    if (src->type == SURF_DEPTH || dst->type == SURF_DEPTH) {
        // Depth copies are limited to whole surfaces of the same format and size, with both
        // rectangles left null.
        if (src->type != SURF_DEPTH || dst->type != SURF_DEPTH || src->fi != dst->fi || sourceRect || destRect ||
            src->width != dst->width || src->height != dst->height)
            return GFX_ERR_INVALIDCALL;
        mask = GL_DEPTH_BUFFER_BIT | (src->fi->stencil ? GL_STENCIL_BUFFER_BIT : 0u);
    } else {
        if (!IsColourGl(src) || !IsColourGl(dst) || src->fi->compressed || dst->fi->compressed)
            return GFX_ERR_INVALIDCALL;
        // GL leaves a blit between overlapping areas of one image undefined. Areas that merely
        // touch are fine: columns 0..4 and 4..8 do not overlap.
        if (src == dst && sr.left < dr.right && dr.left < sr.right && sr.top < dr.bottom && dr.top < sr.bottom)
            return GFX_ERR_INVALIDCALL;
        mask = GL_COLOR_BUFFER_BIT;
    }
    bool sameSize = (sr.right - sr.left) == (dr.right - dr.left) && (sr.bottom - sr.top) == (dr.bottom - dr.top);
    if (mask == GL_COLOR_BUFFER_BIT) {
        // A copy without pixels, or from undrawn pixels, leaves the destination undrawn; a whole one
        // from drawn pixels makes it whole.
        d.SyncPixels(d.DiscardsInto(dst));
        const bool whole = dr.left == 0 && dr.top == 0 && uint32_t(dr.right) == dst->width &&
                           uint32_t(dr.bottom) == dst->height;
        bool& undrawn = UndrawnOf(dst);
        undrawn = d.pixelsOff || UndrawnOf(src) || (undrawn && !whole);
    }
    if (mask == GL_COLOR_BUFFER_BIT && sameSize && d.CopyByDraw(src, sr, dst, dr)) return GFX_OK;
    GLuint resolved = 0;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    d.stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK | DIRTY_DEPTH | DIRTY_STENCIL;
    // GL wants equal rectangles when it reads a multisampled framebuffer, so a scaled copy goes
    // through a single-sample texture first. That texture has the size of src, so sr still fits.
    if (src->samples && !sameSize) resolved = d.ResolveToTexture(src);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo);
    if (resolved)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved, 0);
    else
        d.AttachSurface(GL_READ_FRAMEBUFFER, MaskFor(src), src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.scratchFbo);
    d.AttachSurface(GL_DRAW_FRAMEBUFFER, MaskFor(dst), dst);
    if (mask == GL_COLOR_BUFFER_BIT) {
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        // A depth copy has no colour attachment, and a read or draw buffer that names a missing
        // one can make the framebuffer incomplete.
        glReadBuffer(GL_NONE);
        glDrawBuffer(GL_NONE);
    }
    d.fbBound = false;
    GfxResult result = GFX_OK;
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        result = GFX_ERR_INVALIDCALL;
    } else {
        // GL rejects linear filtering for depth and stencil, and a copy of equal size has nothing
        // to filter.
        GLenum f = (mask == GL_COLOR_BUFFER_BIT && filter == GFX_TEXF_LINEAR && !sameSize) ? GL_LINEAR : GL_NEAREST;
        glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, mask, f);
    }
    if (resolved) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glDeleteTextures(1, &resolved);
    } else {
        d.AttachSurface(GL_READ_FRAMEBUFFER, MaskFor(src), nullptr);
    }
    d.AttachSurface(GL_DRAW_FRAMEBUFFER, MaskFor(dst), nullptr);
    return result;
}

// Reads a whole colour target into a plain system-memory surface. Rows are stored as they come,
// without conversion, so format and size have to match, and the destination must not be locked.
GfxResult GfxDevice::GetRenderTargetData(GfxSurface renderTarget, GfxSurface destination) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* rt = Lookup<Surface>(d.handles, renderTarget.id, GFX_OBJ_SURFACE);
    Surface* dst = Lookup<Surface>(d.handles, destination.id, GFX_OBJ_SURFACE);
    if (!rt || !dst || !IsColourGl(rt) || rt->fi->compressed) return GFX_ERR_INVALIDCALL;
    if (dst->type != SURF_PLAIN || dst->pool != GFX_POOL_SYSTEMMEM || dst->fi != rt->fi || dst->width != rt->width ||
        dst->height != rt->height || dst->lock.locked)
        return GFX_ERR_INVALIDCALL;
    d.NoteTargetRead(UndrawnOf(rt));
    uint32_t level = 0;
    GLuint tex = GlTextureOf(rt, &level);
    GLuint resolved = 0;
    // A multisampled target has no texture to read, so a temporary resolved copy stands in.
    // resolved stays 0 otherwise, which keeps the target's own texture from being deleted below.
    if (!tex) tex = resolved = d.ResolveToTexture(rt);
    GfxResult r = d.ReadGlRect(tex, rt->fi, level, rt->width, rt->height,
                               GfxRect{0, 0, int32_t(rt->width), int32_t(rt->height)}, dst->cpu.data(),
                               int32_t(RowPitch(rt->fi, rt->width)));
    if (resolved) glDeleteTextures(1, &resolved);
    return r;
}

// Uploads part of a system-memory surface or texture level into a GL colour texture in the default
// pool. It does not scale: the destination rectangle takes its size from the source one.
GfxResult GfxDevice::UpdateSurface(GfxSurface source, const GfxRect* sourceRect, GfxSurface destination,
                                   int32_t destX, int32_t destY) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* src = Lookup<Surface>(d.handles, source.id, GFX_OBJ_SURFACE);
    Surface* dst = Lookup<Surface>(d.handles, destination.id, GFX_OBJ_SURFACE);
    if (!src || !dst || src->fi != dst->fi) return GFX_ERR_INVALIDCALL;
    const uint8_t* base = nullptr;
    uint32_t srcPitch = RowPitch(src->fi, src->width);
    if (src->type == SURF_PLAIN && src->pool == GFX_POOL_SYSTEMMEM)
        base = src->cpu.data();
    else if (src->type == SURF_TEXLEVEL && src->texture->pool == GFX_POOL_SYSTEMMEM)
        base = src->texture->cpu[src->level].data();
    if (!base) return GFX_ERR_INVALIDCALL;
    uint32_t level = 0;
    // Stays 0 for CPU textures, depth surfaces, other pools and multisampled targets, all of which
    // are refused on the next line.
    GLuint tex = IsColourGl(dst) && dst->pool == GFX_POOL_DEFAULT ? GlTextureOf(dst, &level) : 0;
    if (!tex) return GFX_ERR_INVALIDCALL;
    GfxRect sr = sourceRect ? *sourceRect : GfxRect{0, 0, int32_t(src->width), int32_t(src->height)};
    if (!RectInside(sr, src->width, src->height)) return GFX_ERR_INVALIDCALL;
    GfxRect dr{destX, destY, destX + (sr.right - sr.left), destY + (sr.bottom - sr.top)};
    if (!RectInside(dr, dst->width, dst->height)) return GFX_ERR_INVALIDCALL;
    const FormatInfo* fi = src->fi;
    // ORing the values tests them together: the result has a low bit set if any of them is not a
    // multiple of 4. Here 4, 8, 6 and 0 give 14, and 14 & 3 is 2, so the call is refused.
    if (fi->compressed && ((sr.left | sr.top | destX | destY) & 3)) return GFX_ERR_INVALIDCALL;
    size_t off = size_t(RowCount(fi, uint32_t(sr.top))) * srcPitch +
                 size_t(fi->compressed ? uint32_t(sr.left) / 4 * fi->bytes : uint32_t(sr.left) * fi->bytes);
    // The pitch is that of the full source row, so WriteGlRect steps over the texels outside the
    // rectangle.
    d.WriteGlRect(tex, fi, level, dr, base + off, int32_t(srcPitch));
    if (dst->type == SURF_TEXLEVEL) dst->texture->NoteWritten(level);
    return GFX_OK;
}

// Pixels in CPU memory are filled one by one with the packed colour; GL surfaces are filled by a
// clear limited to the rectangle. Depth and compressed surfaces are refused.
GfxResult GfxDevice::ColorFill(GfxSurface surface, const GfxRect* rect, uint32_t colour) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* s = Lookup<Surface>(d.handles, surface.id, GFX_OBJ_SURFACE);
    if (!s || s->type == SURF_DEPTH || s->fi->compressed) return GFX_ERR_INVALIDCALL;
    GfxRect r = rect ? *rect : GfxRect{0, 0, int32_t(s->width), int32_t(s->height)};
    if (!RectInside(r, s->width, s->height)) return GFX_ERR_INVALIDCALL;
    const FormatInfo* fi = s->fi;
    if (s->type == SURF_PLAIN || (s->type == SURF_TEXLEVEL && !s->texture->gl)) {
        uint8_t px[16];
        // Packed once into the surface's own format, then copied to each pixel of the rectangle.
        if (!PackColour(fi, colour, px)) return GFX_ERR_INVALIDCALL;
        uint8_t* base = s->type == SURF_PLAIN ? s->cpu.data() : s->texture->cpu[s->level].data();
        uint32_t pitch = RowPitch(fi, s->width);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                std::memcpy(base + size_t(y) * pitch + size_t(x) * fi->bytes, px, fi->bytes);
        return GFX_OK;
    }
    d.SyncPixels(d.DiscardsInto(s));
    bool& undrawn = UndrawnOf(s);
    // Filling the full surface with pixels on makes it count as drawn. A partial fill leaves the
    // mark as it was, since the rest may still be undrawn.
    undrawn = d.pixelsOff || (undrawn && !(r.left == 0 && r.top == 0 && uint32_t(r.right) == s->width &&
                                           uint32_t(r.bottom) == s->height));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.scratchFbo);
    d.AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    d.fbBound = false;
    GfxResult result = GFX_OK;
    if (!d.ScratchComplete(s)) {
        result = GFX_ERR_INVALIDCALL;
    } else {
        glEnable(GL_SCISSOR_TEST);
        // glClear ignores the viewport but respects the scissor box, which confines the fill to r.
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        d.stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
        // Alpha is in the top byte, followed by red, green and blue. 0x80FF4000 gives red 1.0,
        // green 64/255, blue 0 and alpha 128/255.
        glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    d.AttachSurface(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    return result;
}

GfxResult GfxDevice::LockSurface(GfxSurface surface, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* s = Lookup<Surface>(d.handles, surface.id, GFX_OBJ_SURFACE);
    if (!s || !locked) return GFX_ERR_INVALIDCALL;
    // A texture level uses the texture's own lock state, so locking it through the surface and
    // through LockRect exclude each other.
    if (s->type == SURF_TEXLEVEL) return d.LockTextureLevel(s->texture, s->level, locked, rect, flags);
    if (!s->lockable || s->lock.locked) return GFX_ERR_INVALIDCALL;
    GfxRect r = rect ? *rect : GfxRect{0, 0, int32_t(s->width), int32_t(s->height)};
    if (!RectInside(r, s->width, s->height)) return GFX_ERR_INVALIDCALL;
    const FormatInfo* fi = s->fi;
    // Bitwise OR checks both edges at once: left and top have to fall on a block corner.
    if (fi->compressed && ((r.left | r.top) & 3)) return GFX_ERR_INVALIDCALL;
    LockState& ls = s->lock;
    ls.rect = r;
    ls.flags = flags;
    // Plain surfaces are edited in place, so the pitch is that of the whole surface and the
    // pointer is moved to the rectangle's first pixel or block.
    if (s->type == SURF_PLAIN) {
        ls.pitch = int32_t(RowPitch(fi, s->width));
        locked->pBits = s->cpu.data() + size_t(RowCount(fi, uint32_t(r.top))) * uint32_t(ls.pitch) +
                        size_t(fi->compressed ? uint32_t(r.left) / 4 * fi->bytes : uint32_t(r.left) * fi->bytes);
    } else {
        // The staging buffer holds just the rectangle. Under GFX_LOCK_DISCARD it stays zeroed, and
        // the unlock uploads all of it.
        ls.pitch = int32_t(RowPitch(fi, uint32_t(r.right - r.left)));
        ls.buffer.assign(size_t(ls.pitch) * RowCount(fi, uint32_t(r.bottom - r.top)), 0);
        if (!(flags & GFX_LOCK_DISCARD)) {
            d.NoteTargetRead(s->undrawn);
            GfxResult res = d.ReadGlRect(s->glTex, fi, 0, s->width, s->height, r, ls.buffer.data(), ls.pitch);
            if (GfxFailed(res)) {
                // Frees the staging memory and leaves the surface unlocked, so the caller may try
                // again.
                std::vector<uint8_t>().swap(ls.buffer);
                return res;
            }
        }
        locked->pBits = ls.buffer.data();
    }
    locked->Pitch = ls.pitch;
    ls.locked = true;
    return GFX_OK;
}

GfxResult GfxDevice::UnlockSurface(GfxSurface surface) {
    impl_->ResolvePendingClear();
    Impl& d = *impl_;
    Surface* s = Lookup<Surface>(d.handles, surface.id, GFX_OBJ_SURFACE);
    if (!s) return GFX_ERR_INVALIDCALL;
    if (s->type == SURF_TEXLEVEL) return d.UnlockTextureLevel(s->texture, s->level);
    LockState& ls = s->lock;
    if (!ls.locked) return GFX_ERR_INVALIDCALL;
    // Plain surfaces need no upload, as the caller wrote into their own pixels.
    if (s->type == SURF_COLOUR && !(ls.flags & GFX_LOCK_READONLY))
        d.WriteGlRect(s->glTex, s->fi, 0, ls.rect, ls.buffer.data(), ls.pitch);
    std::vector<uint8_t>().swap(ls.buffer);
    ls.locked = false;
    return GFX_OK;
}

GfxResult GfxDevice::GetSurfaceDesc(GfxSurface surface, GfxSurfaceDesc* desc) const {
    Surface* s = Lookup<Surface>(impl_->handles, surface.id, GFX_OBJ_SURFACE);
    if (!s || !desc) return GFX_ERR_INVALIDCALL;
    *desc = GfxSurfaceDesc{s->fi->format, s->usage, s->pool, s->samples, s->width, s->height};
    return GFX_OK;
}

// --- Buffers ---

namespace {

// Creates a vertex or index buffer with a zeroed CPU copy of the same length beside the GL one.
// Locks hand out the CPU copy, so contents stay readable without asking GL.
GfxResult CreateBuffer(GfxDevice::Impl& d, int kind, uint32_t length, uint32_t usage, uint32_t fvfOrFormat,
                       uint32_t pool, uint32_t* handle) {
    if (length == 0 || pool > GFX_POOL_SYSTEMMEM) return GFX_ERR_INVALIDCALL;
    auto* b = new Buffer();
    b->kind = kind;
    b->length = length;
    b->usage = usage;
    b->pool = pool;
    b->fvfOrFormat = fvfOrFormat;
    b->cpu.assign(length, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(1, &b->gl);
    // Draw calls do not read from this binding point, so using it for uploads leaves the vertex
    // and index buffer bindings alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->gl);
    Sanitizer_HandedToLibrary(b->cpu.data(), static_cast<size_t>(length));
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(length), b->cpu.data(),
                 (usage & GFX_USAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // The buffer is in no handle table if this fails, so the GL name and the object are both
    // released here.
    if (glGetError() != GL_NO_ERROR || !d.handles.Add(b)) {
        glDeleteBuffers(1, &b->gl);
        delete b;
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    *handle = b->handle;
    return GFX_OK;
}

// Points the caller into the CPU copy and records the range for UnlockBuffer. A buffer holds one
// lock at a time. Null buffers are refused, so callers can pass a failed lookup straight on.
GfxResult LockBuffer(Buffer* b, uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!b || !data || b->locked) return GFX_ERR_INVALIDCALL;
    // Size 0 means up to the end: with length 100 and offset 60 it becomes 40.
    if (size == 0) {
        if (offset >= b->length) return GFX_ERR_INVALIDCALL;
        size = b->length - offset;
    }
    // Added in 64 bits, since offset plus size could wrap in 32 bits and seem to fit.
    if (uint64_t(offset) + size > b->length) return GFX_ERR_INVALIDCALL;
    b->locked = true;
    b->lockOffset = offset;
    b->lockSize = size;
    b->lockFlags = flags;
    *data = b->cpu.data() + offset;
    return GFX_OK;
}

// Uploads the start of the locked range, at most writtenBytes of it; the default value is larger
// than or equal to any lock size and so means all of it. A read-only lock uploads nothing.
GfxResult UnlockBuffer(Buffer* b, uint32_t writtenBytes = ~0u) {
    if (!b || !b->locked) return GFX_ERR_INVALIDCALL;
    // With 400 bytes locked and writtenBytes at 120, the first 120 are sent. Changes beyond them
    // stay in the CPU copy until a later unlock covers that range; 0 sends nothing.
    const uint32_t size = writtenBytes < b->lockSize ? writtenBytes : b->lockSize;
    if (!(b->lockFlags & GFX_LOCK_READONLY) && size > 0) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, b->gl);
        Sanitizer_HandedToLibrary(b->cpu.data() + b->lockOffset, static_cast<size_t>(size));
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(b->lockOffset), GLsizeiptr(size),
                        b->cpu.data() + b->lockOffset);
    }
    b->locked = false;
    return GFX_OK;
}

}  // namespace

GfxResult GfxDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                        GfxVertexBuffer* buffer) {
    if (!buffer) return GFX_ERR_INVALIDCALL;
    buffer->id = 0;
    // CreateBuffer writes the handle only on success, so the 0 stored above remains after a
    // failure.
    return CreateBuffer(*impl_, GFX_OBJ_VERTEXBUFFER, length, usage, fvf, pool, &buffer->id);
}

GfxResult GfxDevice::LockVertexBuffer(GfxVertexBuffer buffer, uint32_t offset, uint32_t size, void** data,
                                      uint32_t flags) {
    return LockBuffer(Lookup<Buffer>(impl_->handles, buffer.id, GFX_OBJ_VERTEXBUFFER), offset, size, data, flags);
}

GfxResult GfxDevice::UnlockVertexBuffer(GfxVertexBuffer buffer) {
    return UnlockBuffer(Lookup<Buffer>(impl_->handles, buffer.id, GFX_OBJ_VERTEXBUFFER));
}

// For callers that lock more than they fill: writtenBytes counts from the start of the locked
// range, not from the start of the buffer.
GfxResult GfxDevice::UnlockVertexBuffer(GfxVertexBuffer buffer, uint32_t writtenBytes) {
    return UnlockBuffer(Lookup<Buffer>(impl_->handles, buffer.id, GFX_OBJ_VERTEXBUFFER), writtenBytes);
}

GfxResult GfxDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                       GfxIndexBuffer* buffer) {
    if (!buffer) return GFX_ERR_INVALIDCALL;
    buffer->id = 0;
    // Indices are 16 or 32 bits wide; any other format is refused before a GL buffer is made.
    if (format != GFX_FMT_INDEX16 && format != GFX_FMT_INDEX32) return GFX_ERR_INVALIDCALL;
    return CreateBuffer(*impl_, GFX_OBJ_INDEXBUFFER, length, usage, format, pool, &buffer->id);
}

GfxResult GfxDevice::LockIndexBuffer(GfxIndexBuffer buffer, uint32_t offset, uint32_t size, void** data,
                                     uint32_t flags) {
    return LockBuffer(Lookup<Buffer>(impl_->handles, buffer.id, GFX_OBJ_INDEXBUFFER), offset, size, data, flags);
}

GfxResult GfxDevice::UnlockIndexBuffer(GfxIndexBuffer buffer) {
    return UnlockBuffer(Lookup<Buffer>(impl_->handles, buffer.id, GFX_OBJ_INDEXBUFFER));
}
