#include "runtime/instance/nearest_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/object_base.h"
#include "runtime/core/operators.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/work_count.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"

namespace {

// ---- cells ----

// A partition's cells start at this size and halve or double, a power of
// two between the bounds, to hold a few instances each.
constexpr double kFirstCell = 128.0;
constexpr double kSmallestCell = 1.0 / 16.0;
constexpr double kLargestCell = 65536.0;
// Cells beyond this many from the origin hold everything farther out.
constexpr int64_t kCellLimit = int64_t{1} << 30;
// The single-precision maximum: a distance must fall below it to count.
constexpr double kStart = 3.4028234663852886e38;
// A squared distance as the questions compute it (the differences and their
// squares in double precision, the sum rounded to single) is never smaller
// than the exact one by this part of it.
constexpr double kShortfall = 1.0 / 1048576.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Keys of cells and of number values, hashed with multipliers drawn when the
// runtime starts, so that no set of positions or values lines up in buckets.
struct KeyHash {
    uint64_t m1, m2;
    size_t operator()(uint64_t k) const {
        uint64_t h = (k ^ (k >> 31)) * m1;
        h ^= h >> 29;
        h *= m2;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

KeyHash DrawHash() {
    std::random_device device;
    auto draw = [&device] { return ((static_cast<uint64_t>(device()) << 32) ^ device()) | 1u; };
    const uint64_t a = draw();
    return {a, draw()};
}

const KeyHash& Hash() {
    static const KeyHash hash = DrawHash();
    return hash;
}

int64_t CellOf(float v, double size) {
    const double c = std::floor(static_cast<double>(v) / size);
    if (!(c > -static_cast<double>(kCellLimit))) return -kCellLimit;  // NaN too
    if (c >= static_cast<double>(kCellLimit)) return kCellLimit;
    return static_cast<int64_t>(c);
}

uint64_t CellKey(int64_t cx, int64_t cy) {
    return (static_cast<uint64_t>(cx + kCellLimit) << 32) | static_cast<uint64_t>(cy + kCellLimit);
}

// How far q lies outside cell c along one axis.
double Gap(double q, int64_t c, double size) {
    const double low = c <= -kCellLimit ? -kInfinity : static_cast<double>(c) * size;
    const double high = c >= kCellLimit ? kInfinity : static_cast<double>(c + 1) * size;
    if (q < low) return low - q;
    if (q > high) return q - high;
    return 0.0;
}

// ---- indices ----

struct Entry {
    CInstance* instance = nullptr;  // NULL while free
    std::vector<uint64_t> orders;   // one per listing, the earliest first
    uint32_t partition = 0;
    uint32_t cell = 0;
    uint32_t place = 0;  // within the cell
    int64_t cx = 0, cy = 0;
};

struct Cell {
    int64_t cx = 0, cy = 0;
    std::vector<uint32_t> entries;
};

// The instances of one key value (or all of them in an unkeyed index). The
// loose partition holds the instances whose key is not a number.
struct Partition {
    bool loose = true;
    double size = kFirstCell;
    RValue key{};
    std::unordered_map<uint64_t, uint32_t, KeyHash> cells{16, Hash()};
    std::vector<Cell> store;
    std::vector<uint32_t> freeCells;
    uint32_t count = 0;
    // The cells ever taken since the partition was last laid out lie within these.
    int64_t left = 0, top = 0, right = -1, bottom = -1;
    uint32_t heldAt = 0;  // a keyed partition's place in Index::held
};

struct Index {
    CObjectZD* object = nullptr;
    int variableId = -1;  // the key; -1 for none
    std::vector<Entry> entries;
    std::vector<uint32_t> freeEntries;
    std::vector<Partition> partitions;  // [0] the loose one
    std::unordered_map<uint64_t, uint32_t, KeyHash> byKey{16, Hash()};
    std::vector<uint32_t> held;            // the keyed partitions that hold instances
    std::vector<uint32_t> freePartitions;  // those left empty, kept for the next value
};

}  // namespace

// An instance's places in the indices that hold it.
struct NearestRefs {
    std::vector<std::pair<Index*, uint32_t>> refs;
};

namespace {

std::vector<Index*> Indices;
std::vector<int> KeyVariables;  // the variable ids some index is keyed by
uint64_t Visited = 0;
uint64_t Steps = 0;

std::vector<std::pair<Index*, uint32_t>>* RefsOf(CInstance* instance) {
    return instance->nearestRefs != nullptr ? &instance->nearestRefs->refs : nullptr;
}

uint32_t* FindRef(CInstance* instance, Index* index) {
    auto* refs = RefsOf(instance);
    if (refs == nullptr) return nullptr;
    for (auto& r : *refs)
        if (r.first == index) return &r.second;
    return nullptr;
}

void AddRef(CInstance* instance, Index* index, uint32_t entry) {
    if (instance->nearestRefs == nullptr) instance->nearestRefs = new NearestRefs();
    instance->nearestRefs->refs.emplace_back(index, entry);
}

void DropRef(CInstance* instance, Index* index) {
    auto* refs = RefsOf(instance);
    if (refs == nullptr) return;
    for (size_t k = 0; k < refs->size(); ++k) {
        if ((*refs)[k].first != index) continue;
        (*refs)[k] = refs->back();
        refs->pop_back();
        break;
    }
    if (refs->empty()) {
        delete instance->nearestRefs;
        instance->nearestRefs = nullptr;
    }
}

void Place(Index& index, uint32_t id) {
    Entry& e = index.entries[id];
    Partition& p = index.partitions[e.partition];
    const uint64_t key = CellKey(e.cx, e.cy);
    auto it = p.cells.find(key);
    uint32_t cell;
    if (it != p.cells.end()) {
        cell = it->second;
    } else {
        if (!p.freeCells.empty()) {
            cell = p.freeCells.back();
            p.freeCells.pop_back();
        } else {
            cell = static_cast<uint32_t>(p.store.size());
            p.store.emplace_back();
        }
        p.store[cell].cx = e.cx;
        p.store[cell].cy = e.cy;
        if (p.right < p.left) {
            p.left = p.right = e.cx;
            p.top = p.bottom = e.cy;
        } else {
            p.left = std::min(p.left, e.cx);
            p.right = std::max(p.right, e.cx);
            p.top = std::min(p.top, e.cy);
            p.bottom = std::max(p.bottom, e.cy);
        }
        p.cells.emplace(key, cell);
    }
    Cell& c = p.store[cell];
    e.cell = cell;
    e.place = static_cast<uint32_t>(c.entries.size());
    c.entries.push_back(id);
    ++p.count;
}

void Unplace(Index& index, uint32_t id) {
    Entry& e = index.entries[id];
    Partition& p = index.partitions[e.partition];
    Cell& c = p.store[e.cell];
    const uint32_t moved = c.entries.back();
    c.entries[e.place] = moved;
    index.entries[moved].place = e.place;
    c.entries.pop_back();
    --p.count;
    if (c.entries.empty()) {
        p.cells.erase(CellKey(c.cx, c.cy));
        p.freeCells.push_back(e.cell);
    }
}

bool KeyOf(const Index& index, CInstance* instance, RValue* out) {
    *out = RValue{};
    if (index.variableId < 0) return false;
    if (!Variable_GetValue(instance, index.variableId, ARRAY_INDEX_NONE, out)) return false;
    return out->Kind() == KIND_NUMBER;
}

uint64_t BitsOf(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits;
}

uint32_t PartitionFor(Index& index, CInstance* instance) {
    RValue key;
    const bool number = KeyOf(index, instance, &key);
    const double value = key.val;
    RValue_Free(&key);
    if (!number) return 0;
    const uint64_t bits = BitsOf(value);
    auto it = index.byKey.find(bits);
    if (it != index.byKey.end()) return it->second;
    uint32_t p;
    if (!index.freePartitions.empty()) {
        p = index.freePartitions.back();
        index.freePartitions.pop_back();
    } else {
        p = static_cast<uint32_t>(index.partitions.size());
        index.partitions.emplace_back();
    }
    Partition& made = index.partitions[p];
    made.loose = false;
    RValue_SetNumber(&made.key, value);
    made.heldAt = static_cast<uint32_t>(index.held.size());
    index.held.push_back(p);
    index.byKey.emplace(bits, p);
    return p;
}

// A keyed partition that an instance left for good is given up once empty:
// its value's place and its cells go, and it waits for the next value.
void LeaveIfEmpty(Index& index, uint32_t partition) {
    Partition& p = index.partitions[partition];
    if (p.loose || p.count != 0) return;
    index.byKey.erase(BitsOf(p.key.val));
    RValue_Free(&p.key);
    const uint32_t moved = index.held.back();
    index.held[p.heldAt] = moved;
    index.partitions[moved].heldAt = p.heldAt;
    index.held.pop_back();
    p.cells.clear();
    p.store.clear();
    p.freeCells.clear();
    p.size = kFirstCell;
    p.left = p.top = 0;
    p.right = p.bottom = -1;
    index.freePartitions.push_back(partition);
}

void Insert(Index& index, CInstance* instance, uint64_t order) {
    if (uint32_t* ref = FindRef(instance, &index)) {
        index.entries[*ref].orders.push_back(order);
        return;
    }
    uint32_t id;
    if (!index.freeEntries.empty()) {
        id = index.freeEntries.back();
        index.freeEntries.pop_back();
    } else {
        id = static_cast<uint32_t>(index.entries.size());
        index.entries.emplace_back();
    }
    Entry& e = index.entries[id];
    e.instance = instance;
    e.orders.assign(1, order);
    e.partition = PartitionFor(index, instance);
    const double size = index.partitions[e.partition].size;
    e.cx = CellOf(instance->x, size);
    e.cy = CellOf(instance->y, size);
    Place(index, id);
    AddRef(instance, &index, id);
}

void Release(Index& index, CInstance* instance, uint32_t id) {
    Unplace(index, id);
    LeaveIfEmpty(index, index.entries[id].partition);
    Entry& e = index.entries[id];
    e.instance = nullptr;
    e.orders.clear();
    index.freeEntries.push_back(id);
    DropRef(instance, &index);
}

void Remove(Index& index, CInstance* instance) {
    uint32_t* ref = FindRef(instance, &index);
    if (ref == nullptr) return;
    const uint32_t id = *ref;
    Entry& e = index.entries[id];
    if (e.orders.size() > 1) {
        e.orders.erase(e.orders.begin());
        return;
    }
    Release(index, instance, id);
}

void Rekey(Index& index, CInstance* instance, uint32_t id) {
    const uint32_t p = PartitionFor(index, instance);
    if (p == index.entries[id].partition) return;
    Unplace(index, id);
    LeaveIfEmpty(index, index.entries[id].partition);
    Entry& e = index.entries[id];
    e.partition = p;
    const double size = index.partitions[p].size;
    e.cx = CellOf(instance->x, size);
    e.cy = CellOf(instance->y, size);
    Place(index, id);
}

// Cells that hold many instances each halve; cells that mostly hold one
// double. Each change places the partition's instances again, and so does a
// store of cells with more cells left free (by instances that left or moved
// away) than it holds instances, which also draws the area of the cells in
// again: the store stays within twice the instances, and each laying out is
// paid for by the cells freed since the one before.
void Adapt(Index& index, uint32_t partition) {
    Partition& p = index.partitions[partition];
    const size_t cells = p.cells.size();
    double size = p.size;
    if (p.count > 8 * cells && size > kSmallestCell) size /= 2;
    else if (cells > 64 && 2 * static_cast<size_t>(p.count) < 3 * cells && size < kLargestCell) size *= 2;
    else if (p.store.size() <= cells + p.count + 16) return;
    std::vector<uint32_t> ids;
    ids.reserve(p.count);
    FrameGuard_Count(p.count);
    for (const Cell& c : p.store) ids.insert(ids.end(), c.entries.begin(), c.entries.end());
    p.cells.clear();
    p.store.clear();
    p.freeCells.clear();
    p.count = 0;
    p.size = size;
    p.left = 0;
    p.right = -1;
    for (uint32_t id : ids) {
        Entry& e = index.entries[id];
        e.cx = CellOf(e.instance->x, size);
        e.cy = CellOf(e.instance->y, size);
        Place(index, id);
    }
}

void DropIndex(Index* index) {
    for (Entry& e : index->entries)
        if (e.instance != nullptr) DropRef(e.instance, index);
    for (Partition& p : index->partitions) RValue_Free(&p.key);
    Indices.erase(std::find(Indices.begin(), Indices.end(), index));
    delete index;
}

Index* IndexFor(CObjectZD* object, int variableId) {
    for (Index* index : Indices)
        if (index->object == object && index->variableId == variableId) return index;
    auto* index = new Index();
    index->object = object;
    index->variableId = variableId;
    index->partitions.emplace_back();
    Indices.push_back(index);
    if (variableId >= 0 && std::find(KeyVariables.begin(), KeyVariables.end(), variableId) == KeyVariables.end())
        KeyVariables.push_back(variableId);
    if (variableId >= 0) UserVariableWritten = &NearestIndex_VariableWritten;
    for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next) {
        FrameGuard_Count(1);
        if (node->item != nullptr) Insert(*index, node->item, node->item->listedOrder);
    }
    return index;
}

// ---- questions ----

bool Equal(const RValue* a, const RValue* b) {
    if (a->Kind() == KIND_NUMBER && b->Kind() == KIND_NUMBER) return std::fabs(a->val - b->val) <= MathEpsilon;
    return CompareValues(a, b, MathEpsilon) == 0;
}

struct Question {
    double x, y;
    const Index* index;
    const RValue* unlike;  // NULL: every instance answers
    const CInstance* except = nullptr;
    double best = kStart;
    uint64_t order = ~uint64_t{0};
    CInstance* found = nullptr;
    // Set: every instance within sqrt(best) is visited, and best stays.
    void (*visit)(CInstance*, void*) = nullptr;
    void* context = nullptr;

    bool Unlike(CInstance* i) const {
        RValue value{};
        Variable_GetValue(i, index->variableId, ARRAY_INDEX_NONE, &value);
        const bool same = Equal(&value, unlike);
        RValue_Free(&value);
        return !same;
    }

    void Consider(const Entry& e, bool loose) {
        ++Visited;
        CInstance* i = e.instance;
        if (i->marked || i->deactivated || i == except) return;
        const double dx = static_cast<double>(i->x) - x;
        const double dy = static_cast<double>(i->y) - y;
        if (visit != nullptr) {
            if (dx * dx + dy * dy <= best && (!loose || unlike == nullptr || Unlike(i))) visit(i, context);
            return;
        }
        const double d = static_cast<float>(dx * dx + dy * dy);
        if (!(d < kStart)) return;
        const uint64_t o = e.orders.front();
        if (!(d < best || (d == best && o < order))) return;
        if (loose && unlike != nullptr && !Unlike(i)) return;
        best = d;
        order = o;
        found = i;
    }

    bool Beyond(double gx, double gy) const { return (gx * gx + gy * gy) * (1.0 - kShortfall) > best; }

    void ConsiderCell(const Cell& c, double size, bool loose) {
        if (Beyond(Gap(x, c.cx, size), Gap(y, c.cy, size))) return;
        for (uint32_t id : c.entries) Consider(index->entries[id], loose);
    }

    void Probe(const Partition& p, int64_t cx, int64_t cy, bool loose) {
        if (cx < -kCellLimit || cx > kCellLimit || cy < -kCellLimit || cy > kCellLimit) return;
        auto it = p.cells.find(CellKey(cx, cy));
        if (it != p.cells.end()) ConsiderCell(p.store[it->second], p.size, loose);
    }

    // Rings of cells outward from the question's cell, from the first that
    // reaches the partition's cells and only where they lie, until a ring
    // lies beyond the best distance or past them all. A ring that would take
    // the probes past the number of cells the partition keeps is not walked:
    // the partition's cells are all looked at instead. Every ring between the
    // first and the last crosses the area the partition's cells lie within, so
    // a question probes at most about twice the cells kept, however far apart
    // they lie.
    void Search(const Partition& p) {
        if (p.count == 0) return;
        const bool loose = p.loose && unlike != nullptr;
        const int64_t qx = CellOf(static_cast<float>(x), p.size);
        const int64_t qy = CellOf(static_cast<float>(y), p.size);
        const int64_t first = std::max({int64_t{0}, p.left - qx, qx - p.right, p.top - qy, qy - p.bottom});
        const int64_t last = std::max({qx - p.left, p.right - qx, qy - p.top, p.bottom - qy});
        const int64_t budget = static_cast<int64_t>(p.store.size()) + 8;
        int64_t probes = 0;
        for (int64_t r = first; r <= last; ++r) {
            if (r >= 1 && Beyond(static_cast<double>(r - 1) * p.size, 0.0)) return;
            // The ring's rows and columns clipped to the partition's cells.
            const int64_t x0 = std::max(qx - r, p.left), x1 = std::min(qx + r, p.right);
            const int64_t y0 = std::max(qy - r + 1, p.top), y1 = std::min(qy + r - 1, p.bottom);
            const int64_t across = std::max(int64_t{0}, x1 - x0 + 1), down = std::max(int64_t{0}, y1 - y0 + 1);
            int64_t cost = 0;
            if (r == 0) {
                cost = 1;
            } else {
                for (const int64_t cy : {qy - r, qy + r})
                    if (cy >= p.top && cy <= p.bottom) cost += across;
                for (const int64_t cx : {qx - r, qx + r})
                    if (cx >= p.left && cx <= p.right) cost += down;
            }
            if (probes + cost > budget) {
                for (const Cell& c : p.store)
                    if (!c.entries.empty()) ConsiderCell(c, p.size, loose);
                Steps += p.store.size();
                return;
            }
            probes += cost;
            Steps += static_cast<uint64_t>(cost);
            if (r == 0) {
                Probe(p, qx, qy, loose);
                continue;
            }
            for (const int64_t cy : {qy - r, qy + r}) {
                if (cy < p.top || cy > p.bottom) continue;
                for (int64_t cx = x0; cx <= x1; ++cx) Probe(p, cx, cy, loose);
            }
            for (const int64_t cx : {qx - r, qx + r}) {
                if (cx < p.left || cx > p.right) continue;
                for (int64_t cy = y0; cy <= y1; ++cy) Probe(p, cx, cy, loose);
            }
        }
    }
};

// ---- deactivated sets ----

std::vector<std::vector<CInstance*>> Flagged;  // by object index

void Unflag(CInstance* instance) {
    auto& set = Flagged[static_cast<size_t>(instance->flaggedObject)];
    CInstance* moved = set.back();
    set[instance->flaggedPlace] = moved;
    moved->flaggedPlace = instance->flaggedPlace;
    set.pop_back();
    instance->flaggedObject = -1;
}

struct FamilyCache {
    int target = -1;
    uint32_t generation = 0;
    int objectCount = -1;
    std::vector<int> members;
};
FamilyCache Family;

const std::vector<int>& FamilyOf(int target) {
    if (Family.target != target || Family.generation != ObjectEventsGeneration || Family.objectCount != ObjectCount) {
        Family.members.clear();
        for (int k = 0; k < ObjectCount; ++k) {
            CObjectZD* o = ObjectMap_Find(k);
            if (o != nullptr && (o->index == target || o->HasAncestor(target))) Family.members.push_back(o->index);
        }
        Family.target = target;
        Family.generation = ObjectEventsGeneration;
        Family.objectCount = ObjectCount;
    }
    return Family.members;
}

// The cells a question probes and the instances it considers, counted for
// the frame guard as it ends: a probe (a hash look-up) about a unit, four
// instances considered another.
class Asked {
public:
    Asked() : steps_(Steps), visited_(Visited) {}
    ~Asked() {
        FrameGuard_Count(1 + static_cast<int64_t>(Steps - steps_) +
                         WorkUnits(static_cast<int64_t>(Visited - visited_), WORK_ITEMS));
    }
    Asked(const Asked&) = delete;
    Asked& operator=(const Asked&) = delete;

private:
    uint64_t steps_, visited_;
};

uint64_t ListSeq = 0;
int64_t NanLinked = 0;  // instances linked by depth while their sorted depth is NaN

}  // namespace

// ---- the list upkeep ----

void NearestIndex_Listed(CObjectZD* object, CInstance* instance, uint64_t order) {
    for (Index* index : Indices)
        if (index->object == object) Insert(*index, instance, order);
}

void NearestIndex_Unlisted(CObjectZD* object, CInstance* instance) {
    if (instance->nearestRefs == nullptr) return;
    for (Index* index : Indices)
        if (index->object == object) Remove(*index, instance);
}

void NearestIndex_Cleared(CObjectZD* object) {
    for (size_t k = Indices.size(); k-- > 0;)
        if (Indices[k]->object == object) DropIndex(Indices[k]);
}

void NearestIndex_Moved(CInstance* instance) {
    auto* refs = RefsOf(instance);
    if (refs == nullptr) return;
    for (auto& [index, id] : *refs) {
        Entry& e = index->entries[id];
        const double size = index->partitions[e.partition].size;
        const int64_t cx = CellOf(instance->x, size);
        const int64_t cy = CellOf(instance->y, size);
        if (e.cx == cx && e.cy == cy) continue;
        FrameGuard_Count(1);
        Unplace(*index, id);
        e.cx = cx;
        e.cy = cy;
        Place(*index, id);
    }
}

void NearestIndex_VariableWritten(TKObjectBase* store, int variableId) {
    if (KeyVariables.empty() || store == nullptr || store->objectKind != OBJKIND_INSTANCE) return;
    if (std::find(KeyVariables.begin(), KeyVariables.end(), variableId) == KeyVariables.end()) return;
    auto* instance = static_cast<CInstance*>(store);
    auto* refs = RefsOf(instance);
    if (refs == nullptr) return;
    for (auto& [index, id] : *refs)
        if (index->variableId == variableId) Rekey(*index, instance, id);
}

void NearestIndex_VariablesReplaced(CInstance* instance) {
    auto* refs = RefsOf(instance);
    if (refs == nullptr) return;
    for (auto& [index, id] : *refs)
        if (index->variableId >= 0) Rekey(*index, instance, id);
}

void NearestIndex_Forget(CInstance* instance) {
    while (auto* refs = RefsOf(instance)) {
        auto [index, id] = refs->back();
        Release(*index, instance, id);
    }
}

CInstance* NearestIndex_Nearest(CObjectZD* object, float x, float y) {
    const Asked asked;
    Index* index = IndexFor(object, -1);
    Adapt(*index, 0);
    Question q{x, y, index, nullptr};
    q.Search(index->partitions[0]);
    return q.found;
}

CInstance* NearestIndex_NearestExcept(CObjectZD* object, float x, float y, const CInstance* except) {
    const Asked asked;
    Index* index = IndexFor(object, -1);
    Adapt(*index, 0);
    Question q{x, y, index, nullptr, except};
    q.Search(index->partitions[0]);
    return q.found;
}

namespace {

// The question asked of the partition of instances without a key and of
// every partition whose key is not `value`.
void SearchUnlike(Index& index, Question& q, const RValue* value) {
    Adapt(index, 0);
    q.Search(index.partitions[0]);
    for (const uint32_t k : index.held) {
        ++Steps;
        if (Equal(&index.partitions[k].key, value)) continue;
        Adapt(index, k);
        q.Search(index.partitions[k]);
    }
}

}  // namespace

CInstance* NearestIndex_NearestUnlike(CObjectZD* object, float x, float y, int variableId, const RValue* value) {
    const Asked asked;
    Index* index = IndexFor(object, variableId);
    Question q{x, y, index, value};
    SearchUnlike(*index, q, value);
    return q.found;
}

void NearestIndex_WithinUnlike(CObjectZD* object, double x, double y, double radius, int variableId,
                               const RValue* value, void (*visit)(CInstance*, void*), void* context) {
    if (!(radius >= 0.0)) return;
    const Asked asked;
    Index* index = IndexFor(object, value != nullptr ? variableId : -1);
    Question q{x, y, index, value};
    q.best = radius * radius;
    q.visit = visit;
    q.context = context;
    SearchUnlike(*index, q, value);
}

uint64_t NearestIndex_Visited() { return Visited; }
uint64_t NearestIndex_Steps() { return Steps; }
void NearestIndex_ResetVisited() {
    Visited = 0;
    Steps = 0;
}

void NearestIndex_FreeAll() {
    while (!Indices.empty()) DropIndex(Indices.back());
    KeyVariables.clear();
    UserVariableWritten = nullptr;
}

// ---- deactivated sets ----

void DeactivatedSets_FlagChanged(CInstance* instance) {
    const bool want = instance->deactivated != 0 && instance->object != nullptr && instance->object->index >= 0;
    if (instance->flaggedObject >= 0 && (!want || instance->flaggedObject != instance->object->index)) Unflag(instance);
    if (!want || instance->flaggedObject >= 0) return;
    const auto o = static_cast<size_t>(instance->object->index);
    if (Flagged.size() <= o) Flagged.resize(o + 1);
    instance->flaggedObject = instance->object->index;
    instance->flaggedPlace = static_cast<uint32_t>(Flagged[o].size());
    Flagged[o].push_back(instance);
}

void DeactivatedSets_ObjectChanged(CInstance* instance) { DeactivatedSets_FlagChanged(instance); }

bool DeactivatedSets_ForFamily(int target, void (*visit)(CInstance*, void*), void* context) {
    if (ObjectMap_Find(target) == nullptr) return false;
    const CInstanceList* active = Room_CurrentActiveList();
    const CInstanceList* parked = Room_CurrentDeactivatedList();
    std::vector<CInstance*> found;
    bool anyActive = false;
    for (int o : FamilyOf(target)) {
        if (static_cast<size_t>(o) >= Flagged.size()) continue;
        for (CInstance* i : Flagged[static_cast<size_t>(o)]) {
            if (i->marked || !i->deactivated) continue;
            if (active != nullptr && i->roomList == active) anyActive = true;
            else if (parked == nullptr || i->roomList != parked) continue;
            found.push_back(i);
        }
    }
    if (anyActive && NanLinked > 0) return false;
    std::sort(found.begin(), found.end(), [active](const CInstance* a, const CInstance* b) {
        const bool aa = a->roomList == active, ba = b->roomList == active;
        if (aa != ba) return aa;
        if (aa && a->sortedDepth != b->sortedDepth) return a->sortedDepth < b->sortedDepth;
        return a->roomListSeq < b->roomListSeq;
    });
    for (CInstance* i : found) visit(i, context);
    return true;
}

void RoomListOrder_Linked(void* list, CInstance* instance, bool byDepth) {
    RoomListOrder_Unlinked(instance->roomList, instance);
    instance->roomList = list;
    instance->roomListSeq = ++ListSeq;
    if (byDepth && std::isnan(instance->sortedDepth)) {
        instance->nanLinked = 1;
        ++NanLinked;
    }
}

void RoomListOrder_Unlinked(void* list, CInstance* instance) {
    if (list == nullptr || instance->roomList != list) return;
    instance->roomList = nullptr;
    if (instance->nanLinked) {
        instance->nanLinked = 0;
        --NanLinked;
    }
}
