// Per event type and subtype, the objects that have the event (own or
// inherited), which the run loop's passes walk; and the object pairs that
// the classic collision pass tests.
#pragma once

#include <cstdint>

class CObjectZD;

constexpr int OBJECT_LIST_SUBTYPES = 256;

struct ObjectEventList {
    int32_t capacity;
    int32_t* items;   // object indices, ascending
};
extern int32_t ObjectListCounts[15][OBJECT_LIST_SUBTYPES];
extern ObjectEventList ObjectLists[15][OBJECT_LIST_SUBTYPES];

struct CollisionPairItem {
    int32_t first;
    int32_t second;
    CObjectZD* firstObject;
    CObjectZD* secondObject;
    uint8_t active;
};
struct CollisionPairList {
    int32_t count;
    int32_t capacity;
    CollisionPairItem* items;
};
extern CollisionPairList CollisionPairs;

// Rebuilds every list and the collision pairs (start, and after parent or
// event-table changes).
void ObjectLists_Build();
// The objects listed for (type, subtype); an empty list outside the table.
void ObjectLists_Get(int type, int subtype, int* count, const int** objects);
// Frees every list's items and the pair list (shutdown).
void ObjectLists_FreeAll();
// The later shutdown steps: whatever the lists still hold is freed (the
// lists and their counts are static storage, so nothing else remains).
void ObjectLists_FreeExtra();
void ObjectLists_Shutdown();
