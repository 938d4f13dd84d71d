#include "runtime/data/ds_map.h"

#include <cstring>
#include <new>
#include <string_view>

#include "runtime/core/crc32.h"
#include "runtime/core/keyed_hash.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

void F_DsMapDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

namespace {

constexpr int32_t kMapMarker = 402;
constexpr int32_t kOldMapMarker = 401;

uint32_t HashOfDouble(double d) { return CRC32_Buffer(&d, 8); }

DsMapPair* NewPair(const RValue* key, const RValue* value) {
    auto* pair = static_cast<DsMapPair*>(MEM_ALLOC_CLEAR(sizeof(DsMapPair)));
    if (pair == nullptr) return nullptr;
    RValue_Assign(&pair->key, key);
    RValue_Assign(&pair->value, value);
    return pair;
}

void FreePair(DsMapPair* pair) {
    RValue_Free(&pair->key);
    RValue_Free(&pair->value);
    MEM_FREE(pair);
}

// The old text form: a hex string up to the next ":" or "," (an odd last
// digit dropped), or a number of up to 16 digits, most significant byte first.
int OldHexDigit(char c) { return c < 'A' ? c - '0' : c - 55; }

const char* ReadOldField(const char* p, bool isString, RValue* out) {
    const char* end = p;
    while (*end != '\0' && *end != ':' && *end != ',') ++end;
    const size_t pairs = static_cast<size_t>(end - p) / 2;
    if (isString) {
        char* text = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(pairs) + 1));
        for (size_t i = 0; i < pairs && text != nullptr; ++i)
            text[i] = static_cast<char>((OldHexDigit(p[2 * i]) * 16 + OldHexDigit(p[2 * i + 1])) & 0xFF);
        RValue_SetUndefined(out);
        RValue_AssignString(out, text != nullptr ? text : "");
        MEM_FREE(text);
    } else {
        uint64_t bits = 0;
        for (size_t i = 0; i < pairs && i < 8; ++i) {
            const int digits = OldHexDigit(p[2 * i]) * 16 + OldHexDigit(p[2 * i + 1]);
            const uint64_t byte = static_cast<uint64_t>(digits & 0xFF);
            bits |= byte << (8 * (7 - i));
        }
        double d;
        std::memcpy(&d, &bits, 8);
        RValue_SetNumber(out, d);
    }
    return end;
}

// The text a key is indexed by: its string's text, the empty one when the
// text is missing (the two compare equal); NULL for a key that is not a
// string or has none, which compares equal to nothing.
const char* IndexedText(const RValue* key) {
    if (key->Kind() != KIND_STRING || key->str == nullptr) return nullptr;
    return key->str->text != nullptr ? key->str->text : "";
}

// Keyed for the process: texts a file holds cannot be made to share it.
uint32_t TextHash(const char* text) {
    const uint64_t h = KeyedTextHash(std::string_view(text));
    return static_cast<uint32_t>(h ^ (h >> 32));
}

auto SameHash(uint32_t h) {
    return [h](const DsMapElement* e) { return e->hash == h; };
}

auto SameText(uint32_t textHash, const char* text) {
    return [=](const DsMapElement* e) {
        return e->textHash == textHash && (e->text == text || std::strcmp(e->text, text) == 0);
    };
}

constexpr auto kAny = [](const DsMapElement*) { return true; };

// A string key compares equal only to string keys of its text, which share
// its hash (the CRC of the text), and a string with no text record to
// nothing: the first element, in walking order, whose key matches a string
// key. The text index holds the elements of every hash that more than one
// element shares.
DsMapElement* FirstOfText(const DsMapHash* hash, const RValue* key, uint32_t h) {
    const char* text = IndexedText(key);
    if (text == nullptr) return nullptr;
    DsMapElement* first = hash->byHash.First(h, SameHash(h));
    if (first == nullptr) return nullptr;
    if (first->sameHash == first)
        return first->text != nullptr && std::strcmp(first->text, text) == 0 ? first : nullptr;
    const uint32_t textHash = TextHash(text);
    return hash->byText.First(textHash, SameText(textHash, text));
}

DsMapElement* FirstOfText(const DsMapHash* hash, const RValue* key) {
    return FirstOfText(hash, key, DsMap_KeyHash(key));
}

// Enters a string element in the text index.
void IndexText(DsMapHash* hash, DsMapElement* e) {
    e->textHash = TextHash(e->text);
    hash->byText.Append(e, e->textHash, SameText(e->textHash, e->text));
}

// The element Find takes: the first of the key's hash whose key compares equal.
DsMapElement* FoundElement(const DsMapHash* hash, const RValue* key, uint32_t h) {
    if (key->Kind() == KIND_STRING) return FirstOfText(hash, key, h);
    return hash->byHash.FindIn(
        h, SameHash(h), [key](const DsMapElement* e) { return CompareValues(&e->pair->key, key, DsPrecision) == 0; });
}

// The element Find takes, else for a key that is not a string the first in
// walking order that compares equal: keys equal within the precision may
// have other hashes; equal texts do not.
DsMapElement* EqualElement(const DsMapHash* hash, const RValue* key) {
    if (DsMapElement* e = FoundElement(hash, key, DsMap_KeyHash(key))) return e;
    if (key->Kind() == KIND_STRING) return nullptr;
    FrameGuard_Count(WorkUnits(int64_t{hash->count} + hash->mask + 1, WORK_ITEMS));
    for (int32_t b = 0; b <= hash->mask; ++b)
        for (DsMapElement* e = hash->buckets[b].first; e != nullptr; e = e->next)
            if (CompareValues(&e->pair->key, key, DsPrecision) == 0) return e;
    return nullptr;
}

}  // namespace

uint32_t DsMap_KeyHash(const RValue* key) {
    switch (key->Kind()) {
    case KIND_STRING:
        return CRC32_String(key->str != nullptr ? key->str->text : nullptr);
    case KIND_NUMBER:
        return HashOfDouble(key->val);
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_VEC3:
    case KIND_OBJECT:
    case KIND_VEC4:
    case KIND_VEC44:
    case KIND_ACCESSOR:
        return CRC32_Buffer(&key->v64, 8);
    case KIND_INT32:
        return HashOfDouble(key->v32);
    case KIND_INT64:
        return HashOfDouble(static_cast<double>(key->v64));
    case KIND_BOOL:
        return HashOfDouble(key->val);
    case KIND_ITERATOR:
        return HashOfDouble(key->v32);
    case KIND_NULL:
        return HashOfDouble(0.0);
    default:
        return 0;
    }
}

CDS_Map::CDS_Map(int32_t bucketCount) {
    hash = new (MEM_ALLOC_CLEAR(sizeof(DsMapHash))) DsMapHash{};
    // A count below 1, or one whose bucket array cannot be made, gets 256 buckets.
    DsMapBucket* buckets = nullptr;
    if (bucketCount >= 1 && static_cast<uint64_t>(bucketCount) * sizeof(DsMapBucket) <= 0x7FFFFFFFu)
        buckets = static_cast<DsMapBucket*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(bucketCount) * sizeof(DsMapBucket)));
    if (buckets == nullptr) {
        bucketCount = 256;
        buckets = static_cast<DsMapBucket*>(MEM_ALLOC_CLEAR(256 * sizeof(DsMapBucket)));
    }
    hash->buckets = buckets;
    hash->mask = bucketCount - 1;
    hash->count = 0;
}

CDS_Map::~CDS_Map() {
    Clear();
    MEM_FREE(hash->buckets);
    hash->~DsMapHash();
    MEM_FREE(hash);
}

DsMapPair* CDS_Map::Find(const RValue* key) const {
    const DsMapElement* found = FoundElement(hash, key, DsMap_KeyHash(key));
    return found != nullptr ? found->pair : nullptr;
}

void CDS_Map::AppendPair(const RValue* key, const RValue* value) { Append(key, value, DsMap_KeyHash(key)); }

void CDS_Map::Append(const RValue* key, const RValue* value, uint32_t h) {
    const char* text = IndexedText(key);
    // An element that joins others of its hash takes them, and itself, into the text index.
    DsMapElement* first = hash->byHash.First(h, SameHash(h));
    if (!hash->byHash.Reserve() || (first != nullptr && !hash->byText.Reserve(2))) return;
    DsMapPair* pair = NewPair(key, value);
    auto* e = static_cast<DsMapElement*>(MEM_ALLOC_CLEAR(sizeof(DsMapElement)));
    if (pair == nullptr || e == nullptr) {
        if (pair != nullptr) FreePair(pair);
        MEM_FREE(e);
        return;
    }
    e->hash = h;
    e->pair = pair;
    DsMapBucket& bucket = hash->buckets[h & static_cast<uint32_t>(hash->mask)];
    e->previous = bucket.last;
    if (bucket.last != nullptr) bucket.last->next = e;
    else bucket.first = e;
    bucket.last = e;
    ++hash->count;
    hash->byHash.Append(e, h, SameHash(h));
    if (text != nullptr) e->text = IndexedText(&pair->key);
    if (first != nullptr) {
        // Alone until now, the first was left out; with others it is in already.
        if (first->text != nullptr && first->sameText == nullptr) IndexText(hash, first);
        if (e->text != nullptr) IndexText(hash, e);
    }
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    const uint32_t h = DsMap_KeyHash(key);
    if (FoundElement(hash, key, h) != nullptr) return false;
    Append(key, value, h);
    return true;
}

DsMapPair* CDS_Map::FindEqual(const RValue* key) const {
    const DsMapElement* e = EqualElement(hash, key);
    return e != nullptr ? e->pair : nullptr;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* out) {
    if (DsMapElement* e = EqualElement(hash, key)) {
        DsMapPair* pair = e->pair;
        if (out != nullptr) RValue_Assign(out, &pair->value);
        RValue_Assign(&pair->key, key);
        // A string key's match is a string of its text.
        if (e->text != nullptr) e->text = IndexedText(&pair->key);
        RValue_Assign(&pair->value, value);
        return;
    }
    if (out != nullptr) RValue_Assign(out, value);
    AppendPair(key, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    if (DsMapPair* pair = Find(key)) {
        RValue_Assign(&pair->value, value);
        return true;
    }
    Add(key, value);
    return false;
}

void CDS_Map::Delete(const RValue* key) {
    const uint32_t h = DsMap_KeyHash(key);
    DsMapElement* e = hash->byHash.RemoveFirst(h, SameHash(h), kAny);
    if (e == nullptr) return;
    if (hash->stepped == e) hash->stepped = nullptr;
    // The first of its hash is the first of its text as well.
    if (e->sameText != nullptr)
        hash->byText.RemoveFirst(e->textHash, SameText(e->textHash, e->text),
                                 [e](const DsMapElement* x) { return x == e; });
    DsMapBucket& bucket = hash->buckets[h & static_cast<uint32_t>(hash->mask)];
    if (e->previous != nullptr) e->previous->next = e->next;
    else bucket.first = e->next;
    if (e->next != nullptr) e->next->previous = e->previous;
    else bucket.last = e->previous;
    FreePair(e->pair);
    MEM_FREE(e);
    --hash->count;
}

void CDS_Map::RemoveAll(bool destroyMarked) {
    // A pair's release two units, the buckets walked four a unit.
    FrameGuard_Count(2 * int64_t{hash->count} + WorkUnits(int64_t{hash->mask} + 1, WORK_ITEMS));
    hash->byHash.Reset();
    hash->byText.Reset();
    hash->stepped = nullptr;
    if (destroyMarked) {
        DsClearing clearing(this);
        ForEach([](DsMapPair* pair) {
            Ds_DestroyMarked(&pair->value);
            RValue_Free(&pair->key);
            RValue_Free(&pair->value);
        });
    }
    for (int32_t b = hash->mask; b >= 0; --b) {
        DsMapBucket& bucket = hash->buckets[b];
        DsMapElement* e = bucket.first;
        while (e != nullptr) {
            DsMapElement* next = e->next;
            FreePair(e->pair);
            MEM_FREE(e);
            e = next;
        }
        bucket.first = bucket.last = nullptr;
    }
    hash->count = 0;
}

void CDS_Map::Clear() {
    DsLock lock;
    RemoveAll(true);
}

void CDS_Map::CopyFrom(const CDS_Map* source) {
    if (source == this) return;
    RemoveAll(false);
    // A pair made four units (its records allocated, key and value copied).
    FrameGuard_Count(4 * int64_t{source->hash->count} + WorkUnits(int64_t{source->hash->mask} + 1, WORK_ITEMS));
    source->ForEach([this](DsMapPair* pair) { AppendPair(&pair->key, &pair->value); });
}

DsMapPair* CDS_Map::FindFirst() const {
    for (int32_t b = 0; b <= hash->mask; ++b)
        if (hash->buckets[b].first != nullptr) return hash->buckets[b].first->pair;
    return nullptr;
}

DsMapPair* CDS_Map::FindLast() const {
    for (int32_t b = hash->mask; b >= 0; --b)
        if (hash->buckets[b].last != nullptr) return hash->buckets[b].last->pair;
    return nullptr;
}

namespace {

bool KeyMatches(const RValue* key, const DsMapPair* pair) {
    RValue k = pair->key;
    k.kind &= KIND_MASK;
    return CompareValues(key, &k, DsPrecision) == 0;
}

// The element a string key matches. A walk by key asks next for the key of
// the element the last step gave: when the key is that element's own string
// and no other element holds its text (it is alone in its hash, or in its
// class of the text index), it is the match.
const DsMapElement* MatchOfText(const DsMapHash* hash, const RValue* key) {
    const DsMapElement* stepped = hash->stepped;
    if (stepped != nullptr && stepped->text != nullptr &&
        (stepped->sameText == nullptr || stepped->sameText == stepped) && key->str != nullptr &&
        key->str == stepped->pair->key.str)
        return stepped;
    return FirstOfText(hash, key);
}

}  // namespace

// A string key's match comes from the text index; other keys match within
// the precision and may sit in any bucket, so they walk.
DsMapPair* CDS_Map::FindNext(const RValue* key) const {
    if (key->Kind() == KIND_STRING) {
        const DsMapElement* e = MatchOfText(hash, key);
        if (e == nullptr) return nullptr;
        DsMapElement* next = e->next;
        for (int32_t n = static_cast<int32_t>(e->hash & static_cast<uint32_t>(hash->mask)) + 1;
             next == nullptr && n <= hash->mask; ++n)
            next = hash->buckets[n].first;
        hash->stepped = next;
        return next != nullptr ? next->pair : nullptr;
    }
    FrameGuard_Count(WorkUnits(int64_t{hash->count} + hash->mask + 1, WORK_ITEMS));
    bool matched = false;
    DsMapPair* result = nullptr;
    for (int32_t b = 0; b <= hash->mask && result == nullptr; ++b) {
        for (DsMapElement* e = hash->buckets[b].first; e != nullptr; e = e->next) {
            if (matched) {
                result = e->pair;
                break;
            }
            matched = KeyMatches(key, e->pair);
        }
    }
    return result;
}

DsMapPair* CDS_Map::FindPrevious(const RValue* key) const {
    if (key->Kind() == KIND_STRING) {
        const DsMapElement* e = MatchOfText(hash, key);
        if (e == nullptr) return nullptr;
        DsMapElement* previous = e->previous;
        for (int32_t n = static_cast<int32_t>(e->hash & static_cast<uint32_t>(hash->mask)) - 1;
             previous == nullptr && n >= 0; --n)
            previous = hash->buckets[n].last;
        hash->stepped = previous;
        return previous != nullptr ? previous->pair : nullptr;
    }
    FrameGuard_Count(WorkUnits(int64_t{hash->count} + hash->mask + 1, WORK_ITEMS));
    DsMapPair* previous = nullptr;
    for (int32_t b = 0; b <= hash->mask; ++b) {
        for (DsMapElement* e = hash->buckets[b].first; e != nullptr; e = e->next) {
            if (KeyMatches(key, e->pair)) return previous;
            previous = e->pair;
        }
    }
    return nullptr;
}

void CDS_Map::MarkObjects(uint32_t word0, uint32_t word1) {
    ForEach([&](DsMapPair* pair) {
        GC_MarkValue(&pair->key, word0, word1);
        GC_MarkValue(&pair->value, word0, word1);
    });
}

bool CDS_Map::AddTextKey(const char* key, double number, const char* text) {
    RValue k, v;
    RValue_SetUndefined(&k);
    RValue_SetUndefined(&v);
    RValue_AssignString(&k, key);
    if (text != nullptr) RValue_AssignString(&v, text);
    else RValue_SetNumber(&v, number);
    const bool added = Add(&k, &v);
    RValue_Free(&k);
    RValue_Free(&v);
    return added;
}

void CDS_Map::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kMapMarker);
    stream.WriteInteger(hash->count);
    FrameGuard_Count(WorkUnits(int64_t{hash->count} + hash->mask + 1, WORK_ITEMS));
    ForEach([&](DsMapPair* pair) {
        DsWriteValue(&stream, &pair->key);
        DsWriteValue(&stream, &pair->value);
    });
    stream.ToHex(out);
}

bool CDS_Map::ReadFromString(const char* text, bool) {
    Clear();
    if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
    if (text[1] == ':') {
        const char* p = text;
        for (;;) {
            const int b = p[0] - '0';
            p += 2;
            RValue key, value;
            RValue_SetUndefined(&key);
            RValue_SetUndefined(&value);
            p = ReadOldField(p, (b & 1) != 0, &key);
            if (*p != '\0') ++p;
            p = ReadOldField(p, (b & 2) != 0, &value);
            AppendPair(&key, &value);
            RValue_Free(&key);
            RValue_Free(&value);
            if (*p == '\0') break;
            ++p;
            if (*p == '\0' || p[1] == '\0') break;
        }
        return true;
    }
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    if (marker != kMapMarker && marker != kOldMapMarker) return false;
    const int32_t count = DsReadCount(&stream, 8);
    RValue key, value;
    RValue_SetUndefined(&key);
    RValue_SetUndefined(&value);
    FrameGuard_Count(4 * int64_t{count});
    for (int32_t i = 0; i < count; ++i) {
        DsReadValue(&key, &stream, DS_VALUE_CURRENT);
        DsReadValue(&value, &stream, DS_VALUE_CURRENT);
        Add(&key, &value);
    }
    RValue_Free(&key);
    RValue_Free(&value);
    return true;
}

int CreateDsMap(int count, const DsMapEntry* entries) {
    auto* map = new CDS_Map(256);
    for (int i = 0; i < count; ++i) map->AddTextKey(entries[i].key, entries[i].number, entries[i].text);
    DsLock lock;
    const int32_t id = AllocDsMapIndex();
    DsMapTable.entries[id] = map;
    return id;
}

bool DsMap_AddPairs(int32_t id, const char* key, double number) {
    if (key == nullptr) return false;
    CDS_Map* map = GetDsMap(id);
    if (map == nullptr) return false;
    map->AddTextKey(key, number, nullptr);
    return true;
}

CDS_Map* GetDsMap(int32_t id) {
    DsLock lock;
    if (id < 0 || id >= DsMapTable.capacity || id >= DsMapTable.count) return nullptr;
    return DsMapTable.entries[id];
}

void DsMap_Destroy(int32_t id) {
    RValue result, arg;
    RValue_SetUndefined(&result);
    RValue_SetNumber(&arg, id);
    F_DsMapDestroy(result, nullptr, nullptr, 1, &arg);
    RValue_Free(&result);
}

void DsMap_Delete(int id) { DsMap_Destroy(id); }
