// Ancestry, hit-list and spark-height helpers.
#include <cmath>

#include "game/scripts/combat/combat.h"

namespace game::combat {

namespace {

// Running count of list entries read by list_has, HitListIndex::sync and prune_hit_list; nothing
// here resets it, so a cost is the difference between two readings.
uint64_t EntriesRead = 0;

// A number equal to another within the comparison's tolerance only when
// they are the same (the tolerance is below one half).
bool whole(const Value& v) {
    // Up to 2^53 a double holds every integer exactly, so the cast to int64_t loses nothing; NaN
    // and infinity fail the range test.
    if (v.raw().Kind() != KIND_NUMBER) return false;
    const double d = v.raw().val;
    return std::fabs(d) <= 9007199254740992.0 && std::floor(d) == d;
}

}  // namespace

bool descends(const Value& instance, const Value& ancestor) {
    return truthy(bi::object_is_ancestor(kit::of(instance)[object_index].get(), ancestor));
}

void append_to(kit::VarRef list, const Value& value) {
    list[bi::array_length_1d(list.get())] = value;
}

bool list_has(const Value& list, const Value& value) {
    const Value n = bi::array_length_1d(list);
    for (Value i = 0; i < n; i += 1) {
        ++EntriesRead;
        if (list[i] == value) return true;
    }
    return false;
}

void HitListIndex::sync() {
    const Value list = self[hitList];
    const void* a = list.is_array() ? static_cast<const void*>(list.raw().arr) : nullptr;
    const int32_t n = a != nullptr ? bi::array_length_1d(list).int32() : 0;
    // Another array or a shorter list starts the index over; otherwise only the tail is read: with
    // read_ 3 and n 5, entries 3 and 4.
    if (a != seen_ || n < read_) {
        ids_.clear();
        whole_ = true;
        read_ = 0;
        seen_ = a;
        held_ = list;
    }
    for (; read_ < n; ++read_) {
        ++EntriesRead;
        const Value e = list[read_];
        if (whole(e))
            ids_.insert(static_cast<int64_t>(e.raw().val));
        else
            whole_ = false;
    }
}

bool HitListIndex::has(const Value& value) {
    sync();
    // Distinct whole numbers differ by at least 1, so an exact lookup agrees with ==. One entry
    // such as 2.5 or a string sends every query to the linear scan.
    if (whole_ && MathEpsilon < 0.5 && whole(value)) return ids_.contains(static_cast<int64_t>(value.raw().val));
    return list_has(self[hitList].get(), value);
}

void prune_hit_list() {
    const Value list = self[hitList];
    if (!truthy(bi::is_array(list))) return;
    const int32_t n = bi::array_length_1d(list).int32();
    std::vector<Value> kept;
    kept.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int32_t i = 0; i < n; ++i) {
        ++EntriesRead;
        Value e = list[i];
        if (truthy(bi::instance_exists(e))) kept.push_back(std::move(e));
    }
    // With nothing dropped the array stays in place, and HitListIndex keeps its read position.
    if (kept.size() == static_cast<size_t>(n)) return;
    // Filled from the last entry, as delete_from_array fills its copy.
    Value out = 0;
    for (size_t i = kept.size(); i-- > 0;) out.set(static_cast<double>(i), kept[i]);
    // When no instance is left this stores the number 0, not an empty array; sync takes that as
    // length 0.
    self[hitList] = out;
}

uint64_t hit_list_entries_read() { return EntriesRead; }

// Clamps boxY to the span from y - 2 * mh to y: with y 100 and mh 20, 50 gives 60 and 130 gives
// 100.
Value spark_height(const Value& boxY, const Value& body) {
    Value h = boxY;
    const Value top = kit::of(body)[y].get() - 2 * kit::of(body)[mh].get();
    if (h < top)
        h = top;
    else if (h > kit::of(body)[y].get())
        h = kit::of(body)[y].get();
    return h;
}

}  // namespace game::combat
