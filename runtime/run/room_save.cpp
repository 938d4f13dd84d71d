// A runtime room's piece of a saved game.
#include "runtime/core/code.h"
#include "runtime/core/serialise.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/instance.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/data/room_save_items.h"
#include "runtime/run/room_seams.h"

namespace {

constexpr int64_t kItem = 4;
// One item for each of the 14 fields WriteSave puts out per tile, 56 bytes; a new tile field must
// change this too.
constexpr int64_t kTileBytes = 14 * kItem;
constexpr int64_t kInstanceFixedItems = 64;
constexpr int64_t kInstanceBytes = kInstanceFixedItems * kItem;
// id, name (at least its zero), depth, four offsets and speeds, visible,
// dynamic, two scripts, shader and four group counts.
constexpr int64_t kLayerBytes = kItem + 1 + kItem + 4 * kItem + 5 * kItem + 4 * kItem;
// A saved value takes at least its kind word; a saved variable its name too.
constexpr int64_t kValueBytes = 4;
// The smallest saved variable is the zero of an empty name plus a kind word, 5 bytes.
constexpr int64_t kVariableBytes = 1 + kValueBytes;

// Moves the buffer past one saved value by reading it in full, since its size depends on its
// content, then frees what was read.
bool SkipValue(IBuffer* buffer) {
    RValue value;
    RValue_SetUndefined(&value);
    if (!RValue_Deserialise(&value, buffer)) return false;
    RValue_Free(&value);
    return true;
}

}  // namespace

// Walks one instance record without building an instance, and leaves the buffer behind it when it
// succeeds. ReadSave uses this as a trial run, so the walk has to follow the same layout as the
// instance's own reader: 64 fixed items, then named variables in script object mode, then unnamed
// values if the game has instance variables.
bool Save_SkipInstanceRecord(IBuffer* buffer) {
    SaveReader r(buffer);
    if (!r.Has(kInstanceBytes)) return false;
    for (int64_t i = 0; i < kInstanceFixedItems; ++i) r.S32();
    if (!r.ok) return false;
    if (ScriptObjectMode) {
        const int32_t n = r.S32();
        if (!r.ok) return false;
        if (n > 0) {
            // The count is held against the bytes left before the loop trusts it: with 12 bytes
            // left, 12 / 5 gives 2, so a count of 3 is refused. A count of zero or less means no
            // variables.
            if (n > buffer->BytesLeft() / kVariableBytes) return false;
            for (int32_t i = 0; i < n; ++i) {
                r.SkipText();
                if (!r.ok || !SkipValue(buffer)) return false;
            }
        }
    }
    if (InstanceVariableCount > 0) {
        const int32_t n = r.Count(kValueBytes);
        if (!r.ok) return false;
        for (int32_t i = 0; i < n; ++i)
            if (!SkipValue(buffer)) return false;
    }
    return true;
}

// The order of these writes is the format. ReadSave takes the fields back in the same sequence
// with nothing to mark them, so a field added, dropped or moved here must change there as well.
void CRoom::WriteSave(IBuffer* buffer) {
    if (physicsWorldFlag) Error_ShowMessage("ERROR: game_save unavailable for rooms using physics", true);
    SaveWriter w(buffer);
    w.Text(caption);
    w.S32(width);
    w.S32(height);
    w.S32(speed);
    w.Flag(persistent);
    w.U32(colour);
    w.Flag(showColour);
    w.Text(creationCodeText);
    for (const CRoomBackground* b : backgrounds) {
        w.Flag(b->visible);
        w.Flag(b->foreground);
        w.S32(b->index);
        w.F32(b->x);
        w.F32(b->y);
        w.Flag(b->htiled);
        w.Flag(b->vtiled);
        w.F32(b->hspeed);
        w.F32(b->vspeed);
        w.F32(b->xscale);
        w.F32(b->yscale);
        // The colour passes through a signed item with its bits unchanged: 0xFFFFFFFF is written
        // as -1 and the reader's cast turns it back.
        w.S32(static_cast<int32_t>(b->blend));
        w.F32(b->alpha);
    }
    w.Flag(viewsEnabled);
    for (const CRoomView* v : views) {
        w.Flag(v->visible);
        // The view rectangle is held as floats but saved as whole numbers, so the fraction is cut
        // off: 10.75 comes back as 10.
        w.S32(static_cast<int32_t>(v->xview));
        w.S32(static_cast<int32_t>(v->yview));
        w.S32(static_cast<int32_t>(v->wview));
        w.S32(static_cast<int32_t>(v->hview));
        w.S32(v->xport);
        w.S32(v->yport);
        w.S32(v->wport);
        w.S32(v->hport);
        w.F32(v->angle);
        w.S32(v->hborder);
        w.S32(v->vborder);
        w.S32(v->hspeed);
        w.S32(v->vspeed);
        w.S32(v->object);
        w.S32(v->surface);
        w.S32(v->cameraId);
    }
    w.S32(tileCount);
    for (int32_t i = 0; i < tileCount; ++i) {
        const CRoomTile& t = tiles[i];
        w.F32(t.x);
        w.F32(t.y);
        w.S32(t.background);
        w.S32(t.left);
        w.S32(t.top);
        w.S32(t.width);
        w.S32(t.height);
        w.F32(t.depth);
        w.S32(t.id);
        w.F32(t.xscale);
        w.F32(t.yscale);
        w.S32(static_cast<int32_t>(t.blend));
        w.F32(t.alpha);
        w.Flag(t.visible);
    }
    w.S32(layers.count);
    if (layers.count > 0) Room_WriteLayers(this, buffer);
    // The reader expects exactly as many records as the count says, so each list's count must
    // agree with its chain of next pointers.
    w.S32(active.count);
    for (CInstance* i = active.first; i != nullptr; i = i->next) i->WriteSave(buffer);
    w.S32(deactivated.count);
    for (CInstance* i = deactivated.first; i != nullptr; i = i->next) i->WriteSave(buffer);
}

// Fills this room from the buffer in WriteSave's order, replacing its texts, settings and tiles
// and adding the saved instances to its lists. Fields are stored as they are read, so a false
// return can leave the room partly overwritten. registerInstances decides whether the instances
// also enter the id map and, with layers, the room's layers.
bool CRoom::ReadSave(IBuffer* buffer, bool registerInstances) {
    SaveReader r(buffer);
    // The room owns its caption, so the old text is freed before the pointer is replaced; the
    // creation code text is handled alike.
    MEM_FREE(caption);
    caption = r.Text();
    width = r.S32();
    height = r.S32();
    speed = r.S32();
    persistent = r.Flag() ? 1 : 0;
    colour = r.U32();
    showColour = r.Flag() ? 1 : 0;
    MEM_FREE(creationCodeText);
    creationCodeText = r.Text();
    for (CRoomBackground* b : backgrounds) {
        b->visible = r.Flag() ? 1 : 0;
        b->foreground = r.Flag() ? 1 : 0;
        b->index = r.S32();
        b->x = r.F32();
        b->y = r.F32();
        b->htiled = r.Flag() ? 1 : 0;
        b->vtiled = r.Flag() ? 1 : 0;
        b->hspeed = r.F32();
        b->vspeed = r.F32();
        b->xscale = r.F32();
        b->yscale = r.F32();
        b->blend = static_cast<uint32_t>(r.S32());
        b->alpha = r.F32();
    }
    viewsEnabled = r.Flag() ? 1 : 0;
    for (CRoomView* v : views) {
        v->visible = r.Flag() ? 1 : 0;
        v->xview = static_cast<float>(r.S32());
        v->yview = static_cast<float>(r.S32());
        v->wview = static_cast<float>(r.S32());
        v->hview = static_cast<float>(r.S32());
        v->xport = r.S32();
        v->yport = r.S32();
        v->wport = r.S32();
        v->hport = r.S32();
        v->angle = r.F32();
        v->hborder = r.S32();
        v->vborder = r.S32();
        v->hspeed = r.S32();
        v->vspeed = r.S32();
        v->object = r.S32();
        v->surface = r.S32();
        v->cameraId = r.S32();
    }
    // One check covers all the fixed fields above, before any count is used to size or loop over
    // something.
    if (!r.ok) return false;

    const int32_t savedTiles = r.Count(kTileBytes);
    if (!r.ok) return false;
    // The old tiles are dropped first, so that the saved ones do not join them.
    ResizeTiles(0);
    ResizeTiles(savedTiles);
    for (int32_t i = 0; i < savedTiles; ++i) {
        CRoomTile t;
        t.x = r.F32();
        t.y = r.F32();
        t.background = r.S32();
        t.left = r.S32();
        t.top = r.S32();
        t.width = r.S32();
        t.height = r.S32();
        t.depth = r.F32();
        t.id = r.S32();
        t.xscale = r.F32();
        t.yscale = r.F32();
        t.blend = static_cast<uint32_t>(r.S32());
        t.alpha = r.F32();
        t.visible = r.Flag() ? 1 : 0;
        // Checked for each tile before AddTile, so a tile cut short by the end of the data is
        // never added.
        if (!r.ok) return false;
        const int32_t savedId = t.id;
        const int32_t index = AddTile(t);
        // The saved id is put back on the stored tile, so the tile keeps the id it had when saved,
        // and the counter is stepped down once for each tile added.
        tiles[index].id = savedId;
        --TileIdCounter;
    }

    const int32_t savedLayers = r.Count(kLayerBytes);
    if (!r.ok) return false;
    // Only rooms of the new layout have layers.
    if (savedLayers > 0 && !ArchiveHasLayers) return false;
    for (int32_t i = 0; i < savedLayers; ++i)
        if (!Room_LoadLayersFromSave(this, buffer)) return false;

    // The first pass reads the active instances, the second the deactivated ones, as WriteSave
    // wrote them.
    for (int list = 0; list < 2; ++list) {
        const int32_t n = r.Count(kInstanceBytes);
        if (!r.ok) return false;
        for (int32_t i = 0; i < n; ++i) {
            // The record is checked whole before it is read into an instance.
            const int32_t start = Save_Position(buffer);
            if (!Save_SkipInstanceRecord(buffer)) return false;
            // The trial run moved the buffer past the record, so it goes back to the start for the
            // real read.
            buffer->Seek(buffer_seek_start, start);
            CInstance* instance = new CInstance(0.0f, 0.0f, 0, INSTANCE_NO_OBJECT, false);
            if (!instance->ReadSave(buffer, registerInstances)) {
                // The instance is in no list yet, so it has to be deleted here or it would leak.
                delete instance;
                return false;
            }
            // Active instances are placed by depth, while deactivated ones keep their saved order.
            if (list == 0) InstanceList_InsertByDepth(&active, instance);
            else InstanceList_Append(&deactivated, instance);
            // Instances from both lists are registered, so a deactivated one can be found by id
            // too.
            if (registerInstances) {
                InstanceIdMap_Insert(instance);
                if (ArchiveHasLayers) Layer_AddInstanceToRoom(this, instance);
            }
        }
    }
    return true;
}
