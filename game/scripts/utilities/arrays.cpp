// Map iterator, string join, and the array and list helpers.
#include "game/scripts/utilities/utilities.h"

namespace game {

// iter(map, any): a new iterator over the map; iter(iterator): one step,
// 1 while a key is current.
ZDL_SCRIPT(iter) {
    // The iterator is an array: steps taken, map size at creation, current key, the map, current
    // value. The size is not read again, so keys added during a walk do not lengthen it.
    if (args.count() != 1) {
        const Value map = args[0];
        Value it;
        it.set(4, bi::ds_map_find_value(map, bi::ds_map_find_first(map)));
        it.set(0, 0);
        it.set(1, bi::ds_map_size(map));
        it.set(2, bi::ds_map_find_first(map));
        it.set(3, map);
        return it;
    }
    const Value it = args[0];
    if (!(it[0] < it[1])) return 0;
    // The first pair was loaded at creation, so the first step only counts. With two keys the
    // calls return 1 (first key), 1 (second key), then 0.
    if (it[0] != 0) {
        const Value next = bi::array_set_pre(it, 2, bi::ds_map_find_next(it[3], it[2]));
        bi::array_set(it, 4, bi::ds_map_find_value(it[3], next));
    }
    bi::array_set(it, 0, it[0] + 1);
    return 1;
}

// The separator goes between values: separator "-" with 1, 2, 3 gives "1-2-3". Without values the
// separator itself comes back.
ZDL_SCRIPT(strjoin) {
    const Value sep = bi::string(args[0]);
    Value out = "";
    for (int i = 1; i < args.count() - 1; ++i) out = out + bi::string(args[i]) + sep;
    if (args.count() < 2) return out + sep;
    return out + bi::string(args[args.count() - 1]);
}

// Builds a new array and only reads the old one. Two arguments remove element k; three remove cell
// c of row k, or the whole row when c is -1.
ZDL_SCRIPT(delete_from_array) {
    const Value a = args[0];
    Value result = 0;
    if (args.count() == 2) {
        const Value k = args[1];
        Value out;
        // k must be a valid index, since the result is one shorter whatever k is. [a, b, c] with k
        // = 1 gives [a, c]; a single element leaves nothing, and 0 is returned.
        for (int i = bi::array_length_1d(a).int32() - 2; i >= 0; --i) out.set(i, Value(i) >= k ? a[i + 1] : a[i]);
        return out.is_undefined() ? result : out;
    }
    if (args.count() == 3) {
        const Value k = args[1], c = args[2];
        Value out;
        if (c == -1) {
            for (int i = bi::array_height_2d(a).int32() - 2; i >= 0; --i) {
                const int from = Value(i) >= k ? i + 1 : i;
                for (int j = bi::array_length_2d(a, from).int32() - 1; j >= 0; --j) out.set(i, j, a.at(from, j));
            }
        } else {
            for (int i = bi::array_height_2d(a).int32() - 1; i >= 0; --i) {
                if (Value(i) != k) {
                    for (int j = bi::array_length_2d(a, i).int32() - 1; j >= 0; --j) out.set(i, j, a.at(i, j));
                } else {
                    // Only row k gets shorter; the other rows keep their own lengths.
                    for (int j = bi::array_length_2d(a, k).int32() - 2; j >= 0; --j)
                        out.set(k, j, Value(j) >= c ? a.at(k, j + 1) : a.at(k, j));
                }
            }
        }
        return out.is_undefined() ? result : out;
    }
    return result;
}

// The caller owns the new list and has to destroy it.
ZDL_SCRIPT(array_to_list) {
    const Value a = args[0];
    const Value list = bi::ds_list_create();
    const int n = bi::array_length_1d(a).int32();
    for (int i = 0; i < n; ++i) bi::ds_list_set(list, i, bi::array_get(a, i));
    return list;
}

// An empty list gives undefined, because no element is ever set. The list itself is not destroyed.
ZDL_SCRIPT(list_to_array) {
    const Value list = args[0];
    const int n = bi::ds_list_size(list).int32();
    Value arr;
    for (int i = 0; i < n; ++i) arr.set(i, bi::ds_list_find_value(list, i));
    return arr;
}

// Meaningful after iter has returned 1; once the walk ends, the last key stays here.
ZDL_SCRIPT(iterkey) { return bi::array_get(args[0], 2); }

ZDL_SCRIPT(iterval) { return bi::array_get(args[0], 4); }

}  // namespace game
