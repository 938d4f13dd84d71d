#include "graphics_doubles.h"

#include <cstdint>
#include <cstdio>

#include "runtime/graphics/font_sprite.h"

namespace {
GraphicsDoubles* g_doubles = nullptr;

CSprite* Handle(int index) { return reinterpret_cast<CSprite*>(static_cast<intptr_t>(index + 1)); }
int Index(CSprite* s) { return static_cast<int>(reinterpret_cast<intptr_t>(s)) - 1; }
SpriteDouble* Of(CSprite* s) {
    auto it = GDoubles().sprites.find(Index(s));
    return it != GDoubles().sprites.end() ? &it->second : nullptr;
}
}  // namespace

GraphicsDoubles& GDoubles() {
    if (g_doubles == nullptr) g_doubles = new GraphicsDoubles();
    return *g_doubles;
}
void ResetGraphicsDoubles() { GDoubles() = GraphicsDoubles(); }

// Sprites.
bool Sprite_Exists(int index) { return GDoubles().sprites.count(index) != 0; }
CSprite* Sprite_Get(int index) { return Sprite_Exists(index) ? Handle(index) : nullptr; }
int CSprite_GetFrameCount(CSprite* s) { return Of(s)->frames; }
int CSprite_GetWidth(CSprite* s) { return Of(s)->width; }
int CSprite_GetHeight(CSprite* s) { return Of(s)->height; }
TexturePageEntry* CSprite_GetFramePageEntry(CSprite*, int) { return nullptr; }
void CSprite_GetFrameBBox(CSprite* s, int frame, int box[4]) {
    const SpriteDouble* d = Of(s);
    box[0] = box[1] = box[2] = box[3] = 0;
    if (frame >= 0 && frame < static_cast<int>(d->boxes.size())) {
        box[0] = d->boxes[static_cast<size_t>(frame)].first;
        box[2] = d->boxes[static_cast<size_t>(frame)].second;
        box[3] = d->height;
    }
}
void CSprite_DrawExt(CSprite* s, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha) {
    GDoubles().drawn.push_back({Index(s), frame, x, y, xscale, yscale, angle, colour, alpha, false});
}
void CSprite_DrawGeneral(CSprite* s, int frame, float, float, float, float, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t, uint32_t, uint32_t, float alpha) {
    GDoubles().drawn.push_back({Index(s), frame, x, y, xscale, yscale, angle, c1, alpha, true});
}

// Files: only the names a test lists resolve.
bool LoadSave_SaveFileExists(const char*) { return false; }
bool LoadSave_ReadFileExists(const char* name) { return name != nullptr && GDoubles().readFiles.count(name) != 0; }
void LoadSave_GetSaveFileName(char* out, int size, const char*) {
    if (size > 0) out[0] = 0;
}
void LoadSave_GetReadFileName(char* out, int size, const char* name) {
    std::snprintf(out, static_cast<size_t>(size), "%s", GDoubles().readFiles[name].c_str());
}

// Device shutdown and the view mapping (identity).
void VertexBuffer_ReleaseAllDevice() {}
void Window_MapFromView(int, float x, float y, int* wx, int* wy) {
    *wx = static_cast<int>(x);
    *wy = static_cast<int>(y);
}
