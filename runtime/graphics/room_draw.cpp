/*
 * Draws one frame of the current room: window-space Draw Pre, the views or the whole room, Draw
 * Post, the application surface stretched to the window, then the GUI events and the cursor.
 * Room_Draw drives this order, and Room_DrawView fills one view with backgrounds, tiles, instances
 * and particle systems from far to near. Events run game code that may create, destroy or hide
 * instances mid-walk, so the walks compare version counters after a visit and resume from a link
 * read beforehand. ViewCullRect carries the visible area from view setup to the drawing code, and
 * rooms with layers branch off to the layer drawing.
 */
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/room_draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "runtime/core/game_header.h"
#include "runtime/core/run_state.h"
#include "runtime/core/seams.h"
#include "runtime/graphics/camera.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/draw_seams.h"
#include "runtime/graphics/particle_draw_services.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/window_services.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/object.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/graphics/room.h"
#include "runtime/core/run_globals.h"

// The wanted state. ApplicationSurfaceInUse holds the state the last PrepareApplicationSurface
// acted on, so a difference between the two marks a switch since then.
bool ApplicationSurfaceEnabled = true;
bool ApplicationSurfaceInUse = true;
// Become the application surface's size when it is switched on after a time out of use, since
// meanwhile its current size follows the back buffer.
int ApplicationSurfaceSavedWidth = -1;
int ApplicationSurfaceSavedHeight = -1;

float PortScaleX = 1.0f;
float PortScaleY = 1.0f;
bool ViewSurfaceActive = false;
CInstance* DrawingInstance = nullptr;

// A negative size means none was set, and the GUI scale on that axis is then 1.
float GUIWidth = -1.0f;
float GUIHeight = -1.0f;
bool GUIMaximise = false;
float GUIMaximiseScaleX = 1.0f;
float GUIMaximiseScaleY = 1.0f;
float GUIMaximiseOffsetX = GUI_OFFSET_NOT_GIVEN;
float GUIMaximiseOffsetY = GUI_OFFSET_NOT_GIVEN;
// Maps window pixels to GUI coordinates. Scales sit at 0 and 5, offsets at 12 and 13;
// GR_ComputeGUIProjection rewrites it whenever it runs.
float GUIInverseMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

// The particle systems drawn by depth.
double ParticleSystem_GetMaxDepth() { return ParticleDraw->ParticleSystem_GetMaxDepth(); }
double ParticleSystem_GetNextDepth(double depth) { return ParticleDraw->ParticleSystem_GetNextDepth(depth); }
void ParticleSystem_DrawDepth(double depth) { ParticleDraw->ParticleSystem_DrawDepth(depth); }

constexpr int EV_DRAW_NORMAL = 0;
constexpr int EV_DRAW_GUI = 64;
constexpr int EV_DRAW_BEGIN = 72;
constexpr int EV_DRAW_END = 73;
constexpr int EV_DRAW_GUI_BEGIN = 74;
constexpr int EV_DRAW_GUI_END = 75;
constexpr int EV_DRAW_PRE = 76;
constexpr int EV_DRAW_POST = 77;

// Opens a profiler section for the scope when the profiler runs.
class ProfileScope {
public:
    // The profiler state is remembered here, so the destructor pops exactly when this constructor
    // pushed, even if ProfilerActive changes inside the scope.
    explicit ProfileScope(int id) : open_(ProfilerActive) {
        if (open_) CoreHost->profilerPush(6, id);
    }
    ~ProfileScope() {
        if (open_) CoreHost->profilerPop();
    }
    // A copy would pop the same section a second time.
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    bool open_;
};

bool UsesLayers(const CRoom* room) { return room != nullptr && room->layers.count >= 1; }

void SetupView(float x, float y, float width, float height, float angle) {
    if (ArchiveHasLayers) Camera_SetupView(x, y, width, height, angle);
    else GR_SetOrthoView(x, y, width, height, angle);
}

CullRectRec WindowRect() { return CullRectRec{0, 0, BackBufferWidth, BackBufferHeight}; }

// Tested at the moment of the visit and not stored with the walk lists, because an earlier
// instance's event may have hidden or marked this one.
bool Drawable(const CInstance* i) { return !i->marked && !i->deactivated && i->visible; }

// ---- Contents of a view ----

void DrawBackgroundSlots(const CRoom* room, const CullRectRec& rect, bool foregrounds) {
    // Slots are drawn in index order, so where two overlap the higher slot lies on top.
    // Room_DrawView calls this twice, once behind the instances and once in front.
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i) {
        const CRoomBackground* b = room->backgrounds[i];
        if (b == nullptr || !b->visible || (b->foreground != 0) != foregrounds) continue;
        if (b->index < 0) continue;
        CBackground* background = Background_Get(b->index);
        if (background == nullptr) continue;
        background->DrawTiled(b->x, b->y, b->xscale, b->yscale, b->htiled != 0, b->vtiled != 0,
                              static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top),
                              b->blend, b->alpha);
    }
}

void DrawTile(const CRoomTile& tile, const CullRectRec& rect) {
    if (tile.background < 0) return;
    CBackground* background = Background_Get(tile.background);
    if (background == nullptr) return;
    // Tested after the lookups and before the draw, so a tile wholly outside the view costs no
    // draw call.
    if (!Room_TileInView(tile, rect)) return;
    background->DrawPart(static_cast<float>(tile.left), static_cast<float>(tile.top),
                         static_cast<float>(tile.width), static_cast<float>(tile.height), tile.x, tile.y, tile.xscale,
                         tile.yscale, tile.blend, tile.alpha);
}

// The default draw with the frame given.
void DrawOwnSprite(CInstance* instance, bool truncateFrame) {
    // Used for instances whose object has no normal Draw event. A negative or unknown sprite draws
    // nothing.
    if (instance->sprite_index < 0) return;
    CSprite* sprite = Sprite_Get(instance->sprite_index);
    if (sprite == nullptr) return;
    DrawingInstance = instance;
    // Exact comparisons pick the plain draw when scale, angle, blend and alpha would change
    // nothing. The slightest difference, such as an alpha of 0.99, takes DrawExt.
    if (instance->image_xscale == 1.0f && instance->image_yscale == 1.0f && instance->image_angle == 0.0f &&
        instance->image_blend == 0xFFFFFFu && instance->image_alpha == 1.0f) {
        // The two roundings differ only below zero: an image_index of -0.5 gives frame 0 when
        // truncated and -1 when floored.
        const int frame = truncateFrame ? static_cast<int>(instance->image_index)
                                        : static_cast<int>(std::floor(instance->image_index));
        sprite->Draw(frame, instance->x, instance->y);
    } else {
        sprite->DrawExt(static_cast<int>(instance->image_index), instance->x, instance->y,
                        instance->image_xscale, instance->image_yscale, instance->image_angle, instance->image_blend,
                        instance->image_alpha);
    }
    DrawingInstance = nullptr;
}

void DrawInstanceWith(CInstance* instance, bool truncateFrame) {
    // A normal Draw event replaces the default sprite draw entirely. DrawingInstance is set around
    // either path and returned to null afterwards.
    if (instance->object != nullptr && instance->object->HasEvent(EV_DRAW, EV_DRAW_NORMAL)) {
        DrawingInstance = instance;
        PerformEvent_Instance(instance, instance, EV_DRAW, EV_DRAW_NORMAL);
        DrawingInstance = nullptr;
        return;
    }
    DrawOwnSprite(instance, truncateFrame);
}

// Depths above 11000 are flattened to 11000, so a depth of 15000 is set as 11000. This affects the
// depth value alone; the drawing order still uses the full depth.
void SetMergeDepth(double depth) { GR_3D_SetDepth(static_cast<float>(std::min(depth, 11000.0))); }

// Tiles, instances and particle systems in one walk of descending depth.
void DrawDepthMerged(const CRoom* room, const CullRectRec& rect) {
    // Three cursors, one each for tiles, instances and particle depths, move towards lower depth.
    // The walk needs room->tiles sorted by descending depth, which Room_Draw arranges through
    // SortTiles before drawing.
    int t = 0;
    CInstance* instance = room->active.last;
    double p = ParticleSystem_GetMaxDepth();
    for (;;) {
        while (instance != nullptr && !Drawable(instance)) instance = instance->prev;
        while (t < room->tileCount && !room->tiles[t].visible) ++t;
        const bool tilesLeft = t < room->tileCount;
        // Past this test at least one source has something left, which is why the final else
        // branch can index the tiles without checking t again.
        if (!tilesLeft && instance == nullptr && p <= PARTICLE_DEPTH_NONE) break;
        // At equal depth instances go first, then particles, then tiles. With a tile at 100 and an
        // instance and a particle system both at 50, the order is tile, instance, particles.
        if (p > PARTICLE_DEPTH_NONE && (instance == nullptr || p > instance->depth) &&
            (!tilesLeft || !(p < room->tiles[t].depth))) {
            SetMergeDepth(p);
            ParticleSystem_DrawDepth(p);
            p = ParticleSystem_GetNextDepth(p);
        } else if (instance != nullptr && (!tilesLeft || !(room->tiles[t].depth > instance->depth))) {
            SetMergeDepth(instance->depth);
            // Read before drawing, because the Draw event may unlink this instance.
            CInstance* next = instance->prev;
            DrawInstanceWith(instance, false);
            instance = next;
        } else {
            SetMergeDepth(room->tiles[t].depth);
            DrawTile(room->tiles[t], rect);
            ++t;
        }
    }
    // Submits what is still queued, so this walk's drawing does not mix with whatever state the
    // caller sets next.
    GR_Batch_Flush();
}

// Instances and particle systems (a room without tiles).
void DrawInstancesAndParticles(const CRoom* room, double p) {
    // Draws one particle depth and steps p to the next. p is captured by reference, so the loops
    // below see it move.
    auto drawParticles = [&p] {
        if (Mode3DEnabled) SetMergeDepth(p);
        ParticleSystem_DrawDepth(p);
        p = ParticleSystem_GetNextDepth(p);
    };
    room->activeOrder.VisitAll<false>(&room->active, [&](CInstance* instance) {
        // Hidden instances leave before the particle loop below. For visible ones, deeper
        // particles come first: instances at 100 and 50 with particles at 75 draw as 100, 75, 50.
        // At equal depth the instance precedes the particles.
        if (!Drawable(instance)) return;
        while (p > PARTICLE_DEPTH_NONE && p > instance->depth) drawParticles();
        if (Mode3DEnabled) SetMergeDepth(instance->depth);
        DrawInstanceWith(instance, false);
    });
    while (p > PARTICLE_DEPTH_NONE) drawParticles();
    GR_Batch_Flush();
}

// Where the walk from item k (already visited) goes on: the index after
// next's in the array, which only insertions have changed since. Returns
// false when the array no longer holds next.
bool FindNextItem(const InstanceOrder& order, size_t k, const CInstance* next, size_t* out) {
    // Zero ends the caller's loop, whose condition is k > 0: there was no instance after the
    // visited one.
    if (next == nullptr) {
        *out = 0;
        return true;
    }
    // next stood at k - 1 when it was read, and insertions can only push it to a higher index, so
    // nothing below needs searching. If k was 5 and one insertion moved next from 4 to 5, the
    // result is 6, and the caller's decrement lands on 5.
    for (size_t j = k > 0 ? k - 1 : 0; j < order.items.size(); ++j) {
        if (order.items[j] == next) {
            *out = j + 1;
            return true;
        }
    }
    return false;
}

// Instances only, last to first, over the room's order array. While it
// shows each item's visible flag, hidden items are passed over unread;
// otherwise the walk reads every flag and shows it. A visit that changes a
// list or a flag leaves the walk to go on from where it would be: in the
// array while that still holds the list, by the links once not.
void DrawInstances(CRoom* room) {
    // Passes true for truncation, unlike the walks that merge particles or tiles, so a negative
    // fractional image_index picks a different frame here.
    auto draw = [](CInstance* instance) {
        if (!Drawable(instance)) return;
        if (Mode3DEnabled) SetMergeDepth(instance->depth);
        DrawInstanceWith(instance, true);
    };
    InstanceOrder& order = room->activeOrder;
    // Refills the order array from the linked list when the two no longer agree; the indices below
    // depend on it.
    if (!order.Current(&room->active)) order.Take(&room->active);
    bool skipHidden = order.ShownCurrent(&room->active);
    // Every flag read since the walk began, while no flag changed.
    bool showing = !skipHidden;
    // Taken before any event runs. The list stamp is renewed after a change the walk has absorbed,
    // while the flag stamp stays fixed, because one flag change spoils the recorded flags for
    // good.
    uint64_t lists = InstanceListsVersion;
    const uint64_t flags = InstanceVisibilityVersion;
    CInstance* from = nullptr;
    for (size_t k = order.items.size(); k > 0;) {
        --k;
        // The gain of the shown array: a hidden instance is skipped without touching its memory.
        if (skipHidden && order.shown[k] == 0) continue;
        CInstance* item = order.items[k];
        // Must be read before draw, since the event may unlink the item and next is what the walk
        // resumes from.
        CInstance* next = item->prev;
        // Recorded before the draw. If the event then changes a flag, the version check below
        // drops the whole recording.
        if (showing) order.shown[k] = item->visible;
        draw(item);
        if (InstanceListsVersion == lists && InstanceVisibilityVersion == flags) continue;
        // Recorded flags can no longer be relied on, so from here each remaining item is asked
        // directly through Drawable.
        if (InstanceVisibilityVersion != flags) skipHidden = showing = false;
        // On success FindNextItem has already rewritten k for the loop to go on. Otherwise the
        // array is given up and the rest is walked through the prev links, starting at next.
        if (!order.Current(&room->active) || !FindNextItem(order, k, next, &k)) {
            from = next;
            showing = false;
            break;
        }
        lists = InstanceListsVersion;
    }
    // Stamped only when the array walk reached its end with no flag changed. An early stamp would
    // let a later frame skip instances on stale flags.
    if (showing) order.shownVersion = flags;
    for (CInstance* instance = from; instance != nullptr;) {
        CInstance* next = instance->prev;
        draw(instance);
        instance = next;
    }
    GR_Batch_Flush();
}

void ClearWithWindowColour() { GR_Draw_Clear(static_cast<uint32_t>(Window_GetColour()) & 0xFFFFFFu); }

// ---- Instances by draw event ----

// The draw events that have a pass of their own, by pass.
constexpr int kPassSubtypes[] = {EV_DRAW_PRE,       EV_DRAW_BEGIN, EV_DRAW_END,    EV_DRAW_POST,
                                 EV_DRAW_GUI_BEGIN, EV_DRAW_GUI,   EV_DRAW_GUI_END};
constexpr int kPassCount = static_cast<int>(std::size(kPassSubtypes));

// Returns the pass index, or -1 for anything without a pass, such as the normal Draw event.
// Callers then have to walk the full instance list.
int PassOf(int type, int subtype) {
    if (type != EV_DRAW) return -1;
    for (int p = 0; p < kPassCount; ++p)
        if (kPassSubtypes[p] == subtype) return p;
    return -1;
}

// An object's passes (bit p for pass p), valid for that object while the
// events generation stays.
struct ObjectPasses {
    const CObjectZD* object;
    uint32_t generation;
    uint32_t mask;
};
// Indexed by object index and grown on demand. An entry counts only if both the object pointer and
// the events generation match, so a different object at the same index is not given the old mask.
std::vector<ObjectPasses> ObjectPassMasks;

uint32_t PassMask(const CObjectZD* object) {
    ObjectPasses* cached = nullptr;
    // Objects with a negative index have no slot and get their mask worked out on each call.
    if (object->index >= 0) {
        const size_t slot = static_cast<size_t>(object->index);
        if (slot >= ObjectPassMasks.size()) ObjectPassMasks.resize(slot + 1, ObjectPasses{nullptr, 0, 0});
        cached = &ObjectPassMasks[slot];
        if (cached->object == object && cached->generation == ObjectEventsGeneration) return cached->mask;
    }
    uint32_t mask = 0;
    // An object with Draw Begin (pass 1) and Draw GUI (pass 5) gets 2 + 32 = 34.
    for (int p = 0; p < kPassCount; ++p)
        if (object->HasEvent(EV_DRAW, kPassSubtypes[p])) mask |= 1u << p;
    if (cached != nullptr) *cached = ObjectPasses{object, ObjectEventsGeneration, mask};
    return mask;
}

}  // namespace

// Each pass's instances, from the active list's last to its first, as the
// list, the instances' objects and the events were at the stamps.
struct DrawPassLists {
    bool built = false;
    uint64_t listsVersion = 0;
    uint32_t eventsGeneration = 0;
    std::vector<CInstance*> candidates[kPassCount];
};

// Defined here because DrawPassLists is complete only from this point; deleting it as an
// incomplete type would not run its vectors' destructors.
RoomDrawPassCache::~RoomDrawPassCache() { delete lists; }

namespace {

// Returns the room's candidate lists, rebuilding them when an instance list or an object's events
// changed since the stamps. The result refers to storage owned by the room, which a later rebuild
// overwrites.
const DrawPassLists& CurrentLists(CRoom* room) {
    // A reference to the pointer, so that the first allocation is stored in the room itself.
    DrawPassLists*& lists = room->drawPasses.lists;
    if (lists == nullptr) lists = new DrawPassLists();
    if (lists->built && lists->listsVersion == InstanceListsVersion &&
        lists->eventsGeneration == ObjectEventsGeneration)
        return *lists;
    // Clearing keeps each vector's capacity, so rebuilding usually needs no new allocation.
    for (std::vector<CInstance*>& c : lists->candidates) c.clear();
    auto take = [&](CInstance* instance, const CObjectZD* object) {
        if (object == nullptr) return;
        // Visits the set bits from lowest to highest, as mask & (mask - 1) drops the lowest. A
        // mask of 34 adds the instance to pass 1, becomes 32, adds it to pass 5 and ends at 0.
        for (uint32_t mask = PassMask(object); mask != 0; mask &= mask - 1)
            lists->candidates[std::countr_zero(mask)].push_back(instance);
    };
    const InstanceOrder& order = room->activeOrder;
    if (order.Current(&room->active)) {
        // The array holds every instance's object: no instance is read.
        for (size_t k = order.items.size(); k > 0; --k) take(order.items[k - 1], order.objects[k - 1]);
    } else {
        order.VisitAll<false>(&room->active, [&](CInstance* instance) { take(instance, instance->object); });
    }
    lists->built = true;
    lists->listsVersion = InstanceListsVersion;
    lists->eventsGeneration = ObjectEventsGeneration;
    return *lists;
}

}  // namespace

// ---- Draw events ----

bool Room_PerformDrawEventWithClear(const CullRectRec& rect, int type, int subtype, bool clearFirst) {
    // Runs one draw event for the current room's drawable instances and returns whether it cleared
    // the target. With clearFirst the clear waits until an instance is about to run the event, so
    // false tells the caller that the clear is still to be done.
    ViewCullRect = rect;
    GR_MarkViewDirty();
    CRoom* room = CurrentRoom;
    if (room == nullptr) return false;
    if (UsesLayers(room)) return Room_PerformLayerDrawEvent(room, type, subtype, clearFirst);
    bool cleared = false;
    // The full walk starts here for events without a pass. The branch below sets it to null, and
    // the walk then runs only if an event disturbed the lists.
    CInstance* from = room->active.last;
    const int pass = PassOf(type, subtype);
    if (pass >= 0) {
        // The room's instances with the event, as the walk below would meet
        // them while no list, instance object or event changes; once an event
        // changes any of those, the walk goes on from where it would be.
        const DrawPassLists& lists = CurrentLists(room);
        // Copied, because an event may itself lead to a rebuild that overwrites the stamps behind
        // the reference.
        const uint64_t version = lists.listsVersion;
        const uint32_t generation = lists.eventsGeneration;
        const std::vector<CInstance*>& candidates = lists.candidates[pass];
        from = nullptr;
        for (CInstance* instance : candidates) {
            // The candidate lists ignore visibility and deactivation, so these are checked now.
            if (!Drawable(instance)) continue;
            if (clearFirst && !cleared) {
                ClearWithWindowColour();
                cleared = true;
            }
            CInstance* next = instance->prev;
            PerformEvent_Instance(instance, instance, type, subtype);
            // Leaves the loop before the vector is read again, since a rebuild may have changed
            // its contents. The walk below takes over from next and tests HasEvent itself.
            if (InstanceListsVersion != version || ObjectEventsGeneration != generation) {
                from = next;
                break;
            }
        }
    }
    for (CInstance* instance = from; instance != nullptr;) {
        CInstance* next = instance->prev;
        if (Drawable(instance) && instance->object != nullptr && instance->object->HasEvent(type, subtype)) {
            if (clearFirst && !cleared) {
                ClearWithWindowColour();
                cleared = true;
            }
            PerformEvent_Instance(instance, instance, type, subtype);
        }
        instance = next;
    }
    return cleared;
}

void Room_PerformDrawEvent(const CullRectRec& rect, int type, int subtype) {
    Room_PerformDrawEventWithClear(rect, type, subtype, false);
}

void Room_DrawInstance(CInstance* instance) { DrawInstanceWith(instance, false); }

// ---- One view ----

void Room_DrawView(const CullRectRec& rect) {
    ProfileScope profile(13);
    CRoom* room = CurrentRoom;
    ViewCullRect = rect;
    GR_MarkViewDirty();
    if (room == nullptr) return;

    uint32_t flags = 0;
    uint32_t colour = 0;
    // Starts the depth clear for 3D and layered rooms. Any clear at all also covers depth and
    // stencil, as the call below adds both; with no flag set the target keeps its contents.
    if (Mode3DEnabled || ArchiveHasLayers) flags = CLEAR_ZBUFFER;
    if (room->showColour) {
        flags |= CLEAR_TARGET;
        // Alpha is forced to full and the upper byte of the room colour is ignored.
        colour = 0xFF000000u | (room->colour & 0xFFFFFFu);
    }
    if (flags != 0) GR_D3D_Clear(colour, 1.0f, 0, flags | CLEAR_ZBUFFER | CLEAR_STENCIL);

    Room_PerformDrawEvent(rect, EV_DRAW, EV_DRAW_BEGIN);
    if (UsesLayers(room)) {
        Room_DrawLayers(rect);
        Room_PerformDrawEvent(rect, EV_DRAW, EV_DRAW_END);
        return;
    }

    GR_3D_SetDepth(DRAW_DEPTH_BACKGROUNDS);
    DrawBackgroundSlots(room, rect, false);

    // The merged walk also serves a room with no active instances, so its particle systems are
    // still drawn. The branch below can therefore count on at least one instance.
    if (room->tileCount > 0 || room->active.first == nullptr) {
        DrawDepthMerged(room, rect);
    } else {
        const double p = ParticleSystem_GetMaxDepth();
        // Without particle systems the cheaper walk over the recorded visibility flags is enough.
        if (p > -1e9) DrawInstancesAndParticles(room, p);
        else DrawInstances(room);
    }

    GR_3D_SetDepth(DRAW_DEPTH_FOREGROUNDS);
    DrawBackgroundSlots(room, rect, true);

    GR_3D_SetDepth(DRAW_DEPTH_DRAW_END);
    Room_PerformDrawEvent(rect, EV_DRAW, EV_DRAW_END);
}

// ---- Window space ----

void GR_DrawApplicationSurface(int surface, float x, float y, float width, float height, bool keepAspect,
                               bool resetStates) {
    GR_Batch_Flush();
    SurfaceRecord* record = GR_Surface_Get(surface);
    // Leaves before any render state is touched, so there is nothing to restore on this path.
    if (record == nullptr || GR_Texture_GetD3D(record->texture) == nullptr) return;
    if (resetStates) {
        GR_D3D_ApplyRenderStates(GPU_RS_CULLMODE, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_ZENABLE, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_LIGHTING, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_FOGENABLE, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_ALPHABLENDENABLE, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_ALPHATESTENABLE, 0);
        GR_D3D_ApplyRenderStates(GPU_RS_STENCILENABLE, 0);
    }
    const float sw = static_cast<float>(GR_Surface_GetWidth(surface));
    const float sh = static_cast<float>(GR_Surface_GetHeight(surface));
    float left = 0.0f, top = 0.0f, w = width, h = height;
    // Fits the surface inside the area and centres it. A 640x480 surface in 1920x1080 becomes
    // 1440x1080 with left 240; a 1920x1080 surface in 1280x1024 becomes 1280x720 with top 152. A
    // surface without size skips this and avoids the division by zero.
    if (keepAspect && sw > 0.0f && sh > 0.0f) {
        const float aspect = sw / sh;
        if (height > width / aspect) {
            h = sh / sw * width;
            top = (height - h) * 0.5f;
        } else if (width / aspect > height) {
            w = height * aspect;
            left = (width - w) * 0.5f;
        }
    }
    GR_Surface_DrawStretched(surface, x + left, y + top, w, h, 0xFFFFFF, 1.0f);
    // The stretched draw has to be submitted while the states set above still hold, hence before
    // they are restored.
    GR_Batch_Flush();
    if (resetStates) GPUState_ForceAll();
}

// Sets the GUI view matrix, its inverse and the cull rectangle from one scale and offset per axis,
// so the three must change together.
void GR_ComputeGUIProjection() {
    const float ww = static_cast<float>(BackBufferWidth);
    const float wh = static_cast<float>(BackBufferHeight);
    float sx, sy, ox, oy;
    if (!GUIMaximise) {
        int ax = 0, ay = 0, aw = 0, ah = 0;
        Window_GetApplicationRect(&ax, &ay, &aw, &ah);
        // Scales the GUI size to the application rectangle: a rectangle 1280 wide with a GUIWidth
        // of 640 gives 2.
        sx = GUIWidth < 0.0f ? 1.0f : static_cast<float>(aw) / GUIWidth;
        sy = GUIHeight < 0.0f ? 1.0f : static_cast<float>(ah) / GUIHeight;
        // Floored to whole pixels: an odd width of 1365 gives -682, not -682.5.
        ox = -std::floor(static_cast<float>(aw) * 0.5f);
        oy = -std::floor(static_cast<float>(ah) * 0.5f);
    } else {
        ox = -std::floor(ww * 0.5f);
        oy = -std::floor(wh * 0.5f);
        if (GUIMaximiseOffsetX != GUI_OFFSET_NOT_GIVEN) ox += GUIMaximiseOffsetX;
        if (GUIMaximiseOffsetY != GUI_OFFSET_NOT_GIVEN) oy += GUIMaximiseOffsetY;
        sx = GUIMaximiseScaleX;
        sy = GUIMaximiseScaleY;
    }
    Matrix4x4 view;
    Matrix_SetIdentity(&view);
    view.m[0] = sx;
    view.m[5] = sy;
    view.m[12] = ox;
    view.m[13] = oy;
    view.m[14] = 1.0f;
    float* inv = GUIInverseMatrix;
    for (int i = 0; i < 16; ++i) inv[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    inv[0] = 1.0f / sx;
    inv[5] = 1.0f / sy;
    // Undoes the view for window pixels counted from the top left. With a 1280 window, a 960
    // rectangle and a GUIWidth of 480, sx is 2, ox is -480 and this is -80, so window x 160 maps
    // to 80 - 80 = 0.
    inv[12] = -(ww * 0.5f + ox) / sx;
    inv[13] = -(wh * 0.5f + oy) / sy;
    inv[14] = -1.0f;
    GR_D3D_SetMatrix(MATRIX_VIEW, &view);
    // Left and top round down, right and bottom round up, so partly visible GUI units stay inside
    // the cull rectangle.
    ViewCullRect.left = static_cast<int32_t>(std::floor((-ww * 0.5f - ox) / sx));
    ViewCullRect.right = static_cast<int32_t>(std::ceil((ww * 0.5f - ox) / sx));
    ViewCullRect.top = static_cast<int32_t>(std::floor((-wh * 0.5f - oy) / sy));
    ViewCullRect.bottom = static_cast<int32_t>(std::ceil((wh * 0.5f - oy) / sy));
    GR_MarkViewDirty();
}

void GR_SetupGUIView() {
    GR_SetViewport(0, 0, BackBufferWidth, BackBufferHeight);
    Matrix4x4 projection;
    // The negative height turns the y axis over, so GUI y grows downwards from the top of the
    // window.
    Matrix_BuildOrtho(&projection, static_cast<float>(BackBufferWidth), -static_cast<float>(BackBufferHeight), 1.0f,
                      32000.0f);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, &projection);
    GR_ComputeGUIProjection();
}

// ---- The pass ----

namespace {

// Brings the application surface in line with the settings before anything is drawn: creates,
// resizes or frees it, and updates the recorded size.
void PrepareApplicationSurface() {
    if (ApplicationSurfaceEnabled) {
        // True on the first frame after switching on, as the flag still tells of the previous
        // frame.
        if (!ApplicationSurfaceInUse) {
            ApplicationSurfaceWidth = ApplicationSurfaceSavedWidth;
            ApplicationSurfaceHeight = ApplicationSurfaceSavedHeight;
        }
        if (ApplicationSurfaceId < 0 || !GR_Surface_Exists(ApplicationSurfaceId)) {
            const int width = ApplicationSurfaceWidth, height = ApplicationSurfaceHeight;
            ApplicationSurfaceId = GR_Surface_Create(width, height, -1);
            ApplicationSurfaceWidth = width;
            ApplicationSurfaceHeight = height;
            WindowedWidth = width;
            WindowedHeight = height;
        }
        // Served after creation, so there is a surface to resize. While the surface is disabled a
        // request stays pending.
        if (SurfaceResizePending) {
            SurfaceResizePending = false;
            GR_Surface_Resize(ApplicationSurfaceId, RequestedSurfaceWidth, RequestedSurfaceHeight);
            ApplicationSurfaceWidth = RequestedSurfaceWidth;
            ApplicationSurfaceHeight = RequestedSurfaceHeight;
        }
    } else {
        // Without a surface the views draw straight to the window, so the size they use is the
        // back buffer's.
        ApplicationSurfaceWidth = BackBufferWidth;
        ApplicationSurfaceHeight = BackBufferHeight;
        if (ApplicationSurfaceId >= 0 && GR_Surface_Exists(ApplicationSurfaceId)) {
            GR_Surface_Free(ApplicationSurfaceId, true);
            ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
        }
    }
    // Set last, because the switch-on test above needs the previous value.
    ApplicationSurfaceInUse = ApplicationSurfaceEnabled;
    // Made, made again or freed above: the device knows the screen's surface as it is now.
    GR_Surface_MarkApplicationSurface();
}

void DrawViews(CRoom* room) {
    if (room->clearViewBackground) ClearWithWindowColour();
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        CRoomView* v = room->views[i];
        if (v == nullptr || !v->visible) continue;
        ViewCurrent = i;
        const float savedScaleX = PortScaleX, savedScaleY = PortScaleY;
        if (v->surface != -1 && GR_Surface_Exists(v->surface)) {
            // Submits queued drawing before the target changes; it belongs to the old one.
            GR_Batch_Flush();
            GR_Surface_SetTarget(0, v->surface);
            ViewSurfaceActive = true;
            GR_SetViewport(0, 0, GR_Surface_GetWidth(v->surface), GR_Surface_GetHeight(v->surface));
        } else {
            // Ports are scaled as floats and cut to whole pixels: an xport of 101 at a scale of
            // 1.5 gives 151.
            GR_SetViewport(static_cast<int>(static_cast<float>(v->xport) * PortScaleX),
                           static_cast<int>(static_cast<float>(v->yport) * PortScaleY),
                           static_cast<int>(static_cast<float>(v->wport) * PortScaleX),
                           static_cast<int>(static_cast<float>(v->hport) * PortScaleY));
        }
        if (ArchiveHasLayers) {
            CCamera* camera = CameraManager.GetCamera(v->cameraId);
            if (camera != nullptr) {
                CameraManager.SetActiveCamera(v->cameraId);
                camera->RunBeginScript();
                camera->Apply();
            }
        } else {
            GR_SetOrthoView(v->xview, v->yview, v->wview, v->hview, v->angle);
        }
        // Copied after the view is set up, because Room_DrawView and the events it runs write to
        // ViewCullRect.
        const CullRectRec rect = ViewCullRect;
        Room_DrawView(rect);
        // Follows the flag set when the target was bound, so the reset does not depend on the
        // surface still existing after the draw.
        if (ViewSurfaceActive) {
            ViewSurfaceActive = false;
            GR_Surface_ResetTarget();
        }
        // Undoes scale changes made while drawing this view, so the next view's port is computed
        // from the same scale.
        PortScaleX = savedScaleX;
        PortScaleY = savedScaleY;
        if (ArchiveHasLayers) {
            // Asks for the active camera again, since drawing may have changed it; the end script
            // runs on whichever is active now.
            CCamera* active = CameraManager.GetActiveCamera();
            if (active != nullptr) active->RunEndScript();
            CameraManager.SetActiveCamera(-1);
        }
    }
    GR_Batch_Flush();
}

void DrawCursor() {
    if (CursorSprite < 0 || !Sprite_Exists(CursorSprite)) return;
    CSprite* sprite = Sprite_Get(CursorSprite);
    Matrix4x4 view;
    Matrix_SetIdentity(&view);
    // Moves the origin to the window's top left, so that the mouse position can be used as it is.
    // The projection is the one GR_SetupGUIView left behind, so this must follow the GUI pass.
    view.m[12] = -static_cast<float>(BackBufferWidth) * 0.5f;
    view.m[13] = -static_cast<float>(BackBufferHeight) * 0.5f;
    view.m[14] = 16000.0f;
    GR_D3D_SetMatrix(MATRIX_VIEW, &view);
    const bool savedSkip = SkipSpriteCulling;
    // ViewCullRect still describes the GUI view, which can differ from the window space used here.
    SkipSpriteCulling = true;
    sprite->DrawExt(static_cast<int>(RunState.frameCounter), static_cast<float>(Window_GetLiveMouseX()),
                    static_cast<float>(Window_GetLiveMouseY()), 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    SkipSpriteCulling = savedSkip;
}

}  // namespace

void Room_Draw() {
    ProfileScope profile(12);
    CRoom* room = CurrentRoom;
    if (room == nullptr) return;
    const int windowWidth = BackBufferWidth, windowHeight = BackBufferHeight;

    PrepareApplicationSurface();
    // Kept for the whole frame, so binding and resetting the surface stay paired whatever the
    // events do to the flag.
    const bool inUse = ApplicationSurfaceInUse;

    const bool mode3D = Mode3DEnabled;
    // Layered rooms run Draw Pre with 3D off; the saved mode returns right after that event.
    if (ArchiveHasLayers) Mode3DEnabled = false;

    GR_SetViewport(0, 0, windowWidth, windowHeight);
    SetupView(0.0f, 0.0f, static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0.0f);
    PortScaleX = PortScaleY = 1.0f;

    // The window is cleared just before the first Draw Pre event that runs. If none does, the
    // clear is put off until the views are finished and comes right before Draw Post.
    const bool clearWindow = room->clearDisplayBuffer && inUse;
    const bool cleared = Room_PerformDrawEventWithClear(WindowRect(), EV_DRAW, EV_DRAW_PRE, clearWindow);
    const bool deferredClear = clearWindow && !cleared;
    if (ArchiveHasLayers) Mode3DEnabled = mode3D;

    if (inUse) GR_Surface_SetTarget(0, ApplicationSurfaceId);

    Room_UpdateViews();
    // DrawDepthMerged relies on this order. It follows Room_UpdateViews and comes before any view
    // is drawn.
    if (!UsesLayers(room)) room->SortTiles();

    if (room->viewsEnabled) {
        DrawViews(room);
    } else {
        // With views off, the whole room is shown as view 0, stretched over the application
        // surface's size.
        ViewCurrent = 0;
        GR_Batch_Flush();
        GR_SetViewport(0, 0, ApplicationSurfaceWidth, ApplicationSurfaceHeight);
        SetupView(0.0f, 0.0f, static_cast<float>(room->width), static_cast<float>(room->height), 0.0f);
        const CullRectRec rect = ViewCullRect;
        Room_DrawView(rect);
    }

    if (inUse) GR_Surface_ResetTarget();

    // Read after the views, so a 3D mode that their draw events switched on or off lasts beyond
    // this frame's window and GUI steps.
    const bool windowMode3D = Mode3DEnabled;
    Mode3DEnabled = false;
    GR_SetViewport(0, 0, windowWidth, windowHeight);
    GR_SetOrthoView(0.0f, 0.0f, static_cast<float>(windowWidth), static_cast<float>(windowHeight), 0.0f);
    const float savedScaleX = PortScaleX, savedScaleY = PortScaleY;
    PortScaleX = PortScaleY = 1.0f;
    if (deferredClear) ClearWithWindowColour();
    Room_PerformDrawEvent(WindowRect(), EV_DRAW, EV_DRAW_POST);

    // With an unbalanced surface stack the frame ends here, without the application surface, the
    // GUI events or the cursor.
    if (!GR_Surface_CheckStackBalanced()) return;

    PortScaleX = savedScaleX;
    PortScaleY = savedScaleY;
    if (ApplicationSurfaceDrawEnable && inUse)
        GR_DrawApplicationSurface(ApplicationSurfaceId, 0.0f, 0.0f, static_cast<float>(windowWidth),
                                  static_cast<float>(windowHeight), KeepAspect, true);

    const bool perspective = PerspectiveFlag;
    // Put back first, so that GR_3D_SetEnabled starts from the mode the views left and not from
    // the temporary false.
    Mode3DEnabled = windowMode3D;
    GR_3D_SetEnabled(false);
    GR_3D_SetDepth(0.0f);
    GUIPassActive = true;
    GR_SetupGUIView();
    // One copy serves the three GUI events, as each call assigns ViewCullRect anew.
    const CullRectRec guiRect = ViewCullRect;
    Room_PerformDrawEvent(guiRect, EV_DRAW, EV_DRAW_GUI_BEGIN);
    Room_PerformDrawEvent(guiRect, EV_DRAW, EV_DRAW_GUI);
    Room_PerformDrawEvent(guiRect, EV_DRAW, EV_DRAW_GUI_END);
    GUIPassActive = false;

    DrawCursor();
    // A draw cut inside leaves nothing pending for the frame's end to draw.
    if (GR_DrawsCut()) GR_Batch_Flush();

    // Brings back the mode and perspective flag saved above, so the GUI's flat drawing leaves no
    // trace in the next frame.
    GR_3D_SetEnabled(windowMode3D);
    PerspectiveFlag = perspective;
    ViewCurrent = 0;
}

bool Room_TileInView(const CRoomTile& tile, const CullRectRec& rect) {
    // A negative scale puts x2 left of x: a tile at 100 with width 32 and scale -1 covers 68 to
    // 100. The minimum and maximum below sort the edges for either sign.
    const float x2 = tile.x + static_cast<float>(tile.width) * tile.xscale;
    const float y2 = tile.y + static_cast<float>(tile.height) * tile.yscale;
    const float minX = std::min(tile.x, x2), maxX = std::max(tile.x, x2);
    const float minY = std::min(tile.y, y2), maxY = std::max(tile.y, y2);
    // Tests for being wholly outside on some side. The comparisons are strict, so a tile that
    // merely touches the rectangle's edge counts as in view.
    return !(minX > static_cast<float>(rect.right) || minY > static_cast<float>(rect.bottom) ||
             maxX < static_cast<float>(rect.left) || maxY < static_cast<float>(rect.top));
}
