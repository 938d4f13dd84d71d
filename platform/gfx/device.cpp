// Device creation, object lifetime, states, the frame, reset and present.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/gl_internal.h"
#include "platform/window.h"

using namespace gfx;

namespace {

// Render states are held as 32-bit words, so float-valued ones such as the fog end are stored by
// bit pattern: 1.0f becomes 0x3F800000. Copying the bytes avoids the undefined behaviour of
// reading a float through an integer pointer.
uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

GfxMatrix Identity() {
    GfxMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Which dirty group a render state belongs to; 0 for states read only by the fixed-function
// programs. Unsupported states give -1.
int StateGroup(uint32_t state) {
    switch (state) {
        case GFX_RS_ALPHABLENDENABLE: case GFX_RS_SRCBLEND: case GFX_RS_DESTBLEND: case GFX_RS_BLENDOP:
        case GFX_RS_SEPARATEALPHABLENDENABLE: case GFX_RS_SRCBLENDALPHA: case GFX_RS_DESTBLENDALPHA:
        case GFX_RS_BLENDOPALPHA: case GFX_RS_BLENDFACTOR:
            return DIRTY_BLEND;
        case GFX_RS_ZENABLE: case GFX_RS_ZWRITEENABLE: case GFX_RS_ZFUNC: case GFX_RS_DEPTHBIAS:
        case GFX_RS_SLOPESCALEDEPTHBIAS:
            return DIRTY_DEPTH;
        case GFX_RS_STENCILENABLE: case GFX_RS_STENCILFAIL: case GFX_RS_STENCILZFAIL: case GFX_RS_STENCILPASS:
        case GFX_RS_STENCILFUNC: case GFX_RS_STENCILREF: case GFX_RS_STENCILMASK: case GFX_RS_STENCILWRITEMASK:
        case GFX_RS_TWOSIDEDSTENCILMODE: case GFX_RS_CCW_STENCILFAIL: case GFX_RS_CCW_STENCILZFAIL:
        case GFX_RS_CCW_STENCILPASS: case GFX_RS_CCW_STENCILFUNC:
            return DIRTY_STENCIL;
        case GFX_RS_FILLMODE: case GFX_RS_CULLMODE: case GFX_RS_DITHERENABLE: case GFX_RS_POINTSIZE:
        case GFX_RS_MULTISAMPLEANTIALIAS: case GFX_RS_ANTIALIASEDLINEENABLE:
            return DIRTY_RASTER;
        case GFX_RS_COLORWRITEENABLE: case GFX_RS_COLORWRITEENABLE1: case GFX_RS_COLORWRITEENABLE2:
        case GFX_RS_COLORWRITEENABLE3:
            return DIRTY_COLOURMASK;
        case GFX_RS_SCISSORTESTENABLE: return DIRTY_SCISSOR;
        case GFX_RS_ALPHATESTENABLE: case GFX_RS_ALPHAREF: case GFX_RS_ALPHAFUNC: return DIRTY_ALPHATEST;
        case GFX_RS_SHADEMODE: case GFX_RS_FOGENABLE: case GFX_RS_SPECULARENABLE: case GFX_RS_FOGCOLOR:
        case GFX_RS_FOGTABLEMODE: case GFX_RS_FOGSTART: case GFX_RS_FOGEND: case GFX_RS_FOGDENSITY:
        case GFX_RS_RANGEFOGENABLE: case GFX_RS_TEXTUREFACTOR: case GFX_RS_CLIPPING: case GFX_RS_LIGHTING:
        case GFX_RS_AMBIENT: case GFX_RS_FOGVERTEXMODE: case GFX_RS_COLORVERTEX: case GFX_RS_LOCALVIEWER:
        case GFX_RS_NORMALIZENORMALS: case GFX_RS_DIFFUSEMATERIALSOURCE: case GFX_RS_SPECULARMATERIALSOURCE:
        case GFX_RS_AMBIENTMATERIALSOURCE: case GFX_RS_EMISSIVEMATERIALSOURCE:
            // Zero sets no bit in stateDirty, yet SetRenderState still accepts the state, stores
            // it and raises ffVersion. A new state must be listed in one of these groups, because
            // the default answer of -1 makes both SetRenderState and GetRenderState refuse it.
            return 0;
        default: return -1;
    }
}

bool ValidStageState(uint32_t type, uint32_t value) {
    switch (type) {
        case GFX_TSS_COLOROP:
        case GFX_TSS_ALPHAOP:
            // The accepted operations form two ranges with a gap between them, and one value
            // inside the first range is refused as well. A value in the gap fails here, so
            // SetTextureStageState never stores it.
            return (value >= GFX_TOP_DISABLE && value <= GFX_TOP_MODULATEINVCOLOR_ADDALPHA &&
                    value != GFX_TOP_PREMODULATE) ||
                   (value >= GFX_TOP_DOTPRODUCT3 && value <= GFX_TOP_LERP);
        case GFX_TSS_COLORARG0: case GFX_TSS_COLORARG1: case GFX_TSS_COLORARG2:
        case GFX_TSS_ALPHAARG0: case GFX_TSS_ALPHAARG1: case GFX_TSS_ALPHAARG2:
            // Two separate tests: no bit may lie outside the selector and the two modifier flags,
            // and the selector itself must not go past the constant source. A valid selector
            // combined with a stray high bit fails the first, and a selector that is too large
            // fails the second.
            return (value & ~uint32_t(GFX_TA_SELECTMASK | GFX_TA_COMPLEMENT | GFX_TA_ALPHAREPLICATE)) == 0 &&
                   (value & GFX_TA_SELECTMASK) <= GFX_TA_CONSTANT;
        case GFX_TSS_RESULTARG: return value == GFX_TA_CURRENT || value == GFX_TA_TEMP;
        case GFX_TSS_TEXCOORDINDEX: return value < 8;  // coordinate generation is not offered
        case GFX_TSS_CONSTANT: return true;
        default: return false;
    }
}

// No depth or stencil is asked of the window, because drawing goes to a back buffer and depth
// surface the device makes itself and the window only receives the finished colours. SDL reads
// these attributes when it makes a window or a context, so they must be set before either call.
void SetGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

}  // namespace

// --- Handle table ---

uint32_t HandleTable::Add(Object* obj) {
    // A handle packs the slot number plus one into the low 20 bits and the slot's generation into
    // the bits above. Slot 4 with generation 3 gives 0x300005. The added one keeps 0 free to mean
    // "no object", which is also the answer when the table is full. Freed slots are taken again
    // before the table grows.
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.size() >= 0xFFFFEu) return 0;
        index = uint32_t(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[index].obj = obj;
    uint32_t handle = (uint32_t(slots_[index].generation) << 20) | (index + 1);
    obj->handle = handle;
    return handle;
}

Object* HandleTable::Get(uint32_t handle, int kind) const {
    // A handle resolves only if its slot is occupied, its generation matches and the object is of
    // the wanted kind. That is what makes the static_cast after each lookup valid, and why an old
    // handle to a reused slot gives null instead of the new occupant.
    uint32_t index = (handle & 0xFFFFFu);
    if (index == 0) return nullptr;
    --index;
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.obj || s.generation != (handle >> 20) || s.obj->kind != kind) return nullptr;
    return s.obj;
}

void HandleTable::Remove(uint32_t handle) {
    // Handle 0 wraps to 0xFFFFFFFF here and is caught by the range test. The generation is not
    // compared, so callers pass the handle of an object that is still in the table.
    uint32_t index = (handle & 0xFFFFFu) - 1;
    if (index >= slots_.size()) return;
    Slot& s = slots_[index];
    s.obj = nullptr;
    // The generation runs through 1 to 4095 and never returns to 0: 4094 becomes 4095, and 4095
    // becomes 1. It therefore fits in the 12 bits above the slot number, and handles given out
    // earlier for this slot stop matching.
    s.generation = uint16_t(s.generation % 4095 + 1);
    free_.push_back(index);
}

// --- Creation ---

GfxDevice::GfxDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

namespace {
// This switch is shared by all devices and says what is wanted. Each device's own pixelsOff
// records what its GL context is currently set to, and SyncPixels brings the two together.
bool g_pixelsOff = false;
uint64_t g_undrawnPixelReads = 0;
void (*g_undrawnReadHook)() = nullptr;
}  // namespace

void GfxDevice::SetPixelsOff(bool off) { g_pixelsOff = off; }
bool GfxDevice::PixelsOff() { return g_pixelsOff; }
uint64_t GfxDevice::UndrawnPixelReads() { return g_undrawnPixelReads; }
void GfxDevice::SetUndrawnReadHook(void (*hook)()) { g_undrawnReadHook = hook; }

void GfxDevice::SetScreenTarget(GfxSurface surface) {
    Impl& d = *impl_;
    // The target is remembered by handle and not by pointer, so a destroyed surface leaves nothing
    // dangling and its reused slot does not match, the generation being different. A null or
    // unknown surface clears both fields.
    const auto* s = static_cast<const Surface*>(d.handles.Get(surface.id, GFX_OBJ_SURFACE));
    d.screenSurface = s != nullptr ? s->handle : 0;
    d.screenTexture = s != nullptr && s->type == SURF_TEXLEVEL ? s->texture->handle : 0;
}

bool GfxDevice::Impl::DiscardsInto(const Surface* s) const {
    // With pixels off, a surface counts as screen output if it is the back buffer, the chosen
    // surface, or any level of the chosen surface's texture. The test against 0 keeps texture
    // levels from matching when no screen texture is set.
    return g_pixelsOff && s != nullptr &&
           (s == backBuffer || s->handle == screenSurface ||
            (s->type == SURF_TEXLEVEL && screenTexture != 0 && s->texture->handle == screenTexture));
}

bool GfxDevice::Impl::DiscardsTargets() const {
    // One matching target is enough, since rasteriser discard applies to the whole draw and cannot
    // be limited to a single attachment.
    for (const Surface* rt : renderTargets)
        if (DiscardsInto(rt)) return true;
    return false;
}

void GfxDevice::Impl::SyncPixels(bool off) {
    // The last value sent to GL is kept here, so repeated calls cost no GL call. Code that toggles
    // the discard directly would make this record wrong and later calls would be skipped.
    if (pixelsOff == off) return;
    pixelsOff = off;
    // Discarding drops every primitive before rasterisation, and clears with it.
    if (pixelsOff)
        glEnable(GL_RASTERIZER_DISCARD);
    else
        glDisable(GL_RASTERIZER_DISCARD);
}

void GfxDevice::Impl::NoteDrawn(bool wholeTargets) {
    // Marks the bound targets as holding undrawn content or not. A draw that covers only part of a
    // target can set the mark but not clear it, because older undrawn pixels may remain around it.
    // Only an operation on whole targets with pixels on clears it.
    bool undrawn = pixelsOff;
    // What a draw samples from an undrawn texture is undrawn too.
    if (!undrawn && !wholeTargets)
        for (const Texture* t : textures)
            if (t && t->undrawn) undrawn = true;
    // A partial draw with pixels on and no undrawn texture bound changes nothing, so each target
    // keeps the mark it had.
    if (!undrawn && !wholeTargets) return;
    for (Surface* rt : renderTargets)
        if (rt) UndrawnOf(rt) = undrawn;
}

void GfxDevice::Impl::NoteTargetRead(bool undrawn) const {
    if (!undrawn) return;
    // The count goes up before the hook runs, so a hook that asks for UndrawnPixelReads sees the
    // current read included.
    ++g_undrawnPixelReads;
    if (g_undrawnReadHook != nullptr) g_undrawnReadHook();
}

static GfxResult CreateDevice(PlatformWindow* window, bool headless, const GfxPresentParameters& params,
                              std::unique_ptr<GfxDevice::Impl>* out, std::string* error) {
    // Builds everything on a local Impl and hands it over only at the end, so a failed call leaves
    // the caller's pointer as it was. Order matters: a current context, then the limits, then the
    // back buffer, which is checked against those limits, then the default states, which read the
    // bound targets.
    std::string err;
    if (!Video_Init(&err)) {
        if (error) *error = "video unavailable: " + err;
        return GFX_ERR_NOTAVAILABLE;
    }
    auto impl = std::make_unique<GfxDevice::Impl>();
    impl->headless = headless;
    impl->window = window;
    SetGlAttributes();
    if (headless) {
        // The headless device needs a window only because SDL ties a context to one. It is one
        // pixel, hidden, and owned by the device, whereas a windowed device borrows its window and
        // must not destroy it.
        impl->ownWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!impl->ownWindow) {
            if (error) *error = std::string("no window for the context: ") + SDL_GetError();
            return GFX_ERR_NOTAVAILABLE;
        }
        impl->sdlWindow = impl->ownWindow;
    } else {
        if (!window) {
            if (error) *error = "no window";
            return GFX_ERR_INVALIDCALL;
        }
        impl->sdlWindow = static_cast<SDL_Window*>(window->NativeHandle());
    }
    impl->context = SDL_GL_CreateContext(impl->sdlWindow);
    if (!impl->context) {
        // The second attempt drops the request for version 3.3 and the buffer sizes and keeps only
        // the compatibility profile, for drivers that refuse an explicit version but give a recent
        // context anyway. The version test below then decides whether the result is usable.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        impl->context = SDL_GL_CreateContext(impl->sdlWindow);
    }
    if (!impl->context) {
        if (error) *error = std::string("no OpenGL context: ") + SDL_GetError();
        if (impl->ownWindow) SDL_DestroyWindow(impl->ownWindow);
        return GFX_ERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(impl->sdlWindow, impl->context);
    // epoxy reports the version as ten times the major number plus the minor, so 33 is 3.3. It
    // reads this from the current context, which is why the context is made current first.
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 or later is needed";
        SDL_GL_DeleteContext(impl->context);
        if (impl->ownWindow) SDL_DestroyWindow(impl->ownWindow);
        return GFX_ERR_NOTAVAILABLE;
    }

    // GL objects that live as long as the device.
    glGenVertexArrays(1, &impl->vao);
    glBindVertexArray(impl->vao);
    glGenFramebuffers(1, &impl->drawFbo);
    glGenFramebuffers(1, &impl->readFbo);
    glGenFramebuffers(1, &impl->scratchFbo);
    glGenFramebuffers(1, &impl->presentFbo);
    glGenBuffers(1, &impl->streamVbo);
    glGenBuffers(1, &impl->streamIbo);
    glGenBuffers(1, &impl->quadIbo);
    glGenSamplers(GFX_SAMPLER_STAGES, impl->samplers);
    // Flat shading takes its colour from the first vertex of a primitive, while GL's default is
    // the last one.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Rows are packed without padding in both directions. With GL's default alignment of 4, a row
    // of 3 one-byte pixels would be read as 4 bytes and each following row would be shifted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // These constants are what a shader reads for an attribute that has no array enabled. A vertex
    // without a first colour is drawn as opaque white, one without a second colour adds nothing,
    // and the rest read as zero with a w of 1.
    for (int loc = 0; loc < 16; ++loc) {
        if (loc == AttributeLocation(GFX_DECLUSAGE_COLOR, 0))
            glVertexAttrib4f(loc, 1, 1, 1, 1);
        else if (loc == AttributeLocation(GFX_DECLUSAGE_COLOR, 1))
            glVertexAttrib4f(loc, 0, 0, 0, 0);
        else
            glVertexAttrib4f(loc, 0, 0, 0, 1);
    }

    // Capabilities.
    GfxCaps& c = impl->caps;
    GLint v = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    c.MaxTextureWidth = c.MaxTextureHeight = uint32_t(v);
    GLint drawBuffers = 1, attachments = 1;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    // The usable number of targets is the smallest of three limits: what a shader can write, what
    // a framebuffer can attach, and the size of the device's own table.
    c.NumSimultaneousRTs = uint32_t(std::min({drawBuffers, attachments, int(kMaxRenderTargets)}));
    c.RasterCaps = GFX_PRASTERCAPS_FOGVERTEX | GFX_PRASTERCAPS_FOGTABLE | GFX_PRASTERCAPS_FOGRANGE |
                   GFX_PRASTERCAPS_SCISSORTEST;
    c.VertexShaderVersion = 0xFFFE0300u;
    c.PixelShaderVersion = 0xFFFF0300u;
    c.MaxActiveLights = 8;
    c.MaxSimultaneousTextures = GFX_TEXTURE_STAGES;
    c.MaxTextureBlendStages = GFX_TEXTURE_STAGES;
    c.MaxStreams = kMaxStreams;
    c.MaxVertexShaderConst = c.MaxPixelShaderConst = kMaxRegisters;
    GLfloat range[2] = {1, 1};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    c.MaxPointSize = range[1];
    // The anisotropy limit may be queried only when the feature exists, since the name is an
    // invalid enum otherwise. Without it maxAniso keeps its initial value, and that is what the
    // capabilities report.
    impl->hasAniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                     epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") || epoxy_gl_version() >= 46;
    if (impl->hasAniso) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &impl->maxAniso);
    c.MaxAnisotropy = uint32_t(impl->maxAniso);
    impl->hasMirrorOnce = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ||
                          epoxy_has_gl_extension("GL_EXT_texture_mirror_clamp");
    impl->hasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    glGetIntegerv(GL_MAX_SAMPLES, &impl->maxSamples);
    c.MaxMultiSamples = uint32_t(impl->maxSamples);

    impl->vsRegisters.assign(kMaxRegisters, Register{{0, 0, 0, 0}, 0});
    impl->psRegisters.assign(kMaxRegisters, Register{{0, 0, 0, 0}, 0});

    // Stored before the back buffer is made, because CreateBackBuffer works on this copy and
    // replaces zero sizes and an unknown format in it with the real ones.
    impl->params = params;
    GfxResult r = impl->CreateBackBuffer();
    if (GfxFailed(r)) {
        if (error) *error = "back buffer could not be made";
        return r;
    }
    impl->SetDefaultStates();
    out->swap(impl);
    return GFX_OK;
}

GfxResult GfxDevice::Create(PlatformWindow* window, const GfxPresentParameters& params, std::unique_ptr<GfxDevice>* out,
                            std::string* error) {
    std::unique_ptr<Impl> impl;
    GfxResult r = CreateDevice(window, false, params, &impl, error);
    if (GfxFailed(r)) return r;
    out->reset(new GfxDevice(std::move(impl)));
    return GFX_OK;
}

GfxResult GfxDevice::CreateHeadless(const GfxPresentParameters& params, std::unique_ptr<GfxDevice>* out,
                                    std::string* error) {
    std::unique_ptr<Impl> impl;
    GfxResult r = CreateDevice(nullptr, true, params, &impl, error);
    if (GfxFailed(r)) return r;
    out->reset(new GfxDevice(std::move(impl)));
    return GFX_OK;
}

GfxDevice::~GfxDevice() {
    Impl& d = *impl_;
    // If the context can no longer be made current, the GL deletions here and in DestroyObject are
    // skipped, as they would act on no context or on another device's. The objects in memory are
    // freed either way.
    d.contextLost = SDL_GL_MakeCurrent(d.sdlWindow, d.context) != 0;
    // Texture levels go with their textures: pick the objects while every one
    // is still alive, since destroying a texture frees its level surfaces.
    std::vector<Object*> all;
    d.handles.ForEach([&](Object* o) {
        if (o->kind == GFX_OBJ_SURFACE && static_cast<Surface*>(o)->type == SURF_TEXLEVEL) return;
        all.push_back(o);
    });
    // Everything goes regardless of remaining references and bindings, so handles held by the
    // program mean nothing once the device is gone. This runs while the context is still current,
    // because DestroyObject deletes GL names.
    for (Object* o : all) d.DestroyObject(o);
    d.DropDrawFences();
    if (!d.contextLost) {
        for (auto& kv : d.ffPrograms) glDeleteProgram(kv.second.gl);
        glDeleteSamplers(GFX_SAMPLER_STAGES, d.samplers);
        glDeleteBuffers(1, &d.streamVbo);
        glDeleteBuffers(1, &d.streamIbo);
        glDeleteBuffers(1, &d.quadIbo);
        glDeleteFramebuffers(1, &d.drawFbo);
        glDeleteFramebuffers(1, &d.readFbo);
        glDeleteFramebuffers(1, &d.scratchFbo);
        glDeleteFramebuffers(1, &d.presentFbo);
        if (d.settleFbo) glDeleteFramebuffers(1, &d.settleFbo);
        if (d.settleTexture) glDeleteTextures(1, &d.settleTexture);
        glDeleteVertexArrays(1, &d.vao);
        if (d.copyProgram) glDeleteProgram(d.copyProgram);
        if (d.copyVao) glDeleteVertexArrays(1, &d.copyVao);
        SDL_GL_MakeCurrent(d.sdlWindow, nullptr);
        SDL_GL_DeleteContext(d.context);
    }
    if (d.ownWindow) SDL_DestroyWindow(d.ownWindow);
}

void GfxDevice::MakeCurrent() { SDL_GL_MakeCurrent(impl_->sdlWindow, impl_->context); }

void GfxDevice::WaitIdle() {
    Impl& d = *impl_;
    if (d.contextLost) return;
    // The software driver keeps a finished scene (a flush's batch of work) with
    // its data and its references to the textures and targets it drew, freed
    // ones among them, until it takes the scene up again for new work, the
    // lowest finished one first. Flushes of a clear of a target of one pixel,
    // each given while the ones before still wait, take up the scenes after
    // the first.
    if (!d.settleFbo) {
        glGenTextures(1, &d.settleTexture);
        glActiveTexture(GL_TEXTURE16);
        glBindTexture(GL_TEXTURE_2D, d.settleTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &d.settleFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.settleFbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.settleTexture, 0);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.settleFbo);
    // The settle target has replaced the draw framebuffer, so the record of a bound framebuffer is
    // dropped and the device's own targets are bound again before they are next used.
    d.fbBound = false;
    const bool pixelsOff = d.pixelsOff;
    // Rasteriser discard also drops clears, so with it left on the flushes below would carry no
    // work. The earlier setting is put back after the loop.
    d.SyncPixels(false);
    // Scissor and colour mask are changed directly in GL to let the clear through. Marking both
    // groups dirty makes the stored states be applied again later; without it draws would go on
    // with these temporary values.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    d.stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
    for (int i = 0; i < Impl::kSettleFlushes; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    d.SyncPixels(pixelsOff);
    glFinish();
}

// --- Object lifetime ---

// A texture-level surface keeps its texture alive while it is referenced or bound.
void GfxDevice::Impl::UpdateLevelHold(Object* obj) {
    if (!obj || obj->kind != GFX_OBJ_SURFACE) return;
    Surface* s = static_cast<Surface*>(obj);
    if (s->type != SURF_TEXLEVEL) return;
    // The surface holds its texture with a single bind, however many references and bindings it
    // has itself. Going from one reference to one reference plus one binding changes nothing, and
    // the texture's count drops only when both reach zero.
    bool want = (s->refs + s->binds) > 0;
    if (want == s->holdsTexture) return;
    s->holdsTexture = want;
    if (want)
        ++s->texture->binds;
    else
        --s->texture->binds;
}

// Each Bind must be matched by one Unbind when the slot lets the object go. Bindings are counted
// apart from references, so an object the program has released lives on while it is still in use
// by the device.
void GfxDevice::Impl::Bind(Object* obj) {
    if (!obj) return;
    ++obj->binds;
    UpdateLevelHold(obj);
}

bool GfxDevice::Impl::TryDestroy(Object* obj) {
    // An object goes only when it has neither references nor bindings, and the device's own
    // surfaces not even then. For a texture level the question passes to its texture, whose
    // destruction frees the level too, so a caller must not touch the object after a true answer.
    if (obj->refs || obj->binds) return false;
    if (obj->kind == GFX_OBJ_SURFACE) {
        Surface* s = static_cast<Surface*>(obj);
        if (s->deviceOwned) return false;
        if (s->type == SURF_TEXLEVEL) return TryDestroy(s->texture);
    }
    DestroyObject(obj);
    return true;
}

void GfxDevice::Impl::Unbind(Object* obj) {
    if (!obj) return;
    if (obj->binds) --obj->binds;
    // The hold is updated before the destroy attempt. In the other order a level surface losing
    // its last use would still be counted on its texture, and the texture would not be freed.
    UpdateLevelHold(obj);
    TryDestroy(obj);
}

void GfxDevice::Impl::DestroyObject(Object* obj) {
    switch (obj->kind) {
        case GFX_OBJ_TEXTURE: {
            Texture* t = static_cast<Texture*>(obj);
            // Level surfaces belong to their texture and have handles of their own, which must
            // leave the table before the memory is freed. Entries can be null.
            for (Surface* s : t->levelSurfaces) {
                if (!s) continue;
                handles.Remove(s->handle);
                delete s;
            }
            for (GLuint& name : unitTexture)
                if (name == t->gl) name = 0;  // GL unbinds a deleted texture from its units
            if (!contextLost && t->gl) glDeleteTextures(1, &t->gl);
            break;
        }
        case GFX_OBJ_SURFACE: {
            Surface* s = static_cast<Surface*>(obj);
            // GL detaches a deleted texture only from framebuffers bound at that moment, so it is
            // taken off the present framebuffer by hand. Clearing the recorded name matters as
            // well: GL may give the same name to a new texture, and Present would then take it for
            // already attached.
            if (s->glTex && s->glTex == presentFboTex) {
                if (!contextLost) {
                    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFbo);
                    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
                }
                presentFboTex = 0;
            }
            if (!contextLost && s->glTex) glDeleteTextures(1, &s->glTex);
            if (!contextLost && s->glRb) glDeleteRenderbuffers(1, &s->glRb);
            break;
        }
        case GFX_OBJ_VERTEXBUFFER:
        case GFX_OBJ_INDEXBUFFER: {
            Buffer* b = static_cast<Buffer*>(obj);
            if (!contextLost && b->gl) glDeleteBuffers(1, &b->gl);
            attribLayout = nullptr;  // its name may come back for another buffer
            break;
        }
        case GFX_OBJ_PROGRAM: {
            Program* p = static_cast<Program*>(obj);
            // GL keeps a program alive while it is in use, so it is taken out of use first.
            // Resetting the record also stops a new program that gets the same name from being
            // mistaken for the one already in use.
            if (!contextLost && currentGlProgram == p->gl) {
                glUseProgram(0);
                currentGlProgram = 0;
            }
            if (!contextLost && p->gl) glDeleteProgram(p->gl);
            break;
        }
        case GFX_OBJ_VERTEXDECL: attribLayout = nullptr; break;
        default: break;
    }
    handles.Remove(obj->handle);
    delete obj;
}

GfxResult GfxDevice::AddRefId(uint32_t id, int kind, uint32_t* count) {
    Object* o = impl_->handles.Get(id, kind);
    if (!o) return GFX_ERR_INVALIDCALL;
    // A new reference on a texture-level surface may be its first use, in which case the hold on
    // its texture is taken here.
    ++o->refs;
    Impl::UpdateLevelHold(o);
    if (count) *count = o->refs;
    return GFX_OK;
}

GfxResult GfxDevice::ReleaseId(uint32_t id, int kind, uint32_t* remaining) {
    Object* o = impl_->handles.Get(id, kind);
    // A release without a matching reference is refused, so the count cannot wrap below zero. This
    // can happen on a live handle, since an object whose references are gone stays in the table
    // while it is bound.
    if (!o || o->refs == 0) return GFX_ERR_INVALIDCALL;
    --o->refs;
    // The count is given out before TryDestroy, which may free the object.
    if (remaining) *remaining = o->refs;
    Impl::UpdateLevelHold(o);
    impl_->TryDestroy(o);
    return GFX_OK;
}

bool GfxDevice::IsLiveId(uint32_t id, int kind) const { return impl_->handles.Get(id, kind) != nullptr; }

// --- Back buffer and defaults ---

GfxResult GfxDevice::Impl::CreateBackBuffer() {
    // A reference and not a copy: sizes and format filled in below stay in the device's
    // parameters, where Reset and GetPresentParameters pick them up.
    GfxPresentParameters& p = params;
    // Each zero dimension is taken from the window separately. A request of 0 by 480 on a window
    // of 800 by 600 gives 800 by 480. Without a window, as in the headless case, a zero dimension
    // becomes 1.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        int w = 1, h = 1;
        if (window) window->GetDrawableSize(&w, &h);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = uint32_t(std::max(w, 1));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = uint32_t(std::max(h, 1));
    }
    if (p.BackBufferFormat == GFX_FMT_UNKNOWN) p.BackBufferFormat = GFX_FMT_A8R8G8B8;
    if (p.BackBufferWidth > caps.MaxTextureWidth || p.BackBufferHeight > caps.MaxTextureHeight)
        return GFX_ERR_INVALIDCALL;
    const FormatInfo* fi = FindFormat(p.BackBufferFormat);
    if (!fi || !fi->renderable) return GFX_ERR_INVALIDCALL;
    // Sample types 0 and 1 both mean no multisampling and are stored as 0, which later code tests
    // to choose between the texture and the renderbuffer.
    uint32_t samples = p.MultiSampleType >= 2 ? p.MultiSampleType : 0;
    if (samples > uint32_t(maxSamples)) return GFX_ERR_NOTAVAILABLE;

    auto* bb = new Surface();
    bb->kind = GFX_OBJ_SURFACE;
    bb->type = SURF_COLOUR;
    bb->fi = fi;
    bb->width = p.BackBufferWidth;
    bb->height = p.BackBufferHeight;
    bb->samples = samples;
    bb->usage = GFX_USAGE_RENDERTARGET;
    bb->deviceOwned = true;
    bb->refs = 0;
    // A multisampled back buffer is a renderbuffer and has no texture name, so Present has to
    // resolve it into a texture first. Without multisampling it is a texture that Present attaches
    // directly.
    if (samples) {
        glGenRenderbuffers(1, &bb->glRb);
        glBindRenderbuffer(GL_RENDERBUFFER, bb->glRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(samples), fi->internalFormat, GLsizei(bb->width),
                                         GLsizei(bb->height));
    } else {
        glGenTextures(1, &bb->glTex);
        glActiveTexture(GL_TEXTURE16);
        glBindTexture(GL_TEXTURE_2D, bb->glTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, TextureStorageFormat(fi), GLsizei(bb->width), GLsizei(bb->height), 0,
                     fi->glFormat, fi->glType, nullptr);
    }
    handles.Add(bb);
    backBuffer = bb;

    if (p.EnableAutoDepthStencil) {
        const FormatInfo* dfi = FindFormat(p.AutoDepthStencilFormat);
        if (!dfi || !dfi->depth) return GFX_ERR_INVALIDCALL;
        auto* ds = new Surface();
        ds->kind = GFX_OBJ_SURFACE;
        ds->type = SURF_DEPTH;
        ds->fi = dfi;
        ds->width = bb->width;
        ds->height = bb->height;
        // Size and sample count are copied from the back buffer, since GL treats a framebuffer as
        // incomplete when the sample counts of its attachments differ.
        ds->samples = samples;
        ds->usage = GFX_USAGE_DEPTHSTENCIL;
        ds->deviceOwned = true;
        ds->refs = 0;
        glGenRenderbuffers(1, &ds->glRb);
        glBindRenderbuffer(GL_RENDERBUFFER, ds->glRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(samples), dfi->internalFormat, GLsizei(ds->width),
                                         GLsizei(ds->height));
        handles.Add(ds);
        autoDepth = ds;
    }
    if (glGetError() == GL_OUT_OF_MEMORY) return GFX_ERR_OUTOFVIDEOMEMORY;

    // The device's surfaces start with no references and one binding each for their target slot.
    // The deviceOwned mark keeps them alive when a program binds other targets and that count
    // drops to zero.
    renderTargets[0] = backBuffer;
    Bind(backBuffer);
    depthStencil = autoDepth;
    Bind(autoDepth);
    fbDirty = true;

    SDL_GL_SetSwapInterval(p.PresentationInterval == GFX_PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    if (window) {
        if (!p.Windowed) {
            DisplayModeInfo mode{int(p.BackBufferWidth), int(p.BackBufferHeight), int(p.FullScreen_RefreshRateInHz),
                                 32};
            window->SetFullscreen(true, true, &mode);
        } else if (window->IsFullscreen()) {
            window->SetFullscreen(false);
        }
    }
    return GFX_OK;
}

void GfxDevice::Impl::DestroyBackBuffer() {
    // A clear that was put off belongs to the buffer being destroyed and must not be carried over
    // to the next one.
    pendingClear = false;
    Surface* owned[2] = {backBuffer, autoDepth};
    backBuffer = autoDepth = nullptr;
    for (Surface* s : owned) {
        if (!s) continue;
        // The slots are emptied directly and not through Unbind, because DestroyObject frees the
        // surface whatever its counts. A pointer left behind here would dangle.
        for (Surface*& rt : renderTargets)
            if (rt == s) rt = nullptr;
        if (depthStencil == s) depthStencil = nullptr;
        DestroyObject(s);
    }
    fbDirty = true;
}

void GfxDevice::Impl::ResetBindings() {
    // Throughout this method a slot is emptied before its object is unbound, because Unbind may
    // free the object at once if the binding was its last use.
    for (uint32_t i = 0; i < GFX_SAMPLER_STAGES; ++i) {
        Texture* t = textures[i];
        textures[i] = nullptr;
        Unbind(t);
    }
    for (StreamBinding& s : streams) {
        Buffer* b = s.buffer;
        s = StreamBinding{};
        Unbind(b);
    }
    Buffer* ib = indices;
    indices = nullptr;
    Unbind(ib);
    VertexDecl* dcl = decl;
    decl = nullptr;
    Unbind(dcl);
    Program* prog = program;
    program = nullptr;
    Unbind(prog);
    for (Surface*& rt : renderTargets) {
        Surface* s = rt;
        rt = nullptr;
        Unbind(s);
    }
    Surface* ds = depthStencil;
    depthStencil = nullptr;
    Unbind(ds);
    fbDirty = true;
}

void GfxDevice::Impl::SetDefaultStates() {
    // States not listed below start at zero, so blending, alpha test, stencil, fog and scissor are
    // off. Targets must be bound before this runs, since the depth test, viewport and scissor
    // follow from them.
    std::memset(renderStates, 0, sizeof renderStates);
    uint32_t* rs = renderStates;
    rs[GFX_RS_ZENABLE] = depthStencil ? GFX_ZB_TRUE : GFX_ZB_FALSE;
    rs[GFX_RS_FILLMODE] = GFX_FILL_SOLID;
    rs[GFX_RS_SHADEMODE] = GFX_SHADE_GOURAUD;
    rs[GFX_RS_ZWRITEENABLE] = 1;
    rs[GFX_RS_SRCBLEND] = GFX_BLEND_ONE;
    rs[GFX_RS_DESTBLEND] = GFX_BLEND_ZERO;
    rs[GFX_RS_CULLMODE] = GFX_CULL_CCW;
    rs[GFX_RS_ZFUNC] = GFX_CMP_LESSEQUAL;
    rs[GFX_RS_ALPHAFUNC] = GFX_CMP_ALWAYS;
    rs[GFX_RS_FOGEND] = FloatBits(1.0f);
    rs[GFX_RS_FOGDENSITY] = FloatBits(1.0f);
    rs[GFX_RS_STENCILFAIL] = rs[GFX_RS_STENCILZFAIL] = rs[GFX_RS_STENCILPASS] = GFX_STENCILOP_KEEP;
    rs[GFX_RS_STENCILFUNC] = GFX_CMP_ALWAYS;
    rs[GFX_RS_STENCILMASK] = rs[GFX_RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    rs[GFX_RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[GFX_RS_CLIPPING] = 1;
    rs[GFX_RS_LIGHTING] = 1;
    rs[GFX_RS_COLORVERTEX] = 1;
    rs[GFX_RS_LOCALVIEWER] = 1;
    rs[GFX_RS_DIFFUSEMATERIALSOURCE] = GFX_MCS_COLOR1;
    rs[GFX_RS_SPECULARMATERIALSOURCE] = GFX_MCS_COLOR2;
    rs[GFX_RS_POINTSIZE] = FloatBits(1.0f);
    rs[GFX_RS_MULTISAMPLEANTIALIAS] = 1;
    rs[GFX_RS_COLORWRITEENABLE] = rs[GFX_RS_COLORWRITEENABLE1] = 0xF;
    rs[GFX_RS_COLORWRITEENABLE2] = rs[GFX_RS_COLORWRITEENABLE3] = 0xF;
    rs[GFX_RS_BLENDOP] = rs[GFX_RS_BLENDOPALPHA] = GFX_BLENDOP_ADD;
    rs[GFX_RS_CCW_STENCILFAIL] = rs[GFX_RS_CCW_STENCILZFAIL] = rs[GFX_RS_CCW_STENCILPASS] = GFX_STENCILOP_KEEP;
    rs[GFX_RS_CCW_STENCILFUNC] = GFX_CMP_ALWAYS;
    rs[GFX_RS_BLENDFACTOR] = 0xFFFFFFFFu;
    rs[GFX_RS_SRCBLENDALPHA] = GFX_BLEND_ONE;
    rs[GFX_RS_DESTBLENDALPHA] = GFX_BLEND_ZERO;

    for (uint32_t s = 0; s < GFX_SAMPLER_STAGES; ++s) {
        uint32_t* ss = samplerStates[s];
        std::memset(ss, 0, sizeof samplerStates[s]);
        ss[GFX_SAMP_ADDRESSU] = ss[GFX_SAMP_ADDRESSV] = ss[GFX_SAMP_ADDRESSW] = GFX_TADDRESS_WRAP;
        ss[GFX_SAMP_MAGFILTER] = ss[GFX_SAMP_MINFILTER] = GFX_TEXF_POINT;
        ss[GFX_SAMP_MIPFILTER] = GFX_TEXF_NONE;
        ss[GFX_SAMP_MAXANISOTROPY] = 1;
        samplerDirty[s] = true;
    }
    for (uint32_t s = 0; s < GFX_TEXTURE_STAGES; ++s) {
        uint32_t* ts = stageStates[s];
        std::memset(ts, 0, sizeof stageStates[s]);
        // Only the first stage is active: it multiplies the texture colour by the incoming colour
        // and takes alpha from the texture. Later stages are disabled, and each is set to read the
        // coordinate set of its own number.
        ts[GFX_TSS_COLOROP] = s == 0 ? GFX_TOP_MODULATE : GFX_TOP_DISABLE;
        ts[GFX_TSS_COLORARG1] = GFX_TA_TEXTURE;
        ts[GFX_TSS_COLORARG2] = GFX_TA_CURRENT;
        ts[GFX_TSS_ALPHAOP] = s == 0 ? GFX_TOP_SELECTARG1 : GFX_TOP_DISABLE;
        ts[GFX_TSS_ALPHAARG1] = GFX_TA_TEXTURE;
        ts[GFX_TSS_ALPHAARG2] = GFX_TA_CURRENT;
        ts[GFX_TSS_TEXCOORDINDEX] = s;
        ts[GFX_TSS_COLORARG0] = ts[GFX_TSS_ALPHAARG0] = ts[GFX_TSS_RESULTARG] = GFX_TA_CURRENT;
    }
    world = view = projection = Identity();
    Surface* rt0 = renderTargets[0];
    // Covers the whole first target with the full depth range. The 1 by 1 fallback keeps the size
    // from being zero when no target is bound.
    viewport = GfxViewport{0, 0, rt0 ? rt0->width : 1, rt0 ? rt0->height : 1, 0.0f, 1.0f};
    scissor = GfxRect{0, 0, int32_t(viewport.Width), int32_t(viewport.Height)};
    material = GfxMaterial{};
    for (int i = 0; i < 8; ++i) {
        lights[i] = GfxLight{};
        lightSet[i] = lightOn[i] = false;
    }
    fvf = 0;
    for (Register& r : vsRegisters) r = Register{{0, 0, 0, 0}, 0};
    for (Register& r : psRegisters) r = Register{{0, 0, 0, 0}, 0};
    // The stored values were replaced without going through the setters, so both version counters
    // and all dirty bits are raised here. Otherwise values worked out from the old states could be
    // taken as still current.
    ++constantVersion;
    ++ffVersion;
    stateDirty = ~0u;
}

// --- Frame ---

GfxResult GfxDevice::TestCooperativeLevel() const { return impl_->needsReset ? GFX_ERR_DEVICENOTRESET : GFX_OK; }

GfxResult GfxDevice::Reset(GfxPresentParameters& params) {
    Impl& d = *impl_;
    bool blocked = false;
    d.handles.ForEach([&](Object* o) {
        // Only objects the program still references can block a reset. Those kept alive by a
        // binding alone are let go by ResetBindings, and the back buffer has no references unless
        // the program took one.
        if (o->refs == 0) return;
        switch (o->kind) {
            case GFX_OBJ_TEXTURE:
                if (static_cast<Texture*>(o)->pool == GFX_POOL_DEFAULT) blocked = true;
                break;
            case GFX_OBJ_SURFACE: {
                auto* s = static_cast<Surface*>(o);
                // A texture level is judged by the pool of its texture, and a standalone surface
                // by its own.
                if (s->type == SURF_TEXLEVEL ? s->texture->pool == GFX_POOL_DEFAULT : s->pool == GFX_POOL_DEFAULT)
                    blocked = true;
                break;
            }
            case GFX_OBJ_VERTEXBUFFER:
            case GFX_OBJ_INDEXBUFFER:
                if (static_cast<Buffer*>(o)->pool == GFX_POOL_DEFAULT) blocked = true;
                break;
            default: break;
        }
    });
    if (blocked) {
        // Nothing has been released yet, so bindings and contents are intact. Until a later Reset
        // succeeds, Present fails and TestCooperativeLevel asks for a reset.
        d.needsReset = true;
        return GFX_ERR_INVALIDCALL;
    }
    d.ResetBindings();
    d.DestroyBackBuffer();
    GfxPresentParameters old = d.params;
    d.params = params;
    GfxResult r = d.CreateBackBuffer();
    if (GfxFailed(r)) {
        // The failed attempt may already have made the back buffer before the depth surface was
        // refused, so it is cleared away before the old parameters are tried.
        d.DestroyBackBuffer();
        d.params = old;
        if (GfxFailed(d.CreateBackBuffer())) {
            d.needsReset = true;
            return r;
        }
        d.SetDefaultStates();
        // The old back buffer is back, but the device still counts as needing a reset, because the
        // requested parameters were not applied and the former bindings and states are gone.
        d.needsReset = true;
        return r;
    }
    params = d.params;
    d.SetDefaultStates();
    d.inScene = false;
    d.needsReset = false;
    return GFX_OK;
}

GfxResult GfxDevice::BeginScene() {
    if (impl_->inScene) return GFX_ERR_INVALIDCALL;
    impl_->inScene = true;
    return GFX_OK;
}

GfxResult GfxDevice::EndScene() {
    if (!impl_->inScene) return GFX_ERR_INVALIDCALL;
    impl_->inScene = false;
    // A windowed device submits the frame at Present (the copy to the window and the swap);
    // flushing here as well would make the software renderer run two passes a frame.
    if (impl_->headless) glFlush();
    return GFX_OK;
}

GfxResult GfxDevice::Present(const GfxRect* sourceRect, const GfxRect* destRect) {
    Impl& d = *impl_;
    if (d.needsReset) return GFX_ERR_DEVICELOST;
    // The count includes headless presents and also calls refused just below for a bad source
    // rectangle, but not those made while a reset is needed.
    ++d.presents;
    if (d.headless) return GFX_OK;
    Surface* bb = d.backBuffer;
    GfxRect src = sourceRect ? *sourceRect : GfxRect{0, 0, int32_t(bb->width), int32_t(bb->height)};
    if (src.left < 0 || src.top < 0 || src.right > int32_t(bb->width) || src.bottom > int32_t(bb->height) ||
        src.left >= src.right || src.top >= src.bottom)
        return GFX_ERR_INVALIDCALL;
    if (g_pixelsOff) {
        // Nothing to copy: the frame's commands are submitted with the swap.
        SDL_GL_SwapWindow(d.sdlWindow);
        return GFX_OK;
    }
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(d.sdlWindow, &dw, &dh);
    GfxRect dst = destRect ? *destRect : GfxRect{0, 0, dw, dh};

    if (d.pendingClear && !sourceRect && !destRect) {
        // Nothing drawn since a full clear: the window gets the clear colour, the back buffer keeps it
        // as a pending clear. One clear of the window in place of a clear and a copy.
        d.ClearWindowToPendingColour();
        SDL_GL_SwapWindow(d.sdlWindow);
        return GFX_OK;
    }
    d.ResolvePendingClear();
    GLuint resolved = 0;
    GLuint srcTex = bb->glTex;
    // The resolved texture belongs to this call and is deleted after the copy. It stays 0 for a
    // back buffer without multisampling, which is how the end of the method tells the two apart.
    if (bb->samples) srcTex = resolved = d.ResolveToTexture(bb);
    // Scissoring would clip the blit and the clear, and the colour mask would filter the clear.
    // Both groups are marked dirty so that the program's own settings return afterwards.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    d.stateDirty |= DIRTY_SCISSOR | DIRTY_COLOURMASK;
    // The back buffer stays attached to the present framebuffer from one present to the next
    // (attaching makes the driver validate the framebuffer again); a resolved copy is attached
    // for its one present.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.presentFbo);
    if (d.presentFboTex != srcTex) {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, srcTex, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        d.presentFboTex = srcTex;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The draw buffer choice is kept by the window's framebuffer itself, so setting it once per
    // device is enough.
    if (!d.windowDrawBufferSet) {
        glDrawBuffer(GL_BACK);
        d.windowDrawBufferSet = true;
    }
    d.fbBound = false;
    // With a destination rectangle the rest of the window is not covered by the copy, so it is
    // painted black first.
    if (destRect) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bool scaled = (src.right - src.left) != (dst.right - dst.left) || (src.bottom - src.top) != (dst.bottom - dst.top);
    // The window's rows run bottom-up: flip on the way.
    glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, dh - dst.top, dst.right, dh - dst.bottom,
                      GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    if (resolved) {
        // The temporary texture is detached before it is deleted, and its name forgotten, so that
        // the next present attaches its own source even if GL hands out the same name again.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        d.presentFboTex = 0;
        glDeleteTextures(1, &resolved);
    }
    SDL_GL_SwapWindow(d.sdlWindow);
    return GFX_OK;
}

void GfxDevice::GetDeviceCaps(GfxCaps* caps) const { *caps = impl_->caps; }
void GfxDevice::GetPresentParameters(GfxPresentParameters* params) const { *params = impl_->params; }

GfxResult GfxDevice::GetDisplayMode(GfxDisplayMode* mode) const {
    DisplayModeInfo info;
    int display = impl_->window ? impl_->window->GetDisplayIndex() : 0;
    if (!Display_GetDesktopMode(display, &info)) return GFX_ERR_NOTAVAILABLE;
    mode->Width = uint32_t(info.width);
    mode->Height = uint32_t(info.height);
    mode->RefreshRate = uint32_t(info.refreshRate);
    mode->Format = info.bitsPerPixel == 16 ? GFX_FMT_R5G6B5 : GFX_FMT_X8R8G8B8;
    return GFX_OK;
}

GfxResult GfxDevice::CheckDeviceMultiSampleType(uint32_t samples) const {
    if (samples <= 1) return GFX_OK;
    return samples <= uint32_t(impl_->maxSamples) ? GFX_OK : GFX_ERR_NOTAVAILABLE;
}

GfxResult GfxDevice::CheckDeviceFormat(uint32_t usage, uint32_t format) const {
    const FormatInfo* fi = FindFormat(format);
    if (!fi) return GFX_ERR_NOTAVAILABLE;
    // The order of the tests decides the answer. Compressed formats need the driver extension
    // whatever the usage, depth formats pass only when depth usage is asked for, and other formats
    // need to be renderable only for render-target usage.
    if (fi->compressed && !impl_->hasS3tc) return GFX_ERR_NOTAVAILABLE;
    if (usage & GFX_USAGE_DEPTHSTENCIL) return fi->depth ? GFX_OK : GFX_ERR_NOTAVAILABLE;
    if (fi->depth) return GFX_ERR_NOTAVAILABLE;
    if ((usage & GFX_USAGE_RENDERTARGET) && !fi->renderable) return GFX_ERR_NOTAVAILABLE;
    return GFX_OK;
}

GfxResult GfxDevice::GetRasterStatus(bool* inVBlank, uint32_t* scanLine) const {
    // The raster position is not available, so both outputs get fixed values and the result says
    // so. Either pointer may be null.
    if (inVBlank) *inVBlank = false;
    if (scanLine) *scanLine = 0;
    return GFX_ERR_NOTAVAILABLE;
}

uint64_t GfxDevice::GetDrawCallCount() const { return impl_->drawCalls; }
void GfxDevice::ResetDrawCallCount() { impl_->drawCalls = 0; }
uint64_t GfxDevice::GetPresentCount() const { return impl_->presents; }

// --- States ---

GfxResult GfxDevice::SetRenderState(uint32_t state, uint32_t value) {
    if (state >= GFX_RS_COUNT) return GFX_ERR_INVALIDCALL;
    int group = StateGroup(state);
    if (group < 0) return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    // Setting the same value again leaves the dirty bits and ffVersion alone, so repeated state
    // calls cause no further work.
    if (d.renderStates[state] == value) return GFX_OK;
    d.renderStates[state] = value;
    d.stateDirty |= uint32_t(group);
    ++d.ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetRenderState(uint32_t state, uint32_t* value) const {
    if (state >= GFX_RS_COUNT || StateGroup(state) < 0) return GFX_ERR_INVALIDCALL;
    *value = impl_->renderStates[state];
    return GFX_OK;
}

GfxResult GfxDevice::SetSamplerState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= GFX_SAMPLER_STAGES || type < GFX_SAMP_ADDRESSU || type > GFX_SAMP_MAXANISOTROPY)
        return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    if (d.samplerStates[stage][type] != value) {
        d.samplerStates[stage][type] = value;
        d.samplerDirty[stage] = true;
    }
    return GFX_OK;
}

GfxResult GfxDevice::GetSamplerState(uint32_t stage, uint32_t type, uint32_t* value) const {
    if (stage >= GFX_SAMPLER_STAGES || type < GFX_SAMP_ADDRESSU || type > GFX_SAMP_MAXANISOTROPY)
        return GFX_ERR_INVALIDCALL;
    *value = impl_->samplerStates[stage][type];
    return GFX_OK;
}

GfxResult GfxDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage >= GFX_TEXTURE_STAGES || type > GFX_TSS_CONSTANT || !ValidStageState(type, value))
        return GFX_ERR_INVALIDCALL;
    // Unlike a render state, a stage state raises ffVersion even when the value is unchanged.
    impl_->stageStates[stage][type] = value;
    ++impl_->ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const {
    if (stage >= GFX_TEXTURE_STAGES || type > GFX_TSS_CONSTANT) return GFX_ERR_INVALIDCALL;
    switch (type) {
        case GFX_TSS_COLOROP: case GFX_TSS_COLORARG1: case GFX_TSS_COLORARG2: case GFX_TSS_ALPHAOP:
        case GFX_TSS_ALPHAARG1: case GFX_TSS_ALPHAARG2: case GFX_TSS_TEXCOORDINDEX: case GFX_TSS_COLORARG0:
        case GFX_TSS_ALPHAARG0: case GFX_TSS_RESULTARG: case GFX_TSS_CONSTANT:
            *value = impl_->stageStates[stage][type];
            return GFX_OK;
        default: return GFX_ERR_INVALIDCALL;
    }
}

GfxResult GfxDevice::SetTexture(uint32_t stage, GfxTexture texture) {
    if (stage >= GFX_SAMPLER_STAGES) return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    Texture* t = nullptr;
    if (texture) {
        t = static_cast<Texture*>(d.handles.Get(texture.id, GFX_OBJ_TEXTURE));
        if (!t) return GFX_ERR_INVALIDCALL;
    }
    if (d.textures[stage] == t) return GFX_OK;
    // The new texture is bound before the old one is let go, and the slot is changed before
    // Unbind, which may free the old texture.
    d.Bind(t);
    Texture* old = d.textures[stage];
    d.textures[stage] = t;
    d.Unbind(old);
    // No fixed-function uniform reads the binding (the program key does): the uniforms stay.
    return GFX_OK;
}

GfxResult GfxDevice::GetTexture(uint32_t stage, GfxTexture* texture) {
    if (stage >= GFX_SAMPLER_STAGES) return GFX_ERR_INVALIDCALL;
    Texture* t = impl_->textures[stage];
    texture->id = t ? t->handle : 0;
    // The caller receives a reference of its own and has to release it. An empty stage gives id 0
    // and adds none.
    if (t) ++t->refs;
    return GFX_OK;
}

GfxResult GfxDevice::SetTransform(uint32_t kind, const GfxMatrix* matrix) {
    if (!matrix) return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    switch (kind) {
        case GFX_TS_WORLD: d.world = *matrix; break;
        case GFX_TS_VIEW: d.view = *matrix; break;
        case GFX_TS_PROJECTION: d.projection = *matrix; break;
        default: return GFX_ERR_INVALIDCALL;
    }
    ++d.ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetTransform(uint32_t kind, GfxMatrix* matrix) const {
    switch (kind) {
        case GFX_TS_WORLD: *matrix = impl_->world; return GFX_OK;
        case GFX_TS_VIEW: *matrix = impl_->view; return GFX_OK;
        case GFX_TS_PROJECTION: *matrix = impl_->projection; return GFX_OK;
        default: return GFX_ERR_INVALIDCALL;
    }
}

GfxResult GfxDevice::SetViewport(const GfxViewport* vp) {
    Impl& d = *impl_;
    Surface* rt = d.renderTargets[0];
    if (!vp || !rt || vp->Width == 0 || vp->Height == 0) return GFX_ERR_INVALIDCALL;
    // The sums are made in 64 bits so that they cannot wrap. An X of 0xFFFFFFFF with a width of 2
    // would add up to 1 in 32 bits and pass.
    if (uint64_t(vp->X) + vp->Width > rt->width || uint64_t(vp->Y) + vp->Height > rt->height)
        return GFX_ERR_INVALIDCALL;
    // Written as a negated condition so that a NaN depth value, for which every comparison is
    // false, is refused too.
    if (!(vp->MinZ >= 0.0f && vp->MaxZ <= 1.0f && vp->MinZ <= vp->MaxZ)) return GFX_ERR_INVALIDCALL;
    d.viewport = *vp;
    d.stateDirty |= DIRTY_VIEWPORT;
    ++d.ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetViewport(GfxViewport* vp) const {
    *vp = impl_->viewport;
    return GFX_OK;
}

GfxResult GfxDevice::SetScissorRect(const GfxRect* rect) {
    if (!rect) return GFX_ERR_INVALIDCALL;
    // Kept as given, without a check against the target size, unlike the viewport.
    impl_->scissor = *rect;
    impl_->stateDirty |= DIRTY_SCISSOR;
    return GFX_OK;
}

GfxResult GfxDevice::GetScissorRect(GfxRect* rect) const {
    *rect = impl_->scissor;
    return GFX_OK;
}

GfxResult GfxDevice::SetMaterial(const GfxMaterial* material) {
    if (!material) return GFX_ERR_INVALIDCALL;
    impl_->material = *material;
    ++impl_->ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetMaterial(GfxMaterial* material) const {
    *material = impl_->material;
    return GFX_OK;
}

GfxResult GfxDevice::SetLight(uint32_t index, const GfxLight* light) {
    if (index >= 8 || !light || light->Type < GFX_LIGHT_POINT || light->Type > GFX_LIGHT_DIRECTIONAL)
        return GFX_ERR_INVALIDCALL;
    // Range matters only for lights with a position, so it is not checked for directional ones.
    // The negated comparison refuses NaN as well as negative ranges.
    if (light->Type != GFX_LIGHT_DIRECTIONAL && !(light->Range >= 0.0f)) return GFX_ERR_INVALIDCALL;
    impl_->lights[index] = *light;
    impl_->lightSet[index] = true;
    ++impl_->ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetLight(uint32_t index, GfxLight* light) const {
    if (index >= 8 || !impl_->lightSet[index]) return GFX_ERR_INVALIDCALL;
    *light = impl_->lights[index];
    return GFX_OK;
}

GfxResult GfxDevice::LightEnable(uint32_t index, bool enable) {
    if (index >= 8) return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    // Enabling or disabling a light that was never set first gives it a default: white,
    // directional, pointing along positive z. From then on GetLight and GetLightEnable succeed for
    // that index.
    if (!d.lightSet[index]) {
        GfxLight l{};
        l.Type = GFX_LIGHT_DIRECTIONAL;
        l.Diffuse = GfxColorValue{1, 1, 1, 0};
        l.Direction = GfxVector3{0, 0, 1};
        d.lights[index] = l;
        d.lightSet[index] = true;
    }
    d.lightOn[index] = enable;
    ++d.ffVersion;
    return GFX_OK;
}

GfxResult GfxDevice::GetLightEnable(uint32_t index, bool* enable) const {
    if (index >= 8 || !impl_->lightSet[index]) return GFX_ERR_INVALIDCALL;
    *enable = impl_->lightOn[index];
    return GFX_OK;
}

GfxResult GfxDevice::SetFVF(uint32_t fvf) {
    Impl& d = *impl_;
    // A vertex format code and a vertex declaration exclude each other. Setting the code drops the
    // declaration, and GetFVF answers 0 while a declaration is bound.
    if (VertexDecl* old = d.decl) {
        d.decl = nullptr;
        d.Unbind(old);
    }
    d.fvf = fvf;
    return GFX_OK;
}

GfxResult GfxDevice::GetFVF(uint32_t* fvf) const {
    *fvf = impl_->decl ? 0 : impl_->fvf;
    return GFX_OK;
}

GfxResult GfxDevice::SetVertexDeclaration(GfxVertexDecl decl) {
    Impl& d = *impl_;
    VertexDecl* v = nullptr;
    if (decl) {
        v = static_cast<VertexDecl*>(d.handles.Get(decl.id, GFX_OBJ_VERTEXDECL));
        if (!v) return GFX_ERR_INVALIDCALL;
    }
    if (d.decl == v) return GFX_OK;
    d.Bind(v);
    VertexDecl* old = d.decl;
    d.decl = v;
    d.Unbind(old);
    // Only a real declaration replaces the format code. Passing none removes the declaration and
    // leaves the code as it was.
    if (v) d.fvf = 0;
    return GFX_OK;
}

GfxResult GfxDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer buffer, uint32_t offset, uint32_t stride) {
    if (stream >= kMaxStreams) return GFX_ERR_INVALIDCALL;
    Impl& d = *impl_;
    Buffer* b = nullptr;
    if (buffer) {
        b = static_cast<Buffer*>(d.handles.Get(buffer.id, GFX_OBJ_VERTEXBUFFER));
        // The offset must lie inside the buffer, so an offset equal to the length is refused.
        // Without a buffer, offset and stride are stored unchecked.
        if (!b || offset >= b->length) return GFX_ERR_INVALIDCALL;
    }
    Buffer* old = d.streams[stream].buffer;
    // The slot is overwritten before the old buffer is unbound, since Unbind may free it. Offset
    // and stride are updated even when the buffer stays the same.
    d.streams[stream] = StreamBinding{b, offset, stride};
    if (old != b) {  // the same buffer keeps its one binding
        d.Bind(b);
        d.Unbind(old);
    }
    return GFX_OK;
}

GfxResult GfxDevice::SetIndices(GfxIndexBuffer buffer) {
    Impl& d = *impl_;
    Buffer* b = nullptr;
    if (buffer) {
        b = static_cast<Buffer*>(d.handles.Get(buffer.id, GFX_OBJ_INDEXBUFFER));
        if (!b) return GFX_ERR_INVALIDCALL;
    }
    // There is no test for the same buffer, so the order carries the rule. Setting the current
    // buffer again takes its bindings from 1 to 2 and back to 1. Unbinding first would reach 0 and
    // free a buffer the program had already released.
    d.Bind(b);
    Buffer* old = d.indices;
    d.indices = b;
    d.Unbind(old);
    return GFX_OK;
}
