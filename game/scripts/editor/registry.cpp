// The table of placed objects (objectInfo: [instance, editorID] rows) and the
// numbers that tell apart the placed objects of one kind.
#include <cstdint>
#include <set>
#include <vector>

#include "game/kit/value_index.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

uint64_t registryRowsRead = 0;

}  // namespace

uint64_t registry_rows_read() { return registryRowsRead; }

// Run as obj_editor. (variant): registers `current` and returns its number,
// the smallest that no registered object of its kind holds; the kind is the
// object, and with variant true also its `custom`. Rows whose instance is
// gone are skipped. The numbers are read once: a walk over the rows that
// raised the candidate at each row holding it, again until a walk raised it
// no more, ends at the same number.
ZDL_SCRIPT(add_editor_object) {
    const bool variant = truthy(args[0]);
    const Value cur = self[current];
    const Value kind = of(cur)[object_index];
    const Value ownCustom = of(cur)[custom];
    // The numbers the rows of its kind hold.
    kit::ByValue<bool> held;
    const Value table = self[objectInfo];
    const Value n = model::rows(table);
    for (Value i = 0; i < n; i += 1) {
        ++registryRowsRead;
        const Value inst = table.at(i, 0);
        if (!model::exists(inst) || of(inst)[object_index] != kind) continue;
        const Value c = of(inst)[custom];
        const bool sameKind = variant ? c == ownCustom : c.is_number() && c == -1;
        if (sameKind) held.add(table.at(i, 1), true);
    }
    Value candidate = 0;
    while (held.contains(candidate)) candidate += 1;
    const Value rowsNow = model::rows(self[objectInfo]);
    self[objectInfo](rowsNow, 0) = cur;
    self[objectInfo](rowsNow, 1) = candidate;
    return candidate;
}

// (instance, question), from any instance: 0 its registered number, 1 the
// category and 2 the part under which its object is listed; 0 when there is
// no answer or no editor.
ZDL_SCRIPT(get_object_info) {
    const Value inst = args[0];
    const Value question = args[1];
    for (CInstance* e : with(obj::obj_editor)) {
        (void)e;
        if (question == 0) {
            const Value table = self[objectInfo];
            const Value n = model::rows(table);
            for (Value i = 0; i < n; i += 1)
                if (table.at(i, 0) == inst) return table.at(i, 1);
            return 0;
        }
        if (question != 1 && question != 2) return 0;
        if (!model::exists(inst)) return 0;
        const Value object = of(inst)[object_index];
        for (Value i = 0; i < self[totalTypes]; i += 1)
            for (Value j = 0; j < self[totalParts]; j += 1)
                if (self[blockObjects](i, j) == object) return question == 1 ? i : j;
        return 0;
    }
    return 0;
}

// Run as obj_editor. (instance): takes its first row out of the table; 1 when
// a row went, 0 when it had none.
ZDL_SCRIPT(remove_editor_object) {
    const Value table = self[objectInfo];
    const Value n = model::rows(table);
    for (Value i = 0; i < n; i += 1) {
        if (table.at(i, 0) != args[0]) continue;
        self[objectInfo] = delete_from_array(table, i, -1);
        return 1;
    }
    return 0;
}

namespace model {

namespace {

// Whether the instance counts for the numbers of `kind` without a variant.
bool PlainOf(const Value& inst, int kind) {
    if (!model::exists(inst) || of(inst)[object_index] != kind) return false;
    const Value c = of(inst)[custom];
    return c.is_number() && c == -1;
}

}  // namespace

Numbering::Numbering(int kind) : kind_(kind) {}

Value Numbering::add(const Value& inst) {
    if (!read_) {
        const Value table = self[objectInfo];
        const Value n = model::rows(table);
        for (Value i = 0; i < n; i += 1) {
            double k = 0;
            if (PlainOf(table.at(i, 0), kind_) && whole_number(table.at(i, 1), &k) && k >= 0) held_.insert(k);
        }
        read_ = true;
    }
    while (held_.count(next_) != 0) next_ += 1;
    const Value number = next_;
    const Value n = model::rows(self[objectInfo]);
    self[objectInfo](n, 0) = inst;
    self[objectInfo](n, 1) = number;
    if (PlainOf(inst, kind_)) held_.insert(next_);
    return number;
}

void remove_rows(const std::vector<Value>& instances) {
    if (instances.empty()) return;
    std::set<double> gone;
    for (const Value& inst : instances) {
        double k = 0;
        if (whole_number(inst, &k)) gone.insert(k);
    }
    const Value table = self[objectInfo];
    const int n = model::rows(table).int32();
    std::vector<int> kept;
    kept.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double k = 0;
        if (whole_number(table.at(i, 0), &k) && gone.erase(k) != 0) continue;
        kept.push_back(i);
    }
    if (static_cast<int>(kept.size()) == n) return;
    // Filled from the last row, as delete_from_array fills its copy.
    Value out;
    for (size_t r = kept.size(); r-- > 0;)
        for (int j = bi::array_length_2d(table, kept[r]).int32() - 1; j >= 0; --j)
            out.set(static_cast<double>(r), j, table.at(kept[r], j));
    self[objectInfo] = out.is_undefined() ? Value(0) : out;
}

}  // namespace model

}  // namespace game
