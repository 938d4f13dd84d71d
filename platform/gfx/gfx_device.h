// The graphics device: a Direct3D-9-shaped device drawn through OpenGL.
//
// Rules it keeps for its callers:
// - Pixel centres sit on integer coordinates: a quad from (-0.5, -0.5) to (9.5, 9.5) in target
//   pixels covers pixels 0..9. Clip space has y up, depth 0..1; target row 0 is the top row.
// - Colours in vertices, clears and pixel blocks are 32-bit words 0xAARRGGBB.
// - Matrices are row-major with row vectors on the left.
// - The back buffer is an off-screen target that keeps its content over Present, which copies it
//   (stretched) to the window.
// - Objects are checked handles with reference counts: Create* hands out one reference, Get* calls
//   that return objects add one, Release gives one back. A stale or wrong handle gives
//   GFX_ERR_INVALIDCALL and never touches memory.
// - Reset needs every external reference to default-pool objects (render targets, depth
//   surfaces, default-pool textures and buffers, the back buffer) released first; it rebuilds the
//   back buffer at the new size and returns every state to its default. Managed, system-memory and
//   scratch objects, declarations and programs survive. A failed Reset leaves the device needing a
//   reset (TestCooperativeLevel answers GFX_ERR_DEVICENOTRESET; drawing does nothing meanwhile).
// - Draws must happen between BeginScene and EndScene. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_types.h"

class PlatformWindow;

class GfxDevice {
public:
    // A device drawing for the window (the window must stay alive while the device exists).
    static GfxResult Create(PlatformWindow* window, const GfxPresentParameters& params,
                            std::unique_ptr<GfxDevice>* out, std::string* error = nullptr);
    // A device with no visible window: Present only counts.
    static GfxResult CreateHeadless(const GfxPresentParameters& params, std::unique_ptr<GfxDevice>* out,
                                    std::string* error = nullptr);
    ~GfxDevice();

    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Device, frame and presentation ---

    // GFX_OK, or GFX_ERR_DEVICENOTRESET after a failed Reset.
    GfxResult TestCooperativeLevel() const;
    // Rebuilds the back buffer and returns every state to its default (rules above).
    GfxResult Reset(GfxPresentParameters& params);
    // Opens the scene; draws are accepted until EndScene.
    GfxResult BeginScene();
    // Closes the scene.
    GfxResult EndScene();
    // Copies the back buffer (or its source rectangle) to the window (or its destination rectangle).
    GfxResult Present(const GfxRect* sourceRect = nullptr, const GfxRect* destRect = nullptr);
    // Capabilities of this device.
    void GetDeviceCaps(GfxCaps* caps) const;
    // The present parameters in use (sizes filled in).
    void GetPresentParameters(GfxPresentParameters* params) const;
    // The desktop display mode of the window's display.
    GfxResult GetDisplayMode(GfxDisplayMode* mode) const;
    // Whether a multisampled back buffer or render target of that many samples can be made.
    GfxResult CheckDeviceMultiSampleType(uint32_t samples) const;
    // Whether a texture (usage 0, GFX_USAGE_RENDERTARGET or GFX_USAGE_DEPTHSTENCIL) of the format can be made.
    GfxResult CheckDeviceFormat(uint32_t usage, uint32_t format) const;
    // The retrace position is not known on this platform: GFX_ERR_NOTAVAILABLE.
    GfxResult GetRasterStatus(bool* inVBlank, uint32_t* scanLine) const;
    // Makes this device's context current on the calling thread (after another device was used).
    void MakeCurrent();
    // Waits until the driver has run every command given so far, and has it let go of what
    // its finished work held (between rooms: the textures freed at a room's end among them).
    void WaitIdle();
    // Draw calls issued since creation or the last reset of the counter.
    uint64_t GetDrawCallCount() const;
    void ResetDrawCallCount();
    // Presents made since creation.
    uint64_t GetPresentCount() const;

    // --- Drawing without pixels (a test hook) ---

    // While off, every device draws into the screen (its back buffer and the screen target below)
    // with the rasteriser discarding everything: draws, clears and copies go through OpenGL as
    // usual (states, programs, buffers and errors alike) but write no pixel, and Present copies
    // nothing to the window. Other render targets are drawn as usual. Tests of state that draw
    // whole frames on a software rasteriser use it to skip most of the pixel work. Pixels are drawn
    // unless it is set; it may change between any two calls.
    static void SetPixelsOff(bool off);
    static bool PixelsOff();
    // The render target that counts as the screen besides the back buffer (the frame drawn
    // before it is copied to the back buffer); an empty handle for none.
    void SetScreenTarget(GfxSurface surface);
    // Reads of pixels that were never drawn: reads (GetRenderTargetData, locking a render target,
    // or a texture a copy wrote) of a target that something drew, cleared or copied into without
    // pixels, directly or through a texture it sampled or a copy it came from. A full clear or a
    // whole copy with pixels makes a target whole again.
    static uint64_t UndrawnPixelReads();
    // Called on each such read, after it is counted, inside the device call that reads (it must
    // not call the device); none by default. A test harness fails the reading test with it.
    static void SetUndrawnReadHook(void (*hook)());

    // --- The driver's queue ---

    // The pixels the draws of every device covered on their targets: each triangle's area on
    // the viewport, cut to it; a line its length, a point one. Drawing without pixels counts too.
    static uint64_t PixelsSubmitted();
    // The vertices the draws of every device gave the driver.
    static uint64_t VerticesSubmitted();
    // Called at each fence of the draw throttle, after it waited for the oldest queued work,
    // inside the draw that put it in (it must not call the device); none by default. False
    // leaves the rest of that draw undrawn.
    static void SetThrottleHook(bool (*hook)());

    // --- Render, sampler and texture stage states ---

    // Sets a render state; unknown state ids give GFX_ERR_INVALIDCALL.
    GfxResult SetRenderState(uint32_t state, uint32_t value);
    GfxResult GetRenderState(uint32_t state, uint32_t* value) const;
    // Sets a sampler state of stage 0..15.
    GfxResult SetSamplerState(uint32_t stage, uint32_t type, uint32_t value);
    GfxResult GetSamplerState(uint32_t stage, uint32_t type, uint32_t* value) const;
    // Sets a fixed-function texture stage state of stage 0..7.
    GfxResult SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    GfxResult GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
    // Binds a texture (or none) to stage 0..15; the device holds a reference while bound.
    GfxResult SetTexture(uint32_t stage, GfxTexture texture);
    // The texture bound to the stage, with a reference added (none: an empty handle).
    GfxResult GetTexture(uint32_t stage, GfxTexture* texture);

    // --- Transforms, viewport, scissor, lights ---

    // Sets the world, view or projection matrix (GFX_TS_*).
    GfxResult SetTransform(uint32_t kind, const GfxMatrix* matrix);
    GfxResult GetTransform(uint32_t kind, GfxMatrix* matrix) const;
    // Sets the viewport; it must lie inside render target 0.
    GfxResult SetViewport(const GfxViewport* viewport);
    GfxResult GetViewport(GfxViewport* viewport) const;
    // Sets the scissor rectangle used while GFX_RS_SCISSORTESTENABLE is on.
    GfxResult SetScissorRect(const GfxRect* rect);
    GfxResult GetScissorRect(GfxRect* rect) const;
    // Fixed-function material.
    GfxResult SetMaterial(const GfxMaterial* material);
    GfxResult GetMaterial(GfxMaterial* material) const;
    // Light 0..7; enabling a never-set light makes it a white directional light along +z.
    GfxResult SetLight(uint32_t index, const GfxLight* light);
    GfxResult GetLight(uint32_t index, GfxLight* light) const;
    GfxResult LightEnable(uint32_t index, bool enable);
    GfxResult GetLightEnable(uint32_t index, bool* enable) const;

    // --- Clearing and drawing ---

    // Clears target (all bound render targets), depth and/or stencil inside the viewport, the
    // scissor rectangle when scissoring is on, and the given rectangles (none: the whole viewport).
    // Write masks do not apply.
    GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t colour, float z,
                    uint32_t stencil);
    // Vertex layout for the next draws by FVF bits (replaces any declaration).
    GfxResult SetFVF(uint32_t fvf);
    GfxResult GetFVF(uint32_t* fvf) const;
    // Vertex layout by declaration (replaces the FVF).
    GfxResult SetVertexDeclaration(GfxVertexDecl decl);
    // Binds a vertex buffer to stream 0..7 at a byte offset with the vertex stride.
    GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer buffer, uint32_t offset, uint32_t stride);
    // Binds the index buffer of indexed draws.
    GfxResult SetIndices(GfxIndexBuffer buffer);
    // Draws primitiveCount primitives from the bound streams starting at startVertex.
    GfxResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount);
    // Draws from the bound index buffer; indices are relative to baseVertex.
    GfxResult DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                   uint32_t startIndex, uint32_t primitiveCount);
    // Draws from caller memory (stream 0); unbinds stream 0 afterwards as Direct3D does.
    GfxResult DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    // Indexed draw from caller memory; indexFormat is GFX_FMT_INDEX16 or GFX_FMT_INDEX32.
    GfxResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices,
                                     uint32_t primitiveCount, const void* indices, uint32_t indexFormat,
                                     const void* vertices, uint32_t stride);

    // --- Textures ---

    // A texture; levels 0 makes the full chain. Render targets live in the default pool.
    GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                            uint32_t pool, GfxTexture* texture);
    // Locks a level (or a rectangle of it): managed, system-memory, scratch and dynamic textures only.
    GfxResult LockRect(GfxTexture texture, uint32_t level, GfxLockedRect* locked, const GfxRect* rect,
                       uint32_t flags);
    // Unlocks the level and uploads what was written.
    GfxResult UnlockRect(GfxTexture texture, uint32_t level);
    // Size, format, usage and pool of a level.
    GfxResult GetLevelDesc(GfxTexture texture, uint32_t level, GfxSurfaceDesc* desc) const;
    uint32_t GetLevelCount(GfxTexture texture) const;
    // The surface of a texture level, with a reference added (it keeps the texture alive).
    GfxResult GetSurfaceLevel(GfxTexture texture, uint32_t level, GfxSurface* surface);
    // Copies a system-memory texture into a default-pool texture of the same format.
    GfxResult UpdateTexture(GfxTexture source, GfxTexture destination);

    // --- Surfaces and render targets ---

    // A colour render target; lockable targets can be locked (not with multisampling).
    GfxResult CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                 uint32_t multiSampleQuality, bool lockable, GfxSurface* surface);
    // A depth-stencil surface (GFX_FMT_D24S8, D24X8, D16 or D32).
    GfxResult CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                                        uint32_t multiSampleQuality, bool discard, GfxSurface* surface);
    // A lockable surface in system memory (or scratch), the destination of GetRenderTargetData.
    GfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                          GfxSurface* surface);
    // The back buffer, with a reference added.
    GfxResult GetBackBuffer(uint32_t index, GfxSurface* surface);
    // Binds render target 0..3 (target 0 cannot be none); target 0 resets the viewport to its size.
    GfxResult SetRenderTarget(uint32_t index, GfxSurface surface);
    // The render target of the index with a reference added; GFX_ERR_NOTFOUND when none is bound.
    GfxResult GetRenderTarget(uint32_t index, GfxSurface* surface);
    // Binds the depth-stencil surface (or none).
    GfxResult SetDepthStencilSurface(GfxSurface surface);
    // The bound depth-stencil surface with a reference added; GFX_ERR_NOTFOUND when none.
    GfxResult GetDepthStencilSurface(GfxSurface* surface);
    // Copies (and scales) a rectangle between colour surfaces, or whole depth-stencil surfaces.
    GfxResult StretchRect(GfxSurface source, const GfxRect* sourceRect, GfxSurface destination,
                          const GfxRect* destRect, uint32_t filter);
    // Reads a whole render target into a system-memory surface of the same size and format.
    GfxResult GetRenderTargetData(GfxSurface renderTarget, GfxSurface destination);
    // Copies a rectangle of a system-memory surface into a default-pool surface.
    GfxResult UpdateSurface(GfxSurface source, const GfxRect* sourceRect, GfxSurface destination, int32_t destX,
                            int32_t destY);
    // Fills a rectangle (none: all) of a colour surface with an 0xAARRGGBB colour.
    GfxResult ColorFill(GfxSurface surface, const GfxRect* rect, uint32_t colour);
    // Locks a lockable surface: offscreen plain, lockable render target or lockable texture level.
    GfxResult LockSurface(GfxSurface surface, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags);
    GfxResult UnlockSurface(GfxSurface surface);
    GfxResult GetSurfaceDesc(GfxSurface surface, GfxSurfaceDesc* desc) const;

    // --- Vertex and index buffers, declarations ---

    // A vertex buffer of length bytes; fvf may be 0.
    GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                 GfxVertexBuffer* buffer);
    // Locks a byte range (size 0: to the end) for writing.
    GfxResult LockVertexBuffer(GfxVertexBuffer buffer, uint32_t offset, uint32_t size, void** data, uint32_t flags);
    GfxResult UnlockVertexBuffer(GfxVertexBuffer buffer);
    // Unlocks after the caller wrote only the first writtenBytes of the locked range: only those
    // reach the device; the rest of the range keeps what it held.
    GfxResult UnlockVertexBuffer(GfxVertexBuffer buffer, uint32_t writtenBytes);
    // An index buffer of 16- or 32-bit indices.
    GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                GfxIndexBuffer* buffer);
    GfxResult LockIndexBuffer(GfxIndexBuffer buffer, uint32_t offset, uint32_t size, void** data, uint32_t flags);
    GfxResult UnlockIndexBuffer(GfxIndexBuffer buffer);
    // A declaration from elements ended by GFX_DECL_END; unsupported types or usages are refused.
    GfxResult CreateVertexDeclaration(const GfxVertexElement* elements, GfxVertexDecl* decl);

    // --- Programs (GLSL vertex and fragment pair) ---

    // Compiles and links a pair. On failure: GFX_E_FAIL, the compiler's text in errorText and the
    // stage that failed (GFX_STAGE_VERTEX or GFX_STAGE_FRAGMENT; link errors report the fragment
    // stage). Vertex inputs are bound by name: in_Position, in_Colour / in_Colour0, in_Colour1,
    // in_TextureCoord / in_TextureCoord0..7, in_Normal, in_BlendWeight, in_BlendIndices,
    // in_Tangent, in_Binormal, plus the extra bindings given.
    GfxResult CreateProgram(const char* vertexSource, const char* fragmentSource,
                            const GfxAttributeBinding* extraBindings, uint32_t extraCount, GfxProgram* program,
                            std::string* errorText, int* failedStage);
    // Uses the program for the next draws; none selects the fixed-function pipeline.
    GfxResult SetProgram(GfxProgram program);
    // The program in use (no reference added).
    GfxProgram GetProgram() const;
    // The program's constant table: uniforms in order, vertex-stage ones first, then fragment ones.
    uint32_t GetConstantCount(GfxProgram program) const;
    GfxResult GetConstantDesc(GfxProgram program, uint32_t index, GfxConstantDesc* desc) const;
    // Writes shader constant registers (4 components each); the bound program's uniforms read them.
    GfxResult SetVertexShaderConstantF(uint32_t startRegister, const float* data, uint32_t registerCount);
    GfxResult SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t registerCount);
    GfxResult SetVertexShaderConstantI(uint32_t startRegister, const int32_t* data, uint32_t registerCount);
    GfxResult SetPixelShaderConstantI(uint32_t startRegister, const int32_t* data, uint32_t registerCount);
    // Boolean registers hold one value each.
    GfxResult SetVertexShaderConstantB(uint32_t startRegister, const int32_t* data, uint32_t registerCount);
    GfxResult SetPixelShaderConstantB(uint32_t startRegister, const int32_t* data, uint32_t registerCount);

    // --- References ---

    // Adds a reference to a live object; count receives the new number of references.
    template <int K>
    GfxResult AddRef(GfxHandle<K> h, uint32_t* count = nullptr) {
        return AddRefId(h.id, K, count);
    }
    // Gives a reference back; the object goes when no reference and no binding remain.
    // remaining receives the references left; a dead handle gives GFX_ERR_INVALIDCALL.
    template <int K>
    GfxResult Release(GfxHandle<K> h, uint32_t* remaining = nullptr) {
        return ReleaseId(h.id, K, remaining);
    }
    // Whether the handle names a live object of its kind.
    template <int K>
    bool IsLive(GfxHandle<K> h) const {
        return IsLiveId(h.id, K);
    }

    struct Impl;

private:
    explicit GfxDevice(std::unique_ptr<Impl> impl);
    GfxResult AddRefId(uint32_t id, int kind, uint32_t* count);
    GfxResult ReleaseId(uint32_t id, int kind, uint32_t* remaining);
    bool IsLiveId(uint32_t id, int kind) const;

    std::unique_ptr<Impl> impl_;
};
