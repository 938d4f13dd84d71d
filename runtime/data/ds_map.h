// ds_map: a chained hash map from script values to script values with a
// fixed bucket count. Walking order: buckets in order, each chain from its
// first element. Values may carry a mark naming a nested list or map that
// the map owns. Lookups by hash and by text go through indexes kept beside
// the buckets, so they cost the same however long the chains grow.
#pragma once

#include <cstdint>

#include "runtime/core/chain_index.h"
#include "runtime/core/rvalue.h"

struct DsMapPair {
    RValue key;
    RValue value;
};

struct DsMapElement {
    DsMapElement* previous;
    DsMapElement* next;
    uint32_t hash;
    uint32_t textHash;  // a string key's second hash, for the text index
    DsMapPair* pair;
    DsMapElement* sameHash;  // the next element of the hash index's class
    DsMapElement* sameText;  // the next element of the text index's class, NULL outside it
    const char* text;        // a string key's text ("" for a missing one), else NULL
};

struct DsMapByHash {
    static DsMapElement*& Link(DsMapElement* e) { return e->sameHash; }
    static uint64_t Home(const DsMapElement* e) { return e->hash; }
};

struct DsMapByText {
    static DsMapElement*& Link(DsMapElement* e) { return e->sameText; }
    static uint64_t Home(const DsMapElement* e) { return e->textHash; }
};

struct DsMapBucket {
    DsMapElement* first;
    DsMapElement* last;
};

struct DsMapHash {
    DsMapBucket* buckets;
    int32_t mask;
    int32_t count;
    // Beside the buckets, in chain order: the elements of each hash, and, of
    // the hashes that more than one element shares, the elements whose key is
    // a string of each text (a missing text counts as the empty one; keys
    // with no string at all are left out).
    ChainIndex<DsMapElement, DsMapByHash> byHash;
    ChainIndex<DsMapElement, DsMapByText> byText;
    DsMapElement* stepped;  // what the last FindNext or FindPrevious of a string gave
};

class CDS_Map {
public:
    explicit CDS_Map(int32_t bucketCount = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    int32_t Size() const { return hash->count; }
    bool Empty() const { return hash->count == 0; }
    int32_t BucketCount() const { return hash->mask + 1; }
    DsMapPair* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    bool Add(const RValue* key, const RValue* value);
    // Overwrites the pair of an equal key (found by hash, else by a walk for
    // keys that are not texts), keeping the element's hash; else adds.
    void Set(const RValue* key, const RValue* value, RValue* out);
    DsMapPair* FindEqual(const RValue* key) const;
    bool Replace(const RValue* key, const RValue* value);
    // Removes the first pair whose key has the key's hash.
    void Delete(const RValue* key);
    // Destroys the nested containers of marked values and removes every pair.
    void Clear();
    // Replaces the pairs with copies of the source's (old nested containers kept alive).
    void CopyFrom(const CDS_Map* source);
    DsMapPair* FindFirst() const;
    DsMapPair* FindLast() const;
    DsMapPair* FindNext(const RValue* key) const;
    DsMapPair* FindPrevious(const RValue* key) const;
    void MarkObjects(uint32_t word0, uint32_t word1);
    bool AddTextKey(const char* key, double number, const char* text);
    void WriteToString(char** out) const;
    bool ReadFromString(const char* text, bool legacy);

    // Calls fn(pair) for every pair in walking order.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (int32_t b = 0; b <= hash->mask; ++b)
            for (DsMapElement* e = hash->buckets[b].first; e != nullptr; e = e->next) fn(e->pair);
    }

    // Appends a pair of copies to the key's bucket without looking for the key.
    void AppendPair(const RValue* key, const RValue* value);

    DsMapHash* hash;

private:
    // Frees every pair and element; destroyMarked destroys nested containers first.
    void RemoveAll(bool destroyMarked);
    // AppendPair with the key's hash.
    void Append(const RValue* key, const RValue* value, uint32_t h);
};

// The hash of a key: CRC-32 of its text, or of its 8 bytes as a double or payload.
uint32_t DsMap_KeyHash(const RValue* key);

// Entry points for other subsystems (maps of asynchronous events).
// Adds one string key with a number value to the map of an id; false for a dead id.
bool DsMap_AddPairs(int32_t id, const char* key, double number);
// The map of an id, read under the DsMutex; null for none.
CDS_Map* GetDsMap(int32_t id);
// ds_map_destroy with the id.
void DsMap_Destroy(int32_t id);
