// Rooms: one class for the two roles. A room template is read from the ROOM
// chunk (or made by room_add and room_duplicate) and holds the settings and
// the lists of instance and tile records; a runtime room is a copy of a
// template made when the room is entered, holding the live instances, tiles,
// backgrounds and views.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/memory_manager.h"
#include "runtime/instance/instance_list.h"

class CCode;
class CPhysicsWorld;
struct CRoomLayer;

constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

// Room record flags.
constexpr uint32_t ROOM_FLAG_VIEWS_ENABLED = 1u << 0;
constexpr uint32_t ROOM_FLAG_CLEAR_VIEW_BACKGROUND = 1u << 1;
constexpr uint32_t ROOM_FLAG_NO_CLEAR_DISPLAY = 1u << 2;

// Sizes of the archive's room records.
constexpr uint32_t ROOM_RECORD_SIZE = 88;
constexpr uint32_t ROOM_RECORD_LAYERS_SIZE = 92;  // record version 2 or more
constexpr uint32_t ROOM_BACKGROUND_RECORD_SIZE = 40;
constexpr uint32_t ROOM_VIEW_RECORD_SIZE = 56;
constexpr uint32_t ROOM_INSTANCE_RECORD_SIZE = 40;
constexpr uint32_t ROOM_TILE_RECORD_SIZE = 48;

// The object an instance is made with when a copy or a saved record gives
// it its object right after: it starts in no object's lists, so that taking
// the real object searches none of them.
constexpr int INSTANCE_NO_OBJECT = -1;

// More destroyed instances than this since the last purge make a large
// purge (the collision tree is dropped and rebuilt once).
constexpr int ROOM_LARGE_PURGE = 250;

// An instance placed in a room. The two code fields are indices of the
// global code list (Code_GetCode); -1 for none.
struct RoomInstanceRecord {
    int32_t x;
    int32_t y;
    int32_t object;
    int32_t id;
    int32_t creationCode;
    float xscale;
    float yscale;
    uint32_t colour;   // 0xAABBGGRR: alpha on top, blend below
    float rotation;
    int32_t preCreateCode;
};

// A tile placed in a room.
struct RoomTileRecord {
    int32_t x;
    int32_t y;
    int32_t background;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t id;
    float xscale;
    float yscale;
    uint32_t colour;   // 0xAABBGGRR
};

// A list of records in one block: the count, one pointer per slot (NULL for
// an empty slot) and the records themselves.
template <typename R>
struct RoomRecordList {
    int32_t count;
    R** items;
};
using RoomInstanceList = RoomRecordList<RoomInstanceRecord>;
using RoomTileList = RoomRecordList<RoomTileRecord>;

// A new list block of count slots, each with its own zeroed record when
// filled is true, else every slot NULL.
RoomInstanceList* RoomInstanceList_Create(int32_t count, bool filled);
RoomTileList* RoomTileList_Create(int32_t count, bool filled);
// A copy of the list (its filled slots copied, empty slots kept empty).
RoomInstanceList* RoomInstanceList_Copy(const RoomInstanceList* source);
RoomTileList* RoomTileList_Copy(const RoomTileList* source);
inline void RoomRecordList_Free(void* list) { MEM_FREE(list); }

struct CRoomBackground {
    uint8_t visible = 0;
    uint8_t foreground = 0;
    int32_t index = -1;
    float x = 0.0f;
    float y = 0.0f;
    uint8_t htiled = 1;
    uint8_t vtiled = 1;
    float hspeed = 0.0f;
    float vspeed = 0.0f;
    float xscale = 1.0f;
    float yscale = 1.0f;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
};

struct CRoomView {
    uint8_t visible = 0;
    float xview = 0.0f;
    float yview = 0.0f;
    float wview = 640.0f;
    float hview = 480.0f;
    int32_t xport = 0;
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    float angle = 0.0f;
    int32_t hborder = 32;
    int32_t vborder = 32;
    int32_t hspeed = -1;
    int32_t vspeed = -1;
    int32_t object = -1;
    int32_t surface = -1;
    int32_t cameraId = -1;
};

// The runtime tile.
struct CRoomTile {
    float x;
    float y;
    int32_t background;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    float depth;
    int32_t id;
    float xscale;
    float yscale;
    uint32_t blend;   // 24-bit colour
    float alpha;      // 0 to 1
    uint8_t visible;
};

// The room's layers (new room layout); their records belong to the layer code.
struct RoomLayerList {
    CRoomLayer* first;
    CRoomLayer* last;
    int32_t count;
    int32_t deletionMode;
    struct RoomLayerMaps* maps;   // layer, element and instance-element maps
};

struct DrawPassLists;

// What the draw passes keep of a room between passes (room_draw.cpp).
struct RoomDrawPassCache {
    RoomDrawPassCache() = default;
    ~RoomDrawPassCache();
    RoomDrawPassCache(const RoomDrawPassCache&) = delete;
    RoomDrawPassCache& operator=(const RoomDrawPassCache&) = delete;

    DrawPassLists* lists = nullptr;
};

class CRoom {
public:
    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    int32_t lastTileIndex = -1;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640;
    int32_t height = 480;
    uint8_t persistent = 0;
    uint32_t colour = 0xC0C0C0;
    uint8_t showColour = 1;
    CRoomBackground* backgrounds[ROOM_BACKGROUND_COUNT] = {};
    uint8_t viewsEnabled = 0;
    uint8_t clearViewBackground = 0;
    uint8_t clearDisplayBuffer = 0;
    CRoomView* views[ROOM_VIEW_COUNT] = {};
    char* creationCodeText = nullptr;
    CCode* creationCode = nullptr;   // shared by the copies of a template
    bool ownsCreationCode = false;   // a template read from the archive
    uint8_t physicsWorldFlag = 0;
    int32_t gravityX = 0;
    int32_t gravityY = 0;
    float pixelsToMetres = 0.0f;

    CInstanceList active = {nullptr, nullptr, 0};
    // The active list as an array, taken by the purge for the draw walks.
    InstanceOrder activeOrder;
    CInstanceList deactivated = {nullptr, nullptr, 0};
    int32_t deactivatedDeletionMode = INSTANCE_DISPOSE_DELETE;

    // The ids of the instances the last copy made from records, in record order.
    int32_t* creationIds = nullptr;
    int32_t creationIdCount = 0;

    // The template's room record in the archive (NULL for a record-less room
    // and for rooms made at run time), and whether the room has a record at
    // all (run-time templates have one of their own).
    const uint8_t* record = nullptr;
    const uint8_t* base = nullptr;
    bool hasRecord = false;
    // The record names a tile list (a tile-list offset that is not 0).
    bool recordNamesTiles = false;
    int32_t recordVersion = 0;

    CPhysicsWorld* physicsWorld = nullptr;

    int32_t tileCount = 0;
    int32_t tileCapacity = 0;
    CRoomTile* tiles = nullptr;

    // The template's record lists (NULL when it has none). The room frees the
    // lists it holds; a runtime copy holds none.
    RoomTileList* tileRecords = nullptr;
    RoomInstanceList* instanceRecords = nullptr;

    char* name = nullptr;
    // room_add and room_duplicate: copies of this room build their own lists.
    bool ownsRecords = false;

    RoomLayerList layers = {nullptr, nullptr, 0, 1, nullptr};
    RoomDrawPassCache drawPasses;

    // Settings back to the defaults; instances, tiles and layers gone; the
    // record and its lists forgotten (name, base, creation code, physics
    // world and the owns-records flag stay).
    void Clear();
    void SetName(const char* text);

    // Fills a template from the archive's room record at base + offset. False
    // (after a damage report) when the record or one of its lists does not
    // lie inside the archive.
    bool LoadFromArchive(const uint8_t* recordAddress, const uint8_t* archiveBase);
    // Copies the source's settings, views, backgrounds, layers and records;
    // with create, makes the placed instances and the tiles.
    void CopyFrom(const CRoom* source, bool create);

    // Record lists of templates.
    int32_t AddInstanceRecord(float x, float y, int objectIndex);
    int32_t AddTileRecord(int background, int left, int top, int width, int height, int x, int y, int depth,
                          float xscale, float yscale, uint32_t colour);
    void ClearTileRecords();

    // Instances.
    CInstance* CreateInstance(float x, float y, int objectIndex);
    CInstance* CreateInstanceAtDepth(float x, float y, int depth, int objectIndex);
    CInstance* CreateInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex);
    void RemoveInstance(CInstance* instance);
    void ClearActiveList();
    void ClearDeactivatedList();
    void PurgeDestroyed();
    void ApplyActivation();
    void CleanUpPersistent();
    void ScrollBackgrounds();
    void StepLayers();

    // Tiles.
    int32_t AddTile(const CRoomTile& tile);
    void DeleteTile(int index);
    int32_t FindTile(int id);
    int32_t FindTileAt(float depth, float x, float y);
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    void DeleteTileLayer(float depth);
    void DeleteTilesAt(float depth, float x, float y);
    void SortTiles();

    // The room's piece of a saved game.
    void WriteSave(IBuffer* buffer);
    // Reads the piece back; instances are registered (id map, object lists,
    // layers) only when asked. False when the piece is cut short or its
    // counts cannot fit in what is left (the room then holds what was read).
    bool ReadSave(IBuffer* buffer, bool registerInstances);

private:
    // A new instance, in no list yet: an order array that held the active list
    // before still holds it.
    CInstance* MakeInstance(float x, float y, int objectIndex);
    void InsertCreated(CInstance* instance);
    void FreeRecordLists();
    void ResizeTiles(int32_t count);
};

// The instance id and tile id handed out last (a new one takes counter + 1).
extern int32_t InstanceIdCounter;
extern int32_t TileIdCounter;

// Registers an instance of a room that becomes current: its object's lists
// (unless deactivated), the id map and its layer.
void Room_RegisterInstance(CRoom* room, CInstance* instance);
