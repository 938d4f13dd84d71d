// Internal state of the graphics device (OpenGL side). Only platform/gfx includes this.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gfx_device.h"

struct SDL_Window;
class PlatformWindow;

namespace gfx {

// --- Formats ---

struct FormatInfo {
    uint32_t format;
    GLenum internalFormat;
    GLenum glFormat;      // upload/read format (compressed: 0)
    GLenum glType;        // upload/read type (compressed: 0)
    uint32_t bytes;       // bytes per pixel, or per 4x4 block when compressed
    bool compressed;
    bool renderable;      // colour render target
    bool depth;
    bool stencil;
    GLint swizzle[4];     // sampling swizzle
};

// The internal format a texture level is made with. An 8-bit RGBA one is asked for unsized,
// so that the driver may keep it in the BGRA order of the uploads and read-backs and copy them
// as they are instead of reordering every pixel.
inline GLint TextureStorageFormat(const FormatInfo* fi) {
    return fi->internalFormat == GL_RGBA8 ? GLint(GL_RGBA) : GLint(fi->internalFormat);
}

// The format's row, null when the device does not offer it.
const FormatInfo* FindFormat(uint32_t format);
// Bytes of one row of width pixels (compressed: of one row of blocks).
uint32_t RowPitch(const FormatInfo* fi, uint32_t width);
// Rows of data for height pixels (compressed: block rows).
uint32_t RowCount(const FormatInfo* fi, uint32_t height);
// Packs an 0xAARRGGBB colour into one pixel of an uncompressed colour format; false otherwise.
bool PackColour(const FormatInfo* fi, uint32_t argb, uint8_t* out);

// --- Objects ---

struct Object {
    int kind = 0;
    uint32_t handle = 0;
    uint32_t refs = 1;   // references held by callers
    uint32_t binds = 0;  // bindings held by the device
    virtual ~Object() = default;
};

struct LockState {
    bool locked = false;
    GfxRect rect{};
    uint32_t flags = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> buffer;  // GL-backed objects: the locked rectangle
};

struct Surface;

struct Texture : Object {
    GLuint gl = 0;  // 0 for system-memory and scratch textures
    bool undrawn = false;  // holds pixels that were never drawn (GfxDevice::SetPixelsOff)
    uint32_t unwritten = 0;  // bit per GL level nothing wrote since its creation: a lock reads zeros
    const FormatInfo* fi = nullptr;
    uint32_t width = 0, height = 0, levels = 1, usage = 0, pool = 0;
    std::vector<std::vector<uint8_t>> cpu;  // system-memory and scratch levels
    std::vector<LockState> locks;
    std::vector<Surface*> levelSurfaces;  // made on first GetSurfaceLevel, live with the texture
    uint32_t LevelWidth(uint32_t l) const { return (width >> l) ? (width >> l) : 1; }
    uint32_t LevelHeight(uint32_t l) const { return (height >> l) ? (height >> l) : 1; }
    void NoteWritten(uint32_t level) { unwritten &= ~(1u << level); }
};

enum SurfaceType { SURF_TEXLEVEL, SURF_COLOUR, SURF_DEPTH, SURF_PLAIN };

struct Surface : Object {
    SurfaceType type = SURF_COLOUR;
    Texture* texture = nullptr;  // SURF_TEXLEVEL: its texture (held while refs > 0)
    uint32_t level = 0;
    GLuint glTex = 0;  // SURF_COLOUR without multisampling
    GLuint glRb = 0;   // SURF_COLOUR with multisampling, SURF_DEPTH
    const FormatInfo* fi = nullptr;
    uint32_t width = 0, height = 0, samples = 0, pool = GFX_POOL_DEFAULT, usage = 0;
    bool lockable = false;
    bool deviceOwned = false;  // the back buffer and the automatic depth surface
    bool holdsTexture = false; // SURF_TEXLEVEL: counted in its texture's bindings
    std::vector<uint8_t> cpu;  // SURF_PLAIN
    LockState lock;
    bool undrawn = false;  // SURF_COLOUR: holds pixels that were never drawn
};

// Whether a colour surface (or the texture holding it) holds pixels that were never drawn.
inline bool& UndrawnOf(Surface* s) { return s->type == SURF_TEXLEVEL ? s->texture->undrawn : s->undrawn; }

// Completeness keys: a tag for the draw buffers in use, then what each attachment point holds.
constexpr uintptr_t kDrawAllTargets = 1;  // the draw FBO, every bound target drawn
constexpr uintptr_t kScratchColour0 = 2;  // the scratch FBO, its colour 0 only
// Appends one attachment point: 0 when empty, else the image's kind, format, samples and level.
inline void AppendAttachmentKey(std::vector<uintptr_t>* key, const Surface* s) {
    if (s == nullptr) {
        key->push_back(0);
        return;
    }
    const uintptr_t kind = s->type == SURF_TEXLEVEL ? 1 : s->glTex != 0 ? 2 : 3;
    key->insert(key->end(), {kind, reinterpret_cast<uintptr_t>(s->fi), s->samples, s->level});
}

struct Buffer : Object {
    GLuint gl = 0;
    std::vector<uint8_t> cpu;
    uint32_t length = 0, usage = 0, pool = 0, fvfOrFormat = 0;
    bool locked = false;
    uint32_t lockOffset = 0, lockSize = 0, lockFlags = 0;
};

// One vertex attribute read by the draw.
struct VertexAttrib {
    int location;
    uint8_t stream;
    uint16_t offset;
    GLint size;  // or GL_BGRA
    GLenum type;
    GLboolean normalized;
};

// Vertex layout from an FVF or a declaration.
struct VertexLayout {
    std::vector<VertexAttrib> attribs;
    uint32_t fvfStride = 0;  // FVF layouts: bytes per vertex
    bool positionT = false;  // pre-transformed positions
    bool hasDiffuse = false, hasSpecular = false, hasNormal = false;
    uint8_t texSets = 0;     // bit i: texture coordinate set i present
    uint32_t locationMask = 0;
    uint32_t streamMask = 0;  // bit i: stream i is read
};

struct VertexDecl : Object {
    std::vector<GfxVertexElement> elements;
    VertexLayout layout;
};

// One non-sampler uniform of a program and the registers that feed it.
struct UniformSlot {
    GLint location;
    GLenum glType;
    uint32_t arraySize;
    uint32_t rows, columns;
    int stage;
    uint32_t regStart, regCount;
    bool isInt, isBool;
};

struct Register {
    uint32_t v[4];
    uint8_t tag;  // 0 float, 1 int, 2 bool
    bool operator==(const Register& o) const {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3] && tag == o.tag;
    }
};

struct Program : Object {
    GLuint gl = 0;
    std::vector<GfxConstantDesc> constants;
    std::vector<UniformSlot> uniforms;
    std::vector<Register> snapshot;  // what each uniform last received, by slot registers
    std::vector<uint32_t> snapshotStart;
    uint64_t syncedVersion = ~0ull;
    GLint pixelFixLocation = -1;
    float lastPixelFix[2] = {0, 0};
    bool usesPointSize = false;
};

// --- Fixed-function programs ---

struct FFStage {
    uint8_t colourOp, colourArg0, colourArg1, colourArg2;
    uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
    uint8_t result, texSet, bound, pad;
};

struct FFKey {
    uint8_t positionT, hasDiffuse, hasSpecular, hasNormal;
    uint8_t texSets, flat, lighting, normalize;
    uint8_t specular, localViewer, colourVertex, srcDiffuse;
    uint8_t srcSpecular, srcAmbient, srcEmissive, fogKind;  // fog: 0 none, 1 table, 2 vertex, 3 specular alpha
    uint8_t fogMode, fogUseW, rangeFog, stageCount;
    uint8_t alphaFunc, pad[3];  // alpha test compare (0: none)
    uint8_t lightType[8];
    FFStage stages[8];
};

struct FFProgram {
    GLuint gl = 0;
    uint64_t syncedVersion = ~0ull;
    GLint locWVP = -1, locWV = -1, locNormal = -1, locPixelFix = -1, locViewportRect = -1;
    GLint locMatDiffuse = -1, locMatAmbient = -1, locMatSpecular = -1, locMatEmissive = -1, locMatPower = -1;
    GLint locGlobalAmbient = -1;
    GLint locLightPos = -1, locLightDir = -1, locLightDiffuse = -1, locLightSpecular = -1, locLightAmbient = -1;
    GLint locLightAtten = -1, locLightSpot = -1;
    GLint locFogColour = -1, locFogParams = -1, locTFactor = -1, locStageConst = -1, locAlphaRef = -1;
    float lastPixelFix[2] = {0, 0};
};

// Keys are compared and hashed as plain bytes (they are zeroed before they are filled).
struct FFKeyHash {
    size_t operator()(const FFKey& k) const {
        const auto* b = reinterpret_cast<const unsigned char*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; i += 8) {
            uint64_t w;
            __builtin_memcpy(&w, b + i, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        return size_t(h);
    }
};
struct FFKeyEqual {
    bool operator()(const FFKey& a, const FFKey& b) const { return __builtin_memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(sizeof(FFKey) % 8 == 0, "FFKey is hashed in 8-byte words");

// Builds the GLSL pair of a fixed-function key.
void BuildFixedFunctionSource(const FFKey& key, std::string* vertex, std::string* fragment);

// Vertex shader text for a program source: renames main and appends the clip-space fix-up.
std::string PrepareVertexSource(const char* source);

// The step of BuildGlProgram that failed.
enum BuildFailure { kBuildVertex, kBuildFragment, kBuildLink, kBuildRefused };

// Compiles a vertex and a fragment text and links them; bindAttributes, when given, runs just
// before the link and may refuse it. 0 when a step fails: *failure names it and *log holds the
// driver's text for it (both optional).
GLuint BuildGlProgram(const char* vertex, const char* fragment, const std::function<bool(GLuint)>& bindAttributes,
                      BuildFailure* failure, std::string* log);

// Attribute location of a vertex input (usage, index); -1 when the device has no slot for it.
int AttributeLocation(uint8_t usage, uint8_t index);

// --- Handle table ---

class HandleTable {
public:
    uint32_t Add(Object* obj);
    Object* Get(uint32_t handle, int kind) const;
    void Remove(uint32_t handle);
    template <typename F>
    void ForEach(F f) const {
        for (const Slot& s : slots_)
            if (s.obj) f(s.obj);
    }

private:
    struct Slot {
        Object* obj = nullptr;
        uint16_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

constexpr uint32_t kMaxRegisters = 4096;
constexpr uint32_t kMaxStreams = 8;
constexpr uint32_t kMaxRenderTargets = 4;

struct StreamBinding {
    Buffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

}  // namespace gfx

struct GfxDevice::Impl {
    // Window and context
    PlatformWindow* window = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_Window* ownWindow = nullptr;  // headless: the hidden window holding the context
    void* context = nullptr;
    // Set when the context can no longer be made current (the process is
    // ending after the window went): objects are freed without GL calls.
    bool contextLost = false;
    bool headless = false;
    // Drawing without pixels: whether GL_RASTERIZER_DISCARD is on (set for each draw, clear and
    // copy into the screen while GfxDevice::SetPixelsOff holds), and the screen's target besides
    // the back buffer (handles; 0: none).
    bool pixelsOff = false;
    uint32_t screenSurface = 0, screenTexture = 0;
    GfxPresentParameters params{};
    GfxCaps caps{};
    bool hasAniso = false, hasMirrorOnce = false, hasS3tc = false;
    float maxAniso = 1.0f;
    GLint maxSamples = 0;

    // Objects
    gfx::HandleTable handles;
    gfx::Surface* backBuffer = nullptr;
    gfx::Surface* autoDepth = nullptr;

    // Frame
    bool inScene = false;
    bool needsReset = false;
    uint64_t drawCalls = 0;
    uint64_t presents = 0;
    // Work queued in the driver, in pixels: a draw weighs kDrawWork, each vertex kVertexWork and
    // each pixel its triangles cover on the target one. A fence after every kWorkPerFence, at
    // most kFencesInFlight of them unfinished (see ThrottleDraws); a draw of more is given in
    // pieces of whole triangles.
    static constexpr double kWorkPerFence = double(1 << 24);
    static constexpr double kDrawWork = kWorkPerFence / 1024;
    static constexpr double kVertexWork = 256;
    static constexpr uint32_t kFencesInFlight = 2;
    GLsync drawFences[kFencesInFlight] = {};
    uint32_t nextDrawFence = 0;
    double workSinceFence = 0;
    // The transform the coverage of draws is measured with: clip x and y scaled to half the
    // viewport and w, each from (x, y, z, 1), for the fixed-function state of coverageVersion.
    uint64_t coverageVersion = ~0ull;
    float coverX[4] = {}, coverY[4] = {}, coverW[4] = {};
    bool coverAffine = true;

    // State
    uint32_t renderStates[GFX_RS_COUNT] = {};
    uint32_t samplerStates[GFX_SAMPLER_STAGES][11] = {};
    uint32_t stageStates[GFX_TEXTURE_STAGES][33] = {};
    gfx::Texture* textures[GFX_SAMPLER_STAGES] = {};
    GfxMatrix world{}, view{}, projection{};
    GfxViewport viewport{};
    GfxRect scissor{};
    GfxMaterial material{};
    GfxLight lights[8]{};
    bool lightSet[8] = {};
    bool lightOn[8] = {};
    uint32_t fvf = 0;
    gfx::VertexDecl* decl = nullptr;
    gfx::StreamBinding streams[gfx::kMaxStreams];
    gfx::Buffer* indices = nullptr;
    gfx::Program* program = nullptr;
    gfx::Surface* renderTargets[gfx::kMaxRenderTargets] = {};
    gfx::Surface* depthStencil = nullptr;
    std::vector<gfx::Register> vsRegisters, psRegisters;
    uint64_t constantVersion = 1;
    uint64_t ffVersion = 1;  // grows with every change the fixed-function uniforms read

    // GL objects and caches
    GLuint vao = 0;
    GLuint drawFbo = 0, readFbo = 0, scratchFbo = 0;
    GLuint streamVbo = 0, streamIbo = 0;
    GLuint quadIbo = 0;           // indices (a, b, c, c, d, a) of quad lists, made on first use
    uint32_t quadIndexCount = 0;  // indices it holds
    GLuint samplers[GFX_SAMPLER_STAGES] = {};
    bool samplerDirty[GFX_SAMPLER_STAGES] = {};
    bool fbDirty = true;   // draw FBO attachments must be rebuilt
    bool fbBound = false;  // draw FBO is bound to GL_DRAW_FRAMEBUFFER
    uint32_t stateDirty = ~0u;
    std::unordered_map<uint32_t, gfx::VertexLayout> fvfLayouts;
    uint32_t lastFvf = 0;  // the FVF last looked up and its layout (layouts are never removed)
    const gfx::VertexLayout* lastFvfLayout = nullptr;
    std::unordered_map<gfx::FFKey, gfx::FFProgram, gfx::FFKeyHash, gfx::FFKeyEqual> ffPrograms;
    // The fixed-function program of the last draw and its key (a repeat skips the lookup).
    gfx::FFProgram* lastFF = nullptr;
    gfx::FFKey lastFFKey{};
    // What the vertex attribute pointers were last set from: the layout and, per stream, the
    // GL buffer, stride and offset (user memory: the stream buffer). Cleared when a layout or
    // buffer goes.
    struct AttribSource {
        GLuint buffer;
        uint32_t stride, offset;
    };
    const gfx::VertexLayout* attribLayout = nullptr;
    AttribSource attribSources[gfx::kMaxStreams] = {};
    // Texture and sampler bound on each unit by the draws (units 0..15; edits use unit 16).
    GLuint unitTexture[GFX_SAMPLER_STAGES] = {};
    bool unitSamplerBound[GFX_SAMPLER_STAGES] = {};
    bool fbComplete = false;  // completeness of the draw FBO, checked when its attachments change
    // Framebuffer completeness by what the attachment points hold (AttachmentKey): asking the
    // driver waits until it has run every command queued, so each combination is asked once.
    std::map<std::vector<uintptr_t>, bool> fbCompleteness;
    // Present: a read framebuffer that keeps the back buffer attached between presents.
    GLuint presentFbo = 0;
    GLuint presentFboTex = 0;
    // WaitIdle's target of one pixel, made on first use, and its flushes.
    GLuint settleFbo = 0, settleTexture = 0;
    static constexpr int kSettleFlushes = 4;
    // Same-size colour copies drawn by a program of their own, made on first use; a driver
    // that cannot build it is not asked again, and its copies are blitted.
    GLuint copyProgram = 0, copyVao = 0;
    GLint copyOffsetLocation = -1;
    bool copyProgramFailed = false;
    bool windowDrawBufferSet = false;
    // A full colour clear of the back buffer not yet carried out: the back buffer holds this colour.
    // It is carried out before anything else draws into, reads or writes the back buffer; a Present
    // with nothing drawn since clears the window to the colour instead of copying the back buffer.
    bool pendingClear = false;
    uint32_t pendingClearColour = 0;
    GLuint currentGlProgram = 0;
    uint32_t enabledAttribMask = 0;
    bool drawBuffersReduced = false;   // only render target 0 is written (fixed-function draws)
    bool lastDrawUsedProgram = false;
    bool drawingPoints = false;  // the draw being prepared is a point list

    // --- helpers (device.cpp) ---
    void SetDefaultStates();
    void ReleaseObject(gfx::Object* obj);
    void Bind(gfx::Object* obj);
    void Unbind(gfx::Object* obj);
    static void UpdateLevelHold(gfx::Object* obj);
    bool TryDestroy(gfx::Object* obj);
    void DestroyObject(gfx::Object* obj);
    GfxResult CreateBackBuffer();
    void DestroyBackBuffer();
    void ResetBindings();

    // --- resources.cpp ---
    // Drawing without pixels: follows the switch; marks what a draw or clear wrote; counts reads
    // of pixels never drawn.
    bool DiscardsInto(const gfx::Surface* s) const;
    bool DiscardsTargets() const;
    void SyncPixels(bool off);
    void NoteDrawn(bool wholeTargets);
    // Adds a piece of a draw to the queued work; false when the throttle's hook asks for the
    // rest of the draw not to be drawn.
    bool ThrottleDraws(uint32_t vertices, double pixels);
    void DropDrawFences();
    void NoteTargetRead(bool undrawn) const;
    GfxResult ReadGlRect(GLuint glTex, const gfx::FormatInfo* fi, uint32_t level, uint32_t levelWidth,
                         uint32_t levelHeight, const GfxRect& rect, uint8_t* dst, int32_t pitch);
    void WriteGlRect(GLuint glTex, const gfx::FormatInfo* fi, uint32_t level, const GfxRect& rect,
                     const uint8_t* src, int32_t pitch);
    void AttachSurface(GLenum target, GLenum attachment, gfx::Surface* s);
    // Whether the framebuffer bound to target is complete; key names its attachments (AttachmentKey
    // of each point in a fixed order, after a tag for the draw buffers in use).
    bool FramebufferComplete(GLenum target, const std::vector<uintptr_t>& key);
    // The same for the scratch framebuffer bound to draw with s on colour 0, drawn alone.
    bool ScratchComplete(const gfx::Surface* s);
    GLuint ResolveToTexture(gfx::Surface* s);
    // Copies sr of src onto the same-size dr of dst by drawing; false, with nothing done, when
    // the pair is not one a draw copies exactly.
    bool CopyByDraw(gfx::Surface* src, const GfxRect& sr, gfx::Surface* dst, const GfxRect& dr);
    GfxResult LockTextureLevel(gfx::Texture* t, uint32_t level, GfxLockedRect* locked, const GfxRect* rect,
                               uint32_t flags);
    GfxResult UnlockTextureLevel(gfx::Texture* t, uint32_t level);

    // --- draw.cpp ---
    void BindDrawFramebuffer();
    void ResolvePendingClear();
    void ClearWindowToPendingColour();
    void SetDrawBuffers(bool all);
    void ApplyStates();
    void ApplyViewport();
    const gfx::VertexLayout* CurrentLayout(GfxResult* error);
    GfxResult PrepareDraw(const gfx::VertexLayout** layout);
    // Sets the vertex attribute pointers; answers the vertices the draw must add to its first
    // vertex (a stream offset folded into the draw).
    int32_t SetupAttributes(const gfx::VertexLayout& layout, bool fromUserMemory, const void* data, uint32_t stride,
                            uint32_t vertexBytes);
    GfxResult DrawCommon(uint32_t type, uint32_t primitiveCount, bool indexed, const void* vertices,
                         uint32_t stride, uint32_t vertexCount, const void* indexData, uint32_t indexFormat,
                         uint32_t startVertex, int32_t baseVertex, uint32_t startIndex);
    bool UseFixedFunction(const gfx::VertexLayout& layout);
    // Whether every six vertices of count are a quad written as (a, b, c, c, d, a).
    static bool IsQuadList(const uint8_t* vertices, uint32_t stride, uint32_t count);
    // Binds the quad index buffer, grown to hold at least count indices.
    void BindQuadIndices(uint32_t count);
    bool UseProgram(gfx::Program* p);
    void PixelFix(float* fx, float* fy) const;
    void BindTextures(bool fixedFunction, const gfx::FFKey* key);
    void ApplySampler(uint32_t stage);
    void UseGlProgram(GLuint p);

    // --- program.cpp ---
    void UploadProgramConstants(gfx::Program* p);
};

// Dirty groups of GL state.
enum : uint32_t {
    DIRTY_BLEND = 1u << 0,
    DIRTY_DEPTH = 1u << 1,
    DIRTY_STENCIL = 1u << 2,
    DIRTY_RASTER = 1u << 3,
    DIRTY_COLOURMASK = 1u << 4,
    DIRTY_SCISSOR = 1u << 5,
    DIRTY_VIEWPORT = 1u << 6,
    DIRTY_ALPHATEST = 1u << 7,
};
