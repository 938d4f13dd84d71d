// Statistics, achievements and leaderboards: the stats request and the
// per-frame store, the leaderboard name cache with its queue of waiting
// uploads and downloads, and the leaderboard events.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/base64.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_tables.h"
#include "runtime/net/steam.h"
#include "runtime/net/steam_internal.h"
#include "runtime/data/async_queue.h"

namespace {

constexpr int kNameSize = 128;
constexpr int kMaxEntries = 100;
constexpr int kMaxDetails = 64;

bool StatsReceived = false;
bool StatsDirty = false;

struct UserStatCallbacks {
    struct Stored : CCallback<UserStatsStored_t> {
        void OnNotice(UserStatsStored_t* n) override {
            if (n->m_nGameID != Steam_RunningApp()) return;
            if (n->m_eResult == k_EResultOK) DebugConsole->Output("StoreStats - success\n");
            else if (n->m_eResult == k_EResultInvalidParam)
                DebugConsole->Output("StoreStats - some failed to validate\n");
            else DebugConsole->Output("Error storing stats\n");
        }
    };
    struct AchievementStored : CCallback<UserAchievementStored_t> {
        void OnNotice(UserAchievementStored_t* n) override {
            if (n->m_nGameID != Steam_RunningApp()) return;
            DebugConsole->Output("achievement store SUCCESS\n");
        }
    };
    struct Received : CCallback<UserStatsReceived_t> {
        void OnNotice(UserStatsReceived_t* n) override {
            if (n->m_nGameID != Steam_RunningApp()) return;
            if (n->m_eResult == k_EResultOK) {
                DebugConsole->Output("Received stats and achievements from Steam\n");
                StatsReceived = true;
            } else {
                DebugConsole->Output("RequestStats - failed: %d\n", n->m_eResult);
            }
        }
    };
    Stored stored;
    AchievementStored achievementStored;
    Received received;
};
UserStatCallbacks* StatCallbacks = nullptr;

// ---- leaderboard cache ----

struct LeaderboardCacheEntry {
    SteamLeaderboard_t handle;
    char name[kNameSize];
    uint8_t found;
    uint8_t createRequested;
};
std::vector<LeaderboardCacheEntry> Cache;

LeaderboardCacheEntry* FindEntry(const char* name) {
    for (LeaderboardCacheEntry& e : Cache)
        if (std::strncmp(e.name, name, kNameSize) == 0) return &e;
    return nullptr;
}

LeaderboardCacheEntry* AppendEntry(const char* name) {
    // Grows by 64 entries whenever an append fills it.
    if (Cache.size() + 1 >= Cache.capacity()) Cache.reserve(Cache.capacity() + 64);
    LeaderboardCacheEntry e{};
    std::snprintf(e.name, sizeof(e.name), "%s", name);
    Cache.push_back(e);
    return &Cache.back();
}

void RemoveEntry(LeaderboardCacheEntry* entry) {
    const size_t index = static_cast<size_t>(entry - Cache.data());
    if (index + 1 < Cache.size()) Cache[index] = Cache.back();
    Cache.pop_back();
}

int32_t PostIdCounter = 1;

// ---- queued operations ----

struct QueuedLeaderboardOp {
    char name[kNameSize];
    uint8_t isUpload;
    int32_t requestType;
    int32_t score;
    int32_t rangeStart;
    int32_t rangeEnd;
    HTTP_REQ_CONTEXT* request;
    QueuedLeaderboardOp* next;
    int32_t postId;
    int32_t* details;
    int32_t detailCount;
};
QueuedLeaderboardOp* Queue = nullptr;

void DestroyOp(QueuedLeaderboardOp* op) {
    delete[] op->details;
    delete op;
}

// ---- download requests ----

struct LeaderboardDownloadData {
    SteamLeaderboard_t handle;
    char name[kNameSize];
    int32_t entryCount;
    LeaderboardEntry_t entries[kMaxEntries];
    struct {
        int32_t count;
        int32_t details[kMaxDetails];
    } detailBlocks[kMaxEntries];
};

constexpr int kDownloadDone = 1;
constexpr int kDownloadFailed = -1;

void FinishDownload(HTTP_REQ_CONTEXT* request, int status) {
    DsLock lock;
    request->httpStatus = status;
    request->state = ASYNC_STATE_FINISHED;
}

HTTP_REQ_CONTEXT* FindRequest(int id) {
    DsLock lock;
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next)
        if (r->id == id && r->state != ASYNC_STATE_FINISHED) return r;
    return nullptr;
}

void AppendEscaped(std::string& out, const char* text) {
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
}

int BuildDownloadMap(HTTP_REQ_CONTEXT* request, void*, int* mapIndex) {
    const int map = DsMap_Create();
    *mapIndex = map;
    DsMapAddString(map, "event_type", "leaderboard_download");
    DsMapAddReal(map, "id", request->id);
    const auto* data = reinterpret_cast<const LeaderboardDownloadData*>(request->data);
    if (request->httpStatus < 0 || data == nullptr) {
        DsMapAddReal(map, "status", -1);
        DsMapAddReal(map, "lb_name", 0);
        DsMapAddReal(map, "num_entries", 0);
        DsMapAddReal(map, "entries", 0);
        return EVENT_OTHER_STEAM;
    }
    const int count = data->entryCount < 0 ? 0 : (data->entryCount > kMaxEntries ? kMaxEntries : data->entryCount);
    std::string json = "{\n\"entries\": [\n";
    ISteamFriends* friends = SteamFriends();
    for (int i = 0; i < count; ++i) {
        const LeaderboardEntry_t& e = data->entries[i];
        std::string name;
        AppendEscaped(name, friends != nullptr ? friends->GetFriendPersonaName(e.m_steamIDUser) : "");
        char line[512];
        int details = data->detailBlocks[i].count;
        if (details > kMaxDetails) details = kMaxDetails;
        if (details > 0) {
            const int bytes = details * 4;
            std::vector<char> encoded(static_cast<size_t>(Base64_EncodedRoom(bytes)));
            Base64Encode(reinterpret_cast<const uint8_t*>(data->detailBlocks[i].details), bytes, encoded.data());
            json += "{ \"name\":\"" + name + "\" , ";
            std::snprintf(line, sizeof(line), "\"score\":%d , \"rank\":%d, \"data\":\"", e.m_nScore,
                          e.m_nGlobalRank);
            json += line;
            json += encoded.data();
            json += "\" }";
        } else {
            json += "{ \"name\":\"" + name + "\" , ";
            std::snprintf(line, sizeof(line), "\"score\":%d , \"rank\":%d }", e.m_nScore, e.m_nGlobalRank);
            json += line;
        }
        json += i + 1 < count ? ",\n" : "\n";
    }
    json += "]}";
    char name[kNameSize + 1];
    std::memcpy(name, data->name, kNameSize);
    name[kNameSize] = '\0';
    DsMapAddReal(map, "status", 0);
    DsMapAddString(map, "lb_name", name);
    DsMapAddReal(map, "num_entries", count);
    DsMapAddString(map, "entries", json.c_str());
    return EVENT_OTHER_STEAM;
}

// ---- one-shot handlers ----

class CLeaderboardUploadHandler : public CCallResult<LeaderboardScoreUploaded_t> {
public:
    explicit CLeaderboardUploadHandler(int postId) : postId_(postId) {}

protected:
    void OnResult(LeaderboardScoreUploaded_t* r, bool ioFailure) override {
        ISteamUserStats* stats = SteamUserStats();
        const char* board = stats != nullptr ? stats->GetLeaderboardName(r->m_hSteamLeaderboard) : nullptr;
        if (board == nullptr) board = "";
        int success = 0;
        int updated = 0;
        if (ioFailure) {
            DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", r->m_nScore, board);
        } else if (r->m_bSuccess) {
            success = 1;
            updated = r->m_bScoreChanged ? 1 : 0;
            DebugConsole->Output(updated ? "uploaded score %d to lb %s - score was updated\n"
                                         : "uploaded score %d to lb %s - score was not updated\n",
                                 r->m_nScore, board);
        } else {
            DebugConsole->Output("Failed to upload score %d to \"%s\"\n", r->m_nScore, board);
        }
        const int map = DsMap_Create();
        DsMapAddString(map, "event_type", "leaderboard_upload");
        DsMapAddString(map, "lb_name", board);
        DsMapAddReal(map, "success", success);
        DsMapAddReal(map, "updated", updated);
        DsMapAddReal(map, "post_id", postId_);
        DsMapAddReal(map, "score", r->m_nScore);
        Steam_PostEvent(map);
        delete this;
    }

private:
    int postId_;
};

class CLeaderboardDownloadHandler : public CCallResult<LeaderboardScoresDownloaded_t> {
public:
    explicit CLeaderboardDownloadHandler(int id) : id_(id) {}

protected:
    void OnResult(LeaderboardScoresDownloaded_t* r, bool ioFailure) override {
        HTTP_REQ_CONTEXT* request = FindRequest(id_);
        if (request == nullptr) {
            DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        } else if (ioFailure) {
            DebugConsole->Output("Download leaderboard scores: IO Failure\n");
            FinishDownload(request, kDownloadFailed);
        } else {
            auto* data = reinterpret_cast<LeaderboardDownloadData*>(request->data);
            ISteamUserStats* stats = SteamUserStats();
            int count = r->m_cEntryCount;
            if (count > kMaxEntries) count = kMaxEntries;
            if (count < 0) count = 0;
            data->entryCount = count;
            data->handle = r->m_hSteamLeaderboard;
            const char* board = stats != nullptr ? stats->GetLeaderboardName(r->m_hSteamLeaderboard) : nullptr;
            std::memset(data->name, 0, sizeof(data->name));
            std::snprintf(data->name, sizeof(data->name), "%s", board != nullptr ? board : "");
            DebugConsole->Output("got scores for lb:%s %d entries\n", data->name, count);
            for (int i = 0; i < count; ++i) {
                std::memset(&data->entries[i], 0, sizeof(data->entries[i]));
                data->detailBlocks[i].count = 0;
                if (stats != nullptr)
                    stats->GetDownloadedLeaderboardEntry(r->m_hSteamLeaderboardEntries, i, &data->entries[i],
                                                         data->detailBlocks[i].details, kMaxDetails);
                int details = data->entries[i].m_cDetails;
                if (details > kMaxDetails) details = kMaxDetails;
                data->detailBlocks[i].count = details;
            }
            FinishDownload(request, kDownloadDone);
        }
        delete this;
    }

private:
    int id_;
};

void SendOp(QueuedLeaderboardOp* op, SteamLeaderboard_t handle);

void RunQueue();

class CLeaderboardFindHandler : public CCallResult<LeaderboardFindResult_t> {
public:
    CLeaderboardFindHandler(const char* name, bool create, int sort, int display)
        : create_(create), sort_(sort), display_(display) {
        std::snprintf(name_, sizeof(name_), "%s", name);
    }
    // Makes the lookup call and arms the handler with its handle.
    void Call() {
        ISteamUserStats* stats = SteamUserStats();
        if (stats == nullptr) return;
        Set(create_ ? stats->FindOrCreateLeaderboard(name_, sort_, display_) : stats->FindLeaderboard(name_));
    }

protected:
    void OnResult(LeaderboardFindResult_t* r, bool ioFailure) override {
        LeaderboardCacheEntry* entry = FindEntry(name_);
        if (entry == nullptr) {
            DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", name_);
        } else if (ioFailure) {
            DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", name_);
            Call();
            return;
        } else if (!r->m_bLeaderboardFound) {
            DebugConsole->Output("Failed to find leaderboard \"%s\"\n", name_);
            QueuedLeaderboardOp** link = &Queue;
            while (*link != nullptr) {
                QueuedLeaderboardOp* op = *link;
                if (std::strncmp(op->name, name_, kNameSize) != 0) {
                    link = &op->next;
                    continue;
                }
                *link = op->next;
                if (!op->isUpload && op->request != nullptr) FinishDownload(op->request, kDownloadFailed);
                DestroyOp(op);
            }
            RemoveEntry(entry);
        } else {
            DebugConsole->Output("found leaderboard: %s\n", name_);
            entry->handle = r->m_hSteamLeaderboard;
            entry->found = 1;
            RunQueue();
        }
        delete this;
    }

private:
    char name_[kNameSize];
    bool create_;
    int sort_;
    int display_;
};

bool FindLeaderboard(const char* name, SteamLeaderboard_t* handle) {
    LeaderboardCacheEntry* entry = FindEntry(name);
    if (entry != nullptr) {
        if (entry->found) *handle = entry->handle;
        return entry->found != 0;
    }
    AppendEntry(name);
    auto* handler = new CLeaderboardFindHandler(name, false, 0, 0);
    handler->Call();
    if (!handler->IsActive()) delete handler;
    return false;
}

bool FindOrCreateLeaderboard(const char* name, int sort, int display) {
    LeaderboardCacheEntry* entry = FindEntry(name);
    if (entry != nullptr && entry->found) return true;
    if (entry != nullptr && entry->createRequested) return false;
    if (entry == nullptr) entry = AppendEntry(name);
    entry->createRequested = 1;
    auto* handler = new CLeaderboardFindHandler(name, true, sort, display);
    handler->Call();
    if (!handler->IsActive()) delete handler;
    return false;
}

void SendOp(QueuedLeaderboardOp* op, SteamLeaderboard_t handle) {
    ISteamUserStats* stats = SteamUserStats();
    if (stats == nullptr) return;
    const char* board = stats->GetLeaderboardName(handle);
    if (board == nullptr) board = "";
    if (op->isUpload) {
        DebugConsole->Output("Sending queued LB post: %s, %d \n", board, op->score);
        auto* handler = new CLeaderboardUploadHandler(op->postId);
        handler->Set(stats->UploadLeaderboardScore(handle, 1, op->score, op->details, op->detailCount));
        if (!handler->IsActive()) delete handler;
    } else {
        const int id = op->request != nullptr ? op->request->id : -1;
        DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", board, id, op->requestType,
                             op->rangeStart, op->rangeEnd);
        auto* handler = new CLeaderboardDownloadHandler(id);
        handler->Set(stats->DownloadLeaderboardEntries(handle, op->requestType, op->rangeStart, op->rangeEnd));
        if (!handler->IsActive()) delete handler;
    }
}

void RunQueue() {
    QueuedLeaderboardOp** link = &Queue;
    while (*link != nullptr) {
        QueuedLeaderboardOp* op = *link;
        LeaderboardCacheEntry* entry = FindEntry(op->name);
        if (entry == nullptr || !entry->found) {
            link = &op->next;
            continue;
        }
        *link = op->next;
        SendOp(op, entry->handle);
        DestroyOp(op);
    }
}

// ---- built-ins ----

const char* NameArg(RValue* args, int index) {
    const char* text = TKGetString(args, index);
    return text != nullptr ? text : "";
}

// The stats interface while the stats have arrived, else null (the built-in answers 0).
ISteamUserStats* StatsReady() { return StatsReceived ? SteamUserStats() : nullptr; }

#define STATS_BUILTIN_BEGIN                                  \
    if (Steam_Ready(SteamUserStats) == nullptr) {           \
        RValue_SetNumber(&result, -1);                       \
        return;                                              \
    }                                                        \
    ISteamUserStats* stats = StatsReady();                   \
    if (stats == nullptr) {                                  \
        RValue_SetNumber(&result, 0);                        \
        return;                                              \
    }

void F_SteamStatsReady(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, StatsReceived);
}

void F_SteamSetAchievement(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    const bool ok = stats->SetAchievement(NameArg(args, 0));
    if (ok) StatsDirty = true;
    Truth(result, ok);
}

void F_SteamGetAchievement(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    bool achieved = false;
    const bool ok = stats->GetAchievement(NameArg(args, 0), &achieved);
    Truth(result, ok && achieved);
}

void F_SteamClearAchievement(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    const bool ok = stats->ClearAchievement(NameArg(args, 0));
    if (ok) StatsDirty = true;
    Truth(result, ok);
}

void F_SteamSetStatInt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    const char* name = NameArg(args, 0);
    const bool ok = stats->SetStat(name, TKGetInt32(args, 1));
    if (ok) StatsDirty = true;
    Truth(result, ok);
}

void F_SteamSetStatFloat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    const char* name = NameArg(args, 0);
    // The value is read as a whole number.
    const bool ok = stats->SetStat(name, static_cast<float>(TKGetInt32(args, 1)));
    if (ok) StatsDirty = true;
    Truth(result, ok);
}

void F_SteamSetStatAvgRate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    const char* name = NameArg(args, 0);
    const double count = TKGetReal(args, 1);
    const double length = TKGetReal(args, 2);
    const bool ok = stats->UpdateAvgRateStat(name, static_cast<float>(count), length);
    if (ok) StatsDirty = true;
    Truth(result, ok);
}

void F_SteamGetStatInt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    int32_t value = 0;
    RValue_SetNumber(&result, stats->GetStat(NameArg(args, 0), &value) ? value : 0);
}

void F_SteamGetStatFloat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    STATS_BUILTIN_BEGIN
    float value = 0;
    RValue_SetNumber(&result, stats->GetStat(NameArg(args, 0), &value) ? static_cast<double>(value) : 0.0);
}

void F_SteamResetAllStats(RValue&, CInstance*, CInstance*, int, RValue*) {
    ISteamUserStats* stats = Steam_Ready(SteamUserStats);
    if (stats == nullptr) return;
    stats->ResetAllStats(false);
    StatsDirty = true;
}

void F_SteamResetAllStatsAchievements(RValue&, CInstance*, CInstance*, int, RValue*) {
    ISteamUserStats* stats = Steam_Ready(SteamUserStats);
    if (stats == nullptr) return;
    stats->ResetAllStats(true);
    StatsDirty = true;
}

void F_SteamCreateLeaderboard(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int sort = TKGetInt32(args, 1);
    const int display = TKGetInt32(args, 2);
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Create leaderboard failed: must be logged on\n");
        return RValue_SetNumber(&result, 0);
    }
    FindOrCreateLeaderboard(name, sort, display);
    RValue_SetNumber(&result, 1);
}

int UploadScore(const char* name, int32_t score, int bufferIndex, bool force) {
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Upload score failed: must be logged on\n");
        return -1;
    }
    std::vector<int32_t> details;
    if (bufferIndex >= 0) {
        IBuffer* buffer = BufferManager_Get(bufferIndex);
        if (buffer == nullptr) {
            DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", bufferIndex);
        } else {
            int n = buffer->position;
            if (n > buffer->size) n = buffer->size;
            if (n > 0) {
                if (n > 256) {
                    DebugConsole->Output(
                        "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                        n);
                    n = 256;
                }
                details.assign(static_cast<size_t>((n + 3) / 4), 0);
                std::memcpy(details.data(), buffer->data, static_cast<size_t>(n));
            }
        }
    }
    const int postId = PostIdCounter++;
    SteamLeaderboard_t handle = 0;
    if (FindLeaderboard(name, &handle)) {
        ISteamUserStats* stats = SteamUserStats();
        auto* handler = new CLeaderboardUploadHandler(postId);
        handler->Set(stats->UploadLeaderboardScore(handle, force ? 2 : 1, score,
                                                   details.empty() ? nullptr : details.data(),
                                                   static_cast<int>(details.size())));
        if (!handler->IsActive()) delete handler;
    } else {
        auto* op = new QueuedLeaderboardOp{};
        std::snprintf(op->name, sizeof(op->name), "%s", name);
        op->isUpload = 1;
        op->score = score;
        op->postId = postId;
        op->detailCount = static_cast<int32_t>(details.size());
        if (!details.empty()) {
            op->details = new int32_t[details.size()];
            std::memcpy(op->details, details.data(), details.size() * sizeof(int32_t));
        }
        op->next = Queue;
        Queue = op;
    }
    return postId;
}

int DownloadScores(const char* name, int type, int start, int end) {
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    auto* request = new HTTP_REQ_CONTEXT(nullptr, static_cast<int>(sizeof(LeaderboardDownloadData)),
                                         BuildDownloadMap, nullptr, nullptr, false);
    std::memset(request->data, 0, sizeof(LeaderboardDownloadData));
    const int id = request->id;
    SteamLeaderboard_t handle = 0;
    if (FindLeaderboard(name, &handle)) {
        auto* handler = new CLeaderboardDownloadHandler(id);
        handler->Set(SteamUserStats()->DownloadLeaderboardEntries(handle, type, start, end));
        if (!handler->IsActive()) delete handler;
    } else {
        auto* op = new QueuedLeaderboardOp{};
        std::snprintf(op->name, sizeof(op->name), "%s", name);
        op->isUpload = 0;
        op->requestType = type;
        op->rangeStart = start;
        op->rangeEnd = end;
        op->request = request;
        op->next = Queue;
        Queue = op;
    }
    return id;
}

void F_SteamUploadScore(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    RValue_SetNumber(&result, UploadScore(name, TKGetInt32(args, 1), -1, false));
}

void F_SteamUploadScoreExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int32_t score = TKGetInt32(args, 1);
    RValue_SetNumber(&result, UploadScore(name, score, -1, TKGetBool(args, 2)));
}

void F_SteamUploadScoreBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int32_t score = TKGetInt32(args, 1);
    RValue_SetNumber(&result, UploadScore(name, score, TKGetInt32(args, 2), false));
}

void F_SteamUploadScoreBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int32_t score = TKGetInt32(args, 1);
    const int32_t buffer = TKGetInt32(args, 2);
    RValue_SetNumber(&result, UploadScore(name, score, buffer, TKGetBool(args, 3)));
}

void F_SteamDownloadScores(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int start = TKGetInt32(args, 1);
    const int end = TKGetInt32(args, 2);
    RValue_SetNumber(&result, DownloadScores(name, 0, start, end));
}

void F_SteamDownloadScoresAroundUser(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = NameArg(args, 0);
    const int start = TKGetInt32(args, 1);
    const int end = TKGetInt32(args, 2);
    RValue_SetNumber(&result, DownloadScores(name, 1, start, end));
}

void F_SteamDownloadFriendsScores(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (Steam_Ready(SteamUserStats) == nullptr) return RValue_SetNumber(&result, -1);
    RValue_SetNumber(&result, DownloadScores(NameArg(args, 0), 2, 0, 0));
}

}  // namespace

void Steam_UserStats_Init() {
    StatCallbacks = new UserStatCallbacks();
    Cache.clear();
    Cache.shrink_to_fit();
    Cache.reserve(64);
    StatsReceived = false;
    StatsDirty = false;
    if (SteamUserStats() != nullptr) SteamUserStats()->RequestCurrentStats();
}

void Steam_UserStats_Shutdown() {
    delete StatCallbacks;
    StatCallbacks = nullptr;
    Cache.clear();
    Cache.shrink_to_fit();
    while (Queue != nullptr) {
        QueuedLeaderboardOp* op = Queue;
        Queue = op->next;
        DestroyOp(op);
    }
}

void Steam_StoreStatsStep() {
    if (!StatsReceived || !StatsDirty || SteamUserStats() == nullptr) return;
    DebugConsole->Output("StoreStats called\n");
    StatsDirty = !SteamUserStats()->StoreStats();
}

void Steam_AddUserStatsFunctions() {
    Function_Add("steam_stats_ready", F_SteamStatsReady, 0);
    Function_Add("steam_set_achievement", F_SteamSetAchievement, 1);
    Function_Add("steam_get_achievement", F_SteamGetAchievement, 1);
    Function_Add("steam_clear_achievement", F_SteamClearAchievement, 1);
    Function_Add("steam_set_stat_int", F_SteamSetStatInt, 2);
    Function_Add("steam_set_stat_float", F_SteamSetStatFloat, 2);
    Function_Add("steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3);
    Function_Add("steam_get_stat_int", F_SteamGetStatInt, 1);
    Function_Add("steam_get_stat_float", F_SteamGetStatFloat, 1);
    Function_Add("steam_get_stat_avg_rate", F_SteamGetStatFloat, 1);
    Function_Add("steam_reset_all_stats", F_SteamResetAllStats, 0);
    Function_Add("steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0);
    Function_Add("steam_create_leaderboard", F_SteamCreateLeaderboard, 3);
    Function_Add("steam_upload_score", F_SteamUploadScore, 2);
    Function_Add("steam_upload_score_ext", F_SteamUploadScoreExt, 3);
    Function_Add("steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3);
    Function_Add("steam_upload_score_buffer_ext", F_SteamUploadScoreBufferExt, 4);
    Function_Add("steam_download_scores", F_SteamDownloadScores, 3);
    Function_Add("steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3);
    Function_Add("steam_download_friends_scores", F_SteamDownloadFriendsScores, 1);
}
