#include "runtime/data/ds_map.h"

#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "runtime/core/crc32.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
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

uint32_t TextHash(const char* text) {
    const size_t h = std::hash<std::string_view>{}(std::string_view(text));
    return static_cast<uint32_t>(h ^ (h >> 32));
}

auto SameHash(uint32_t h) {
    return [h](const DsMapElement* e) { return e->hash == h; };
}

// Equal texts have equal CRCs, so the element's hash is a quick test too.
auto SameText(uint32_t crc, uint32_t textHash, const char* text) {
    return [=](const DsMapElement* e) {
        if (e->textHash != textHash || e->hash != crc) return false;
        const char* own = IndexedText(&e->pair->key);
        return own != nullptr && std::strcmp(own, text) == 0;
    };
}

constexpr auto kAny = [](const DsMapElement*) { return true; };

// A string key compares equal only to string keys of its text, which share
// its hash, and a string with no text record to nothing: the first element,
// in walking order, whose key matches a string key.
const DsMapElement* FirstOfText(const DsMapHash* hash, const RValue* key) {
    const char* text = IndexedText(key);
    if (text == nullptr) return nullptr;
    const uint32_t textHash = TextHash(text);
    return hash->byText.First(textHash, SameText(CRC32_String(text), textHash, text));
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

// The first element of the key's hash whose key compares equal.
DsMapPair* CDS_Map::Find(const RValue* key) const {
    const DsMapElement* found = nullptr;
    if (key->Kind() == KIND_STRING) {
        found = FirstOfText(hash, key);
    } else {
        const uint32_t h = DsMap_KeyHash(key);
        found = hash->byHash.FindIn(h, SameHash(h), [key](const DsMapElement* e) {
            return CompareValues(&e->pair->key, key, DsPrecision) == 0;
        });
    }
    return found != nullptr ? found->pair : nullptr;
}

void CDS_Map::AppendPair(const RValue* key, const RValue* value) {
    const uint32_t h = DsMap_KeyHash(key);
    const char* text = IndexedText(key);
    if (!hash->byHash.Reserve() || (text != nullptr && !hash->byText.Reserve())) return;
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
    if (text != nullptr) {
        e->textHash = TextHash(text);
        hash->byText.Append(e, e->textHash, SameText(h, e->textHash, text));
    }
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    if (Find(key) != nullptr) return false;
    AppendPair(key, value);
    return true;
}

DsMapPair* CDS_Map::FindEqual(const RValue* key) const {
    if (DsMapPair* pair = Find(key)) return pair;
    // Equal texts have equal hashes; other keys equal within the precision may not.
    if (key->Kind() == KIND_STRING) return nullptr;
    DsMapPair* found = nullptr;
    for (int32_t b = 0; b <= hash->mask && found == nullptr; ++b)
        for (DsMapElement* e = hash->buckets[b].first; e != nullptr && found == nullptr; e = e->next)
            if (CompareValues(&e->pair->key, key, DsPrecision) == 0) found = e->pair;
    return found;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* out) {
    if (DsMapPair* pair = FindEqual(key)) {
        if (out != nullptr) RValue_Assign(out, &pair->value);
        RValue_Assign(&pair->key, key);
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
    // The first of its hash is the first of its text as well.
    if (const char* text = IndexedText(&e->pair->key))
        hash->byText.RemoveFirst(e->textHash, SameText(h, e->textHash, text),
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
    hash->byHash.Reset();
    hash->byText.Reset();
}

void CDS_Map::Clear() {
    DsLock lock;
    RemoveAll(true);
}

void CDS_Map::CopyFrom(const CDS_Map* source) {
    if (source == this) return;
    RemoveAll(false);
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

}  // namespace

// A string key's match comes from the text index; other keys match within
// the precision and may sit in any bucket, so they walk.
DsMapPair* CDS_Map::FindNext(const RValue* key) const {
    if (key->Kind() == KIND_STRING) {
        const DsMapElement* e = FirstOfText(hash, key);
        if (e == nullptr) return nullptr;
        const int32_t b = static_cast<int32_t>(e->hash & static_cast<uint32_t>(hash->mask));
        if (e->next != nullptr) return e->next->pair;
        for (int32_t n = b + 1; n <= hash->mask; ++n)
            if (hash->buckets[n].first != nullptr) return hash->buckets[n].first->pair;
        return nullptr;
    }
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
        const DsMapElement* e = FirstOfText(hash, key);
        if (e == nullptr) return nullptr;
        const int32_t b = static_cast<int32_t>(e->hash & static_cast<uint32_t>(hash->mask));
        if (e->previous != nullptr) return e->previous->pair;
        for (int32_t n = b - 1; n >= 0; --n)
            if (hash->buckets[n].last != nullptr) return hash->buckets[n].last->pair;
        return nullptr;
    }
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
