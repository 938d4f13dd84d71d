// Room layers: pools, lookups, depth order, element linking and instance layering.
#include "runtime/graphics/layer.h"

#include <cstring>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/strings.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/room_table.h"

// Room that layer calls are aimed at in place of the current one. -1 means no redirection, and
// Layer_GetTargetRoom also falls back to CurrentRoom when the number names a room that Room_Get
// cannot supply.
int32_t LayerTargetRoom = -1;
uint32_t LayerGlobalTileMask = TILEMAP_DEFAULT_MASK;
// Next element id, handed out by Layer_AddElement and Layer_AddInstance and increased each time.
// Nothing here lowers it or returns an id for reuse, so an id kept after its element is gone does
// not come to name a newer element made here.
int32_t LayerNextElementId = 0;
int32_t LayerLastId = 0;
// Floor for ids made at run time: NextLayerId starts above both this and LayerLastId, so a created
// layer cannot take the id of an archive layer counted here.
int32_t LayerHighestArchiveId = 0;
bool LayerForceDepth = false;
int32_t LayerForcedDepth = 0;
// One instance made at the first room start that finds it null and deleted by Room_EndLayers.
// Layers_Init also drops a leftover one when it first builds the pools.
CInstance* LayerScriptInstance = nullptr;

namespace {

// Set once the pools hold their first records. EnsurePools tests it so that a layer or element can
// be requested before anyone has called Layers_Init.
bool PoolsReady = false;
// Records made by all pools together. It grows in Grow and is not lowered when a record is given
// back, so the difference from Layer_PooledCount is the number of records in use.
int64_t AllocatedRecords = 0;

// A free-list pool of default-constructed records; an empty pool grows by
// its grow count, which doubles each time.
template <typename T>
class ElementPool {
public:
    ElementPool() = default;
    // The pool owns the records in its list through raw pointers, so a copy would delete them a
    // second time.
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;
    // Emptied at exit: by then the rooms have given their records back.
    ~ElementPool() {
        for (T* record : free) delete record;
        free.clear();
    }
    // The first refill repeats the initial amount and doubling starts after it. With Init(32) the
    // total made runs 32, 64, 128, 256: refills of 32, 64 and 128.
    void Init(int n) {
        grow = n;
        Grow(n);
    }
    T* Take() {
        // A pool used without Init has a grow count of zero; growing by zero would leave the list
        // empty and back() below would have nothing to return.
        if (grow == 0) grow = 32;
        if (free.empty()) {
            Grow(grow);
            grow *= 2;
        }
        T* record = free.back();
        free.pop_back();
        return record;
    }
    // Resets the record in place, so the next Take sees the defaults of the type and no stale
    // links, ids or flags. Memory that the record points to has to be released by the caller
    // first, because its pointers are overwritten here. T must be the record's real type, which is
    // why Layer_FreeElement picks the pool by kind.
    void Give(T* record) {
        record->~T();
        new (record) T();
        free.push_back(record);
    }
    size_t Pooled() const { return free.size(); }

private:
    void Grow(int n) {
        for (int i = 0; i < n; ++i) free.push_back(new T());
        AllocatedRecords += n;
    }
    std::vector<T*> free;
    int grow = 0;
};

ElementPool<CRoomLayer> LayerPool;
ElementPool<CBackgroundElement> BackgroundPool;
ElementPool<CInstanceElement> InstancePool;
ElementPool<CTileBatchElement> TileBatchPool;
ElementPool<CSpriteElement> SpritePool;
ElementPool<CTilemapElement> TilemapPool;
ElementPool<CParticleElement> ParticlePool;
ElementPool<CTileElement> TilePool;
ElementPool<RoomTileBlock> BlockPool;

void EnsurePools() {
    if (!PoolsReady) Layers_Init();
}

// Names come from two places: some point straight into the loaded archive data, which is not a
// block of the memory manager, and others are allocated. The range test tells them apart, so only
// the second sort reaches MEM_FREE.
void FreeName(const char* name) {
    if (name != nullptr && !IsInArchiveData(name)) MEM_FREE(const_cast<char*>(name));
}

// Compares without regard to case for A to Z only; other bytes must match exactly. A null name
// equals nothing, not even another null, so unnamed layers and elements cannot be found by name.
bool NameEquals(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb + 32);
        if (ca != cb) return false;
    }
    // The loop ends as soon as either string does, so this tells a full match from a prefix:
    // "Tiles" against "Tiles2" arrives here with 0 and '2' and is unequal.
    return *a == *b;
}

// Takes the element out of the layer's list and count but leaves element->layer and the room's
// maps alone. Callers that move it set the new layer themselves, and callers that drop it also
// call ForgetElement. The element must really be on this layer, or the wrong head, tail and count
// are changed.
void Unlink(CRoomLayer* layer, CLayerElement* e) {
    if (e->prev != nullptr) e->prev->next = e->next; else layer->head = e->next;
    if (e->next != nullptr) e->next->prev = e->prev; else layer->tail = e->prev;
    e->next = e->prev = nullptr;
    --layer->count;
}

// The head is where active instances and newly added elements go; deactivated instances are kept
// at the other end with PushTail.
void PushHead(CRoomLayer* layer, CLayerElement* e) {
    e->prev = nullptr;
    e->next = layer->head;
    if (layer->head != nullptr) layer->head->prev = e; else layer->tail = e;
    layer->head = e;
    ++layer->count;
}

void PushTail(CRoomLayer* layer, CLayerElement* e) {
    e->next = nullptr;
    e->prev = layer->tail;
    if (layer->tail != nullptr) layer->tail->next = e; else layer->head = e;
    layer->tail = e;
    ++layer->count;
}

// Removes the layer from the depth-ordered list only. The id map keeps its entry, which suits
// Layer_SetDepth, since it links the same record again at once; RemoveLayerRecord clears the map
// as well.
void UnlinkLayer(CRoom* room, CRoomLayer* layer) {
    RoomLayerList& list = room->layers;
    if (layer->prev != nullptr) layer->prev->next = layer->next; else list.first = layer->next;
    if (layer->next != nullptr) layer->next->prev = layer->prev; else list.last = layer->prev;
    layer->next = layer->prev = nullptr;
    --list.count;
}

// A null `before` means the end of the list. The caller picks the position; depths are not looked
// at here.
void LinkLayerBefore(CRoom* room, CRoomLayer* layer, CRoomLayer* before) {
    RoomLayerList& list = room->layers;
    if (before == nullptr) {
        layer->next = nullptr;
        layer->prev = list.last;
        if (list.last != nullptr) list.last->next = layer; else list.first = layer;
        list.last = layer;
    } else {
        layer->next = before;
        layer->prev = before->prev;
        if (before->prev != nullptr) before->prev->next = layer; else list.first = layer;
        before->prev = layer;
    }
    ++list.count;
}

// Must run before the element is given back to its pool, since the record will be reused and a
// leftover map entry or lastFound would then lead to an unrelated element.
void ForgetElement(CRoom* room, CLayerElement* e) {
    RoomLayerMaps* maps = room->layers.maps;
    if (maps == nullptr) return;
    auto it = maps->elements.find(e->id);
    // The entry is erased only if it still points to this element. Linking another element under
    // the same id overwrites the entry, and that newer one has to stay findable.
    if (it != maps->elements.end() && it->second == e) maps->elements.erase(it);
    if (maps->lastFound == e) maps->lastFound = nullptr;
}

void ForgetInstanceElement(CRoom* room, CInstanceElement* e) {
    RoomLayerMaps* maps = room->layers.maps;
    if (maps == nullptr) return;
    auto it = maps->instances.find(e->instanceId);
    if (it != maps->instances.end() && it->second == e) maps->instances.erase(it);
}

// Tells the instance that it is on no layer, which lets Layer_AddInstance accept it again. The
// element's own instance pointer is left for the caller to clear.
void ReleaseInstance(CInstanceElement* e) {
    if (e->instance != nullptr) {
        e->instance->layer = -1;
        e->instance->onLayer = 0;
    }
}

// Returns the tile blocks to their pool and leaves the batch as if it had never been built. The
// source records are kept, so Layer_BuildLegacyTiles can build the blocks again.
void FreeBlocks(CTileBatchElement* e) {
    for (RoomTileBlock* b = e->firstBlock; b != nullptr;) {
        // Read before Give, which resets the block and its next pointer.
        RoomTileBlock* next = b->next;
        BlockPool.Give(b);
        b = next;
    }
    e->firstBlock = e->lastBlock = nullptr;
    e->blockCount = 0;
    e->blocksExist = false;
}

// Ends a layer: out of the list, out of the id map, then back to the pool. The order matters
// because Layer_FreeLayer resets the record, after which its links and id are lost. The pointer
// must not be used as this layer afterwards.
void RemoveLayerRecord(CRoom* room, CRoomLayer* layer) {
    UnlinkLayer(room, layer);
    if (RoomLayerMaps* maps = room->layers.maps) {
        auto it = maps->layers.find(layer->id);
        if (it != maps->layers.end() && it->second == layer) maps->layers.erase(it);
    }
    Layer_FreeLayer(layer);
}

// Takes the larger of the two counters plus one. With a highest archive id of 12 and a last id of
// 3 it gives 13, and the next call gives 14 because LayerLastId has caught up.
int NextLayerId() {
    const int base = LayerHighestArchiveId > LayerLastId ? LayerHighestArchiveId : LayerLastId;
    LayerLastId = base + 1;
    return LayerLastId;
}

}  // namespace

CLayerBackground* LayerBackground_New() {
    // The block comes back zeroed, so only fields whose default is not zero are set. A scale left
    // at zero would shrink the background to nothing.
    auto* b = static_cast<CLayerBackground*>(MEM_ALLOC_CLEAR(sizeof(CLayerBackground)));
    b->xscale = 1.0f;
    b->yscale = 1.0f;
    return b;
}

// Can be called repeatedly: the pools are filled on the first call only, while the tile mask goes
// back to its default on every call.
void Layers_Init() {
    if (!PoolsReady) {
        LayerPool.Init(32);
        BackgroundPool.Init(32);
        InstancePool.Init(256);
        TileBatchPool.Init(32);
        SpritePool.Init(64);
        TilemapPool.Init(32);
        ParticlePool.Init(32);
        TilePool.Init(1024);
        BlockPool.Init(32);
        if (LayerScriptInstance != nullptr) {
            delete LayerScriptInstance;
            LayerScriptInstance = nullptr;
        }
        PoolsReady = true;
    }
    LayerGlobalTileMask = TILEMAP_DEFAULT_MASK;
}

CRoom* Layer_GetTargetRoom() {
    if (LayerTargetRoom != -1) {
        CRoom* room = Room_Get(LayerTargetRoom);
        if (room != nullptr) return room;
    }
    return CurrentRoom;
}

// Makes the maps on first use, so a room that never gets a layer has none. Lookups read the
// pointer directly and treat null as nothing found; code that stores an entry comes through here.
// Room_ClearLayers deletes them.
RoomLayerMaps* Room_LayerMaps(CRoom* room) {
    if (room == nullptr) return nullptr;
    if (room->layers.maps == nullptr) room->layers.maps = new RoomLayerMaps();
    return room->layers.maps;
}

CRoomLayer* Layer_NewLayer() {
    EnsurePools();
    return LayerPool.Take();
}

// Expects a layer already out of the room's list and id map, as RemoveLayerRecord leaves it.
// Elements still on it are freed without touching the room's element maps.
void Layer_FreeLayer(CRoomLayer* layer) {
    FreeName(layer->name);
    layer->name = nullptr;
    // The elements of a layer given back whole go back to their pools too.
    for (CLayerElement* e = layer->head; e != nullptr;) {
        // Layer_FreeElement resets the record, so the link has to be read first.
        CLayerElement* next = e->next;
        Layer_FreeElement(e);
        e = next;
    }
    LayerPool.Give(layer);
}

// Returns a default record that has no id and is on no layer yet; null for a kind without a pool.
CLayerElement* Layer_NewElement(int32_t kind) {
    EnsurePools();
    switch (kind) {
        case LAYER_ELEMENT_BACKGROUND: return BackgroundPool.Take();
        case LAYER_ELEMENT_INSTANCE: return InstancePool.Take();
        case LAYER_ELEMENT_TILE_BATCH: return TileBatchPool.Take();
        case LAYER_ELEMENT_SPRITE: return SpritePool.Take();
        case LAYER_ELEMENT_TILEMAP: return TilemapPool.Take();
        case LAYER_ELEMENT_PARTICLE: return ParticlePool.Take();
        case LAYER_ELEMENT_TILE: return TilePool.Take();
        default: return nullptr;
    }
}

CParticleElement* Layer_NewParticleElement() {
    return static_cast<CParticleElement*>(Layer_NewElement(LAYER_ELEMENT_PARTICLE));
}

// Releases what the element owns, then gives the record to the pool of its kind. It does not
// unlink the element or clear map entries, so that must be done before. An element of an unknown
// kind loses its name but goes to no pool.
void Layer_FreeElement(CLayerElement* element) {
    if (element == nullptr) return;
    FreeName(element->name);
    element->name = nullptr;
    switch (element->kind) {
        case LAYER_ELEMENT_BACKGROUND: {
            auto* e = static_cast<CBackgroundElement*>(element);
            MEM_FREE(e->settings);
            BackgroundPool.Give(e);
            break;
        }
        case LAYER_ELEMENT_INSTANCE: InstancePool.Give(static_cast<CInstanceElement*>(element)); break;
        case LAYER_ELEMENT_TILE_BATCH: {
            auto* e = static_cast<CTileBatchElement*>(element);
            MEM_FREE(e->source);
            FreeBlocks(e);
            TileBatchPool.Give(e);
            break;
        }
        case LAYER_ELEMENT_SPRITE: SpritePool.Give(static_cast<CSpriteElement*>(element)); break;
        case LAYER_ELEMENT_TILEMAP: {
            auto* e = static_cast<CTilemapElement*>(element);
            // Tilemap cells, like names, may lie inside the archive data and are then not the
            // element's to free.
            if (e->cells != nullptr && !IsInArchiveData(e->cells)) MEM_FREE(e->cells);
            TilemapPool.Give(e);
            break;
        }
        case LAYER_ELEMENT_PARTICLE: ParticlePool.Give(static_cast<CParticleElement*>(element)); break;
        case LAYER_ELEMENT_TILE: TilePool.Give(static_cast<CTileElement*>(element)); break;
        default: break;
    }
}

int64_t Layer_PooledCount() {
    return static_cast<int64_t>(LayerPool.Pooled() + BackgroundPool.Pooled() + InstancePool.Pooled() +
                                TileBatchPool.Pooled() + SpritePool.Pooled() + TilemapPool.Pooled() +
                                ParticlePool.Pooled() + TilePool.Pooled() + BlockPool.Pooled());
}
int64_t Layer_AllocatedCount() { return AllocatedRecords; }

// ---- layers in a room ----

void Room_InsertLayer(CRoom* room, CRoomLayer* layer) {
    if (room == nullptr || layer == nullptr) return;
    // Layers run from the lowest depth to the highest. The walk passes layers of equal depth, so a
    // new layer lands behind its equals: adding depth 100 to 50, 100, 200 puts it between the old
    // 100 and 200.
    CRoomLayer* before = room->layers.first;
    while (before != nullptr && before->depth <= layer->depth) before = before->next;
    LinkLayerBefore(room, layer, before);
    Room_LayerMaps(room)->layers[layer->id] = layer;
}

void Room_AppendLayer(CRoom* room, CRoomLayer* layer) {
    if (room == nullptr || layer == nullptr) return;
    // Adds at the end whatever the depth, so the list stays sorted only if the caller appends in
    // rising depth order.
    LinkLayerBefore(room, layer, nullptr);
    Room_LayerMaps(room)->layers[layer->id] = layer;
}

CRoomLayer* Layer_FindById(CRoom* room, int layerId) {
    if (room == nullptr || room->layers.maps == nullptr) return nullptr;
    auto it = room->layers.maps->layers.find(layerId);
    return it != room->layers.maps->layers.end() ? it->second : nullptr;
}

CRoomLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (room == nullptr || name == nullptr) return nullptr;
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next)
        if (NameEquals(l->name, name)) return l;
    return nullptr;
}

// Returns the first match in list order. With dynamicOnly set, layers that were not made by
// Layer_CreateDynamic or otherwise marked dynamic are passed over even when their depth fits.
CRoomLayer* Layer_FindAtDepth(CRoom* room, int depth, bool dynamicOnly) {
    if (room == nullptr) return nullptr;
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next)
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    return nullptr;
}

// The one place that enters an element into a list and the id maps together. The id, and for an
// instance element the instanceId, must be set before the call, since they are the keys; an entry
// already under the same key is replaced.
void Layer_LinkElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool atTail) {
    if (room == nullptr || layer == nullptr || element == nullptr) return;
    if (atTail) PushTail(layer, element); else PushHead(layer, element);
    element->layer = layer;
    RoomLayerMaps* maps = Room_LayerMaps(room);
    maps->elements[element->id] = element;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        maps->instances[ie->instanceId] = ie;
    }
}

CLayerElement* Room_FindElement(CRoom* room, int elementId, CRoomLayer** layerOut) {
    if (layerOut != nullptr) *layerOut = nullptr;
    if (room == nullptr || room->layers.maps == nullptr) return nullptr;
    RoomLayerMaps* maps = room->layers.maps;
    CLayerElement* e = nullptr;
    // Repeated lookups of one element skip the map. This relies on ForgetElement clearing
    // lastFound before the record is reused.
    if (maps->lastFound != nullptr && maps->lastFound->id == elementId) {
        e = maps->lastFound;
    } else {
        auto it = maps->elements.find(elementId);
        if (it == maps->elements.end()) return nullptr;
        e = it->second;
        maps->lastFound = e;
    }
    if (layerOut != nullptr) *layerOut = e->layer;
    return e;
}

CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name) {
    if (layer == nullptr || name == nullptr) return nullptr;
    for (CLayerElement* e = layer->head; e != nullptr; e = e->next)
        if (NameEquals(e->name, name)) return e;
    return nullptr;
}

CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int elementId) {
    if (layer == nullptr) return nullptr;
    for (CLayerElement* e = layer->head; e != nullptr; e = e->next)
        if (e->id == elementId) return e;
    return nullptr;
}

int Layer_GetInstanceLayerId(CRoom* room, int instanceId) {
    if (room == nullptr || room->layers.maps == nullptr) return -1;
    auto it = room->layers.maps->instances.find(instanceId);
    if (it == room->layers.maps->instances.end() || it->second->layer == nullptr) return -1;
    return it->second->layer->id;
}

// Both layers must belong to this room, because the id maps are left as they are: they lead to the
// element and not to its layer, so they stay right after the move.
void Layer_MoveElement(CRoom* room, CLayerElement* element, CRoomLayer* layer) {
    if (room == nullptr || element == nullptr || layer == nullptr || element->layer == layer) return;
    if (element->layer != nullptr) Unlink(element->layer, element);
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        if (ie->instance != nullptr) {
            // Layer_ReorderInstance finds the layer through these two fields and gives up when
            // they do not fit, so they are set before the call below.
            ie->instance->layer = layer->id;
            ie->instance->onLayer = 1;
        }
    }
    PushHead(layer, element);
    // Also needed before the reordering, which ignores an element whose layer is not the one its
    // instance names.
    element->layer = layer;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        if (ie->instance != nullptr) Layer_ReorderInstance(room, ie->instance);
    }
}

// Binds an instance element to the living instance with its id. If no such instance exists the
// element stays without one and not live, so a later activation can try again.
void Layer_AttachInstance(CRoom* room, CRoomLayer* layer, CInstanceElement* element) {
    if (room == nullptr || layer == nullptr || element == nullptr) return;
    CInstance* instance = Instance_Find(element->instanceId);
    if (instance == nullptr) return;
    // The instance may already sit on a layer through another element. That element is removed
    // first, so that the instance is not listed twice.
    if (instance->layer != -1 && instance->onLayer) {
        for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) {
            if (l->id != instance->layer) continue;
            for (CLayerElement* e = l->head; e != nullptr; e = e->next) {
                if (e == element || e->kind != LAYER_ELEMENT_INSTANCE) continue;
                auto* old = static_cast<CInstanceElement*>(e);
                if (old->instance != instance) continue;
                Unlink(l, old);
                ForgetElement(room, old);
                ForgetInstanceElement(room, old);
                Layer_FreeElement(old);
                break;
            }
            break;
        }
    }
    element->instance = instance;
    instance->layer = layer->id;
    instance->onLayer = 1;
    element->live = true;
    // Stored last: the removal above may have erased the entry for this instance id, and from here
    // on it has to lead to the new element.
    Room_LayerMaps(room)->instances[element->instanceId] = element;
}

// Copies the batch's source records into linked blocks of TILE_BLOCK_SIZE tiles. Blocks from an
// earlier build go back first, so a second call replaces them. A batch without source becomes live
// with no tiles and blocksExist false.
void Layer_BuildLegacyTiles(CRoom* room, CRoomLayer* layer, CTileBatchElement* element) {
    (void)room;
    (void)layer;
    if (element == nullptr) return;
    EnsurePools();
    FreeBlocks(element);
    const int32_t n = element->source != nullptr ? element->source->count : 0;
    element->tileCount = n;
    RoomTileBlock* current = nullptr;
    for (int32_t i = 0; i < n; ++i) {
        // Every TILE_BLOCK_SIZE tiles a new block is hung on the end, which keeps the tiles in
        // source order. One tile more than two full blocks gives three blocks, the last holding a
        // single tile.
        if (i % TILE_BLOCK_SIZE == 0) {
            current = BlockPool.Take();
            current->count = 0;
            current->prev = element->lastBlock;
            current->next = nullptr;
            if (element->lastBlock != nullptr) element->lastBlock->next = current; else element->firstBlock = current;
            element->lastBlock = current;
            ++element->blockCount;
        }
        const RoomTileRecord& r = element->source->tiles[i];
        CRoomTile& t = current->tiles[current->count++];
        t.x = static_cast<float>(r.x);
        t.y = static_cast<float>(r.y);
        t.background = r.background;
        t.left = r.left;
        t.top = r.top;
        t.width = r.width;
        t.height = r.height;
        t.depth = static_cast<float>(r.depth);
        t.id = r.id;
        t.xscale = r.xscale;
        t.yscale = r.yscale;
        // The colour word holds alpha in its top byte and the blend colour below. 0x40112233
        // splits into blend 0x112233 and alpha 64 / 255, about 0.25.
        t.blend = r.colour & 0xFFFFFFu;
        t.alpha = static_cast<float>(static_cast<double>(r.colour >> 24) / 255.0);
        t.visible = 1;
    }
    element->blocksExist = element->firstBlock != nullptr;
    element->live = true;
}

// Undoes activation but keeps the element on its layer and in the maps, so that the next
// Room_CreateLayerInstances can activate it again. The instance is told before the pointer to it
// is cleared.
void Layer_ResetElement(CLayerElement* element) {
    if (element == nullptr) return;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        ReleaseInstance(ie);
        ie->instance = nullptr;
    } else if (element->kind == LAYER_ELEMENT_TILE_BATCH) {
        FreeBlocks(static_cast<CTileBatchElement*>(element));
    }
    element->live = false;
}

// Puts the instance's element at the end that fits its state: the head when active, the tail when
// deactivated. To be called after the deactivated flag changes. Nothing happens when the
// instance's layer and the element's layer disagree.
void Layer_ReorderInstance(CRoom* room, CInstance* instance) {
    if (!ArchiveHasLayers || room == nullptr || instance == nullptr || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layer);
    if (layer == nullptr || room->layers.maps == nullptr) return;
    auto it = room->layers.maps->instances.find(instance->id);
    if (it == room->layers.maps->instances.end()) return;
    CInstanceElement* e = it->second;
    if (e->layer != layer) return;
    Unlink(layer, e);
    if (instance->deactivated) PushTail(layer, e); else PushHead(layer, e);
}

void Layer_SortDeactivatedToEnd(CRoomLayer* layer) {
    if (layer == nullptr) return;
    // Walk from the tail; a moved element is appended, so stop at the first tail seen.
    CLayerElement* e = layer->tail;
    const int32_t n = layer->count;
    std::vector<CLayerElement*> order;
    order.reserve(static_cast<size_t>(n));
    // The elements are listed before any is moved, since each move rewrites the links being
    // walked. As the list runs from the tail, deactivated elements end up in reverse: A, d1, B, d2
    // becomes A, B, d2, d1. Elements that stay keep their order.
    for (; e != nullptr; e = e->prev) order.push_back(e);
    for (CLayerElement* el : order) {
        if (el->kind != LAYER_ELEMENT_INSTANCE) continue;
        auto* ie = static_cast<CInstanceElement*>(el);
        if (ie->instance == nullptr || !ie->instance->deactivated) continue;
        Unlink(layer, ie);
        PushTail(layer, ie);
    }
}

// ---- creating, ordering and deleting layers ----

CRoomLayer* Layer_Create(CRoom* room, int depth, const char* name) {
    if (room == nullptr) return nullptr;
    CRoomLayer* layer = Layer_NewLayer();
    layer->id = NextLayerId();
    layer->depth = depth;
    // The layer keeps its own copy, so the caller's string may go away; Layer_FreeLayer releases
    // it through FreeName.
    layer->name = name != nullptr ? String_Copy(name) : nullptr;
    Room_InsertLayer(room, layer);
    return layer;
}

CRoomLayer* Layer_CreateDynamic(CRoom* room, int depth) {
    CRoomLayer* layer = Layer_Create(room, depth, nullptr);
    if (layer != nullptr) layer->dynamic = true;
    return layer;
}

// Changes the depth and moves the layer to keep the list sorted. With merge set, a dynamic layer
// moved to a higher depth can be absorbed by a dynamic layer already there. The record is then
// gone, so callers that allow merging must not use the pointer afterwards.
void Layer_SetDepth(CRoom* room, CRoomLayer* layer, int depth, bool merge) {
    if (room == nullptr || layer == nullptr || layer->depth == depth) return;
    const int old = layer->depth;
    layer->depth = depth;
    if (depth > old) {
        CRoomLayer* l = layer->next;
        for (; l != nullptr; l = l->next) {
            if (l->depth > depth) break;
            if (l->depth == depth && merge && l->dynamic && layer->dynamic) {
                // Merge into the layer met: its elements go to the end of that list.
                while (layer->head != nullptr) {
                    CLayerElement* e = layer->head;
                    // Elements keep their ids and records while they change lists, so the maps
                    // need no update; only the layer pointers on the element and its instance do.
                    Unlink(layer, e);
                    PushTail(l, e);
                    e->layer = l;
                    if (e->kind == LAYER_ELEMENT_INSTANCE) {
                        auto* ie = static_cast<CInstanceElement*>(e);
                        if (ie->instance != nullptr) ie->instance->layer = l->id;
                    }
                }
                RemoveLayerRecord(room, layer);
                return;
            }
        }
        // The first deeper layer is already the next one, so the position is right and only the
        // depth value changes.
        if (l == layer->next) return;
        UnlinkLayer(room, layer);
        LinkLayerBefore(room, layer, l);
    } else {
        // Going down, the layer passes its equals and lands in front of them, while going up it
        // lands behind them. With 10, 20, 30, setting 30 to 20 puts it before the old 20; setting
        // 10 to 20 puts it after.
        CRoomLayer* l = layer->prev;
        while (l != nullptr && l->depth >= depth) l = l->prev;
        if (l == layer->prev) return;
        UnlinkLayer(room, layer);
        // Read after the unlinking, so that l->next and the first layer no longer mean the layer
        // being moved.
        LinkLayerBefore(room, layer, l != nullptr ? l->next : room->layers.first);
    }
}

void Layer_Delete(CRoom* room, int layerId) {
    CRoomLayer* layer = Layer_FindById(room, layerId);
    // An unknown id is ignored. Otherwise each instance on the layer is destroyed with its events,
    // unlike in Room_ClearLayers, which lets the instances live.
    if (layer == nullptr) return;
    while (layer->head != nullptr) Layer_RemoveElement(room, layer, layer->head, true);
    // The destroy events may have removed the layer already.
    if (Layer_FindById(room, layerId) == layer) RemoveLayerRecord(room, layer);
}

// ---- elements ----

int Layer_AddElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool makeLive) {
    if (room == nullptr || layer == nullptr || element == nullptr) return -1;
    // The id is assigned before linking because Layer_LinkElement uses it as the map key. The
    // caller's earlier id, if any, is overwritten.
    element->id = LayerNextElementId++;
    Layer_LinkElement(room, layer, element, false);
    if (makeLive) LayerElement_Activate(room, layer, element);
    return element->id;
}

// With dynamic set, only a dynamic layer at this depth is used, and one is made if there is none.
// Without it any layer at the depth will do, but none is made: the result is -1 and the element
// still belongs to the caller.
int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElement* element, bool makeLive, bool dynamic) {
    if (room == nullptr || element == nullptr) return -1;
    CRoomLayer* layer = Layer_FindAtDepth(room, depth, dynamic);
    if (layer == nullptr) {
        if (!dynamic) return -1;
        layer = Layer_CreateDynamic(room, depth);
    }
    return Layer_AddElement(room, layer, element, makeLive);
}

// An element that is already live is left alone, so calling this again neither rebuilds tiles nor
// attaches an instance twice. Kinds other than instances and tile batches need only the flag.
void LayerElement_Activate(CRoom* room, CRoomLayer* layer, CLayerElement* element) {
    if (element == nullptr || element->live) return;
    switch (element->kind) {
        case LAYER_ELEMENT_INSTANCE:
            Layer_AttachInstance(room, layer, static_cast<CInstanceElement*>(element));
            break;
        case LAYER_ELEMENT_TILE_BATCH:
            Layer_BuildLegacyTiles(room, layer, static_cast<CTileBatchElement*>(element));
            break;
        default: element->live = true; break;
    }
}

// Drops an element for good: map entries first, while its ids are still readable, then the
// instance or tile blocks, the list and finally the record.
void Layer_RemoveElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstance) {
    if (room == nullptr || layer == nullptr || element == nullptr) return;
    ForgetElement(room, element);
    int32_t destroyId = -1;
    if (element->kind == LAYER_ELEMENT_INSTANCE) {
        auto* ie = static_cast<CInstanceElement*>(element);
        ReleaseInstance(ie);
        ForgetInstanceElement(room, ie);
        // Only the id is kept, because the element is reset before the destroy events run.
        // LAYER_NO_DESTROY_ID marks an element whose instance is to be left alone.
        if (destroyInstance && ie->instanceId != LAYER_NO_DESTROY_ID) destroyId = ie->instanceId;
        ie->instance = nullptr;
    } else if (element->kind == LAYER_ELEMENT_TILE_BATCH) {
        FreeBlocks(static_cast<CTileBatchElement*>(element));
    }
    element->live = false;
    if (element->layer == layer) Unlink(layer, element);
    Layer_FreeElement(element);
    // The events run last, when the element is out of the lists and maps, so code they run sees a
    // layer that no longer holds it. The instance is looked up afresh, and one already marked is
    // not destroyed again.
    if (destroyId != -1) {
        CInstance* instance = Instance_Find(destroyId);
        if (instance != nullptr && !instance->marked) instance->RunDestroyEvents();
    }
}

void Layer_DeleteElement(CRoom* room, int elementId, bool deleteEmptyDynamic, bool destroyInstance) {
    CRoomLayer* layer = nullptr;
    CLayerElement* element = Room_FindElement(room, elementId, &layer);
    if (element == nullptr || layer == nullptr) return;
    Layer_RemoveElement(room, layer, element, destroyInstance);
    // An empty dynamic layer has no further use. The lookup by id checks that this record is still
    // the room's layer, since destroy events may have removed it.
    if (deleteEmptyDynamic && layer->dynamic && layer->count == 0 && Layer_FindById(room, layer->id) == layer)
        RemoveLayerRecord(room, layer);
}

// ---- instances on layers ----

void Layer_AddInstance(CRoom* room, CRoomLayer* layer, CInstance* instance) {
    if (room == nullptr || layer == nullptr || instance == nullptr || instance->onLayer) return;
    RoomLayerMaps* maps = Room_LayerMaps(room);
    CInstanceElement* element = nullptr;
    bool reused = false;
    auto it = maps->instances.find(instance->id);
    if (it != maps->instances.end()) {
        // An entry with an instance means that it is already placed. An entry without one is an
        // element waiting for its instance, such as one that Layer_ResetElement left behind, and
        // it is used again in place of a new record.
        if (it->second->instance != nullptr) {
            DebugConsole->Output("Attempting to add instance %d multiple times to a layer", instance->id);
            return;
        }
        element = it->second;
        reused = true;
    } else {
        element = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
        element->id = LayerNextElementId++;
        element->instanceId = instance->id;
    }
    element->instance = instance;
    instance->layer = layer->id;
    instance->onLayer = 1;
    // The instance takes over the layer's depth. A later depth change by the instance itself goes
    // through Layer_UpdateInstanceDepth.
    instance->depth = static_cast<float>(layer->depth);
    element->live = true;
    if (!reused) {
        Layer_LinkElement(room, layer, element, instance->deactivated != 0);
    } else if (element->layer != nullptr) {
        CRoomLayer* own = element->layer;
        Unlink(own, element);
        if (instance->deactivated) PushTail(own, element); else PushHead(own, element);
    }
}

// Prefers the layer the instance names. Failing that, its depth, with the fraction cut off,
// chooses a dynamic layer, which is made if needed: depth 12.7 goes to the dynamic layer at 12.
void Layer_AddInstanceToRoom(CRoom* room, CInstance* instance) {
    if (!ArchiveHasLayers || room == nullptr || instance == nullptr || instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layer);
    if (layer == nullptr) {
        const int depth = static_cast<int>(instance->depth);
        layer = Layer_FindAtDepth(room, depth, true);
        if (layer == nullptr) layer = Layer_CreateDynamic(room, depth);
    }
    Layer_AddInstance(room, layer, instance);
}

// An instance whose layer no longer exists just has its fields cleared, so that it can be added
// elsewhere.
void Layer_RemoveInstance(CRoom* room, CInstance* instance) {
    if (room == nullptr || instance == nullptr || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layer);
    if (layer == nullptr) {
        instance->onLayer = 0;
        instance->layer = -1;
        return;
    }
    Layer_RemoveInstanceElement(room, layer, instance);
}

namespace {
// Takes an instance element out of both maps and its layer; false when the
// element is on another layer.
bool DropInstanceElement(CRoom* room, CRoomLayer* layer, int instanceId) {
    RoomLayerMaps* maps = room->layers.maps;
    // No maps or no entry counts as success: there is nothing to take out, and the caller can go
    // on to clear the instance's own fields.
    if (maps == nullptr) return true;
    auto it = maps->instances.find(instanceId);
    if (it == maps->instances.end()) return true;
    CInstanceElement* e = it->second;
    if (e->layer != layer) {
        DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId, layer->id);
        return false;
    }
    maps->instances.erase(it);
    // ForgetElement and Unlink both read the element, so they come before Layer_FreeElement resets
    // it.
    ForgetElement(room, e);
    Unlink(layer, e);
    Layer_FreeElement(e);
    return true;
}
}  // namespace

// Also removes a dynamic layer that this leaves empty, so the layer pointer may be dead on return.
// If the element is on another layer, nothing changes, the instance's fields included.
void Layer_RemoveInstanceElement(CRoom* room, CRoomLayer* layer, CInstance* instance) {
    if (room == nullptr || layer == nullptr || instance == nullptr) return;
    if (!DropInstanceElement(room, layer, instance->id)) return;
    instance->onLayer = 0;
    instance->layer = -1;
    if (layer->dynamic && layer->count == 0) RemoveLayerRecord(room, layer);
}

// For callers that have only the id: the same removal, but no instance fields are cleared.
void Layer_RemoveInstanceId(CRoom* room, CRoomLayer* layer, int instanceId) {
    if (room == nullptr || layer == nullptr) return;
    if (!DropInstanceElement(room, layer, instanceId)) return;
    if (layer->dynamic && layer->count == 0) RemoveLayerRecord(room, layer);
}

// Brings the layering in line with a depth the instance has changed. Depths are compared as whole
// numbers, so going from 5.2 to 5.8 on the layer at 5 moves nothing.
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance) {
    if (room == nullptr || instance == nullptr || !instance->onLayer) return;
    CRoomLayer* layer = Layer_FindById(room, instance->layer);
    const int depth = static_cast<int>(instance->depth);
    if (layer == nullptr || layer->depth == depth) return;
    // When the instance is the only element of a dynamic layer, the whole layer moves to the new
    // depth, which spares freeing the layer and element and making new ones. If a dynamic layer is
    // met there on the way up, the two are merged.
    bool alone = layer->dynamic && layer->count == 1 && layer->head->kind == LAYER_ELEMENT_INSTANCE &&
                 static_cast<CInstanceElement*>(layer->head)->instanceId == instance->id;
    if (alone) {
        Layer_SetDepth(room, layer, depth, true);
        return;
    }
    // Removal sets the instance's layer to -1, so the call after it finds no layer by id and
    // chooses one by the new depth.
    Layer_RemoveInstance(room, instance);
    Layer_AddInstanceToRoom(room, instance);
}

// ---- room start, end and clearing ----

void Room_CreateLayerInstances(CRoom* room) {
    if (room == nullptr) return;
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) {
        l->frameTimerStart = 0;
        // Elements that came with the room are activated before loose instances are placed.
        // Instances attached here have onLayer set, and Layer_AddInstanceToRoom passes them by.
        for (CLayerElement* e = l->head; e != nullptr;) {
            CLayerElement* next = e->next;
            LayerElement_Activate(room, l, e);
            e = next;
        }
    }
    std::vector<CInstance*> all;
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) all.push_back(i);
    for (CInstance* i = room->deactivated.first; i != nullptr; i = i->next) all.push_back(i);
    for (CInstance* i : all) Layer_AddInstanceToRoom(room, i);
    if (LayerScriptInstance == nullptr) LayerScriptInstance = new CInstance(0.0f, 0.0f, 0, -1, false);
    // Attaching leaves an element where it stood in the list, whatever the state of its instance,
    // so the deactivated ones are moved to the tail once all are placed.
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next) Layer_SortDeactivatedToEnd(l);
}

// Ends the room's use of its layers but keeps layers and elements, so the room can be started
// again; Room_ClearLayers is the one that gives them up.
void Room_EndLayers(CRoom* room) {
    if (room == nullptr) return;
    for (CRoomLayer* l = room->layers.first; l != nullptr; l = l->next)
        for (CLayerElement* e = l->head; e != nullptr; e = e->next) Layer_ResetElement(e);
    if (LayerScriptInstance != nullptr) {
        delete LayerScriptInstance;
        LayerScriptInstance = nullptr;
    }
}

void Room_ClearLayers(CRoom* room) {
    if (room == nullptr) return;
    while (room->layers.first != nullptr) {
        CRoomLayer* l = room->layers.first;
        while (l->head != nullptr) Layer_RemoveElement(room, l, l->head, false);
        RemoveLayerRecord(room, l);
    }
    // The maps go last, because removing elements and layers above still looks entries up in them.
    delete room->layers.maps;
    room->layers.maps = nullptr;
    room->layers.first = room->layers.last = nullptr;
    room->layers.count = 0;
}

int CRoomLayer_GetDepth(CRoomLayer* layer) { return layer != nullptr ? layer->depth : 0; }
bool CRoomLayer_IsDynamic(CRoomLayer* layer) { return layer != nullptr && layer->dynamic; }
// -1 for no layer is the same value an instance holds when it is on none.
int CRoomLayer_GetId(CRoomLayer* layer) { return layer != nullptr ? layer->id : -1; }
