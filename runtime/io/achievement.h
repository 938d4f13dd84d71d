// Achievements, cloud saving and the achievement cache: the list of pending
// posts kept in "playerachievementcache.dat" in the save area, loaded at
// start-up and written back at shut-down.
#pragma once

#include <cstdint>

class Mutex;

// Guards the achievement cache (made by the service built-ins' registrar).
extern Mutex* AchievementCacheMutex;

struct AchievementCacheEntry {
    AchievementCacheEntry* next;
    AchievementCacheEntry* previous;
    int32_t kind;    // 1 achievement, 2 or 3 score (value as a float)
    char* name;      // owned
    uint32_t value;  // the post's number, 32 bits
};

// The cache file's name in the save area.
constexpr const char* ACHIEVEMENT_CACHE_FILE = "playerachievementcache.dat";
// The list refuses entries once it holds more than this many.
constexpr int ACHIEVEMENT_CACHE_LIMIT = 2048;

AchievementCacheEntry* Achievement_CacheHead();
int Achievement_CacheCount();
bool Achievement_CacheChanged();
// Frees every entry (count 0, changed flag clear).
void Achievement_ClearCache();
// Reads the cache file into an empty list; a missing file adds nothing.
void Achievement_LoadCache();
// Appends an entry (own copy of the name) and writes the file; false when refused.
bool Achievement_AddToCache(int32_t kind, const char* name, uint32_t value);
// Unlinks and frees an entry.
void Achievement_RemoveFromCache(AchievementCacheEntry* entry);
// Writes every entry as one block; an empty list writes nothing.
void Achievement_SaveCache();
// Every frame: acts only while logged in with entries pending.
void Achievement_UpdateCache();
void Achievement_SetLoggedIn(bool loggedIn);
bool Achievement_IsLoggedIn();

// The achievement_*, openfeint_* and cloud_* built-ins.
void Achievement_AddFunctions();

// The id the next asynchronous request will get (the request counter).
int AsyncRequest_PeekNextId();
