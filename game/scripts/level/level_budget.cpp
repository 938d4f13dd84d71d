/*
 * Prices a level's objects in bytes, CPU a frame and first-frame paint, and words the message for
 * a level past a limit. Each kind gets its price from one table, a LevelObjectCount sums the
 * prices kind by kind, and the text and popup builders read the finished sums. Counting the room
 * fills such a sum from live instances instead of file records. Apart from this, one stored byte
 * figure, set when a level is placed, decides whether one more fighter still fits.
 */
#include "game/scripts/level/level_budget.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "game/resources.h"
#include "game/scripts/level/level_bounds.h"
#include "game/scripts/level/level_file.h"

namespace game {

namespace {

// The ancestor test does not hold for an object and itself, so equality is tested as well.
bool IsKind(int kind, int parent) { return kit::truthy(bi::object_is_ancestor(kind, parent)) || kind == parent; }

// Shared by the setter, the getter and the fighter check. It keeps the last level's figure until
// the next set, and counts as an empty level before the first.
double g_placed = 0;

// One number in a printf format that takes a double.
std::string Formatted(const char* format, double value) {
    // Text longer than 31 characters is cut, not overrun.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Gigabytes(double bytes) { return Formatted("%.1f GB", bytes / (1024.0 * 1024.0 * 1024.0)); }
std::string Seconds(double s) { return Formatted("%.2f s", s); }
// The cost cut at `decimals` (a sum's rounding error left out).
double Cut(double s, int decimals) {
    // The small addend keeps a product just under a whole number from losing a unit: 0.29 * 100
    // comes to 28.999999999999996, which would be cut to 0.28.
    const double scale = std::pow(10.0, decimals);
    return std::floor(s * scale + 1e-6) / scale;
}
// The decimals a cost past `limit` takes to read above it ("0.45003 s" past
// "0.45 s"), from two to six.
int DecimalsPast(double s, double limit) {
    // For 0.45003 against 0.45, two, three and four decimals all cut to 0.45, so the loop ends at
    // five.
    int decimals = 2;
    while (decimals < 6 && Cut(s, decimals) <= limit) ++decimals;
    return decimals;
}
// A cost at `decimals`, cut rather than rounded; at six, rounded up, so that
// a cost past the limit never reads as the limit.
std::string SecondsAt(double s, int decimals) {
    // Six decimals may still cut down to the limit, since the search for decimals stops there.
    // Rounding up shows 0.4500001 as 0.450001.
    const double shown = decimals < 6 ? Cut(s, decimals) : std::ceil(s * 1e6 - 1e-6) / 1e6;
    return Formatted(("%." + std::to_string(decimals) + "f s").c_str(), shown);
}
std::string Count(double n) { return Formatted("%.0f", n); }
std::string Megapixels(double pixels) { return Formatted("%.1f million pixels", pixels / 1e6); }

// Matches these exact kinds and not their descendants; a child of one would go on to the later
// tests of kind_cost.
bool Armed(int kind) {
    return kind == obj::obj_eneSword || kind == obj::obj_eneShield || kind == obj::obj_eneShuriken ||
           kind == obj::obj_enePistol || kind == obj::obj_eneShotgun || kind == obj::obj_eneRifle;
}

}  // namespace

namespace {

// A placeable kind's bytes and frame cost, by the class it falls in.
struct KindCost {
    double bytes, frame;
};

// The first match wins, so narrow kinds must stand before the families that may hold them: the
// boss and armed enemies before obj_parentPlayer, the head before obj_item. Moved below, they
// would be counted at the cheaper family price.
KindCost kind_cost(int kind) {
    if (IsKind(kind, obj::obj_eneBoss0)) return {kBossBytes, kBossFrame};
    if (Armed(kind)) return {kArmedFighterBytes, kArmedFighterFrame};
    if (IsKind(kind, obj::obj_parentPlayer)) return {kFighterBytes, kFighterFrame};
    if (kind == obj::obj_spawn) return {kSpawnPointBytes, kSpawnPointFrame};
    if (kind == obj::obj_itemHead) return {kHeadItemBytes, kHeadItemFrame};
    if (IsKind(kind, obj::obj_item)) return {kItemBytes, kItemFrame};
    if (kind == obj::obj_spawnItem) return {kItemSpawnerBytes, kItemSpawnerFrame};
    if (kind == obj::obj_energyField || kind == obj::obj_healingField) return {kFieldBytes, kFieldFrame};
    if (IsKind(kind, obj::obj_target)) return {kTargetBytes, kTargetFrame};
    if (level_is_moving_type(kind) || IsKind(kind, obj::obj_blockHit) || IsKind(kind, obj::obj_blockDestroy) ||
        kind == obj::obj_cpuSpawn)
        return {kActiveObjectBytes, kActiveObjectFrame};
    // Takes the bytes of a still object but six times its frame cost, 18 against 3 us.
    if (kind == obj::obj_pushBlock) return {kStillObjectBytes, kPushBlockFrame};
    return {kStillObjectBytes, kStillObjectFrame};
}

}  // namespace

// The family's bare parent passes IsKind too and is taken out again.
bool level_kind_painted(int kind) { return IsKind(kind, obj::obj_decoration) && kind != obj::obj_decoration; }

double level_painted_pixels(double w, double h) {
    // An infinite, NaN, zero or negative side counts as 0, which makes the whole area 0. A 5000 x
    // 400 piece counts as 3072 x 400, or 1,228,800 pixels.
    const auto side = [](double s) { return std::isfinite(s) && s > 0 ? std::fmin(s, kPaintedSideMax) : 0.0; };
    return side(w) * side(h);
}

double level_object_bytes(int kind) { return kind_cost(kind).bytes; }

double level_object_frame(int kind) { return kind_cost(kind).frame; }

// The costliest kind is found by comparing single calls, not running sums, so all objects of a
// kind must come in one call. On a tie the earlier call stays.
void LevelObjectCount::add(int kind, double count) {
    const KindCost kindCost = kind_cost(kind);
    const double each = kindCost.bytes;
    const double cost = kindCost.frame * count;
    frame += cost;
    if (cost > costliestFrame) {
        costliest = kind;
        costliestCount = count;
        costliestFrame = cost;
    }
    objects += count;
    bytes += each * count;
    if (IsKind(kind, obj::obj_parentPlayer)) {
        fighters += count;
        fighterBytes += each * count;
    } else if (kind == obj::obj_spawn) {
        // The fighter a spawn point places is counted as one.
        fighters += count;
    }
}

// Adds paint only; objects, bytes and frame cost come from a separate add for the same kind.
// `painted` is the sum over all `count` objects.
void LevelObjectCount::add_painted(int kind, double count, double painted) {
    pixels += painted;
    paint += painted * kDecorationPixelPaint;
    if (painted > mostPaintedPixels) {
        mostPainted = kind;
        mostPaintedCount = count;
        mostPaintedPixels = painted;
    }
}

LevelObjectCount level_budget_count_room() {
    std::map<int, double> kinds, painted;
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        const int kind = Value(self[object_index]).int32();
        // Hit boxes, projectiles and the like are skipped, as their cost is already in the price
        // of the object that makes them.
        if (!level_kind_placeable(kind)) continue;
        kinds[kind] += 1;
        // The side limit applies to each object, so areas are taken one by one before they are
        // summed.
        if (level_kind_painted(kind))
            painted[kind] += level_painted_pixels(Value(self[image_xscale]).real(), Value(self[image_yscale]).real());
    }
    LevelObjectCount count;
    for (const auto& [kind, n] : kinds) {
        count.add(kind, n);
        if (level_kind_painted(kind)) count.add_painted(kind, n, painted[kind]);
    }
    return count;
}

// Expects a count past at least one limit. Only one limit is named, bytes before frame before
// paint; level_budget_popup keeps the same order, so both messages agree.
std::string level_budget_text(const LevelObjectCount& count) {
    if (count.bytesWithin() && count.frameWithin() && !count.paintWithin()) {
        const std::string name = count.mostPainted < 0 ? "none" : bi::object_get_name(count.mostPainted).text();
        return Count(count.objects) + " objects (" + Count(count.fighters) + " fighters) would paint " +
               Megapixels(count.pixels) + " in the first frame, " + Seconds(count.paint) +
               " of CPU, more than the " + Seconds(kLevelFirstPaintBudget) +
               " a level's first frame may paint; the most, " + Count(count.mostPaintedCount) + " " + name + ": " +
               Megapixels(count.mostPaintedPixels);
    }
    if (count.bytesWithin()) {
        // The total and the costliest kind's share are shown with the same decimals, so they can
        // be compared.
        const int decimals = DecimalsPast(count.frame, kLevelFrameBudget);
        const std::string name = count.costliest < 0 ? "none" : bi::object_get_name(count.costliest).text();
        const std::string most = Count(count.costliestCount) + " " + name + " at " +
                                 Count(1e6 * level_object_frame(count.costliest)) + " us each";
        return Count(count.objects) + " objects (" + Count(count.fighters) + " fighters) would cost " +
               SecondsAt(count.frame, decimals) + " of CPU a frame, more than the " + Seconds(kLevelFrameBudget) +
               " a level's objects may cost; the most, " + most + ": " + SecondsAt(count.costliestFrame, decimals);
    }
    return Count(count.objects) + " objects (" + Count(count.fighters) + " fighters) would take " +
           Gigabytes(count.bytes) + ", more than the " + Gigabytes(kLevelObjectBudget) +
           " a level's objects may take";
}

std::string level_budget_popup(const LevelObjectCount& count, const std::string& title) {
    if (!count.bytesWithin()) return title + "#The level holds more objects#than the game can hold";
    if (!count.frameWithin()) return title + "#The level holds more than the game#can play in a frame";
    return title + "#The level holds more decorations#than the game can paint";
}

std::string memory_ceiling_text(const kit::CeilingRefusals& r) {
    char held[64];
    std::snprintf(held, sizeof held, "%.1f MB, past the %.1f MB", r.held / (1024.0 * 1024.0),
                  r.ceiling / (1024.0 * 1024.0));
    auto name = [](int object) { return object < 0 ? std::string("none") : bi::object_get_name(object).text(); };
    std::string what;
    // Refused instances take precedence; what grew is named only when the refusal count is zero.
    if (r.count > 0) {
        what = Count(r.count) + (r.count == 1 ? " instance was" : " instances were") + " not made (the first an " +
               name(r.refused) + ")";
    } else {
        // Makings that are not refused: made, and play stops.
        const char* grown = r.grew == kit::grew::particles        ? "particles"
                            : r.grew == kit::grew::surfaces       ? "surfaces"
                            : r.grew == kit::grew::dataStructures ? "data structures"
                            : r.grew == kit::grew::heap           ? "the C heap in use"
                            : r.grew == kit::grew::resident       ? "resident memory"
                                                                  : "instances";
        what = std::string(grown) + " grew past it (" + Count(r.made) + (r.made == 1 ? " making)" : " makings)");
    }
    return std::string("memory ceiling: play holds ") + held + " it may hold; " + what + "; " + name(r.largest) +
           " has the most instances (" + Count(r.largestCount) + ")";
}

void level_budget_set_placed(double bytes) { g_placed = bytes; }
double level_budget_placed() { return g_placed; }

bool level_budget_allows_fighter(double fighters) {
    // The added one is the fighter asked for. With nothing placed, 20,695 fighters of 76 KB fit in
    // 1.5 GB, so the answer is yes at 20,694 alive and no at 20,695. Fighters counted in the
    // placed bytes as well would be charged twice.
    return g_placed + (fighters + 1) * kArmedFighterBytes <= kLevelObjectBudget;
}

}  // namespace game
