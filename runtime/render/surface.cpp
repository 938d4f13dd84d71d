/*
 * Keeps render-target textures under integer ids and switches drawing between them. Each id maps
 * to a heap record that holds a texture id and a size, and creating, resizing and releasing swap
 * the texture while the record stays. Setting a target on stage 0 pushes the viewport, view,
 * culling flag and target ids onto SurfaceStack alongside a push on the device's own target stack,
 * and resetting pops both, so the two must stay in step. The batch is flushed before targets
 * change or textures are freed, because queued vertices still depend on them. The draw functions
 * look up the record and hand its texture to the texture drawing code.
 */
#include "runtime/render/surface.h"

#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_count.h"
#include "runtime/render/batch.h"
#include "runtime/render/bitmap_services.h"
#include "runtime/render/camera_view.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/matrix.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

CHash<SurfaceRecord*> SurfaceMap;
int SurfaceIdCounter = 0;
int ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
uint64_t SurfaceRemovals = 0;
int SurfaceTargetIds[4] = {-1, -1, -1, -1};
uint32_t SurfaceStack[SURFACE_STACK_WORDS];
int SurfaceStackTop = 0;
bool GUIPassActive = false;

namespace {

constexpr int kSurfaceMapBuckets = 128;
// Every fighter keeps a surface of its own, far more than the buckets: the
// map keeps its key index.
const bool kSurfaceMapIndexed = (SurfaceMap.KeepIndex(), true);
// Surface format 4: plain A8R8G8B8 (format code 6 in the texture table).
constexpr int kPlainSurfaceFormat = 4;

// The buckets are made on first use, so lookups work before any surface has been created. Go
// through this function rather than SurfaceMap itself.
CHash<SurfaceRecord*>& Map() {
    if (SurfaceMap.buckets == nullptr) SurfaceMap.Init(kSurfaceMapBuckets);
    return SurfaceMap;
}

// Copies the bits without converting the value, so 1.0f becomes 0x3F800000 and WordFloat gets
// exactly the same float back. This lets floats share the integer surface stack.
uint32_t FloatWord(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

float WordFloat(uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// The 2D view of a rectangle: the orthographic view, or the default camera in
// the layer layout.
void SetupView(float x, float y, float width, float height, float angle) {
    if (ArchiveHasLayers) CameraViews->Camera_SetupView(x, y, width, height, angle);
    else GR_SetOrthoView(x, y, width, height, angle);
}

// Accepts null so that the result of GR_Surface_Get can be passed straight in.
DeviceTexture* RecordTexture(const SurfaceRecord* record) {
    return record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
}

// With id -1 this makes a new record; with any other id it only gives an existing record a new
// texture. In the second case the record's address does not change, so pointers to it stay valid.
int CreateSurface(int width, int height, int id, bool withDepth, int format) {
    Memory_NoteMaking(MemoryGrowth::Surfaces);
    CHash<SurfaceRecord*>& map = Map();
    SurfaceRecord* record = nullptr;
    if (id == -1) {
        // Searches upwards from the counter for a free id. With the counter at 5 and ids 5 and 6
        // taken, the surface gets 7 and the counter moves to 8.
        id = SurfaceIdCounter;
        for (;;) {
            SurfaceRecord** found = map.Find(id);
            if (found == nullptr) break;
            if (*found == nullptr) {
                map.Delete(id);  // a key without a record counts as free
                break;
            }
            ++id;
        }
        record = new SurfaceRecord{id, -1, 0, 0};
        map.Insert(id, record);
        SurfaceIdCounter = id + 1;
    } else {
        record = GR_Surface_Get(id);
        if (record == nullptr) return -1;
        // Re-creating under a kept id: the old texture goes first.
        if (record->texture != -1) GR_Surface_ReleaseTexture(id);
    }
    record->texture = GR_Texture_Create(width, height, true, withDepth, format);
    record->width = width;
    record->height = height;
    // The width and height getters answer for the application surface from these two globals, so
    // they have to follow each new texture.
    if (id == ApplicationSurfaceId) {
        ApplicationSurfaceWidth = width;
        ApplicationSurfaceHeight = height;
    }
    return id;
}

}  // namespace

// Null covers both an unknown id and a key stored without a record, so callers need only one test.
SurfaceRecord* GR_Surface_Get(int id) {
    SurfaceRecord** found = Map().Find(id);
    return found != nullptr ? *found : nullptr;
}

bool GR_Surface_Exists(int id) { return GR_Surface_Get(id) != nullptr; }

int GR_Surface_Create(int width, int height, int id) {
    return CreateSurface(width, height, id, false, kPlainSurfaceFormat);
}

int GR_Surface_CreateSpecial(int width, int height, int id, int format) {
    return CreateSurface(width, height, id, true, format);
}

SurfaceRecord* GR_Surface_ReleaseTexture(int id) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) return nullptr;
    // If a stage holds this surface, the target is reset before the texture is freed. The loop
    // stops after one reset because the reset itself rewrites the SurfaceTargetIds being scanned.
    for (int stage = 0; stage < 4; ++stage)
        if (SurfaceTargetIds[stage] == id) {
            GR_Surface_ResetTarget();
            break;
        }
    if (record->texture != -1) GR_Texture_Free(record->texture);
    // The -1 marks the record as empty, so a second release does not free the same texture id
    // again. The record stays in the map; removing it is up to the caller.
    record->texture = -1;
    return record;
}

void GR_Surface_Free(int id, bool force) {
    if (id == ApplicationSurfaceId && !force) return;
    // Queued vertices may still use this surface's texture, so they are drawn before it goes.
    GR_Batch_Flush();
    if (GR_Surface_ReleaseTexture(id) == nullptr) return;
    // HASH_DELETE_VALUE also deletes the record that CreateSurface allocated, so pointers obtained
    // from GR_Surface_Get for this id must not be used afterwards.
    Map().Delete(id, HASH_DELETE_VALUE);
    ++SurfaceRemovals;
}

void GR_Surface_MarkApplicationSurface() {
    if (D3DDevice == nullptr) return;
    GfxSurface screen{};
    if (ApplicationSurfaceId >= 0)
        if (const SurfaceRecord* record = GR_Surface_Get(ApplicationSurfaceId))
            if (const DeviceTexture* texture = GR_Texture_GetD3D(record->texture)) screen = texture->surface;
    // Called even when no surface was found: the empty value then replaces whatever target the
    // device was told about before.
    D3DDevice->SetScreenTarget(screen);
}

// Keeps the id and the record but replaces the texture, so the old pixels are lost. The new
// texture comes from GR_Surface_Create, which means the plain format without depth.
bool GR_Surface_Resize(int id, int width, int height) {
    GR_Batch_Flush();
    SurfaceRecord* record = GR_Surface_ReleaseTexture(id);
    if (record == nullptr) return false;
    record->texture = -1;
    record->width = record->height = 0;
    if (id == ApplicationSurfaceId) ApplicationSurfaceWidth = ApplicationSurfaceHeight = 1;
    return GR_Surface_Create(width, height, id) == id;
}

int GR_Surface_GetWidth(int id) {
    // The application surface answers from its kept size without looking for a record, so the
    // result does not depend on its texture existing at that moment.
    if (id == ApplicationSurfaceId) return ApplicationSurfaceWidth;
    SurfaceRecord* record = GR_Surface_Get(id);
    return record != nullptr ? record->width : -1;
}

int GR_Surface_GetHeight(int id) {
    if (id == ApplicationSurfaceId) return ApplicationSurfaceHeight;
    SurfaceRecord* record = GR_Surface_Get(id);
    return record != nullptr ? record->height : -1;
}

int GR_Surface_GetTexture(int id) {
    SurfaceRecord* record = GR_Surface_Get(id);
    // The answer is -1 both for an unknown id and for a surface whose texture has been released.
    return record != nullptr ? record->texture : -1;
}

bool GR_Surface_SetTarget(int stage, int id) {
    if (D3DDevice == nullptr || stage < 0 || stage > 3) return false;
    // Vertices queued so far belong to the old target and have to be drawn there.
    GR_Batch_Flush();
    // Between frames (a create event run by a room change, ...) the device draws nothing: the
    // next frame's scene opens here. Its begin may reset a lost device, which frees the surfaces,
    // so the record is looked up after it.
    if (SceneDepth == 0 && RecordTexture(GR_Surface_Get(id)) != nullptr) GR_D3D_BeginScene();
    SurfaceRecord* record = GR_Surface_Get(id);
    DeviceTexture* texture = RecordTexture(record);
    // The stack top moves in steps of 14. At 490 words, after 35 pushes, one more is allowed and
    // ends at 504, within the 516 available; at 504 the limit of 497 refuses the next. At most 36
    // targets can therefore be saved.
    if (texture == nullptr || SurfaceStackTop >= SURFACE_STACK_LIMIT) return false;

    // Stages 1 to 3 only attach an extra target. They push nothing and leave the viewport and view
    // alone, so they need no reset of their own: the reset for stage 0 brings back all four saved
    // ids.
    if (stage > 0) {
        SurfaceTargetIds[stage] = id;
        return GR_D3D_SetRenderTarget(stage, texture);
    }
    // The device's push comes first, so a refusal leaves SurfaceStack untouched and the two stacks
    // equally deep.
    if (!GR_D3D_PushRenderTarget()) {
        Error_ShowMessage("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                          false);
        return false;
    }
    // Word layout, which GR_Surface_ResetTarget reads back by the same indices: 0 to 3 viewport, 4
    // to 8 view rectangle and angle as float bits, 9 culling flag, 10 to 13 target ids. An id of
    // -1 is stored as 0xFFFFFFFF and turns back into -1.
    uint32_t* w = &SurfaceStack[SurfaceStackTop];
    w[0] = static_cast<uint32_t>(ViewportRect.x);
    w[1] = static_cast<uint32_t>(ViewportRect.y);
    w[2] = static_cast<uint32_t>(ViewportRect.width);
    w[3] = static_cast<uint32_t>(ViewportRect.height);
    w[4] = FloatWord(ViewRect.x);
    w[5] = FloatWord(ViewRect.y);
    w[6] = FloatWord(ViewRect.width);
    w[7] = FloatWord(ViewRect.height);
    w[8] = FloatWord(ViewRect.angle);
    w[9] = SkipSpriteCulling ? 1u : 0u;
    for (int i = 0; i < 4; ++i) w[10 + i] = static_cast<uint32_t>(SurfaceTargetIds[i]);
    SurfaceStackTop += SURFACE_STACK_PUSH_WORDS;
    if (!GR_D3D_SetRenderTarget(0, texture)) return false;

    // Viewport and view both cover the whole surface, so one drawing unit is one pixel: a 320 by
    // 180 surface gets a 320 by 180 view starting at 0, 0.
    GR_SetViewport(0, 0, record->width, record->height);
    SetupView(0.0f, 0.0f, static_cast<float>(record->width), static_cast<float>(record->height), 0.0f);
    SurfaceTargetIds[0] = id;
    GR_MarkViewDirty();
    return true;
}

bool GR_Surface_ResetTarget() {
    if (D3DDevice == nullptr) return false;
    // Everything still queued was meant for the surface, so it must reach the device before the
    // target is popped.
    GR_Batch_EndPaint();
    GR_Batch_Flush();
    if (!GR_D3D_PopRenderTarget()) return false;
    // Fewer than 14 words cannot hold a saved target. The stack is emptied and stage 0 marked as
    // unset instead of reading below the start of the array.
    if (SurfaceStackTop < SURFACE_STACK_PUSH_WORDS) {
        SurfaceStackTop = 0;
        SurfaceTargetIds[0] = -1;
        return false;
    }
    SurfaceStackTop -= SURFACE_STACK_PUSH_WORDS;
    const uint32_t* w = &SurfaceStack[SurfaceStackTop];
    for (int i = 0; i < 4; ++i) SurfaceTargetIds[i] = static_cast<int>(w[10 + i]);
    SkipSpriteCulling = w[9] != 0;
    const float vx = WordFloat(w[4]), vy = WordFloat(w[5]), vw = WordFloat(w[6]), vh = WordFloat(w[7]);
    const float angle = WordFloat(w[8]);
    const int px = static_cast<int>(w[0]), py = static_cast<int>(w[1]);
    const int pw = static_cast<int>(w[2]), ph = static_cast<int>(w[3]);
    // During the GUI pass the saved viewport and view are dropped in favour of the GUI view, but
    // the target ids and the culling flag have already been restored above.
    if (GUIPassActive) {
        CameraViews->GR_SetupGUIView();
    } else {
        GR_SetViewport(px, py, pw, ph);
        SetupView(vx, vy, vw, vh, angle);
    }
    GR_MarkViewDirty();
    return true;
}

// Only checks and reports; the leftover entries stay on the stack.
bool GR_Surface_CheckStackBalanced() {
    if (SurfaceStackTop == 0) return true;
    Error_ShowMessage("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    return false;
}

void GR_Surface_Draw(int id, float x, float y) {
    SurfaceRecord* record = GR_Surface_Get(id);
    // An unknown id draws nothing and raises no error, unlike in GR_Surface_DrawPart.
    if (record != nullptr) GR_Texture_Draw(record->texture, x, y);
}

void GR_Surface_DrawExt(int id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        float alpha) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) return;
    // The angle arrives in degrees and the texture code takes radians, so 90 is passed on as about
    // 1.5708.
    GR_Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, xscale, yscale,
                       static_cast<float>(angle * DEGREES_TO_RADIANS), colour, alpha);
}

void GR_Surface_DrawStretched(int id, float x, float y, float width, float height, uint32_t colour, float alpha) {
    SurfaceRecord* record = GR_Surface_Get(id);
    // Written as !(width > 0) so that NaN is refused along with zero and negative sizes. The
    // record's size is tested because it is the divisor below: stretching a surface 320 wide to
    // 640 gives a scale of 2.
    if (record == nullptr || !(width > 0.0f) || !(height > 0.0f) || record->width < 1 || record->height < 1) return;
    GR_Texture_DrawExt(record->texture, 0.0f, 0.0f, x, y, width / static_cast<float>(record->width),
                       height / static_cast<float>(record->height), 0.0f, colour, alpha);
}

bool GR_Surface_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, uint32_t colour, float alpha) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) {
        Error_ReportRuntime("Trying to use non-existing surface.", false);
        return false;
    }
    return GR_Texture_DrawPart(record->texture, left, top, width, height, x, y, xscale, yscale, 0.0f, colour, alpha);
}

void GR_Surface_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) return;
    GR_Texture_DrawGeneral(record->texture, left, top, width, height, x, y, xscale, yscale,
                           static_cast<float>(angle * DEGREES_TO_RADIANS), c1, c2, c3, c4, alpha);
}

void GR_Surface_DrawTiled(int id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                          float left, float top, float width, float height, uint32_t colour, float alpha) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) return;
    GR_Texture_DrawTiled(record->texture, 0.0f, 0.0f, x, y, xscale, yscale, htiled, vtiled, left, top, width, height,
                         colour, alpha);
}

IBitmap* GR_Surface_CopyToBitmap(int id, int x, int y, int width, int height) {
    if (D3DDevice == nullptr) return nullptr;
    DeviceTexture* texture = RecordTexture(GR_Surface_Get(id));
    if (texture == nullptr) return nullptr;
    // Drawing still in the batch has to reach the surface first, or it would be missing from the
    // copy.
    GR_Batch_Flush();
    uint32_t* pixels = GR_D3D_ReadSurfacePixels(texture, x, y, width, height);
    if (pixels == nullptr) return nullptr;
    IBitmap* bitmap = Bitmaps->TBitmap_Create();
    if (bitmap != nullptr) {
        bitmap->SetFormat(7);
        bitmap->SetWidth(width);
        bitmap->SetHeight(height);
        uint8_t* rows = nullptr;
        int pitch = 0;
        bitmap->Lock(0, &rows, &pitch);
        // Copied row by row because the two layouts can differ: the source rows are packed at
        // width * 4 bytes, while the bitmap's rows are pitch bytes apart.
        if (rows != nullptr)
            for (int r = 0; r < height; ++r)
                std::memcpy(rows + static_cast<size_t>(r) * static_cast<size_t>(pitch),
                            pixels + static_cast<size_t>(r) * static_cast<size_t>(width), static_cast<size_t>(width) * 4);
        bitmap->Unlock(rows);
    }
    // The pixel block belongs to this function and is freed even when no bitmap could be made.
    MEM_FREE(pixels);
    return bitmap;
}

void GR_Surface_FreeAll() {
    CHash<SurfaceRecord*>& map = Map();
    CHashIterator<SurfaceRecord*> it;
    // The loop tests it.current rather than the record, because a key may hold a null record
    // without being the last one. Entries are not removed while iterating; the Clear below deletes
    // the records in one go.
    for (SurfaceRecord* record = it.Begin(&map); it.current != nullptr; record = it.Next())
        if (record != nullptr) GR_Surface_ReleaseTexture(record->id);
    map.Clear(HASH_DELETE_VALUE);
    // Grows by one for the whole clear, so it tells that surfaces have gone, not how many.
    // SurfaceIdCounter is not reset, so new surfaces do not take over the old ids.
    ++SurfaceRemovals;
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
}
