// The texture and surface members of the graphics built-ins.
#include <cmath>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/data/png_writer.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/colour.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/graphics/room.h"
#include "runtime/core/run_globals.h"

namespace {

// The shared parameter lists of the handlers, naming just what a body uses. Handlers that need the
// calling instance, or that read no arguments, spell the list out instead. Both macros are
// undefined after the last handler.
#define ARGS RValue& result, CInstance*, CInstance*, int, RValue* a
#define NO_RESULT_ARGS RValue&, CInstance*, CInstance*, int, RValue* a

constexpr const char* kNoSurface = "Trying to use non-existing surface.";
constexpr int kMaxSurfaceSize = 8192;

// Frees the old value of the result before overwriting it, then stores a texture handle as a
// pointer value. The handle is widened with its sign, so -1 stays -1 in a 64-bit pointer.
void Pointer(RValue& r, int32_t handle) {
    RValue_Free(&r);
    r.ptr = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
    r.flags = 0;
    r.kind = KIND_PTR;
}
float F(RValue* a, int i) { return TKGetFloat(a, i); }
int I(RValue* a, int i) { return TKGetInt32(a, i); }
// Colours are read as signed integers and reinterpreted, so a word with its top bit set keeps its
// bits.
uint32_t C(RValue* a, int i) { return static_cast<uint32_t>(TKGetInt32(a, i)); }

// Surface tags of the debugger link (layer layout, debug builds of the game).
bool TagSurfaces() { return ArchiveHasLayers && ArchiveHeader.releaseFlag == 0; }

// The room size bounds the tiled surface draws; without a current room both sizes are 0.
float RoomWidth() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->width) : 0.0f; }
float RoomHeight() { return CurrentRoom != nullptr ? static_cast<float>(CurrentRoom->height) : 0.0f; }

// Exchanges bytes 0 and 2 of every pixel.
void Image_SwapRedBlue(uint32_t* pixels, int width, int height) {
    // Both factors are widened before the multiplication, so the pixel count is not computed in
    // int.
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; ++i) pixels[i] = Colour_SwapRB(pixels[i]);
}

// Sets byte 3 of every pixel to 255.
void Image_SetOpaque(uint32_t* pixels, int width, int height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < n; ++i) pixels[i] |= 0xFF000000u;
}

// Takes ownership of the pixels: they are changed in place and freed whether or not the file was
// written, so a caller must not touch them afterwards. With opaque set, 0x00112233 becomes
// 0x00332211 and then 0xFF332211.
bool SavePixels(const char* name, uint32_t* pixels, int width, int height, bool opaque) {
    Image_SwapRedBlue(pixels, width, height);
    if (opaque) Image_SetOpaque(pixels, width, height);
    const bool written = write_png_file(name, reinterpret_cast<const uint8_t*>(pixels), width, height);
    MEM_FREE(pixels);
    return written;
}

// The 8 texture coordinates of a handle ((0, 0, 1, 1, 0, 0, 1, 1) for a texture id).
void Uvs(int32_t handle, double out[8]) {
    // The default goes in first, so each early return below leaves a complete answer.
    const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    std::memcpy(out, whole, sizeof(whole));
    int id = -1;
    TexturePageEntry* e = nullptr;
    if (!GR_TextureHandle_Resolve(handle, &id, &e) || e == nullptr) return;
    const TextureRecord* record = GR_Texture_Get(e->texture);
    if (record == nullptr) return;  // a page without a texture: answered as a texture id
    // Page pixels times the texel size give coordinates on the whole texture. With a texel width
    // of 1/1024, an entry at x 256 with a crop width of 64 runs from 0.25 to 0.3125.
    const float iw = record->texelWidth, ih = record->texelHeight;
    out[0] = static_cast<float>(e->x * iw);
    out[1] = static_cast<float>(e->y * ih);
    out[2] = static_cast<float>((e->x + e->cropWidth) * iw);
    out[3] = static_cast<float>((e->y + e->cropHeight) * ih);
    // The last four values describe the cropping: the offsets in pixels as stored, then the kept
    // share of the full size. An entry 48 wide in a bound width of 64 gives 0.75, and a bound size
    // of 0 gives 0 instead of a division by zero.
    out[4] = e->xOffset;
    out[5] = e->yOffset;
    out[6] = e->boundWidth != 0 ? static_cast<double>(e->width) / e->boundWidth : 0.0;
    out[7] = e->boundHeight != 0 ? static_cast<double>(e->height) / e->boundHeight : 0.0;
}

// A negative frame number means the calling instance's current frame, rounded down: -1 with an
// image_index of 2.7 gives 2. Without an instance it is frame 0. The number is not checked against
// the frame count here.
int Subimage(CInstance* self, RValue* a) {
    int sub = I(a, 1);
    if (sub < 0) sub = self != nullptr ? static_cast<int>(std::floor(self->image_index)) : 0;
    return sub;
}

// ---- Textures ----

void F_SpriteGetTexture(RValue& result, CInstance* self, CInstance*, int, RValue* a) {
    const int sub = Subimage(self, a);
    const int index = I(a, 0);
    // The sign test comes first, so a negative index never reaches the table.
    CSprite* sprite = index >= 0 && Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (sprite == nullptr) {
        Error_ReportRuntime("Trying to get texture from non-existing sprite.", false);
        return;
    }
    const int kind = sprite->kind;
    // Kinds 1 and 2 have no texture to hand out here. The script gets -1 after the report, whereas
    // a missing sprite leaves the result untouched.
    if (kind == 1 || kind == 2) {
        Error_ReportRuntime(kind == 1 ? "sprite_get_texture: not supported for vector sprites"
                                      : "sprite_get_texture: not supported for skeleton based sprites",
                            false);
        Real(result, -1);
        return;
    }
    // The handle goes back as a pointer value; texture_get_uvs and the other texture functions
    // read it with TKGetPtrOrInt.
    Pointer(result, sprite->GetTexture(sub));
}

void F_BackgroundGetTexture(ARGS) {
    CBackground* background = Background_Get(I(a, 0));
    // A null background is reported and the result stays as the caller prepared it.
    if (background == nullptr) {
        Error_ReportRuntime("Trying to get texture from non-existing background.", false);
        return;
    }
    Pointer(result, background->GetTexture());
}

void F_FontGetTexture(ARGS) {
    CFontZD* font = Font_Get(I(a, 0));
    if (font == nullptr) {
        Error_ReportRuntime("trying to get texture from non-existing font", false);
        return;
    }
    Pointer(result, font->GetTexture());
}

void F_SpriteGetUvs(RValue& result, CInstance* self, CInstance*, int, RValue* a) {
    const int sub = Subimage(self, a);
    const int index = I(a, 0);
    CSprite* sprite = index >= 0 && Sprite_Exists(index) ? Sprite_Get(index) : nullptr;
    if (sprite == nullptr) {
        Error_ReportRuntime("Trying to get texture from non-existing sprite.", false);
        return;
    }
    const int kind = sprite->kind;
    if (kind == 1 || kind == 2) {
        Error_ReportRuntime("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    // Uvs fills all eight values whatever the handle is, so the array never holds unset numbers.
    double uv[8];
    Uvs(sprite->GetTexture(sub), uv);
    CreateArray(&result, 8, uv);
}

void F_BackgroundGetUvs(ARGS) {
    CBackground* background = Background_Get(I(a, 0));
    if (background == nullptr) {
        Error_ReportRuntime("Trying to get texture from non-existing background.", false);
        return;
    }
    double uv[8];
    Uvs(background->GetTexture(), uv);
    CreateArray(&result, 8, uv);
}

void F_FontGetUvs(ARGS) {
    CFontZD* font = Font_Get(I(a, 0));
    if (font == nullptr) {
        Error_ReportRuntime("trying to get texture from non-existing font", false);
        return;
    }
    double uv[8];
    Uvs(font->GetTexture(), uv);
    // Just the four edges (left, top, right, bottom) are answered; the crop offsets and size
    // ratios that Uvs also computes are dropped.
    CreateArray(&result, 4, uv);
}

void F_TextureGetUvs(ARGS) {
    double uv[8];
    Uvs(TKGetPtrOrInt(a, 0), uv);
    CreateArray(&result, 8, uv);
}

void F_TextureExists(ARGS) { Real(result, GR_Texture_Exists(TKGetPtrOrInt(a, 0)) ? 1 : 0); }
void F_TextureGetWidth(ARGS) { Real(result, GR_Texture_GetWidth(TKGetPtrOrInt(a, 0))); }
void F_TextureGetHeight(ARGS) { Real(result, GR_Texture_GetHeight(TKGetPtrOrInt(a, 0))); }
void F_TexturePreload(NO_RESULT_ARGS) { GR_Texture_Preload(TKGetPtrOrInt(a, 0)); }
void F_TextureSetPriority(NO_RESULT_ARGS) {
    GR_Texture_SetPriority(TKGetPtrOrInt(a, 0), static_cast<uint32_t>(I(a, 1)));
}
void F_TextureSetInterpolation(NO_RESULT_ARGS) { GR_SetTextureInterpolation(TKGetBool(a, 0)); }
void F_TextureSetInterpolationExt(NO_RESULT_ARGS) { GR_SetTextureInterpolationExt(I(a, 0), TKGetBool(a, 1)); }
void F_TextureSetRepeat(NO_RESULT_ARGS) { GR_SetTextureRepeat(TKGetBool(a, 0)); }
void F_TextureSetRepeatExt(NO_RESULT_ARGS) { GR_SetTextureRepeatExt(I(a, 0), TKGetBool(a, 1)); }
void F_TextureSetBlending(NO_RESULT_ARGS) { GR_SetTextureBlending(TKGetBool(a, 0)); }
void F_TextureGlobalScale(NO_RESULT_ARGS) {
    const int scale = I(a, 0);
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
    // is refused. The test against 1 is needed as well, because 0 would pass the bit test.
    if (scale < 1 || (scale & (scale - 1)) != 0) {
        Error_Runtime("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    // Reached by valid values alone; a refused one leaves the previous scale in force.
    TextureGlobalScale = scale;
}
// The flag is read when glyph quads are built: MarkCorners in text.cpp then writes corner numbers
// into the vertex colours.
void F_ShaderEnableCornerId(NO_RESULT_ARGS) { CornerIdEnabled = TKGetBool(a, 0); }

// ---- Surfaces ----

void F_SurfaceCreate(ARGS) {
    const int w = I(a, 0), h = I(a, 1);
    // The id is answered as it comes back, and the debugger tag below carries the same id.
    const int id = GR_Surface_Create(w, h, -1);
    Real(result, id);
    if (TagSurfaces()) RenderHost->Debug_AddTag(4, "Create %ix%i surface (id %i)", w, h, id);
}

void F_SurfaceCreateSpecial(ARGS) {
    const int w = I(a, 0), h = I(a, 1);
    // Differs from surface_create in handing the third script argument on to the device layer.
    const int id = GR_Surface_CreateSpecial(w, h, -1, I(a, 2));
    Real(result, id);
    if (TagSurfaces()) RenderHost->Debug_AddTag(4, "Create %ix%i surface (id %i)", w, h, id);
}

void F_SurfaceCreateExt(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Registered so that scripts calling it get a report and -1 as the id.
    Error_ReportRuntime("surface_create_ext() not supported", false);
    Real(result, -1);
}

void F_SurfaceResize(ARGS) {
    const int id = I(a, 0), w = I(a, 1), h = I(a, 2);
    // The size is checked before the id is looked at, so the limits of 1 to 8192 hold for the
    // application surface too.
    if (w < 1 || h < 1 || w > kMaxSurfaceSize || h > kMaxSurfaceSize) {
        Error_ReportRuntime("Invalid surface dimensions", false);
        return;
    }
    // The application surface is not resized here. The size is recorded and the pending flag
    // raised, so the 1 answered means that the request was taken, and the surface may still have
    // its old size when the script goes on.
    if (id == ApplicationSurfaceId) {
        RequestedSurfaceWidth = w;
        RequestedSurfaceHeight = h;
        SurfaceResizePending = true;
        Real(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id)) {
        Error_ReportRuntime("Surface does not exist", false);
        return;
    }
    // A failed resize ends without a result or a tag.
    if (!GR_Surface_Resize(id, w, h)) return;
    Real(result, 1);
    if (TagSurfaces()) RenderHost->Debug_AddTag(4, "Resize surface to %ix%i (id %i)", w, h, id);
}

void F_SurfaceFree(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    // The id alone is needed for the tag, so it can be written after the surface is gone.
    GR_Surface_Free(id, false);
    if (TagSurfaces()) RenderHost->Debug_AddTag(4, "Free surface (id %i)", id);
}

void F_SurfaceExists(ARGS) { Real(result, GR_Surface_Exists(I(a, 0)) ? 1 : 0); }
void F_SurfaceGetWidth(ARGS) { Real(result, GR_Surface_GetWidth(I(a, 0))); }
void F_SurfaceGetHeight(ARGS) { Real(result, GR_Surface_GetHeight(I(a, 0))); }
void F_SurfaceGetTexture(ARGS) { Pointer(result, GR_Surface_GetTexture(I(a, 0))); }
// The plain form binds slot 0; the _ext form takes the slot from its first argument.
void F_SurfaceSetTarget(ARGS) { Real(result, GR_Surface_SetTarget(0, I(a, 0)) ? 1 : 0); }
void F_SurfaceSetTargetExt(ARGS) { Real(result, GR_Surface_SetTarget(I(a, 0), I(a, 1)) ? 1 : 0); }
void F_SurfaceResetTarget(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, GR_Surface_ResetTarget() ? 1 : 0);
}

// Guard of the draw handlers whose draw call does not tell them about a missing surface: it
// reports the error and the handler then skips the draw.
bool Exists(int id) {
    if (GR_Surface_Exists(id)) return true;
    Error_ReportRuntime(kNoSurface, false);
    return false;
}

void F_DrawSurface(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    if (Exists(id)) GR_Surface_Draw(id, F(a, 1), F(a, 2));
}
void F_DrawSurfaceExt(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    if (Exists(id)) GR_Surface_DrawExt(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void F_DrawSurfaceStretched(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    // The plain forms fill in what the _ext forms take from the script: a white blend, which
    // leaves the colours unchanged, and the current drawing alpha.
    if (Exists(id)) GR_Surface_DrawStretched(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), 0xFFFFFF, DrawState_Alpha());
}
void F_DrawSurfaceStretchedExt(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    if (Exists(id)) GR_Surface_DrawStretched(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}
void F_DrawSurfacePart(NO_RESULT_ARGS) {
    // No call of Exists is needed: the draw call itself returns false, and that is reported as a
    // missing surface. The two 1.0 values are the scale the _ext form reads from arguments 7 and
    // 8.
    if (!GR_Surface_DrawPart(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), 1.0f, 1.0f, 0xFFFFFF,
                             DrawState_Alpha()))
        Error_ReportRuntime(kNoSurface, false);
}
void F_DrawSurfacePartExt(NO_RESULT_ARGS) {
    if (!GR_Surface_DrawPart(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8),
                             C(a, 9), F(a, 10)))
        Error_ReportRuntime(kNoSurface, false);
}
void F_DrawSurfaceGeneral(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    // Arguments 10 to 13 are the four corner colours and 14 the alpha, which makes the 15
    // arguments listed in the table.
    if (Exists(id))
        GR_Surface_DrawGeneral(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9),
                               C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
}
void F_DrawSurfaceTiled(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    // Tiles in both directions over the rectangle from (0, 0) to the room size, not over the view
    // or the target.
    if (Exists(id))
        GR_Surface_DrawTiled(id, F(a, 1), F(a, 2), 1.0f, 1.0f, true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                             0xFFFFFF, DrawState_Alpha());
}
void F_DrawSurfaceTiledExt(NO_RESULT_ARGS) {
    const int id = I(a, 0);
    if (Exists(id))
        GR_Surface_DrawTiled(id, F(a, 1), F(a, 2), F(a, 3), F(a, 4), true, true, 0.0f, 0.0f, RoomWidth(),
                             RoomHeight(), C(a, 5), F(a, 6));
}

// Returns true only when the file was written. A missing surface is reported; an empty rectangle,
// a missing device texture or a failed read just gives false.
bool SaveSurfaceRect(int id, const char* name, int x, int y, int w, int h) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) {
        Error_ReportRuntime(kNoSurface, false);
        return false;
    }
    DeviceTexture* texture = GR_Texture_GetD3D(record->texture);
    if (texture == nullptr || w < 1 || h < 1) return false;
    uint32_t* pixels = GR_D3D_ReadSurfacePixels(texture, x, y, w, h);
    // SavePixels runs only with a buffer and frees it. The surface's own alpha is kept, unlike in
    // a screen save.
    return pixels != nullptr && SavePixels(name, pixels, w, h, false);
}

void F_SurfaceSave(NO_RESULT_ARGS) { surface_save_typed(I(a, 0), TKGetString(a, 1)); }

void F_SurfaceSavePart(NO_RESULT_ARGS) { SaveSurfaceRect(I(a, 0), TKGetString(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5)); }

// The pixel as 0xAABBGGRR; false when the surface does not exist.
bool SurfacePixel(int id, int x, int y, RValue& result) {
    SurfaceRecord* record = GR_Surface_Get(id);
    if (record == nullptr) {
        Error_ReportRuntime(kNoSurface, false);
        return false;
    }
    // Zero is stored before the read, so a surface without a device texture or a failed read
    // answers 0 rather than an unset value.
    Real(result, 0);
    DeviceTexture* texture = GR_Texture_GetD3D(record->texture);
    if (texture == nullptr) return true;
    uint32_t* pixel = GR_D3D_ReadSurfacePixels(texture, x, y, 1, 1);
    if (pixel != nullptr) {
        // The 32-bit word is stored as an unsigned number, which a double holds exactly; the
        // one-pixel buffer belongs to this function and is freed right after.
        Real(result, static_cast<double>(Colour_SwapRB(pixel[0])));
        MEM_FREE(pixel);
    }
    return true;
}

void F_SurfaceGetPixelExt(ARGS) { SurfacePixel(I(a, 0), I(a, 1), I(a, 2), result); }

void F_SurfaceGetPixel(ARGS) {
    // The pixel goes to a local value first. It starts undefined, so after a missing surface its
    // kind is not a number and the answer becomes 0.
    RValue pixel;
    RValue_SetUndefined(&pixel);
    SurfacePixel(I(a, 0), I(a, 1), I(a, 2), pixel);
    const double value = pixel.Kind() == KIND_NUMBER ? pixel.val : 0.0;
    // Drops the alpha byte: 0xFF332211 becomes 0x332211, which is 3351057. The 64-bit step is
    // needed because a word with high alpha does not fit a signed 32-bit integer.
    Real(result, static_cast<double>(static_cast<int64_t>(value) & 0xFFFFFF));
}

void CopySurface(int destination, int x, int y, int source, int sx, int sy, int w, int h, bool whole) {
    // Both surfaces are looked up before the target or the GPU state is touched, so a missing one
    // leaves no state to restore.
    SurfaceRecord* d = GR_Surface_Get(destination);
    SurfaceRecord* s = GR_Surface_Get(source);
    if (d == nullptr || s == nullptr) {
        Error_ReportRuntime(kNoSurface, false);
        return;
    }
    // A whole copy ignores the source rectangle passed in and takes the size from the source
    // record; surface_copy therefore passes zeros.
    if (whole) {
        sx = sy = 0;
        w = s->width;
        h = s->height;
    }
    // The steps nest: the target is set, the GPU state saved, the copy made, and both are undone
    // in reverse order. An early return between them would leave the destination bound or the
    // state stack unbalanced.
    GR_Surface_SetTarget(0, destination);
    g_GPUState.Push();
    GR_D3D_CopySurface(GR_Texture_GetD3D(d->texture), x, y, GR_Texture_GetD3D(s->texture), sx, sy, w, h);
    g_GPUState.Pop();
    GR_Surface_ResetTarget();
}

void F_SurfaceCopy(NO_RESULT_ARGS) { CopySurface(I(a, 0), I(a, 1), I(a, 2), I(a, 3), 0, 0, 0, 0, true); }
void F_SurfaceCopyPart(NO_RESULT_ARGS) {
    CopySurface(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7), false);
}

void SaveScreen(const char* name, int x, int y, int w, int h) {
    // The reader gets the size by pointer and may change it, so the image is written with rw and
    // rh, not with the requested size. Alpha is forced to 255 for screen images.
    int rw = w, rh = h;
    uint32_t* pixels = GR_D3D_ReadTargetPixels(ClientWidth, ClientHeight, x, y, &rw, &rh);
    if (pixels != nullptr) SavePixels(name, pixels, rw, rh, true);
}

void F_ScreenSave(NO_RESULT_ARGS) { SaveScreen(TKGetString(a, 0), 0, 0, ClientWidth, ClientHeight); }

void F_ScreenSavePart(NO_RESULT_ARGS) {
    int x = I(a, 1), y = I(a, 2), w = I(a, 3), h = I(a, 4);
    // Cutting at the left or top shortens the rectangle by the part outside: x -10 with width 100
    // becomes x 0 with width 90. This comes before the right and bottom cuts, which use the
    // corrected corner.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // With a client width of 640, x 600 and width 100 leave 40. A rectangle starting at 700 gets
    // -60, and the size test below then ends the call without a file.
    if (x + w > ClientWidth) w = ClientWidth - x;
    if (y + h > ClientHeight) h = ClientHeight - y;
    if (w < 1 || h < 1) return;
    SaveScreen(TKGetString(a, 0), x, y, w, h);
}

#undef ARGS
#undef NO_RESULT_ARGS

// Script name, handler and argument count. Handlers read their arguments by fixed position and
// ignore the count they are passed, so the number here must cover the highest position read:
// draw_surface_part_ext reads position 10 and lists 11.
const BuiltinEntry kSurfaceBuiltins[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"font_get_texture", F_FontGetTexture, 1},
    {"sprite_get_uvs", F_SpriteGetUvs, 2},
    {"background_get_uvs", F_BackgroundGetUvs, 2},
    {"font_get_uvs", F_FontGetUvs, 2},
    {"texture_get_uvs", F_TextureGetUvs, 1},
    {"texture_exists", F_TextureExists, 1},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"shader_enable_corner_id", F_ShaderEnableCornerId, 1},
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_create_special", F_SurfaceCreateSpecial, 3},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
    {"screen_save", F_ScreenSave, 1},
    {"screen_save_part", F_ScreenSavePart, 5},
};

}  // namespace

bool surface_set_target_typed(int id) { return GR_Surface_SetTarget(0, id); }

bool surface_save_typed(int id, const char* name) {
    // For a missing surface the size passed is 0 by 0; SaveSurfaceRect looks the surface up again
    // and reports it before it tests the size.
    SurfaceRecord* record = GR_Surface_Get(id);
    return SaveSurfaceRect(id, name, 0, 0, record != nullptr ? record->width : 0, record != nullptr ? record->height : 0);
}

void RegisterTextureSurfaceBuiltins() {
    // Must run before scripts can find these functions by name; the table is constant and lives as
    // long as the program.
    for (const BuiltinEntry& e : kSurfaceBuiltins) Function_Add(e.name, e.fn, e.args);
}
