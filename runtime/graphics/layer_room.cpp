// Room layers from the archive, copies into running rooms, saved games and
// the per-frame layer pass.
#include <cmath>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/background_table.h"
#include "runtime/data/room_save_items.h"
#include "runtime/graphics/room_table.h"

namespace {

// Words common to the layer records: name offset, id, type, depth, x, y, hspeed, vspeed and
// visible. They take 36 bytes, so the data that depends on the type starts at byte 36.
constexpr uint32_t kLayerWords = 9;

// Returns a pointer into the archive itself, not a copy, so the result must not be freed. Offset 0
// stands for no name, and a text that does not end within the archive also gives null.
const char* ArchiveName(uint32_t offset) {
    if (offset == 0) return nullptr;
    const uint8_t* p = Archive_Record(offset, 1, "room layer name");
    if (p == nullptr) return nullptr;
    // The text must end inside the archive.
    uint32_t n = 0;
    // Each byte is range checked before it is read, so the search for the terminator stops at the
    // archive's end.
    while (Archive_RangeOk(static_cast<uint64_t>(offset) + n, 1)) {
        if (p[n] == 0) return reinterpret_cast<const char*>(p);
        ++n;
    }
    return nullptr;
}

// The top byte of a colour word is the alpha: 0x80 gives 128 / 255, about 0.502. The callers take
// the blend colour from the low 24 bits of the same word.
float ColourAlpha(uint32_t word) { return static_cast<float>(static_cast<double>(word >> 24) / 255.0); }

// Reads an offset list: a count, then that many offsets; NULL when it does not fit.
const uint8_t* OffsetList(uint32_t offset, uint32_t* count) {
    *count = 0;
    if (offset == 0) return nullptr;
    const uint8_t* p = Archive_Record(offset, 4, "room layer list");
    if (p == nullptr) return nullptr;
    const uint32_t n = Archive_U32(p);
    if (Archive_Record(offset, 4 + 4 * n, "room layer list") == nullptr) return nullptr;
    *count = n;
    // Skips the count, so entry i of the list is at 4 * i from the returned pointer.
    return p + 4;
}

// Reads bytes 36 to 75 of the layer record. The caller must have checked that 76 bytes are
// present, since nothing is checked here.
void LoadBackgroundRecord(CRoom* room, CRoomLayer* layer, const uint8_t* r) {
    auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    CLayerBackground* b = LayerBackground_New();
    b->visible = Archive_U32(r + 36) != 0;
    b->foreground = Archive_U32(r + 40) != 0;
    b->sprite = Archive_I32(r + 44);
    b->htiled = Archive_U32(r + 48) != 0;
    b->vtiled = Archive_U32(r + 52) != 0;
    b->stretch = Archive_U32(r + 56) != 0;
    const uint32_t colour = Archive_U32(r + 60);
    b->blend = static_cast<int32_t>(colour & 0xFFFFFFu);
    b->alpha = ColourAlpha(colour);
    b->imageIndex = Archive_F32(r + 64);
    b->imageSpeed = Archive_F32(r + 68);
    b->speedType = Archive_I32(r + 72);
    e->settings = b;
    // The element shares the layer's name pointer, which refers to the archive.
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
}

// The instance count is at byte 36 and the ids follow from byte 40. Just the ids are stored in the
// elements; the instance pointers are not set here.
void LoadInstanceRecords(CRoom* room, CRoomLayer* layer, uint32_t offset) {
    const uint8_t* p = Archive_Record(offset + 36, 4, "room layer instances");
    if (p == nullptr) return;
    const uint32_t n = Archive_U32(p);
    if (Archive_Record(offset + 40, 4 * n, "room layer instances") == nullptr) return;
    for (uint32_t i = 0; i < n; ++i) {
        auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
        e->instanceId = Archive_I32(p + 4 + 4 * i);
        // The id is taken from the global counter before linking, because this path calls
        // Layer_LinkElement directly.
        e->id = LayerNextElementId++;
        Layer_LinkElement(room, layer, e, false);
    }
}

// An asset layer holds two list offsets, tiles at byte 36 and sprites at byte 40. Each list leads
// to records elsewhere in the archive, so each record is checked by itself, and one that does not
// fit is skipped without losing the others.
void LoadAssetRecords(CRoom* room, CRoomLayer* layer, const uint8_t* r) {
    uint32_t n = 0;
    const uint8_t* tiles = OffsetList(Archive_U32(r + 36), &n);
    for (uint32_t i = 0; tiles != nullptr && i < n; ++i) {
        const uint8_t* t = Archive_Record(Archive_U32(tiles + 4 * i), 48, "room layer tile");
        if (t == nullptr) continue;
        auto* e = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
        // Positions are stored as integers in the archive and kept as floats in the element,
        // unlike the scales, which are floats in both.
        e->x = static_cast<float>(Archive_I32(t));
        e->y = static_cast<float>(Archive_I32(t + 4));
        e->background = Archive_I32(t + 8);
        e->left = Archive_I32(t + 12);
        e->top = Archive_I32(t + 16);
        e->width = Archive_I32(t + 20);
        e->height = Archive_I32(t + 24);
        e->xscale = Archive_F32(t + 36);
        e->yscale = Archive_F32(t + 40);
        const uint32_t colour = Archive_U32(t + 44);
        e->blend = colour & 0xFFFFFFu;
        e->alpha = ColourAlpha(colour);
        e->visible = true;
        e->imageIndex = 0.0f;
        Layer_AddElement(room, layer, e, false);
    }
    // Reusing n is fine because OffsetList sets it to 0 before anything else. A missing list gives
    // null, which the loop condition tests before using the pointer.
    const uint8_t* sprites = OffsetList(Archive_U32(r + 40), &n);
    for (uint32_t i = 0; sprites != nullptr && i < n; ++i) {
        const uint8_t* s = Archive_Record(Archive_U32(sprites + 4 * i), 44, "room layer sprite");
        if (s == nullptr) continue;
        auto* e = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
        // This name also points into the archive; Room_CopyLayers shares it further instead of
        // duplicating it.
        e->name = ArchiveName(Archive_U32(s));
        e->sprite = Archive_I32(s + 4);
        e->x = static_cast<float>(Archive_I32(s + 8));
        e->y = static_cast<float>(Archive_I32(s + 12));
        e->xscale = Archive_F32(s + 16);
        e->yscale = Archive_F32(s + 20);
        const uint32_t colour = Archive_U32(s + 24);
        e->blend = colour & 0xFFFFFFu;
        e->alpha = ColourAlpha(colour);
        e->imageSpeed = Archive_F32(s + 28);
        e->speedType = Archive_I32(s + 32);
        e->imageIndex = Archive_F32(s + 36);
        e->angle = Archive_F32(s + 40);
        e->id = LayerNextElementId++;
        Layer_LinkElement(room, layer, e, false);
    }
}

// The tileset, width and height are at bytes 36, 40 and 44, and the cells follow from byte 48 as
// one 32-bit word each, width times height of them.
void LoadTilemapRecord(CRoom* room, CRoomLayer* layer, uint32_t offset) {
    const uint8_t* r = Archive_Record(offset, 48, "room layer tilemap");
    if (r == nullptr) return;
    const int32_t w = Archive_I32(r + 40);
    const int32_t h = Archive_I32(r + 44);
    // The product is formed in 64 bits, since 65536 by 65536 is 2^32 and would wrap to 0 in 32. A
    // zero or negative side counts as no cells.
    const uint64_t cells = w > 0 && h > 0 ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) : 0;
    // The cells are checked before the element is made, so a map that runs past the archive is
    // reported and leaves its layer without a tilemap, with nothing to free.
    if (cells > 0 && !Archive_RangeOk(static_cast<uint64_t>(offset) + 48, cells * 4)) {
        Archive_ReportDamage("room layer tilemap cells");
        return;
    }
    auto* e = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    e->tileset = Archive_I32(r + 36);
    e->width = w;
    e->height = h;
    // The template refers to the cell words in the archive.
    e->cells = cells > 0 ? reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(r + 48)) : nullptr;
    e->name = layer->name;
    Layer_AddElement(room, layer, e, false);
}

}  // namespace

// Builds a room's template layers from the archive. A layer record that does not fit is skipped
// and the loop goes on with the next, so the room can end up with fewer layers than the list
// names.
void Room_LoadLayersFromArchive(CRoom* room, const uint8_t* layerList) {
    if (room == nullptr || layerList == nullptr) return;
    const int32_t n = Archive_I32(layerList);
    if (n < 1) return;
    if (Archive_Record(Archive_OffsetOf(layerList), 4 + 4 * static_cast<uint32_t>(n), "room layer list") == nullptr)
        return;
    Layers_Init();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t offset = Archive_U32(layerList + 4 + 4 * i);
        // Asks for 40 bytes: the 36 common ones and the first word of the type's own data. Types
        // that need more check again from the same offset below.
        const uint8_t* r = Archive_Record(offset, kLayerWords * 4 + 4, "room layer");
        if (r == nullptr) continue;
        CRoomLayer* layer = Layer_NewLayer();
        layer->name = ArchiveName(Archive_U32(r));
        layer->id = Archive_I32(r + 4);
        const int32_t type = Archive_I32(r + 8);
        layer->depth = Archive_I32(r + 12);
        layer->x = Archive_F32(r + 16);
        layer->y = Archive_F32(r + 20);
        layer->hspeed = Archive_F32(r + 24);
        layer->vspeed = Archive_F32(r + 28);
        layer->visible = Archive_U32(r + 32) != 0;
        // The type word selects the reader: 1 background, 2 instances, 3 tiles and sprites, 4
        // tilemap. With another type, or when the type's own data does not fit, the layer is still
        // inserted, but empty.
        switch (type) {
            case 1:
                if (Archive_Record(offset, 76, "room layer background") != nullptr) LoadBackgroundRecord(room, layer, r);
                break;
            case 2: LoadInstanceRecords(room, layer, offset); break;
            case 3:
                if (Archive_Record(offset, 44, "room layer assets") != nullptr) LoadAssetRecords(room, layer, r);
                break;
            case 4: LoadTilemapRecord(room, layer, offset); break;
            default: break;
        }
        Room_InsertLayer(room, layer);
        // Holds the highest layer id read from the archive so far; loading another room can raise
        // it but not lower it.
        if (layer->id > LayerHighestArchiveId) LayerHighestArchiveId = layer->id;
    }
}

namespace {

// Archive text can be shared between layers, but a name on the heap is copied so that the new
// layer or element has one of its own to free. Null stays null.
const char* ShareOrCopy(const char* name) {
    if (name == nullptr || IsInArchiveData(name)) return name;
    return String_Copy(name);
}

// Makes a detached copy of one element, or returns null when there is nothing to copy or the kind
// is unknown. The id, name and links are left to Room_CopyLayers.
CLayerElement* CopyElement(const CLayerElement* from) {
    switch (from->kind) {
        case LAYER_ELEMENT_BACKGROUND: {
            auto* s = static_cast<const CBackgroundElement*>(from);
            if (s->settings == nullptr) return nullptr;
            auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(from->kind));
            // The copy gets its own settings object, so changes made in the running room do not
            // reach the template.
            e->settings = LayerBackground_New();
            *e->settings = *s->settings;
            return e;
        }
        case LAYER_ELEMENT_INSTANCE: {
            auto* e = static_cast<CInstanceElement*>(Layer_NewElement(from->kind));
            // The instance pointer is left out; the copy identifies its instance by id.
            e->instanceId = static_cast<const CInstanceElement*>(from)->instanceId;
            return e;
        }
        case LAYER_ELEMENT_TILE_BATCH: {
            auto* s = static_cast<const CTileBatchElement*>(from);
            // A batch with neither source records nor built blocks has no tiles to copy.
            if (s->source == nullptr && !s->blocksExist) return nullptr;
            auto* e = static_cast<CTileBatchElement*>(Layer_NewElement(from->kind));
            if (s->source != nullptr) {
                // Header and tile records are one allocation, so the size is the header plus one
                // RoomTileRecord per tile: a count of 3 adds three. A negative count adds none.
                const size_t bytes = sizeof(TileBatchSource) +
                                     sizeof(RoomTileRecord) * static_cast<size_t>(s->source->count > 0 ? s->source->count : 0);
                e->source = static_cast<TileBatchSource*>(MEM_ALLOC(static_cast<uint32_t>(bytes)));
                std::memcpy(e->source, s->source, bytes);
            }
            e->tileCount = s->tileCount;
            // The blocks are built anew for this element, so the two batches do not share a block
            // list.
            if (s->blocksExist) Layer_BuildLegacyTiles(nullptr, nullptr, e);
            e->live = false;
            return e;
        }
        case LAYER_ELEMENT_SPRITE: {
            auto* e = static_cast<CSpriteElement*>(Layer_NewElement(from->kind));
            const char* keep = nullptr;
            *e = *static_cast<const CSpriteElement*>(from);
            // The assignment above copied the whole struct, including the source's name pointer
            // and links. The name is dropped here so that two elements never own the same text;
            // Room_CopyLayers resets the links.
            e->name = keep;
            return e;
        }
        case LAYER_ELEMENT_TILEMAP: {
            auto* s = static_cast<const CTilemapElement*>(from);
            auto* e = static_cast<CTilemapElement*>(Layer_NewElement(from->kind));
            e->tileset = s->tileset;
            e->x = s->x;
            e->y = s->y;
            e->width = s->width;
            e->height = s->height;
            e->frame = s->frame;
            if (s->cells != nullptr && s->width > 0 && s->height > 0) {
                const uint32_t bytes = static_cast<uint32_t>(s->width) * static_cast<uint32_t>(s->height) * 4u;
                // The source's cells may lie in the archive data, so the copy gets memory of its
                // own that can be written and freed.
                e->cells = static_cast<uint32_t*>(MEM_ALLOC(bytes));
                std::memcpy(e->cells, s->cells, bytes);
            }
            return e;
        }
        case LAYER_ELEMENT_PARTICLE: {
            auto* e = static_cast<CParticleElement*>(Layer_NewElement(from->kind));
            // Both elements end up naming the same particle system; the system itself is not
            // duplicated.
            e->systemId = static_cast<const CParticleElement*>(from)->systemId;
            return e;
        }
        case LAYER_ELEMENT_TILE: {
            auto* e = static_cast<CTileElement*>(Layer_NewElement(from->kind));
            *e = *static_cast<const CTileElement*>(from);
            e->name = nullptr;
            return e;
        }
        default: return nullptr;
    }
}

}  // namespace

// Replaces the room's layers with copies of the source's. The old layers are cleared before
// anything is added. Names in the archive are shared, while element settings, cells and heap names
// are duplicated, so the room can change or free its layers without touching the source.
void Room_CopyLayers(CRoom* room, const CRoom* source) {
    if (room == nullptr || source == nullptr) return;
    Room_ClearLayers(room);
    Room_LayerMaps(room);
    for (const CRoomLayer* s = source->layers.first; s != nullptr; s = s->next) {
        CRoomLayer* layer = Layer_NewLayer();
        layer->id = s->id;
        layer->depth = s->depth;
        layer->x = s->x;
        layer->y = s->y;
        layer->hspeed = s->hspeed;
        layer->vspeed = s->vspeed;
        layer->visible = s->visible;
        layer->beginScript = s->beginScript;
        layer->endScript = s->endScript;
        layer->shader = s->shader;
        layer->name = ShareOrCopy(s->name);
        for (const CLayerElement* from = s->head; from != nullptr; from = from->next) {
            CLayerElement* e = CopyElement(from);
            if (e == nullptr) continue;
            // The template's element ids are kept and no new ones are drawn from the counter, so
            // an id means the same element in both.
            e->id = from->id;
            e->name = ShareOrCopy(from->name);
            // Sprite and tile copies still carry the source's links, so they are cleared before
            // Layer_LinkElement joins the element to its new layer.
            e->next = e->prev = nullptr;
            e->layer = nullptr;
            e->live = false;
            Layer_LinkElement(room, layer, e, false);
        }
        // The source list is already in order, so appending keeps that order without searching for
        // a place by depth.
        Room_AppendLayer(room, layer);
    }
}

// ---- saved games ----

void Room_WriteLayers(CRoom* room, IBuffer* buffer) {
    if (room == nullptr || buffer == nullptr) return;
    SaveWriter w(buffer);
    // The layers follow one another with no count in front. Room_LoadLayersFromSave reads one
    // layer per call, so its caller has to know how often to call it.
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) {
        w.S32(l->id);
        // A missing name is written as an empty text, which the reader turns back into null.
        w.Text(l->name != nullptr ? l->name : "");
        w.S32(l->depth);
        w.F32(l->x);
        w.F32(l->y);
        w.F32(l->hspeed);
        w.F32(l->vspeed);
        // The reader takes each flag back with S32, so a flag fills a whole 32-bit item.
        w.Flag(l->visible);
        w.Flag(l->dynamic);
        w.S32(l->beginScript);
        w.S32(l->endScript);
        w.S32(l->shader);
        int counts[8] = {};
        for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
            // A background without settings writes no record below, so it must not be counted
            // either, or the reader would take the following data for its fields.
            if (e->kind == LAYER_ELEMENT_BACKGROUND && static_cast<CBackgroundElement*>(e)->settings == nullptr) continue;
            if (e->kind >= 0 && e->kind < 8) ++counts[e->kind];
        }
        // Elements go back to the head when read: write each group from the tail to keep the order.
        const int order[4] = {LAYER_ELEMENT_BACKGROUND, LAYER_ELEMENT_TILEMAP, LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_TILE};
        // Each group is its count and then its records. With elements A, B, C the file holds C, B,
        // A, and putting each at the head on reading gives C, then B C, then A B C. Kinds outside
        // this list are not written.
        for (int kind : order) {
            w.S32(counts[kind]);
            for (CLayerElement* e = l->tail; e != nullptr; e = e->prev) {
                if (e->kind != kind) continue;
                switch (kind) {
                    case LAYER_ELEMENT_BACKGROUND: {
                        const CLayerBackground* b = static_cast<CBackgroundElement*>(e)->settings;
                        if (b == nullptr) break;
                        w.Flag(b->visible);
                        w.Flag(b->foreground);
                        w.S32(b->sprite);
                        w.Flag(b->htiled);
                        w.Flag(b->vtiled);
                        w.F32(b->xscale);
                        w.F32(b->yscale);
                        w.Flag(b->stretch);
                        w.S32(b->blend);
                        w.F32(b->alpha);
                        w.F32(b->imageIndex);
                        w.F32(b->imageSpeed);
                        w.S32(b->speedType);
                        break;
                    }
                    case LAYER_ELEMENT_TILEMAP: {
                        auto* t = static_cast<CTilemapElement*>(e);
                        w.S32(t->tileset);
                        w.Text(t->name != nullptr ? t->name : "");
                        w.F32(t->x);
                        w.F32(t->y);
                        w.S32(t->width);
                        w.S32(t->height);
                        w.F32(t->frame);
                        const int64_t n = t->cells != nullptr && t->width > 0 && t->height > 0
                                              ? static_cast<int64_t>(t->width) * t->height : 0;
                        // The number of words written depends on the size alone, because the
                        // reader works it out from width and height. A 4 by 3 map without cells
                        // still writes 12 zeros, which keeps the mask and later records in place.
                        for (int64_t i = 0; i < static_cast<int64_t>(t->width > 0 && t->height > 0 ? int64_t(t->width) * t->height : 0); ++i)
                            w.U32(i < n ? t->cells[i] : 0u);
                        w.U32(t->mask);
                        break;
                    }
                    case LAYER_ELEMENT_SPRITE: {
                        auto* s = static_cast<CSpriteElement*>(e);
                        w.S32(s->sprite);
                        w.F32(s->imageSpeed);
                        w.S32(s->speedType);
                        w.F32(s->xscale);
                        w.F32(s->yscale);
                        w.F32(s->angle);
                        w.S32(static_cast<int32_t>(s->blend));
                        w.F32(s->alpha);
                        w.F32(s->x);
                        w.F32(s->y);
                        break;
                    }
                    case LAYER_ELEMENT_TILE: {
                        auto* t = static_cast<CTileElement*>(e);
                        w.Flag(t->visible);
                        w.S32(t->background);
                        w.F32(t->x);
                        w.F32(t->y);
                        w.S32(t->width);
                        w.S32(t->height);
                        w.F32(t->xscale);
                        w.F32(t->yscale);
                        w.F32(t->imageIndex);
                        w.U32(t->blend);
                        w.F32(t->alpha);
                        w.S32(t->left);
                        w.S32(t->top);
                        break;
                    }
                    default: break;
                }
            }
        }
    }
}

// Reads the 13 items in the order Room_WriteLayers writes them, so a field added or moved there
// has to change here too. It makes its own reader on the caller's buffer, and the caller carries
// on after these items.
void CLayerBackground_ReadFromSave(CLayerBackground* b, IBuffer* buffer) {
    SaveReader r(buffer);
    b->visible = r.S32() != 0;
    b->foreground = r.S32() != 0;
    b->sprite = r.S32();
    b->htiled = r.S32() != 0;
    b->vtiled = r.S32() != 0;
    b->xscale = r.F32();
    b->yscale = r.F32();
    b->stretch = r.S32() != 0;
    b->blend = r.S32();
    b->alpha = r.F32();
    b->imageIndex = r.F32();
    b->imageSpeed = r.F32();
    b->speedType = r.S32();
}

// Reads one layer and its four element groups, in the order Room_WriteLayers uses. False means a
// read failed. If the layer's own fields fail, the layer is freed and the room is unchanged; once
// it has been inserted, a later failure leaves it there with the elements read so far.
bool Room_LoadLayersFromSave(CRoom* room, IBuffer* buffer) {
    if (room == nullptr || buffer == nullptr) return false;
    SaveReader r(buffer);
    CRoomLayer* layer = Layer_NewLayer();
    layer->id = r.S32();
    char* name = r.Text();
    // An empty text stands for no name, so its memory is released. A text with content passes to
    // the layer.
    if (name != nullptr && name[0] == 0) {
        MEM_FREE(name);
        name = nullptr;
    }
    layer->name = name;
    layer->depth = r.S32();
    layer->x = r.F32();
    layer->y = r.F32();
    layer->hspeed = r.F32();
    layer->vspeed = r.F32();
    layer->visible = r.S32() != 0;
    layer->dynamic = r.S32() != 0;
    layer->beginScript = r.S32();
    layer->endScript = r.S32();
    layer->shader = r.S32();
    // Checked before the insertion, while the layer belongs to nobody else and can simply be
    // freed.
    if (!r.ok) {
        Layer_FreeLayer(layer);
        return false;
    }
    Room_InsertLayer(room, layer);
    const bool live = room == CurrentRoom;
    // Saved records hold no element ids, so each element gets a fresh one. In the current room it
    // is also activated, which comes after linking.
    auto add = [&](CLayerElement* e) {
        e->id = LayerNextElementId++;
        Layer_LinkElement(room, layer, e, false);
        if (live) LayerElement_Activate(room, layer, e);
    };
    // Smallest records: background 13 items, tilemap 8 plus its cells, sprite 10, tile 13.
    int32_t n = r.Count(13 * 4);
    for (int32_t i = 0; r.ok && i < n; ++i) {
        auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
        // Cleared memory is enough, as the next call fills in the fields from the save.
        e->settings = static_cast<CLayerBackground*>(MEM_ALLOC_CLEAR(sizeof(CLayerBackground)));
        CLayerBackground_ReadFromSave(e->settings, buffer);
        add(e);
    }
    // After a failed read the count is 0 and nothing more is taken from the buffer; the later
    // groups do the same.
    n = r.ok ? r.Count(8 * 4) : 0;
    for (int32_t i = 0; r.ok && i < n; ++i) {
        auto* e = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
        e->tileset = r.S32();
        char* tname = r.Text();
        if (tname != nullptr && tname[0] == 0) {
            MEM_FREE(tname);
            tname = nullptr;
        }
        e->name = tname;
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->frame = r.F32();
        const int64_t cells = e->width > 0 && e->height > 0 ? static_cast<int64_t>(e->width) * e->height : 0;
        // The size is held against the bytes left before memory is allocated: 100 by 100 cells
        // need 40000 bytes. The element is not linked yet, so on failure it is freed directly, and
        // clearing r.ok stops the later groups.
        if (!r.ok || cells > buffer->BytesLeft() / 4) {
            r.ok = false;
            Layer_FreeElement(e);
            break;
        }
        if (cells > 0) {
            e->cells = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(cells * 4)));
            for (int64_t c = 0; c < cells; ++c) e->cells[c] = r.U32();
        }
        // The mask comes after the cells, so it can be read just when every cell has been
        // consumed.
        e->mask = r.U32();
        add(e);
    }
    n = r.ok ? r.Count(10 * 4) : 0;
    for (int32_t i = 0; r.ok && i < n; ++i) {
        auto* e = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
        e->sprite = r.S32();
        e->imageSpeed = r.F32();
        e->speedType = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->angle = r.F32();
        // Written as a signed item, so it is read as one and cast back; the bits stay the same.
        e->blend = static_cast<uint32_t>(r.S32());
        e->alpha = r.F32();
        e->x = r.F32();
        e->y = r.F32();
        add(e);
    }
    n = r.ok ? r.Count(13 * 4) : 0;
    for (int32_t i = 0; r.ok && i < n; ++i) {
        auto* e = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
        e->visible = r.S32() != 0;
        e->background = r.S32();
        e->x = r.F32();
        e->y = r.F32();
        e->width = r.S32();
        e->height = r.S32();
        e->xscale = r.F32();
        e->yscale = r.F32();
        e->imageIndex = r.F32();
        e->blend = r.U32();
        e->alpha = r.F32();
        e->left = r.S32();
        e->top = r.S32();
        add(e);
    }
    return r.ok;
}

// ---- the per-frame pass ----

namespace {
// Advances an image index by one frame of the game. Speed type 1 adds the speed as it is; other
// types treat it as images per second, so 15 at 60 fps adds 0.25. A frame rate of 0 adds nothing
// instead of dividing by it.
float StepImage(float index, float speed, int32_t speedType, int sprite) {
    const double fps = FrameRateTimer.GetFps();
    if (speedType == 1) index += speed;
    else if (fps != 0.0) index += static_cast<float>(speed / fps);
    CSprite* s = Sprite_Get(sprite);
    // A missing sprite gives 0, which turns wrapping off, and a skeleton sprite counts as a single
    // image.
    const float count = s == nullptr ? 0.0f : (s->kind == SPRITE_KIND_SKELETON ? 1.0f : static_cast<float>(s->frameCount));
    if (count > 0.0f) {
        // Subtracting the count keeps the fraction: with 4 images, 3.75 plus 0.5 is 4.25 and
        // becomes 0.25. Negative speeds wrap at the other end, so -0.25 becomes 3.75.
        if (index >= count) index -= count;
        else if (index < 0.0f) index += count;
    }
    return index;
}
}  // namespace

// Moves the layers and advances their animations by one frame. Visibility is not looked at, so
// hidden layers keep moving and animating and are in step when shown again.
void Room_UpdateLayers(CRoom* room) {
    if (!ArchiveHasLayers || room == nullptr) return;
    const double fps = FrameRateTimer.GetFps();
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) {
        // The layer speeds are distances per call and are not scaled by the frame rate.
        l->x += l->hspeed;
        l->y += l->vspeed;
        for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
            switch (e->kind) {
                case LAYER_ELEMENT_BACKGROUND: {
                    CLayerBackground* b = static_cast<CBackgroundElement*>(e)->settings;
                    if (b != nullptr) b->imageIndex = StepImage(b->imageIndex, b->imageSpeed, b->speedType, b->sprite);
                    break;
                }
                case LAYER_ELEMENT_SPRITE: {
                    auto* s = static_cast<CSpriteElement*>(e);
                    s->imageIndex = StepImage(s->imageIndex, s->imageSpeed, s->speedType, s->sprite);
                    break;
                }
                case LAYER_ELEMENT_TILEMAP: {
                    auto* t = static_cast<CTilemapElement*>(e);
                    CBackground* set = Background_Get(t->tileset);
                    // These values are divisors below, in the division or in fmod, so a set with a
                    // zero or negative one, or a frame rate of 0, leaves the frame as it is.
                    if (set == nullptr || set->tileFrameTime <= 0 || fps == 0.0 || set->tileFramesPerTile <= 0) break;
                    // The frame time is in millionths of a second: 100000 means 10 frames per
                    // second, and at 60 fps each call adds about 0.167. With 8 frames per tile,
                    // fmod then brings 8.1 back to 0.1.
                    t->frame += static_cast<float>((1000000.0 / static_cast<double>(set->tileFrameTime)) / fps);
                    t->frame = std::fmod(t->frame, static_cast<float>(set->tileFramesPerTile));
                    break;
                }
                case LAYER_ELEMENT_INSTANCE: {
                    CInstance* i = static_cast<CInstanceElement*>(e)->instance;
                    // Jumping to the tail makes the loop's own step to the next element end the
                    // walk, which a break inside the switch could not do.
                    if (i != nullptr && i->deactivated) e = l->tail;   // the rest are deactivated
                    break;
                }
                default: break;
            }
        }
    }
}
