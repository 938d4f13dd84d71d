// The camera's chunk grids: the static content of a level painted once into
// surfaces of at most 1024 x 1024 pixels and drawn every frame. surf1 holds
// the back decorations, surf2 the terrain, surf3 the front decorations.
// A grid is a 2-D array, one row per chunk: surface, x, y, width, height,
// state; row 0 also carries the grid's state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kChunkSize = 1024;

// Columns of a chunk row.
constexpr int kSurface = 0, kX = 1, kY = 2, kWidth = 3, kHeight = 4, kState = 5;

// Chunk and grid states.
constexpr int kDrawn = 0, kNewSurface = 1, kSurfaceMissing = 2, kLayoutWanted = 3, kEmpty = 4, kRedrawAll = 5,
              kAway = kChunkAway;

// One grid of the camera, reachable from inside a `with` too.
struct Grid {
    kit::Inst camera;
    kit::OwnVar var;
    kit::VarRef operator()(const Value& row, int column) const { return camera[var](row, column); }
    Value rows() const { return bi::array_height_2d(camera[var]); }
    bool terrain() const { return var.slot == kit::var::surf2.slot; }
    // The decoration layer the grid's containers hold.
    int decoration_layer() const { return var.slot == kit::var::surf1.slot ? 0 : 2; }
};

// The terrain objects that are not painted into chunks: the moving ones,
// drawn by the camera every frame, and the points moving ones follow.
constexpr int kNotPainted[] = {obj::obj_movingPoint,   obj::obj_movingBlock,    obj::obj_movingHit,
                               obj::obj_movingHitOmni, obj::obj_movingDestroy,  obj::obj_movingVanish,
                               obj::obj_movingPlatform, obj::obj_pushBlock};

// o: an object index, a whole number.
bool is_static_terrain(int o) { return std::find(std::begin(kNotPainted), std::end(kNotPainted), o) == std::end(kNotPainted); }

// Visits the terrain sources in painting order, self being each in turn.
template <class F>
void for_each_terrain_source(F&& visit) {
    for ([[maybe_unused]] CInstance* i : with(obj::obj_parentTerrain))
        if (is_static_terrain(Value(self[object_index]).int32())) visit();
    for ([[maybe_unused]] CInstance* i : with(obj::obj_ledgeL)) visit();
    for ([[maybe_unused]] CInstance* i : with(obj::obj_ledgeR)) visit();
    for ([[maybe_unused]] CInstance* i : with(obj::obj_triggerButton)) visit();
}

// Visits the decoration rows of the containers of one layer: visit(i) with
// self the container and i its row.
template <class F>
void for_each_decoration_row(int layerWanted, F&& visit) {
    for ([[maybe_unused]] CInstance* c : with(obj::obj_decoration)) {
        if (self[layer] != layerWanted) continue;
        const Value n = bi::array_height_2d(self[decorations]);
        for (Value i = 0; i < n; i = i + 1) visit(i);
    }
}

// A repaint request repaints at once only the chunks that view 0 shows; the
// others are marked here and repainted before view 0 next shows them. Looks
// change only together with a request, so a chunk painted when it comes
// into view holds what it would have held had it been painted at once, and
// a level that asks every step does not repaint all of its terrain every
// step. Kept by camera and grid; a layout starts a grid's record afresh.
// View 0: x, y, width, height.
using ViewRect = std::array<double, 4>;

struct LaterChunks {
    std::vector<bool> rows;
    // View 0 when the marked chunks were last checked.
    ViewRect view = {0, 0, 0, 0};
    // View 0 when the chunks near it last got their surfaces and those away
    // gave theirs up; set when that left every chunk near it with its
    // surface, with the surface removals counted then.
    ViewRect nearView = {0, 0, 0, 0};
    bool allPresent = false;
    uint64_t removals = 0;
    // A paint was cut: the chunks it left in state kNewSurface are painted
    // in the next run, whatever else it finds.
    bool cut = false;
    bool any() const { return std::find(rows.begin(), rows.end(), true) != rows.end(); }
};

using LaterKey = std::pair<int, int>;  // camera id, grid slot

std::map<LaterKey, LaterChunks>& later_records() {
    static std::map<LaterKey, LaterChunks> records;
    return records;
}

LaterKey later_key(const Grid& g) { return {Value(g.camera[id]).int32(), g.var.slot}; }

ViewRect read_view() {
    return {Value(global[view_xview][0]).real(), Value(global[view_yview][0]).real(),
            Value(global[view_wview][0]).real(), Value(global[view_hview][0]).real()};
}

// Lays a grid out over the box of its sources, chunks stored column after
// column; an empty grid is marked and left alone from then on.
void lay_out(const Grid& g) {
    Value left = global[room_width] + 96, top = global[room_height] + 96, right = -96, bottom = -96;
    bool found = false;
    auto take = [&](const Value& sx, const Value& sy, const Value& sx2, const Value& sy2) {
        found = true;
        if (sx < left) left = sx;
        if (sy < top) top = sy;
        if (sx2 > right) right = sx2;
        if (sy2 > bottom) bottom = sy2;
    };
    if (g.terrain()) {
        for_each_terrain_source(
            [&] { take(self[x], self[y], self[x] + self[sprite_width], self[y] + self[sprite_height]); });
    } else {
        for_each_decoration_row(g.decoration_layer(), [&](const Value& i) {
            const Value dx = self[decorations](i, 0), dy = self[decorations](i, 1);
            take(dx, dy, dx + self[decorations](i, 2), dy + self[decorations](i, 3));
        });
    }
    // Content beyond what the largest map needs is cut to the part a view of
    // the room can show, so stray sources cannot make a grid without bound.
    if (right - left > kMaxGridSpan) {
        left = bi::max(left, -96);
        right = bi::min(right, global[room_width] + 96);
    }
    if (bottom - top > kMaxGridSpan) {
        top = bi::max(top, -96);
        bottom = bi::min(bottom, global[room_height] + 96);
    }
    g(0, kX) = left;
    g(0, kY) = top;
    g(0, kWidth) = bi::min(right - left, kMaxGridSpan);
    g(0, kHeight) = bi::min(bottom - top, kMaxGridSpan);
    if (!found) {
        g(0, kState) = kEmpty;
        return;
    }
    const Value width = g(0, kWidth), height = g(0, kHeight);
    const Value columnCount = bi::ceil(width / kChunkSize), rowCount = bi::ceil(height / kChunkSize);
    Value remaining = width;
    for (Value c = 0; remaining > 0; c = c + 1) {
        for (Value r = 0; r < rowCount; r = r + 1) {
            const Value k = c * rowCount + r;
            g(k, kX) = g(0, kX) + kChunkSize * c;
            g(k, kWidth) = bi::min(remaining, kChunkSize);
            g(k, kState) = kDrawn;
            if (k != 0) g(k, kSurface) = -4;
        }
        remaining = remaining - kChunkSize;
    }
    remaining = height;
    for (Value r = 0; remaining > 0; r = r + 1) {
        for (Value c = 0; c < columnCount; c = c + 1) {
            const Value k = c * rowCount + r;
            g(k, kY) = g(0, kY) + kChunkSize * r;
            g(k, kHeight) = bi::min(remaining, kChunkSize);
        }
        remaining = remaining - kChunkSize;
    }
    g(0, kState) = kRedrawAll;
}

// Tiles the decoration rows that reach into chunk k onto its surface:
// container by container, each pass by pass (the rows' own layer 0, 1, 2).
// Each row looked at is the frame guard's work, charged with each row drawn
// (whose tiles the tiled draw charges), so a chunk of many meets its checks.
void paint_decorations(const Grid& g, const Value& k) {
    int64_t units = 0;
    for ([[maybe_unused]] CInstance* c : with(obj::obj_decoration)) {
        if (self[layer] != g.decoration_layer()) continue;
        for (int pass = 0; pass <= 2; ++pass) {
            const Value n = bi::array_height_2d(self[decorations]);
            for (Value i = 0; i < n; i = i + 1) {
                ++units;
                if (self[decorations](i, 4) != pass) continue;
                const Value dx = self[decorations](i, 0), dy = self[decorations](i, 1);
                const Value dw = self[decorations](i, 2), dh = self[decorations](i, 3);
                const Value cx = g(k, kX), cy = g(k, kY), cw = g(k, kWidth), ch = g(k, kHeight);
                if (!(dx < cx + cw && dx + dw >= cx && dy < cy + ch && dy + dh >= cy)) continue;
                FrameGuard_Work(units);
                units = 0;
                draw_sprite_tiled_cropped(self[decorations](i, 5), 0, dx - cx, dy - cy, bi::min(dw, cx + cw - dx),
                                          bi::min(dh, cy + ch - dy), 16777215, 1);
            }
        }
    }
    FrameGuard_Work(units);
}

// The terrain sources of a repaint in painting order, with the box each had
// when gathered, so a chunk visits only the sources that may reach into it
// instead of walking every terrain instance again.
struct TerrainSource {
    Value id;
    double left, top, right, bottom;
};

// How far a source's box may move between the gathering and a chunk's test
// (the position shifts into a chunk's frame and back) and still be found.
constexpr double kBoxSlack = 1;

// The box a source is tested with: its sprite's box at its position.
// These variables always hold numbers, so the sums are the script's own.
void source_box(TerrainSource& s) {
    s.left = Value(self[x]).real() - Value(self[sprite_xoffset]).real();
    s.top = Value(self[y]).real() - Value(self[sprite_yoffset]).real();
    s.right = s.left + Value(self[sprite_width]).real();
    s.bottom = s.top + Value(self[sprite_height]).real();
}

bool box_near(const TerrainSource& a, const TerrainSource& b) {
    return std::fabs(a.left - b.left) <= kBoxSlack && std::fabs(a.top - b.top) <= kBoxSlack &&
           std::fabs(a.right - b.right) <= kBoxSlack && std::fabs(a.bottom - b.bottom) <= kBoxSlack;
}

// A sprite the sources show, with the geometry their boxes were read with.
struct SpriteShape {
    double sprite, exists, xoffset, yoffset, width, height;
    bool operator==(const SpriteShape&) const = default;
};

SpriteShape sprite_shape(double sprite) {
    const Value s = sprite;
    if (!truthy(bi::sprite_exists(s))) return {sprite, 0, 0, 0, 0, 0};
    return {sprite,
            1,
            Value(bi::sprite_get_xoffset(s)).real(),
            Value(bi::sprite_get_yoffset(s)).real(),
            Value(bi::sprite_get_width(s)).real(),
            Value(bi::sprite_get_height(s)).real()};
}

// The sources whose boxes, widened by the slack, reach into one chunk box:
// positions in the list, in list order.
struct ChunkSources {
    double left, top, right, bottom;
    std::vector<uint32_t> items;
};

// The gathered sources are kept from one repaint to the next while no
// terrain instance was listed, unlisted, moved or resized, no parent or
// event changed and no sprite they show changed shape; the instance stamps
// the runtime keeps say the first, and the painting's own moves (into a
// chunk's frame and back) are counted out of them.
struct TerrainSources {
    std::vector<TerrainSource> list;
    // Filled as chunks are painted, while the list is kept.
    std::vector<ChunkSources> byChunk;
    std::vector<SpriteShape> sprites;
    bool kept = false;
    // The stamp sum when nothing but the painting has changed the sources.
    uint64_t expected = 0;
    uint32_t generation = 0;
    // Set when a source's draw event moved or resized it beyond the slack:
    // from then on every source is tested as if none had been gathered, and
    // the list is gathered afresh next time.
    bool testAll = false;
    // Stamp steps of the painting's own moves in this repaint.
    uint64_t ownSteps = 0;
};

uint64_t terrain_stamp() {
    return kit::inherited_instances_stamp(obj::obj_parentTerrain, kNotPainted) +
           kit::inherited_instances_stamp(obj::obj_ledgeL) + kit::inherited_instances_stamp(obj::obj_ledgeR) +
           kit::inherited_instances_stamp(obj::obj_triggerButton);
}

TerrainSources& kept_terrain_sources() {
    static TerrainSources sources;
    return sources;
}

bool sources_still_hold(const TerrainSources& sources) {
    if (!sources.kept || sources.generation != kit::objects_generation() ||
        sources.expected != terrain_stamp())
        return false;
    for (const SpriteShape& shape : sources.sprites)
        if (!(sprite_shape(shape.sprite) == shape)) return false;
    return true;
}

// The sources for a repaint: the kept ones while they hold, else gathered.
TerrainSources& terrain_sources() {
    TerrainSources& sources = kept_terrain_sources();
    if (sources_still_hold(sources)) return sources;
    sources = TerrainSources{};
    std::vector<double> shown;
    for_each_terrain_source([&] {
        TerrainSource s{self[id], 0, 0, 0, 0};
        source_box(s);
        sources.list.push_back(s);
        const double sprite = Value(self[sprite_index]).real();
        if (std::find(shown.begin(), shown.end(), sprite) == shown.end()) shown.push_back(sprite);
    });
    for (double sprite : shown) sources.sprites.push_back(sprite_shape(sprite));
    sources.generation = kit::objects_generation();
    sources.expected = terrain_stamp();
    sources.kept = true;
    return sources;
}

// After a repaint: the painting's own moves are taken into what the stamps
// should say, or the sources are given up when a draw event moved one.
void repainted(TerrainSources& sources) {
    if (sources.testAll)
        sources.kept = false;
    else
        sources.expected += sources.ownSteps;
    sources.ownSteps = 0;
}

// The positions of the sources whose boxes, widened by the slack, reach into
// a chunk box, in list order: found on the box's first paint with these sources.
const std::vector<uint32_t>& sources_reaching(TerrainSources& sources, double left, double top, double right,
                                              double bottom) {
    for (const ChunkSources& c : sources.byChunk)
        if (c.left == left && c.top == top && c.right == right && c.bottom == bottom) return c.items;
    ChunkSources& c = sources.byChunk.emplace_back(ChunkSources{left, top, right, bottom, {}});
    for (uint32_t n = 0; n < sources.list.size(); ++n) {
        const TerrainSource& s = sources.list[n];
        if (s.left - kBoxSlack < right && s.right + kBoxSlack >= left && s.top - kBoxSlack < bottom &&
            s.bottom + kBoxSlack >= top)
            c.items.push_back(n);
    }
    return c.items;
}

// Each terrain source that reaches into chunk k draws itself onto the chunk's
// surface from the chunk's corner, and gets its position back.
void paint_terrain(const Grid& g, const Value& k, TerrainSources& sources) {
    // The chunk's box; no source's draw event writes the grid.
    const Value cx = g(k, kX), cy = g(k, kY);
    const Value right = cx + g(k, kWidth), bottom = cy + g(k, kHeight);
    // The sources that reach in; once a draw event has set testAll, every
    // source after the current one.
    const std::vector<uint32_t>* near = nullptr;
    if (!sources.testAll)
        near = &sources_reaching(sources, cx.real(), cy.real(), right.real(), bottom.real());
    size_t nextNear = 0;
    for (size_t n = 0; n < sources.list.size(); ++n) {
        if (near != nullptr && !sources.testAll) {
            while (nextNear < near->size() && (*near)[nextNear] < n) ++nextNear;
            if (nextNear == near->size()) break;
            n = (*near)[nextNear];
        }
        TerrainSource& s = sources.list[n];
        for ([[maybe_unused]] CInstance* i : with(s.id)) {
            const Value bx = self[x] - self[sprite_xoffset], by = self[y] - self[sprite_yoffset];
            const Value bw = self[sprite_width], bh = self[sprite_height];
            if (!(bx < right)) continue;
            if (!(bx + bw >= cx)) continue;
            if (!(by < bottom)) continue;
            if (!(by + bh >= cy)) continue;
            const int object = Value(self[object_index]).int32();
            const uint64_t beforeOut = kit::instances_stamp(object);
            self[x] -= cx;
            self[y] -= cy;
            const uint64_t afterOut = kit::instances_stamp(object);
            bi::event_perform(8, 0);
            const uint64_t beforeBack = kit::instances_stamp(object);
            self[x] += cx;
            self[y] += cy;
            sources.ownSteps += (afterOut - beforeOut) + (kit::instances_stamp(object) - beforeBack);
            TerrainSource now = s;
            source_box(now);
            if (!box_near(now, s)) sources.testAll = true;
        }
    }
}

// A chunk whose paint the frame guard's rule cut (the draws past it draw
// nothing) is painted whole again in the grid's next run, before it is shown.
void cut_paint(const Grid& g, const Value& k, LaterChunks& later) {
    g(k, kState) = kNewSurface;
    later.cut = true;
}

// Clears chunk k's surface and paints its content onto it. A surface without
// pixels to draw on is given up and made again in the next run; nothing may
// be painted onto the view instead.
bool paint_chunk(const Grid& g, const Value& k, TerrainSources*& sources, LaterChunks& later) {
    if (!truthy(bi::surface_set_target(g(k, kSurface)))) {
        bi::surface_free(g(k, kSurface));
        g(k, kSurface) = -4;
        g(k, kState) = kSurfaceMissing;
        return false;
    }
    g(k, kState) = kDrawn;
    bi::draw_clear_alpha(16777215, 0);
    if (g.terrain()) {
        if (sources == nullptr) sources = &terrain_sources();
        paint_terrain(g, k, *sources);
    } else {
        paint_decorations(g, k);
    }
    bi::surface_reset_target();
    if (kit::frame_guard_stopping()) {
        cut_paint(g, k, later);
        return false;
    }
    return true;
}

// Paints, in row order, the chunks that `wanted` picks and whose surface
// exists; a marked chunk that is painted is marked no more. Past the frame
// guard's rule the rest are left for the next run.
template <class Wanted>
void repaint(const Grid& g, LaterChunks& later, Wanted&& wanted) {
    TerrainSources* sources = nullptr;
    const int rows = g.rows().int32();
    later.rows.resize(rows, false);
    later.cut = false;
    for (int r = 0; r < rows; ++r) {
        const Value k = r;
        if (!wanted(k, later.rows[r])) continue;
        if (!truthy(bi::surface_exists(g(k, kSurface)))) continue;
        if (kit::frame_guard_stopping()) {
            cut_paint(g, k, later);
            continue;
        }
        if (paint_chunk(g, k, sources, later)) later.rows[r] = false;
    }
    if (sources != nullptr) repainted(*sources);
}

// Whether a box (x, y, width, height) reaches within a pixel of view 0.
bool near_view(const ViewRect& view, double cx, double cy, double cw, double ch) {
    return view[0] <= cx + cw + 1 && view[0] + view[2] >= cx - 1 && view[1] <= cy + ch + 1 &&
           view[1] + view[3] >= cy - 1;
}

// Whether view 0 (x, y, width, height) may show chunk k: true for every
// chunk whose shown part is not empty, and for those just beside the view.
bool may_be_shown(const ViewRect& view, const Grid& g, const Value& k) {
    return near_view(view, Value(g(k, kX)).real(), Value(g(k, kY)).real(), Value(g(k, kWidth)).real(),
                     Value(g(k, kHeight)).real());
}

// The same for chunk row k read in place: false only for a row of numbers
// away from the view, whose part clamped to the view has no width or height.
bool may_be_shown(const ViewRect& view, const kit::NumberTable& table, int k) {
    const std::optional<double> cx = table.at(k, kX), cy = table.at(k, kY);
    const std::optional<double> cw = table.at(k, kWidth), ch = table.at(k, kHeight);
    return !(cx && cy && cw && ch) || near_view(view, *cx, *cy, *cw, *ch);
}

// How close a chunk lies to view 0.
enum class Reach { kShown, kNear, kBetween, kAway };

Reach reach_of(const ViewRect& view, const Grid& g, const Value& k) {
    const double cx = Value(g(k, kX)).real(), cy = Value(g(k, kY)).real();
    const double cw = Value(g(k, kWidth)).real(), ch = Value(g(k, kHeight)).real();
    auto within = [&](double m) {
        return view[0] - m <= cx + cw && view[0] + view[2] + m >= cx && view[1] - m <= cy + ch &&
               view[1] + view[3] + m >= cy;
    };
    if (near_view(view, cx, cy, cw, ch)) return Reach::kShown;
    if (within(kChunkNearMargin)) return Reach::kNear;
    if (within(kChunkFarMargin)) return Reach::kBetween;
    return Reach::kAway;
}

// Gives every chunk near view 0 its surface and takes it from the chunks
// away from it: a chunk near the view whose surface is missing (lost, or
// never made) is made and marked new; one away from the view is freed and
// marked away, and so is one between the margins that has none. A freed
// chunk forgets its repaint mark: it is painted whole when it is made
// again. Made chunks set the redraw mode to at least 1.
void keep_near_surfaces(const Grid& g, LaterChunks& later, const ViewRect& view, int& redraw) {
    const int rows = g.rows().int32();
    later.rows.resize(rows, false);
    bool allPresent = true;
    int ahead = 0;
    for (int r = 0; r < rows; ++r) {
        const Value k = r;
        const Reach reach = reach_of(view, g, k);
        const bool exists = truthy(bi::surface_exists(g(k, kSurface)));
        if (reach == Reach::kAway || (reach == Reach::kBetween && !exists)) {
            if (exists) bi::surface_free(g(k, kSurface));
            g(k, kSurface) = -4;
            g(k, kState) = kAway;
            later.rows[r] = false;
            continue;
        }
        if (reach == Reach::kBetween) continue;
        if (exists) continue;
        g(k, kState) = kSurfaceMissing;
        allPresent = false;
        // Less than a pixel wide or high (an empty grid asked to repaint,
        // a box without area): nothing to show, no surface.
        if (bi::floor(g(k, kWidth)) < 1 || bi::floor(g(k, kHeight)) < 1) continue;
        // Chunks the view does not show yet wait for a later run past a few.
        if (reach != Reach::kShown && ahead == kChunksAheadPerRun) continue;
        g(k, kSurface) = bi::surface_create(g(k, kWidth), g(k, kHeight));
        if (!truthy(bi::surface_exists(g(k, kSurface)))) continue;
        if (reach != Reach::kShown) ++ahead;
        g(k, kState) = kNewSurface;
        if (redraw == 0) redraw = 1;
    }
    // After a run that left a chunk near the view without its surface, the
    // next one looks again.
    later.allPresent = allPresent;
    later.nearView = view;
    later.removals = kit::surface_removals();
}

// Makes the surfaces of the chunks near view 0, frees those away from it,
// and repaints what needs it. A chunk whose surface cannot be made is left
// unpainted and tried again next run.
void upkeep(const Grid& g, bool laidOut) {
    int redraw = 0;
    if (g(0, kState) == kRedrawAll) {
        g(0, kState) = kDrawn;
        redraw = 2;
    }
    const int rows = g.rows().int32();
    LaterChunks& later = later_records()[later_key(g)];
    if (laidOut) later = LaterChunks{};
    const ViewRect view = read_view();
    // A surface goes only when it is freed, and which chunks are near only
    // when the view moves: while neither happened since a run that left
    // every chunk near the view with its surface, there is nothing to make.
    // A request took row 0's state, so that chunk is looked at again too.
    if (laidOut || redraw == 2 || !later.allPresent || later.removals != kit::surface_removals() ||
        view != later.nearView)
        keep_near_surfaces(g, later, view, redraw);

    // A layout paints every chunk at once; a request marks every chunk that
    // has a surface (one made later is painted whole then).
    const bool all = redraw == 2 && laidOut;
    if (redraw == 2 && !laidOut)
        for (int r = 0; r < rows; ++r) later.rows[r] = truthy(bi::surface_exists(g(r, kSurface)));
    const bool checkMarked = later.any() && (redraw == 2 || view != later.view);
    later.view = view;
    if (redraw == 0 && !checkMarked && !later.cut) return;
    repaint(g, later, [&](const Value& k, bool marked) {
        return all || g(k, kState) == kNewSurface || (marked && checkMarked && may_be_shown(view, g, k));
    });
}

}  // namespace

void keep_chunk_grid(kit::OwnVar grid) {
    const Grid g{kit::Inst(self.get()), grid};
    bool laidOut = false;
    if (g(0, kState) == kLayoutWanted) {
        lay_out(g);
        laidOut = true;
    }
    if (g(0, kState) == kEmpty) return;
    upkeep(g, laidOut);
}

void paint_chunks_now_shown(kit::OwnVar grid) {
    const Grid g{kit::Inst(self.get()), grid};
    const Value gridState = g(0, kState);
    if (gridState == kLayoutWanted || gridState == kEmpty) return;
    auto found = later_records().find(later_key(g));
    if (found == later_records().end()) return;
    LaterChunks& later = found->second;
    const ViewRect view = read_view();
    int redraw = 0;
    if (view != later.nearView) keep_near_surfaces(g, later, view, redraw);
    const bool checkMarked = later.any() && view != later.view;
    later.view = view;
    if (redraw != 0 || checkMarked || later.cut) {
        repaint(g, later, [&](const Value& k, bool marked) {
            return g(k, kState) == kNewSurface || (marked && checkMarked && may_be_shown(view, g, k));
        });
    }
    // A request waiting in row 0 is left for the next draw event.
    if (gridState == kRedrawAll) g(0, kState) = kRedrawAll;
}

void forget_chunk_grids() {
    const int camera = Value(self[id]).int32();
    auto& records = later_records();
    for (auto i = records.begin(); i != records.end();) i = i->first.first == camera ? records.erase(i) : std::next(i);
    // The next camera gathers afresh, whatever the runtime has become by then.
    kept_terrain_sources() = TerrainSources{};
}

void draw_visible_chunks(kit::OwnVar grid) {
    const Grid g{kit::Inst(self.get()), grid};
    // Drawing changes neither the grid nor the view, so the chunks that the
    // clamps below would cut to nothing are passed over first.
    const ViewRect view = read_view();
    const kit::NumberTable table(g.camera, g.var);
    for (Value i = 0; i < g.rows(); i = i + 1) {
        if (!may_be_shown(view, table, i.int32())) continue;
        const Value s = g(i, kSurface);
        if (!truthy(bi::surface_exists(s))) continue;
        const Value vx = global[view_xview][0], vy = global[view_yview][0];
        const Value vw = global[view_wview][0], vh = global[view_hview][0];
        const Value cx = g(i, kX), cy = g(i, kY), cw = g(i, kWidth), ch = g(i, kHeight);
        const Value left = bi::clamp(vx - cx, 0, cw);
        const Value top = bi::clamp(vy - cy, 0, ch);
        const Value width = bi::clamp((vx + vw) - (cx + left), 0, (cx + cw) - (cx + left));
        const Value height = bi::clamp((vy + vh) - (cy + top), 0, (cy + ch) - (cy + top));
        if (width != 0 && height != 0) bi::draw_surface_part(s, left, top, width, height, cx + left, cy + top);
    }
}

}  // namespace game
