// Finding the values a game table holds by ==, the runtime's comparison with
// its tolerance, without comparing every one: a finite real (or bool) is
// filed under its number, and the numbers within == of x lie within reach(x)
// of it; a value of any other kind is compared with every key asked. Entries
// are sorted by number, so no key a level file holds can crowd a bucket.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/kit/value.h"

namespace kit {

// Filed under its number: a finite real or a bool.
inline bool filable(const Value& v) {
    const uint32_t kind = v.raw().Kind();
    return (kind == KIND_NUMBER || kind == KIND_BOOL) && std::isfinite(v.raw().val);
}

// The numbers within == of x lie in [x - reach(x), x + reach(x)]; the margin
// covers the rounding of the bounds.
inline double reach(double x) { return 2 * MathEpsilon + std::fabs(x) * 1e-15 + 1e-300; }

// Items under the values they were added with, found by == of the value.
template <class T>
class ByValue {
public:
    void add(const Value& key, T item) {
        if (filable(key)) filed_.push_back({key.raw().val, key, std::move(item)});
        else others_.push_back({0, key, std::move(item)});
        sorted_ = false;
    }
    // Calls visit(item) for each item whose value == key: the filed ones in
    // the order of their numbers (each number's in the order added), then the
    // others in the order added.
    template <class F>
    void each(const Value& key, F&& visit) {
        scan(key, [&](const T& item) {
            visit(item);
            return false;
        });
    }
    bool contains(const Value& key) {
        return scan(key, [](const T&) { return true; });
    }

private:
    struct Entry {
        double number;
        Value key;
        T item;
    };
    // Calls stop(item) for the items each() visits until it returns true.
    template <class F>
    bool scan(const Value& key, F&& stop) {
        if (!sorted_) {
            std::stable_sort(filed_.begin(), filed_.end(),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; });
            sorted_ = true;
        }
        auto from = filed_.begin(), to = filed_.end();
        if (filable(key)) {
            const double v = key.raw().val, w = reach(v);
            from = std::lower_bound(filed_.begin(), filed_.end(), v - w,
                                    [](const Entry& e, double k) { return e.number < k; });
            to = std::upper_bound(from, filed_.end(), v + w, [](double k, const Entry& e) { return k < e.number; });
        }
        for (auto it = from; it != to; ++it)
            if (it->key == key && stop(it->item)) return true;
        for (const Entry& e : others_)
            if (e.key == key && stop(e.item)) return true;
        return false;
    }

    std::vector<Entry> filed_, others_;
    bool sorted_ = true;
};

}  // namespace kit
