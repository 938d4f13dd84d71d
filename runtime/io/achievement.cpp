/*
 * Keeps a doubly linked list of pending posts in memory, mirrors it to a file, and registers the
 * achievement and cloud built-ins, whose handlers here start no request. An added entry goes to
 * the tail and the whole list is then written out; loading parses the file and feeds each record
 * through that same add. The functions that change or write the list hold one lock and call each
 * other while holding it, so the mutex must let its owning thread lock it again.
 */
#include "runtime/io/achievement.h"

#include <cstring>
#include <vector>

#include "platform/threads.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/graphics_seams.h"

#include "runtime/io/service_common.h"

Mutex* AchievementCacheMutex = nullptr;

namespace {

// Head and tail are both null for an empty list and both set otherwise; g_count follows each link
// and unlink.
AchievementCacheEntry* g_head = nullptr;
AchievementCacheEntry* g_tail = nullptr;
int g_count = 0;
// Set by an add or a removal, cleared by a save or a clear. An add saves at once, so in practice a
// removal is what leaves it set.
bool g_changed = false;
bool g_loggedIn = false;

// The cache's lock, when the registrar made it (tests may run without it).
struct CacheLock {
    // The pointer is tested again on release, so the mutex must not be created or destroyed while
    // a CacheLock is alive, or lock and unlock no longer pair up.
    CacheLock() {
        if (AchievementCacheMutex != nullptr) AchievementCacheMutex->Lock();
    }
    ~CacheLock() {
        if (AchievementCacheMutex != nullptr) AchievementCacheMutex->Unlock();
    }
};

void F_LoggedIn(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, g_loggedIn ? 1.0 : 0.0);
}

// Posts go to the service only while logged in; this platform has no service.
void F_Post(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 0.0); }

void F_AchievementEvent(RValue& result, CInstance*, CInstance*, int, RValue*) {
    OutputConsole->Output("Calling F_Vumo_AchievementEvent\n");
    Real(result, 0.0);
}

// Both arguments are fetched as numbers and dropped; the result is left as the caller set it.
void F_AchievementShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
    TKGetReal(args, 0);
    TKGetReal(args, 1);
}

bool IsText(const RValue& v) { return v.Kind() == KIND_STRING; }

void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // One text among exactly two arguments is enough. The id is only peeked at, so two calls in a
    // row return the same number unless another request starts in between.
    const bool ok = argc == 2 && (IsText(args[0]) || IsText(args[1]));
    Real(result, ok ? static_cast<double>(AsyncRequest_PeekNextId()) : 0.0);
}

void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // Set first so that each early return below reports 0.
    Real(result, 0.0);
    if (argc != 2 || !(IsText(args[0]) || IsText(args[1]))) return;
    const char* name = IsText(args[0]) ? RValue_GetCString(&args[0]) : nullptr;
    if (name == nullptr) name = "";
    char path[1024] = {};
    // The save area is searched before the read location, so a saved file hides one of the same
    // name there.
    if (LoadSave_SaveFileExists(name)) LoadSave_GetSaveFileName(path, sizeof(path), name);
    else if (LoadSave_ReadFileExists(name)) LoadSave_GetReadFileName(path, sizeof(path), name);
    else {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    int size = 0;
    // The file is read in full only to prove that it can be opened; its bytes are freed unused and
    // the size is ignored.
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    if (data == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    MEM_FREE(data);
    Real(result, static_cast<double>(AsyncRequest_PeekNextId()));
}

void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, static_cast<double>(AsyncRequest_PeekNextId()));
}

}  // namespace

// These accessors take no lock, so a caller that walks the list from the head while another thread
// may change it has to hold AchievementCacheMutex itself.
AchievementCacheEntry* Achievement_CacheHead() { return g_head; }
int Achievement_CacheCount() { return g_count; }
bool Achievement_CacheChanged() { return g_changed; }
void Achievement_SetLoggedIn(bool loggedIn) { g_loggedIn = loggedIn; }
bool Achievement_IsLoggedIn() { return g_loggedIn; }

void Achievement_ClearCache() {
    CacheLock lock;
    while (g_head != nullptr) {
        // The link is read before the entry is freed, since it lives inside that entry. The cache
        // file is left as it is.
        AchievementCacheEntry* next = g_head->next;
        MEM_FREE(g_head->name);
        MEM_FREE(g_head);
        g_head = next;
    }
    g_tail = nullptr;
    g_count = 0;
    g_changed = false;
}

void Achievement_LoadCache() {
    CacheLock lock;
    // A list that already has entries is kept as it is; loading on top of it would append the
    // file's records a second time.
    if (g_head != nullptr) return;
    char path[1024] = {};
    LoadSave_GetSaveFileName(path, sizeof(path), ACHIEVEMENT_CACHE_FILE);
    int size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    if (data == nullptr) return;
    int pos = 0;
    // A record is taken only when it lies wholly inside the file.
    while (size - pos >= 4) {
        // Records are packed without padding, so a number may start at an odd offset; memcpy reads
        // it without needing alignment.
        int32_t kind = 0;
        std::memcpy(&kind, data + pos, 4);
        const int nameStart = pos + 4;
        // The search is bounded by the bytes left, so a name with no terminator ends the loop
        // instead of running past the buffer. With exactly 4 bytes left the length is 0 and
        // nothing is found.
        const void* nul = std::memchr(data + nameStart, 0, static_cast<size_t>(size - nameStart));
        if (nul == nullptr) break;
        const int nameEnd = static_cast<int>(static_cast<const uint8_t*>(nul) - data);
        if (size - (nameEnd + 1) < 4) break;
        uint32_t value = 0;
        std::memcpy(&value, data + nameEnd + 1, 4);
        // The add rewrites the cache file for each record, which does not disturb this loop
        // because the whole file is already in data.
        Achievement_AddToCache(kind, reinterpret_cast<const char*>(data + nameStart), value);
        // Steps over the terminator and the 4-byte value. For a first record named "abc" the name
        // starts at 4, nameEnd is 7, the value fills 8 to 11 and the next record starts at 12.
        pos = nameEnd + 5;
    }
    MEM_FREE(data);
}

bool Achievement_AddToCache(int32_t kind, const char* name, uint32_t value) {
    CacheLock lock;
    // The test comes before the append, so an entry is still taken at a count of 2048 and the list
    // can reach 2049.
    if (g_count > ACHIEVEMENT_CACHE_LIMIT) return false;
    auto* entry = static_cast<AchievementCacheEntry*>(MEM_ALLOC_CLEAR(sizeof(AchievementCacheEntry)));
    entry->kind = kind;
    entry->name = String_Copy(name != nullptr ? name : "");
    entry->value = value;
    entry->previous = g_tail;
    if (g_tail != nullptr) g_tail->next = entry;
    else g_head = entry;
    g_tail = entry;
    ++g_count;
    g_changed = true;
    Achievement_SaveCache();
    return true;
}

// The entry must belong to this list and is gone on return, so a caller walking the list has to
// read its next pointer first. The file is not rewritten here.
void Achievement_RemoveFromCache(AchievementCacheEntry* entry) {
    if (entry == nullptr) return;
    CacheLock lock;
    // A missing neighbour means the entry was at that end, so the head or tail moves instead;
    // removing a sole entry sets both to null.
    if (entry->previous != nullptr) entry->previous->next = entry->next;
    else g_head = entry->next;
    if (entry->next != nullptr) entry->next->previous = entry->previous;
    else g_tail = entry->previous;
    MEM_FREE(entry->name);
    MEM_FREE(entry);
    --g_count;
    g_changed = true;
}

void Achievement_SaveCache() {
    CacheLock lock;
    size_t size = 0;
    // The 9 is 4 bytes of kind, 1 terminator and 4 bytes of value: "abc" takes 12.
    for (AchievementCacheEntry* e = g_head; e != nullptr; e = e->next) size += std::strlen(e->name) + 9;
    if (size > 0) {
        std::vector<uint8_t> block;
        block.reserve(size);
        for (AchievementCacheEntry* e = g_head; e != nullptr; e = e->next) {
            // Numbers are stored in the machine's own byte order, matching the plain memcpy in
            // Achievement_LoadCache.
            const uint8_t* kind = reinterpret_cast<const uint8_t*>(&e->kind);
            block.insert(block.end(), kind, kind + 4);
            block.insert(block.end(), e->name, e->name + std::strlen(e->name) + 1);
            const uint8_t* value = reinterpret_cast<const uint8_t*>(&e->value);
            block.insert(block.end(), value, value + 4);
        }
        // A file that cannot be written is not reported.
        LoadSave_WriteFile(ACHIEVEMENT_CACHE_FILE, block.data(), static_cast<int>(block.size()));
    }
    g_changed = false;
}

void Achievement_UpdateCache() {
    // Pending posts would go to the service while logged in; this platform
    // never logs in, so nothing is sent.
    if (!g_loggedIn || g_head == nullptr) return;
}

// The number given must match what the handler reads: F_AchievementShow uses args 0 and 1 without
// testing argc, and is registered with 2.
void Achievement_AddFunctions() {
    Service_Add("achievement_login", F_ServiceNothing, 0, "Vumo_LoginAchievements");
    Service_Add("achievement_logout", F_ServiceNothing, 0, "Vumo_LogoutAchievements");
    Service_Add("achievement_available", F_LoggedIn, 0, "Vumo_AchievementsAvailable");
    Service_Add("achievement_login_status", F_LoggedIn, 0, "Vumo_OF_IsOnline");
    Service_Add("achievement_post", F_Post, 2, "Vumo_PostAchievement");
    Service_Add("achievement_increment", F_Post, 2);
    Service_Add("achievement_post_score", F_Post, 2, "Vumo_PostScore");
    Service_Add("achievement_event", F_AchievementEvent, 1);
    Service_Add("achievement_show_achievements", F_ServiceNothing, 0);
    Service_Add("achievement_show_leaderboards", F_ServiceNothing, 0);
    Service_Add("achievement_load_friends", F_ServiceNothing, 0);
    Service_Add("achievement_get_challenges", F_ServiceNothing, 0);
    Service_Add("achievement_reset", F_ServiceNothing, 0);
    Service_Add("openfeint_start", F_ServiceNothing, 0, "Vumo_OF_StartDashboard");
    Service_Add("achievement_show", F_AchievementShow, 2);
    Service_Add("achievement_get_pic", F_ServiceNothing, 1);
    Service_Add("achievement_get_info", F_ServiceZero, 1);
    Service_Add("achievement_load_leaderboard", F_ServiceZero, 4);
    Service_Add("achievement_load_progress", F_ServiceZero, 0);
    Service_Add("achievement_send_challenge", F_ServiceZero, 5);
    Service_Add("achievement_show_challenge_notifications", F_ServiceNothing, 3);
    Service_Add("achievement_map_achievement", F_ServiceNothing, 2, "Vumo_OF_AddAchievement");
    Service_Add("achievement_map_leaderboard", F_ServiceNothing, 3, "Vumo_OF_AddLeaderboard");
    Service_Add("openfeint_send_challenge", F_ServiceNothing, 3, "Vumo_OF_SendChallenge");
    Service_Add("openfeint_send_invite", F_ServiceNothing, 1, "Vumo_OF_SendInvite");
    Service_Add("openfeint_send_social", F_ServiceNothing, 3, "Vumo_OF_SendSocial");
    Service_Add("openfeint_set_url", F_ServiceNothing, 1, "Vumo_OF_SetURL");
    Service_Add("openfeint_send_result", F_ServiceNothing, 2, "Vumo_OF_SendChallengeResult");
    Service_Add("openfeint_accept_challenge", F_ServiceEmptyString, 0, "Vumo_OF_AcceptChallenge");
    Service_Add("cloud_string_save", F_CloudStringSave, 2);
    Service_Add("cloud_file_save", F_CloudFileSave, 2);
    Service_Add("cloud_synchronise", F_CloudSynchronise, 0);
}
