// The legacy tile members of the 'Graphic' family: the tiles of the running
// room in the old room layout.
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/room.h"

namespace {

using Args = RValue*;

// The tile the first argument names; reports and answers null when the room has none.
CRoomTile* TileArg(Args args) {
    // An id that the room does not know and the absence of a running room both end as index -1, so
    // one check covers the two and callers need to test only the returned pointer.
    const int32_t id = TKGetInt32(args, 0);
    CRoom* room = CurrentRoom;
    const int32_t index = room != nullptr ? room->FindTile(id) : -1;
    if (index < 0) {
        Error_ReportRuntime("Tile does not exist.", false);
        return nullptr;
    }
    // The pointer goes into the room's own array, so a setter that writes through it changes the
    // stored tile at once. It is used directly by the caller and kept nowhere.
    return &room->tiles[index];
}

// Builds a complete tile on the stack, hands it to the room and answers the new tile's id. A
// missing background is reported and answers -1; a missing room answers -1 without a report.
void F_TileAdd(RValue& r, CInstance*, CInstance*, int, Args args) {
    const int32_t background = TKGetInt32(args, 0);
    if (!Background_Exists(background)) {
        Error_ReportRuntime("Background does not exist.", false);
        Real(r, -1);
        return;
    }
    // The braces zero the whole record first, so a field that is not set below, such as the id,
    // starts at 0.
    CRoomTile t{};
    t.background = background;
    t.left = TKGetInt32(args, 1);
    t.top = TKGetInt32(args, 2);
    t.width = TKGetInt32(args, 3);
    t.height = TKGetInt32(args, 4);
    t.x = TKGetFloat(args, 5);
    t.y = TKGetFloat(args, 6);
    t.depth = TKGetFloat(args, 7);
    t.xscale = 1.0f;
    t.yscale = 1.0f;
    // White leaves the tile's own colours as they are; together with scale 1 and alpha 1 the new
    // tile is drawn plainly until a setter changes it.
    t.blend = 0xFFFFFF;
    t.alpha = 1.0f;
    t.visible = 1;
    if (CurrentRoom == nullptr) {
        Real(r, -1);
        return;
    }
    const int32_t index = CurrentRoom->AddTile(t);
    // The id comes from the stored tile, not from the local copy: AddTile answers a position in
    // the array, while scripts go on to name the tile by its id.
    Real(r, CurrentRoom->tiles[index].id);
}

// DeleteTile is given a position, not an id, so the position is recovered by subtracting the start
// of the array: a pointer to tiles + 3 gives 3. A missing tile has already been reported by
// TileArg.
void F_TileDelete(RValue&, CInstance*, CInstance*, int, Args args) {
    CRoomTile* t = TileArg(args);
    if (t != nullptr) CurrentRoom->DeleteTile(static_cast<int>(t - CurrentRoom->tiles));
}

// Looks the id up directly instead of through TileArg, so that asking about a missing tile answers
// 0 without raising an error report.
void F_TileExists(RValue& r, CInstance*, CInstance*, int, Args args) {
    const int32_t id = TKGetInt32(args, 0);
    Real(r, CurrentRoom != nullptr && CurrentRoom->FindTile(id) >= 0 ? 1 : 0);
}

// Getters answer 0 for a missing tile, after the report.
#define TILE_GETTER(fn, expr)                                      \
    void fn(RValue& r, CInstance*, CInstance*, int, Args args) {   \
        const CRoomTile* t = TileArg(args);                        \
        Real(r, t != nullptr ? static_cast<double>(expr) : 0.0);   \
    }
// The second macro argument is an expression over the macro's local t. It is evaluated only when t
// is not null, and its value is widened to double for the result. A stored 0 and a missing tile
// give the same answer, so F_TileExists is the way to tell them apart.
TILE_GETTER(F_TileGetX, t->x)
TILE_GETTER(F_TileGetY, t->y)
TILE_GETTER(F_TileGetLeft, t->left)
TILE_GETTER(F_TileGetTop, t->top)
TILE_GETTER(F_TileGetWidth, t->width)
TILE_GETTER(F_TileGetHeight, t->height)
TILE_GETTER(F_TileGetDepth, t->depth)
TILE_GETTER(F_TileGetVisible, t->visible != 0 ? 1 : 0)
TILE_GETTER(F_TileGetXScale, t->xscale)
TILE_GETTER(F_TileGetYScale, t->yscale)
TILE_GETTER(F_TileGetBlend, t->blend)
TILE_GETTER(F_TileGetAlpha, t->alpha)
TILE_GETTER(F_TileGetBackground, t->background)
#undef TILE_GETTER

void F_TileSetPosition(RValue&, CInstance*, CInstance*, int, Args args) {
    // The remaining arguments are read only once the tile is found; for a missing tile the report
    // is the sole effect. The other setters follow the same pattern.
    if (CRoomTile* t = TileArg(args)) {
        t->x = TKGetFloat(args, 1);
        t->y = TKGetFloat(args, 2);
    }
}
void F_TileSetVisible(RValue&, CInstance*, CInstance*, int, Args args) {
    // Stored as exactly 1 or 0, whatever truthy value the script passed.
    if (CRoomTile* t = TileArg(args)) t->visible = TKGetBool(args, 1) ? 1 : 0;
}
void F_TileSetBackground(RValue&, CInstance*, CInstance*, int, Args args) {
    if (CRoomTile* t = TileArg(args)) t->background = TKGetInt32(args, 1);
}
void F_TileSetRegion(RValue&, CInstance*, CInstance*, int, Args args) {
    if (CRoomTile* t = TileArg(args)) {
        t->left = TKGetInt32(args, 1);
        t->top = TKGetInt32(args, 2);
        t->width = TKGetInt32(args, 3);
        t->height = TKGetInt32(args, 4);
    }
}
void F_TileSetDepth(RValue&, CInstance*, CInstance*, int, Args args) {
    if (CRoomTile* t = TileArg(args)) t->depth = TKGetFloat(args, 1);
}
void F_TileSetScale(RValue&, CInstance*, CInstance*, int, Args args) {
    if (CRoomTile* t = TileArg(args)) {
        t->xscale = TKGetFloat(args, 1);
        t->yscale = TKGetFloat(args, 2);
    }
}
void F_TileSetBlend(RValue&, CInstance*, CInstance*, int, Args args) {
    // Blend is held unsigned, so a negative argument keeps its bit pattern: -1 is stored as
    // 0xFFFFFFFF.
    if (CRoomTile* t = TileArg(args)) t->blend = static_cast<uint32_t>(TKGetInt32(args, 1));
}
void F_TileSetAlpha(RValue&, CInstance*, CInstance*, int, Args args) {
    if (CRoomTile* t = TileArg(args)) t->alpha = TKGetFloat(args, 1);
}

void F_TileGetCount(RValue& r, CInstance*, CInstance*, int, Args) {
    Real(r, CurrentRoom != nullptr ? CurrentRoom->tileCount : 0);
}

// Takes a position from 0 to the tile count minus 1, not an id. With three tiles, 0 to 2 answer
// ids, while 3, a negative position or no running room answers -1.
void F_TileGetId(RValue& r, CInstance*, CInstance*, int, Args args) {
    const int32_t index = TKGetInt32(args, 0);
    const bool inside = CurrentRoom != nullptr && index >= 0 && index < CurrentRoom->tileCount;
    Real(r, inside ? CurrentRoom->tiles[index].id : -1);
}

void F_TileGetIds(RValue& r, CInstance*, CInstance*, int argc, Args) {
    // This handler looks at argc itself, in addition to the count given in the table below; on a
    // mismatch the result is left as it came in.
    if (argc != 0) {
        Error_ReportRuntime("Incorrect argument count", false);
        return;
    }
    // With no room or no tiles no array is made and the result stays untouched.
    if (CurrentRoom == nullptr || CurrentRoom->tileCount == 0) return;
    std::vector<double> ids;
    ids.reserve(static_cast<size_t>(CurrentRoom->tileCount));
    // Ids are gathered as doubles because CreateArray is handed a pointer to doubles.
    for (int32_t i = 0; i < CurrentRoom->tileCount; ++i) ids.push_back(CurrentRoom->tiles[i].id);
    CreateArray(&r, static_cast<int>(ids.size()), ids.data());
}

// Collects the ids of the tiles whose depth equals the argument exactly. Both sides are floats, so
// a script value such as 0.1 is rounded to float before the comparison and still matches a tile
// that was given the same depth.
void F_TileGetIdsAtDepth(RValue& r, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    if (CurrentRoom == nullptr || CurrentRoom->tileCount == 0) return;
    std::vector<double> ids;
    for (int32_t i = 0; i < CurrentRoom->tileCount; ++i)
        if (CurrentRoom->tiles[i].depth == depth) ids.push_back(CurrentRoom->tiles[i].id);
    // When the room has tiles but none at this depth, the script gets a one-element array holding
    // 0. That differs from a room without tiles, where no array is made.
    if (ids.empty()) ids.push_back(0);
    CreateArray(&r, static_cast<int>(ids.size()), ids.data());
}

// In these layer members a layer is named by nothing but its depth value. The work is done by the
// room, and without a running room the call does nothing.
void F_TileLayerHide(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    if (CurrentRoom != nullptr) CurrentRoom->HideTileLayer(depth);
}
void F_TileLayerShow(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    if (CurrentRoom != nullptr) CurrentRoom->ShowTileLayer(depth);
}
void F_TileLayerDelete(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    if (CurrentRoom != nullptr) CurrentRoom->DeleteTileLayer(depth);
}
void F_TileLayerShift(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    const float dx = TKGetFloat(args, 1);
    const float dy = TKGetFloat(args, 2);
    if (CurrentRoom != nullptr) CurrentRoom->ShiftTileLayer(depth, dx, dy);
}
void F_TileLayerFind(RValue& r, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    const float x = TKGetFloat(args, 1);
    const float y = TKGetFloat(args, 2);
    const int32_t index = CurrentRoom != nullptr ? CurrentRoom->FindTileAt(depth, x, y) : -1;
    // The room answers a position, which is turned into the tile's id here; -1 stands both for no
    // hit and for no room.
    Real(r, index >= 0 ? CurrentRoom->tiles[index].id : -1);
}
void F_TileLayerDeleteAt(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    const float x = TKGetFloat(args, 1);
    const float y = TKGetFloat(args, 2);
    if (CurrentRoom != nullptr) CurrentRoom->DeleteTilesAt(depth, x, y);
}
void F_TileLayerDepth(RValue&, CInstance*, CInstance*, int, Args args) {
    const float depth = TKGetFloat(args, 0);
    const float newDepth = TKGetFloat(args, 1);
    if (CurrentRoom != nullptr) CurrentRoom->SetTileLayerDepth(depth, newDepth);
}

// The number in each row is the argument count passed on at registration. Apart from F_TileGetIds
// the handlers do not look at argc, so it has to cover the highest argument they read: F_TileAdd
// reads arguments 0 to 7 and is listed with 8.
const BuiltinEntry kTileBuiltins[] = {
    {"tile_add", F_TileAdd, 8},
    {"tile_delete", F_TileDelete, 1},
    {"tile_exists", F_TileExists, 1},
    {"tile_get_x", F_TileGetX, 1},
    {"tile_get_y", F_TileGetY, 1},
    {"tile_get_left", F_TileGetLeft, 1},
    {"tile_get_top", F_TileGetTop, 1},
    {"tile_get_width", F_TileGetWidth, 1},
    {"tile_get_height", F_TileGetHeight, 1},
    {"tile_get_depth", F_TileGetDepth, 1},
    {"tile_get_visible", F_TileGetVisible, 1},
    {"tile_get_xscale", F_TileGetXScale, 1},
    {"tile_get_yscale", F_TileGetYScale, 1},
    {"tile_get_blend", F_TileGetBlend, 1},
    {"tile_get_alpha", F_TileGetAlpha, 1},
    {"tile_get_background", F_TileGetBackground, 1},
    {"tile_set_position", F_TileSetPosition, 3},
    {"tile_set_visible", F_TileSetVisible, 2},
    {"tile_set_background", F_TileSetBackground, 2},
    {"tile_set_region", F_TileSetRegion, 5},
    {"tile_set_depth", F_TileSetDepth, 2},
    {"tile_set_scale", F_TileSetScale, 3},
    {"tile_set_blend", F_TileSetBlend, 2},
    {"tile_set_alpha", F_TileSetAlpha, 2},
    {"tile_get_count", F_TileGetCount, 0},
    {"tile_get_id", F_TileGetId, 1},
    {"tile_get_ids", F_TileGetIds, 0},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1},
    {"tile_layer_hide", F_TileLayerHide, 1},
    {"tile_layer_show", F_TileLayerShow, 1},
    {"tile_layer_delete", F_TileLayerDelete, 1},
    {"tile_layer_shift", F_TileLayerShift, 3},
    {"tile_layer_find", F_TileLayerFind, 3},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
    {"tile_layer_depth", F_TileLayerDepth, 2},
};

}  // namespace

void RegisterTileBuiltins() {
    for (const BuiltinEntry& e : kTileBuiltins) Function_Add(e.name, e.fn, e.args);
}
