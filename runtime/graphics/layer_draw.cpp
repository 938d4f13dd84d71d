// Drawing the room's layers: each visible layer from the highest depth, its
// shader and begin and end scripts around its elements.
#include <cmath>

#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/layer_draw.h"
#include "runtime/graphics/particle_draw_services.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/render/batch.h"
#include "runtime/render/colour.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/texture.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/shader.h"
#include "runtime/render/shader_state.h"
#include "runtime/graphics/window_services.h"
#include "runtime/graphics/background_table.h"
#include "runtime/core/script_table.h"
#include "runtime/core/code.h"

namespace {

// A particle system on its layer.
void ParticleSystem_Draw(int ps) { ParticleDraw->ParticleSystem_Draw(ps); }

constexpr int EV_DRAW_TYPE = 8;

// Shader -1 means the layer has none, and an id that Shader_Get cannot resolve leaves the current
// shader in place. Shader_Apply runs just when a change is pending.
void SetShader(int shader) {
    if (shader == -1) return;
    Shader* s = Shader_Get(shader);
    if (s == nullptr) return;
    Shader_SetPending(s);
    if (ShaderChangePending) Shader_Apply();
}

// Undoes SetShader after a layer. The flush comes first because vertices still in the batch belong
// to this layer and must be drawn before its shader is dropped.
void ResetShader(int shader) {
    if (shader == -1) return;
    GR_Batch_Flush();
    Shader_SetPending(nullptr);
    if (ShaderChangePending) Shader_Apply();
}

// A negative scale puts the second corner left of or above the first, so the corners are sorted: x
// 100, w 32 and xs -1 give x2 68 and the range 68 to 100. Touching edges count as overlapping.
bool Overlaps(float x, float y, float w, float h, float xs, float ys, const CullRectRec& rect) {
    const float x2 = x + w * xs, y2 = y + h * ys;
    const float minX = std::fmin(x, x2), maxX = std::fmax(x, x2);
    const float minY = std::fmin(y, y2), maxY = std::fmax(y, y2);
    return minX <= static_cast<float>(rect.right) && minY <= static_cast<float>(rect.bottom) &&
           maxX >= static_cast<float>(rect.left) && maxY >= static_cast<float>(rect.top);
}

}  // namespace

// Draws one quad in clip space: with world, view and projection set to identity, corners from -1
// to 1 cover the viewport wherever the camera is. The three matrices and the GPU state are put
// back before returning.
void Layer_FillViewport(uint32_t colour, float alpha) {
    Matrix4x4 saved[3];
    for (int k = 0; k < 3; ++k) GR_D3D_GetMatrix(k, &saved[k]);
    Matrix4x4 identity;
    Matrix_SetIdentity(&identity);
    for (int k = 0; k < 3; ++k) GR_D3D_SetMatrix(k, &identity);
    g_GPUState.Push();
    GR_3D_SetCulling(false);

    const uint32_t argb = Colour_ToARGBWithAlpha(colour, alpha);
    // Strip order: corners 0, 1, 2 form one triangle and 1, 2, 3 the other, sharing a diagonal.
    const float corners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    constexpr int kTriangleStrip = 5;
    DeviceTexture* white = GR_Texture_GetD3D(WhiteTextureId);
    // A current shader gets texture coordinates and the white texture, so that one which samples
    // has something to read. Otherwise plain coloured vertices do.
    if (CurrentShader != nullptr && white != nullptr) {
        auto* v = static_cast<Vertex24*>(GR_Batch_Alloc(kTriangleStrip, white, VERTEX_KIND_TEXTURED, 4));
        if (v != nullptr)
            for (int k = 0; k < 4; ++k) v[k] = Vertex24{corners[k][0], corners[k][1], 1.0f, argb, uv[k][0], uv[k][1]};
    } else {
        auto* v = static_cast<Vertex16*>(GR_Batch_Alloc(kTriangleStrip, nullptr, VERTEX_KIND_COLOUR, 4));
        if (v != nullptr)
            for (int k = 0; k < 4; ++k) v[k] = Vertex16{corners[k][0], corners[k][1], 1.0f, argb};
    }
    // The quad must be drawn while the identity matrices are still set, so the batch is emptied
    // before they are restored.
    GR_Batch_Flush();

    // The saved projection already carries the half-pixel adjustment.
    GR_D3D_SetMatrix(MATRIX_WORLD, &saved[MATRIX_WORLD]);
    GR_D3D_SetMatrix(MATRIX_VIEW, &saved[MATRIX_VIEW]);
    const uint8_t pixelOffset = PixelOffsetEnabled;
    PixelOffsetEnabled = 0;
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &saved[MATRIX_PROJECTION]);
    PixelOffsetEnabled = pixelOffset;
    g_GPUState.Pop();
}

// Runs a layer script with the layer's id standing in as the current event's object. The previous
// event values are kept in locals and restored, so a script run from inside another event leaves
// that event's values intact. Script -1 means none, and without an instance to act as self nothing
// runs.
void Layer_RunScript(int layerId, int script, int type, int subtype) {
    if (script == -1) return;
    CInstance* self = ScriptObjectMode ? Script_GlobalSelf() : LayerScriptInstance;
    if (self == nullptr) return;
    const int savedObject = CurrentEventObject, savedType = CurrentEventType, savedNumber = CurrentEventNumber;
    CurrentEventObject = layerId;
    CurrentEventType = type;
    CurrentEventNumber = subtype;
    RValue result;
    RValue_SetUndefined(&result);
    Script_Run(script, self, self, 0, &result, nullptr);
    RValue_Free(&result);
    CurrentEventObject = savedObject;
    CurrentEventType = savedType;
    CurrentEventNumber = savedNumber;
}

void Layer_DrawBackgroundElement(CRoomLayer* layer, CBackgroundElement* element, const CullRectRec& rect) {
    const CLayerBackground* b = element->settings;
    if (b == nullptr || !b->visible) return;
    CSprite* s = Sprite_Get(b->sprite);
    // Without a sprite the element is a plain colour fill; layer position, scale and tiling play
    // no part.
    if (s == nullptr) {
        Layer_FillViewport(static_cast<uint32_t>(b->blend), b->alpha);
        return;
    }
    float xs = b->xscale, ys = b->yscale;
    // Stretching replaces the stored scales with room size over sprite size: a room 1280 wide and
    // a sprite 320 wide give xs 4. The size checks avoid dividing by zero.
    if (b->stretch && CurrentRoom != nullptr && s->width > 0 && s->height > 0) {
        xs = static_cast<float>(CurrentRoom->width) / static_cast<float>(s->width);
        ys = static_cast<float>(CurrentRoom->height) / static_cast<float>(s->height);
    }
    // The sprite comes from the sprite table and may be drawn elsewhere with its origin, so the
    // origin is zeroed for this one call and put back afterwards.
    const int32_t ox = s->xOrigin, oy = s->yOrigin;
    s->xOrigin = 0;
    s->yOrigin = 0;
    s->DrawTiled(static_cast<int>(b->imageIndex), layer->x, layer->y, xs, ys, b->htiled, b->vtiled,
                 static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right - rect.left),
                 static_cast<float>(rect.bottom - rect.top), static_cast<uint32_t>(b->blend), b->alpha);
    s->xOrigin = ox;
    s->yOrigin = oy;
}

void Layer_DrawInstanceElement(CInstanceElement* element) {
    CInstance* i = element->instance;
    // The instance can be null: loading and copying a layer fill in the instance id, not the
    // pointer.
    if (i == nullptr || i->marked || i->deactivated || !i->visible || i->object == nullptr) return;
    Room_DrawInstance(i);
}

void Layer_DrawSpriteElement(CRoomLayer* layer, CSpriteElement* e) {
    CSprite* s = Sprite_Get(e->sprite);
    if (s == nullptr) return;
    s->DrawExt(static_cast<int>(e->imageIndex), e->x + layer->x, e->y + layer->y, e->xscale, e->yscale, e->angle,
               e->blend, e->alpha);
}

void Layer_DrawTileBlocks(CRoomLayer* layer, CTileBatchElement* e, const CullRectRec& rect) {
    for (RoomTileBlock* b = e->firstBlock; b != nullptr; b = b->next) {
        for (int32_t i = 0; i < b->count; ++i) {
            const CRoomTile& t = b->tiles[i];
            if (!t.visible) continue;
            if (!Overlaps(t.x, t.y, static_cast<float>(t.width), static_cast<float>(t.height), t.xscale, t.yscale, rect))
                continue;
            // The tile's background number is looked up in the sprite table; a tile without a
            // sprite is skipped and the rest still draw.
            CSprite* s = Sprite_Get(t.background);
            if (s == nullptr) continue;
            s->DrawPart(0, static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.width),
                        static_cast<float>(t.height), layer->x + t.x, layer->y + t.y, t.xscale, t.yscale, t.blend,
                        t.alpha);
        }
    }
}

void Layer_DrawTileElement(CRoomLayer* layer, CTileElement* t, const CullRectRec& rect) {
    if (!t->visible) return;
    if (!Overlaps(t->x, t->y, static_cast<float>(t->width), static_cast<float>(t->height), t->xscale, t->yscale, rect))
        return;
    CSprite* s = Sprite_Get(t->background);
    if (s == nullptr) return;
    s->DrawPart(0, static_cast<float>(t->left), static_cast<float>(t->top), static_cast<float>(t->width),
                static_cast<float>(t->height), layer->x + t->x, layer->y + t->y, t->xscale, t->yscale, t->blend,
                t->alpha);
}

// The order within a layer matters: depth and shader are set first, so the begin script, the
// elements and the end script run under them, and the shader is reset last.
void Room_DrawLayers(const CullRectRec& rect) {
    CRoom* room = CurrentRoom;
    if (room == nullptr) return;
    for (CRoomLayer* l = room->layers.last; l != nullptr; l = l->prev) {
        if (!l->visible) continue;
        GR_3D_SetDepth(static_cast<float>(LayerForceDepth ? LayerForcedDepth : l->depth));
        SetShader(l->shader);
        Layer_RunScript(l->id, l->beginScript, EV_DRAW_TYPE, 0);
        for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
            // A break inside the switch leaves just the switch, so this flag carries the request
            // to end the element loop.
            bool stop = false;
            switch (e->kind) {
                case LAYER_ELEMENT_BACKGROUND:
                    Layer_DrawBackgroundElement(l, static_cast<CBackgroundElement*>(e), rect);
                    break;
                case LAYER_ELEMENT_INSTANCE: {
                    auto* ie = static_cast<CInstanceElement*>(e);
                    // A deactivated instance ends the layer's elements, on the same assumption as
                    // Room_UpdateLayers that the ones after it are deactivated too. The end script
                    // and shader reset still run.
                    if (ie->instance != nullptr && ie->instance->deactivated) stop = true;
                    else Layer_DrawInstanceElement(ie);
                    break;
                }
                case LAYER_ELEMENT_TILE_BATCH: Layer_DrawTileBlocks(l, static_cast<CTileBatchElement*>(e), rect); break;
                case LAYER_ELEMENT_SPRITE: Layer_DrawSpriteElement(l, static_cast<CSpriteElement*>(e)); break;
                case LAYER_ELEMENT_TILEMAP: Layer_DrawTilemap(rect, l, static_cast<CTilemapElement*>(e), 0, 0, 0); break;
                case LAYER_ELEMENT_PARTICLE: ParticleSystem_Draw(static_cast<CParticleElement*>(e)->systemId); break;
                case LAYER_ELEMENT_TILE: Layer_DrawTileElement(l, static_cast<CTileElement*>(e), rect); break;
                default: break;
            }
            if (stop) break;
        }
        Layer_RunScript(l->id, l->endScript, EV_DRAW_TYPE, 0);
        ResetShader(l->shader);
    }
    GR_Batch_Flush();
}

// Performs one draw event for the instances on visible layers, passing over other element kinds,
// and returns whether it cleared the screen.
bool Room_PerformLayerDrawEvent(CRoom* room, int type, int subtype, bool clearFirst) {
    bool cleared = false;
    if (room == nullptr) return false;
    for (CRoomLayer* l = room->layers.last; l != nullptr; l = l->prev) {
        if (!l->visible) continue;
        SetShader(l->shader);
        Layer_RunScript(l->id, l->beginScript, type, subtype);
        for (CLayerElement* e = l->head; e != nullptr;) {
            // Read before the event runs, because game code can change the element list.
            CLayerElement* next = e->next;
            if (e->kind == LAYER_ELEMENT_INSTANCE) {
                CInstance* i = static_cast<CInstanceElement*>(e)->instance;
                if (i != nullptr && i->deactivated) break;
                if (i != nullptr && !i->marked && i->visible && i->object != nullptr && i->object->HasEvent(type, subtype)) {
                    // The clear waits for the first instance that has the event and happens once.
                    // If no instance has it, nothing is cleared and the result is false. The mask
                    // keeps the low 24 bits of the window colour.
                    if (clearFirst && !cleared) {
                        GR_Draw_Clear(static_cast<uint32_t>(Window_GetColour()) & 0xFFFFFFu);
                        cleared = true;
                    }
                    PerformEvent_Instance(i, i, type, subtype);
                }
            }
            e = next;
        }
        Layer_RunScript(l->id, l->endScript, type, subtype);
        ResetShader(l->shader);
    }
    return cleared;
}
