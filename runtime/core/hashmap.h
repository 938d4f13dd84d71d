// Hash maps of the runtime: the open-addressing name map (C-string key -> int)
// and the chained int-keyed map with its iterator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>

#include "runtime/core/chain_index.h"
#include "runtime/core/memory_manager.h"

// Open-addressing map from a C-string key to an int, Robin Hood probing.
// Keys are not copied (the text must outlive the map) and a lookup compares
// 31-bit hashes only.
class CHashMap {
public:
    struct Entry {
        const char* key;
        int value;
        uint32_t hash;  // 0 empty; top bit set: deleted
    };

    int capacity = 0;  // a power of two
    int count = 0;     // insertions made (replacements included), less deletions
    int mask = 0;
    int threshold = 0;  // capacity * 0.8f, truncated
    Entry* entries = nullptr;

    CHashMap() = default;
    explicit CHashMap(int initialCapacity) : capacity(initialCapacity) { Init(); }
    ~CHashMap();
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    static uint32_t KeyHash(const char* key);

    // Allocates zeroed entries for the capacity already stored.
    void Init();
    // Index of the entry whose hash equals the key's hash, or -1.
    int FindIndex(const char* key) const;
    void Insert(const char* key, int value);
    // Removes the key by backward shift; false when it is absent.
    bool Delete(const char* key);
    // Value of the n-th live slot in slot order (key through *keyOut), NULL out of range.
    int* GetNth(int n, const char** keyOut);
    // Frees the entries (the map needs Init again before use).
    void Free();

private:
    void Grow();
    void InsertNoGrow(const char* key, int value, uint32_t hash);
};

// Item n of a counted pointer array {items; ...; count}, NULL out of range.
template <typename Array>
inline auto PointerArray_Get(const Array* array, int i) -> std::remove_cvref_t<decltype(array->items[0])> {
    if (array == nullptr || i < 0 || i >= array->count) return nullptr;
    return array->items[i];
}

// Ownership modes for the values of a CHash on delete and clear.
enum CHashValueMode : int {
    HASH_KEEP_VALUE = 0,     // leave the value alone
    HASH_DELETE_VALUE = 1,   // virtual delete of the value object
    HASH_FREE_VALUE = 2,     // free the block through the memory manager
    HASH_DESTROY_FREE = 3,   // run the destructor, then free through the memory manager
};

// Chained map from an int key to a value: mask + 1 buckets {first, last},
// elements {previous, next, key, value} from the memory manager. Insertion
// appends at the tail of the key's bucket without a duplicate check; lookups
// take the first element with the key.
template <typename V>
class CHash {
public:
    struct Element {
        Element* prev;
        Element* next;
        int key;
        V value;
        Element* sameKey;  // the next element of the key, for the key index
    };
    struct Bucket {
        Element* first;
        Element* last;
    };

    Bucket* buckets = nullptr;
    int mask = -1;
    int count = 0;

    CHash() = default;
    explicit CHash(int bucketCount) { Init(bucketCount); }
    ~CHash() { Destroy(HASH_KEEP_VALUE); }
    CHash(const CHash&) = delete;
    CHash& operator=(const CHash&) = delete;

    // bucketCount must be a power of two.
    void Init(int bucketCount) {
        Destroy(HASH_KEEP_VALUE);
        buckets = static_cast<Bucket*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(Bucket)) * static_cast<uint32_t>(bucketCount)));
        mask = bucketCount - 1;
        count = 0;
    }

    // Keeps an index from each key to its elements in chain order, so that a
    // map whose chains grow long finds and deletes at once. Answers are the
    // same as without it; a map whose index cannot grow goes on without it.
    void KeepIndex() {
        if (indexed) return;
        indexed = true;
        for (int b = 0; b <= mask && indexed; ++b)
            for (Element* e = buckets[b].first; e != nullptr && indexed; e = e->next) AddToIndex(e);
    }
    bool Indexed() const { return indexed; }
    // Gives back what the key index kept for more keys than the map holds.
    void GiveBack() {
        if (indexed) index.Fit();
    }

    // Clears with the given value mode, then frees the bucket array.
    void Destroy(int mode) {
        if (buckets == nullptr) return;
        Clear(mode);
        MEM_FREE(buckets);
        buckets = nullptr;
        mask = -1;
    }

    Bucket* BucketOf(int key) const { return &buckets[static_cast<uint32_t>(key) & static_cast<uint32_t>(mask)]; }

    Element* Insert(int key, V value) {
        Element* e = static_cast<Element*>(MEM_ALLOC(sizeof(Element)));
        e->key = key;
        ::new (static_cast<void*>(&e->value)) V(value);
        Bucket* b = BucketOf(key);
        e->next = nullptr;
        e->prev = b->last;
        if (b->last != nullptr) b->last->next = e;
        else b->first = e;
        b->last = e;
        ++count;
        if (indexed) AddToIndex(e);
        return e;
    }

    Element* FindElement(int key) const {
        if (buckets == nullptr) return nullptr;
        if (indexed) return index.First(static_cast<uint32_t>(key), SameKey(key));
        for (Element* e = BucketOf(key)->first; e != nullptr; e = e->next)
            if (e->key == key) return e;
        return nullptr;
    }

    // Pointer to the value of the first element with the key, NULL when absent.
    V* Find(int key) const {
        Element* e = FindElement(key);
        return e != nullptr ? &e->value : nullptr;
    }

    // Removes the first element with the key and disposes of its value by mode.
    bool Delete(int key, int mode = HASH_KEEP_VALUE) {
        Element* e = FindElement(key);
        if (e == nullptr) return false;
        Remove(e, mode);
        return true;
    }

    // Removes the first element with the key that holds this value, leaving
    // the value alone.
    bool DeleteValue(int key, const V& value) {
        if (buckets == nullptr) return false;
        if (indexed) {
            Element* e = index.RemoveFirst(static_cast<uint32_t>(key), SameKey(key),
                                           [&value](const Element* x) { return x->value == value; });
            if (e == nullptr) return false;
            Dispose(e, HASH_KEEP_VALUE);
            return true;
        }
        for (Element* e = BucketOf(key)->first; e != nullptr; e = e->next) {
            if (e->key != key || !(e->value == value)) continue;
            Remove(e, HASH_KEEP_VALUE);
            return true;
        }
        return false;
    }

    // Walks the buckets from the last to the first, each from head to tail.
    void Clear(int mode = HASH_KEEP_VALUE) {
        if (buckets == nullptr) return;
        index.Reset();
        for (int i = mask; i >= 0; --i) {
            Bucket* b = &buckets[i];
            Element* e = b->first;
            while (e != nullptr) {
                Element* next = e->next;
                DisposeValue(e->value, mode);
                e->value.~V();
                MEM_FREE(e);
                --count;
                e = next;
            }
            b->first = nullptr;
            b->last = nullptr;
        }
    }

private:
    struct ByKey {
        static Element*& Link(Element* e) { return e->sameKey; }
        static uint64_t Home(const Element* e) { return static_cast<uint32_t>(e->key); }
    };
    ChainIndex<Element, ByKey> index;
    bool indexed = false;

    static auto SameKey(int key) {
        return [key](const Element* e) { return e->key == key; };
    }

    void AddToIndex(Element* e) {
        if (!index.Reserve()) {
            indexed = false;
            index.Reset();
            return;
        }
        index.Append(e, static_cast<uint32_t>(e->key), SameKey(e->key));
    }

    void Remove(Element* e, int mode) {
        if (indexed) index.RemoveFirst(static_cast<uint32_t>(e->key), SameKey(e->key), [e](const Element* x) { return x == e; });
        Dispose(e, mode);
    }

    // Unlinks e from its bucket and frees it, its value by the mode.
    void Dispose(Element* e, int mode) {
        Bucket* b = BucketOf(e->key);
        if (e->prev != nullptr) e->prev->next = e->next;
        else b->first = e->next;
        if (e->next != nullptr) e->next->prev = e->prev;
        else b->last = e->prev;
        DisposeValue(e->value, mode);
        e->value.~V();
        MEM_FREE(e);
        --count;
    }

    static void DisposeValue(V& value, int mode) {
        if constexpr (std::is_pointer_v<V>) {
            using T = std::remove_pointer_t<V>;
            if (value == nullptr) return;
            switch (mode) {
            case HASH_DELETE_VALUE:
                if constexpr (!std::is_void_v<T>) delete value;
                break;
            case HASH_FREE_VALUE:
                MEM_FREE(const_cast<std::remove_cv_t<T>*>(value));
                break;
            case HASH_DESTROY_FREE:
                if constexpr (!std::is_void_v<T>) value->~T();
                MEM_FREE(const_cast<std::remove_cv_t<T>*>(value));
                break;
            default:
                break;
            }
        } else {
            (void)value;
            (void)mode;
        }
    }
};

// Walks a CHash: buckets in order, each from first to last element.
template <typename V>
struct CHashIterator {
    using Map = CHash<V>;
    using Element = typename Map::Element;

    int bucket = 0;
    Element* current = nullptr;
    Map* map = nullptr;

    // Starts at bucket 0 and yields the first value (V{} when the map is empty).
    V Begin(Map* m) {
        bucket = 0;
        current = nullptr;
        map = m;
        return First();
    }

    V First() {
        if (map == nullptr || map->buckets == nullptr || bucket < 0) return End();
        while (bucket <= map->mask) {
            Element* e = map->buckets[bucket].first;
            if (e != nullptr) {
                current = e;
                return e->value;
            }
            ++bucket;
        }
        return End();
    }

    V Next() {
        if (current == nullptr) return V{};
        current = current->next;
        if (current != nullptr) return current->value;
        ++bucket;
        return First();
    }

    // The element the walk stands on (NULL before Begin and after the end).
    Element* Current() const { return current; }

private:
    V End() {
        bucket = -1;
        current = nullptr;
        return V{};
    }
};
