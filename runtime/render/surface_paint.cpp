#include "runtime/render/surface_paint.h"

#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/shader.h"
#include "runtime/render/shader_state.h"
#include "runtime/render/view.h"

namespace {

// The device state a paint's clear and batches are drawn under.
struct PaintState {
    uint32_t colour = 0, flags = 0;
    uint32_t render[GPU_RENDER_SLOTS] = {};
    uint32_t sampler[GPU_SAMPLER_SLOTS_PER_STAGE] = {};
    float matrices[3][16] = {};
    ViewportRectRec viewport{};
    bool modulate = true;
    uint64_t textures = 0;  // TextureGeneration

    bool operator==(const PaintState& o) const {
        return colour == o.colour && flags == o.flags && std::memcmp(render, o.render, sizeof render) == 0 &&
               std::memcmp(sampler, o.sampler, sizeof sampler) == 0 &&
               std::memcmp(matrices, o.matrices, sizeof matrices) == 0 && viewport.x == o.viewport.x &&
               viewport.y == o.viewport.y && viewport.width == o.viewport.width &&
               viewport.height == o.viewport.height && modulate == o.modulate && textures == o.textures;
    }
};

struct PaintBatch {
    int primType, vertexKind, count;
    DeviceTexture* texture;
    size_t offset, bytes;  // into Paint::vertices

    bool operator==(const PaintBatch& o) const {
        return primType == o.primType && vertexKind == o.vertexKind && count == o.count && texture == o.texture &&
               offset == o.offset && bytes == o.bytes;
    }
};

struct Paint {
    PaintState state;
    std::vector<PaintBatch> batches;
    std::vector<uint8_t> vertices;

    bool operator==(const Paint& o) const {
        return state == o.state && batches == o.batches && vertices == o.vertices;
    }
    void Clear() {
        batches.clear();
        vertices.clear();
    }
};

// A surface's last paint; `shows` while nothing else has written to the surface since, and
// `uploaded` once the texture that is sampled holds it too.
struct Painted {
    Paint paint;
    bool shows = false;
    bool uploaded = false;
};

// Bumped whenever any texture's pixels change or a texture goes: a paint drawn from textures
// before that cannot be matched afterwards.
uint64_t TextureGeneration = 1;
bool TextureModulate = true;

std::unordered_map<const DeviceTexture*, Painted> PaintedTargets;

DeviceTexture* HeldTarget = nullptr;
Paint Held;
bool Releasing = false;

bool OtherTargetsBound() {
    for (int stage = 1; stage < RENDER_TARGET_STAGES; ++stage)
        if (GR_D3D_GetRenderTarget(stage) != nullptr) return true;
    return false;
}

void Snapshot(PaintState* s, uint32_t colour, uint32_t flags) {
    s->colour = colour;
    s->flags = flags;
    for (int slot = 0; slot < GPU_RENDER_SLOTS; ++slot) s->render[slot] = g_GPUState.DeviceRenderValue(slot);
    for (int slot = 0; slot < GPU_SAMPLER_SLOTS_PER_STAGE; ++slot)
        s->sampler[slot] = g_GPUState.DeviceSamplerValue(0, slot);
    for (int k = 0; k < 3; ++k) GR_D3D_GetMatrix(k, s->matrices[k]);
    s->viewport = ViewportRect;
    s->modulate = TextureModulate;
    s->textures = TextureGeneration;
}

// The vertices a paint holds at most: past them it is drawn and goes on as usual, so a paint
// of a great many draws keeps no copy of them all.
constexpr size_t kMostHeldBytes = size_t{4} << 20;

// Draws the held clear and batches, as they would have been drawn when they were made: false
// when the draw was cut and not all of them were drawn.
bool DrawHeld() {
    GR_D3D_ClearDevice(Held.state.colour, Held.state.flags);
    bool whole = true;
    for (const PaintBatch& b : Held.batches)
        if (!GR_Batch_DrawVertices(b.primType, b.texture, b.vertexKind, Held.vertices.data() + b.offset, b.count))
            whole = false;
    return whole;
}

// Empties the held paint, giving back storage a paint larger than the usual kept.
void ClearHeld() {
    if (Held.vertices.capacity() > 2 * kMostHeldBytes) std::vector<uint8_t>().swap(Held.vertices);
    Held.Clear();
}

}  // namespace

void GR_D3D_NoteTextureBlending(bool modulate) { TextureModulate = modulate; }

bool SurfacePaint_HoldClear(uint32_t colour, uint32_t flags) {
    if (HeldTarget != nullptr || Releasing || D3DDevice == nullptr) return false;
    DeviceTexture* target = GR_D3D_GetRenderTarget(0);
    if (target == nullptr || !(target->flags & DEVTEX_RENDERTARGET)) return false;
    if (OtherTargetsBound() || CurrentShader != nullptr || ShaderChangePending || !g_GPUState.IsClean()) return false;
    // Depth and stencil stay as the clear leaves them only while no draw tests or writes them;
    // fixed-function lighting reads device lights the state does not hold.
    if (g_GPUState.DeviceRenderValue(GPU_RS_ZENABLE) != 0 || g_GPUState.DeviceRenderValue(GPU_RS_STENCILENABLE) != 0 ||
        g_GPUState.DeviceRenderValue(GPU_RS_LIGHTING) != 0)
        return false;
    HeldTarget = target;
    Held.Clear();
    Snapshot(&Held.state, colour, flags);
    return true;
}

bool SurfacePaint_Held() { return HeldTarget != nullptr; }

bool SurfacePaint_KeepBatch(int primType, DeviceTexture* texture, int vertexKind, const void* data, int count) {
    if (HeldTarget == nullptr || !g_GPUState.IsClean() || CurrentShader != nullptr || ShaderChangePending) return false;
    // Another surface's pixels may change before the paint would be drawn.
    if (texture != nullptr && (texture->flags & DEVTEX_RENDERTARGET)) return false;
    const int stride = GR_VertexSizeFromFVF(GR_FVFFromVertexSize(vertexKind));
    if (stride <= 0 || count < 0) return false;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(count);
    if (Held.vertices.size() + bytes > kMostHeldBytes) return false;
    PaintBatch b{primType, vertexKind, count, texture, Held.vertices.size(), bytes};
    Held.batches.push_back(b);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Held.vertices.insert(Held.vertices.end(), p, p + bytes);
    return true;
}

void SurfacePaint_Release() {
    if (HeldTarget == nullptr || Releasing) return;
    Releasing = true;
    HeldTarget = nullptr;
    DrawHeld();
    ClearHeld();
    Releasing = false;
}

void SurfacePaint_Finish() {
    if (HeldTarget == nullptr || Releasing) return;
    DeviceTexture* target = HeldTarget;
    const auto found = PaintedTargets.find(target);
    if (found != PaintedTargets.end() && found->second.shows && found->second.paint == Held) {
        // Becoming the target asked for the copy into the sampled texture; it holds this already.
        if (found->second.uploaded) target->flags &= ~DEVTEX_NEEDS_UPLOAD;
        HeldTarget = nullptr;
        Held.Clear();
        return;
    }
    Releasing = true;
    HeldTarget = nullptr;
    const bool whole = DrawHeld();
    Releasing = false;
    if (!whole) {
        PaintedTargets.erase(target);
        ClearHeld();
        return;
    }
    // The held paint becomes the surface's last one; the old one's storage is reused for the next.
    Painted& last = PaintedTargets[target];
    std::swap(last.paint, Held);
    last.shows = true;
    last.uploaded = false;
    Held.Clear();
}

void SurfacePaint_Written(const DeviceTexture* texture) {
    if (texture == nullptr || PaintedTargets.empty()) return;
    auto it = PaintedTargets.find(texture);
    if (it != PaintedTargets.end()) it->second.shows = it->second.uploaded = false;
}

void SurfacePaint_Uploaded(const DeviceTexture* texture) {
    if (PaintedTargets.empty()) return;
    auto it = PaintedTargets.find(texture);
    if (it != PaintedTargets.end() && it->second.shows) it->second.uploaded = true;
}

void SurfacePaint_TargetsWritten() {
    if (PaintedTargets.empty()) return;
    for (int stage = 0; stage < RENDER_TARGET_STAGES; ++stage) SurfacePaint_Written(GR_D3D_GetRenderTarget(stage));
}

void SurfacePaint_TextureChanged(const DeviceTexture* texture) {
    SurfacePaint_Release();
    ++TextureGeneration;
    if (texture != nullptr) PaintedTargets.erase(texture);
}

void SurfacePaint_Forget() {
    SurfacePaint_Release();
    ++TextureGeneration;
    PaintedTargets.clear();
}
