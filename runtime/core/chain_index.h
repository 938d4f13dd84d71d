// An index kept beside a chained hash map: an open-addressing table from a
// class of elements (those of one key, one hash, one text) to the elements
// of that class in the order they were appended. The elements of a class form
// a circular list through a link field of their own; a slot holds the class's
// last element, whose link is the first. A class's slot comes from its hash
// through a multiplier drawn at random for the process, so no set of hashes
// chosen in advance lands in one run of slots. Slots come from the memory
// manager; a zero-filled index is an empty one.
#pragma once

#include <cstdint>

#include "runtime/core/keyed_hash.h"
#include "runtime/core/memory_manager.h"

// Traits: static Element*& Link(Element*), the field that chains a class;
// static uint64_t Home(const Element*), the hash of the element's class.
// A Match is called with an element of a probed slot and tells whether its
// class is the one looked for (whose Home is the hash given with it).
template <typename Element, typename Traits>
class ChainIndex {
public:
    ChainIndex() = default;
    ~ChainIndex() { Reset(); }
    ChainIndex(const ChainIndex&) = delete;
    ChainIndex& operator=(const ChainIndex&) = delete;

    // Forgets every class and gives the slots back.
    void Reset() {
        MEM_FREE(slots);
        slots = nullptr;
        capacity = 0;
        size = 0;
    }

    // The first element of the class, NULL when it has none.
    template <typename Match>
    Element* First(uint64_t home, Match match) const {
        const int64_t s = Locate(home, match);
        return s < 0 ? nullptr : Traits::Link(slots[s]);
    }

    // The first element of the class that accept() takes, NULL for none.
    template <typename Match, typename Accept>
    Element* FindIn(uint64_t home, Match match, Accept accept) const {
        const int64_t s = Locate(home, match);
        if (s < 0) return nullptr;
        Element* last = slots[s];
        for (Element* e = Traits::Link(last);; e = Traits::Link(e)) {
            if (accept(static_cast<const Element*>(e))) return e;
            if (e == last) return nullptr;
        }
    }

    // Gives back the slots that a table grown for many more classes than it
    // holds keeps: the table ends at the size its classes would grow it to.
    void Fit() {
        if (size == 0) {
            Reset();
            return;
        }
        uint64_t fit = 16;
        while (static_cast<uint64_t>(size) * 2 > fit) fit *= 2;
        if (fit >= capacity) return;
        auto** fresh = static_cast<Element**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(fit * sizeof(Element*))));
        if (fresh == nullptr) return;
        int fitShift = shift;
        for (uint64_t c = capacity; c > fit; c /= 2) ++fitShift;
        Rehash(fresh, fit, fitShift);
    }

    // Makes room for more classes; false when the table cannot grow.
    bool Reserve(int32_t more = 1) {
        while (static_cast<uint64_t>(size + more) * 2 > capacity)
            if (!Grow()) return false;
        return true;
    }

    // Appends e at the end of its class, after a Reserve when the class may be new.
    template <typename Match>
    void Append(Element* e, uint64_t home, Match match) {
        int64_t s = Locate(home, match);
        if (s >= 0) {
            Element* last = slots[s];
            Traits::Link(e) = Traits::Link(last);
            Traits::Link(last) = e;
            slots[s] = e;
            return;
        }
        s = static_cast<int64_t>(SlotOf(home));
        while (slots[s] != nullptr) s = (s + 1) & static_cast<int64_t>(capacity - 1);
        Traits::Link(e) = e;
        slots[s] = e;
        ++size;
    }

    // Removes from the class the first element that accept() takes and
    // returns it; NULL (nothing changed) for none.
    template <typename Match, typename Accept>
    Element* RemoveFirst(uint64_t home, Match match, Accept accept) {
        const int64_t s = Locate(home, match);
        if (s < 0) return nullptr;
        Element* last = slots[s];
        Element* before = last;
        for (Element* e = Traits::Link(last);; before = e, e = Traits::Link(e)) {
            if (accept(static_cast<const Element*>(e))) {
                if (e == before) {
                    Vacate(static_cast<uint64_t>(s));
                } else {
                    Traits::Link(before) = Traits::Link(e);
                    if (e == last) slots[s] = before;
                }
                Traits::Link(e) = nullptr;
                return e;
            }
            if (e == last) return nullptr;
        }
    }

private:
    Element** slots = nullptr;
    uint64_t capacity = 0;  // a power of two, or 0
    int32_t size = 0;       // classes
    int shift = 0;          // 64 - log2(capacity)
    uint64_t multiplier = 0;  // odd, the process's, set with the first slots

    // Multiply-shift: the top bits of the product pick the slot.
    uint64_t SlotOf(uint64_t home) const { return (home * multiplier) >> shift; }

    template <typename Match>
    int64_t Locate(uint64_t home, Match match) const {
        if (size == 0) return -1;
        for (uint64_t s = SlotOf(home);; s = (s + 1) & (capacity - 1)) {
            const Element* e = slots[s];
            if (e == nullptr) return -1;
            if (match(e)) return static_cast<int64_t>(s);
        }
    }

    bool Grow() {
        const uint64_t grown = capacity == 0 ? 16 : capacity * 2;
        if (grown * sizeof(Element*) > 0x7FFFFFFFu) return false;
        auto** fresh = static_cast<Element**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(grown * sizeof(Element*))));
        if (fresh == nullptr) return false;
        if (capacity == 0) multiplier = HashKeys().multiplier;
        Rehash(fresh, grown, capacity == 0 ? 60 : shift - 1);
        return true;
    }

    // Moves the classes into the zeroed slots `fresh` of `fitCapacity`.
    void Rehash(Element** fresh, uint64_t fitCapacity, int fitShift) {
        Element** old = slots;
        const uint64_t oldCapacity = capacity;
        slots = fresh;
        capacity = fitCapacity;
        shift = fitShift;
        for (uint64_t i = 0; i < oldCapacity; ++i) {
            if (old[i] == nullptr) continue;
            uint64_t s = SlotOf(Traits::Home(old[i]));
            while (slots[s] != nullptr) s = (s + 1) & (capacity - 1);
            slots[s] = old[i];
        }
        MEM_FREE(old);
    }

    // Empties slot i, pulling back the later slots of its run whose home
    // does not lie between i and them.
    void Vacate(uint64_t i) {
        const uint64_t mask = capacity - 1;
        for (uint64_t j = (i + 1) & mask; slots[j] != nullptr; j = (j + 1) & mask) {
            const uint64_t home = SlotOf(Traits::Home(slots[j]));
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots[i] = slots[j];
            i = j;
        }
        slots[i] = nullptr;
        --size;
    }
};
