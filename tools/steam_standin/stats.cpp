// Statistics, achievements and leaderboards of the stand-in, kept in the
// user's folder ("stats.txt") and in one file per leaderboard.
#include <algorithm>
#include <cstdio>

#include "standin.h"

namespace standin {

namespace {

struct Stat {
    char type = 'i';  // i: integer, f: float, a: average rate
    int32_t integer = 0;
    float real = 0;
    double count = 0;
    double length = 0;
};
std::map<std::string, Stat> stats;
std::map<std::string, uint32_t> achievements;  // name -> unlock time (0: not achieved)

fs::path StatsFile() { return config.userRoot / "stats.txt"; }

bool StatName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 128) return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const char c = *p;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

// Reads stats.txt: "stat_<name>=i:<int>", "=f:<real>", "=a:<count>:<length>";
// "ach_<name>=<unlock time>". A damaged file is refused whole.
bool LoadStats() {
    stats.clear();
    achievements.clear();
    Record record;
    std::string why;
    if (!ReadRecord(StatsFile(), record, why)) {
        if (why == "missing") return true;
        Warn("stats.txt refused: %s\n", why.c_str());
        return false;
    }
    std::map<std::string, Stat> readStats;
    std::map<std::string, uint32_t> readAchievements;
    for (const auto& [key, value] : record) {
        if (key.rfind("stat_", 0) == 0 && value.size() >= 2 && value[1] == ':') {
            const std::string name = key.substr(5);
            const std::string body = value.substr(2);
            Stat s;
            s.type = value[0];
            bool ok = false;
            double d = 0;
            if (s.type == 'i') {
                ok = ParseI32(body, s.integer);
            } else if (s.type == 'f') {
                ok = ParseDouble(body, d);
                s.real = static_cast<float>(d);
            } else if (s.type == 'a') {
                const size_t colon = body.find(':');
                ok = colon != std::string::npos && ParseDouble(body.substr(0, colon), s.count) &&
                     ParseDouble(body.substr(colon + 1), s.length);
            }
            if (!ok || !StatName(name.c_str())) {
                Warn("stats.txt refused: bad value for %s\n", key.c_str());
                return false;
            }
            readStats[name] = s;
        } else if (key.rfind("ach_", 0) == 0) {
            uint32_t time = 0;
            if (!ParseU32(value, time) || !StatName(key.substr(4).c_str())) {
                Warn("stats.txt refused: bad value for %s\n", key.c_str());
                return false;
            }
            readAchievements[key.substr(4)] = time;
        } else {
            Warn("stats.txt refused: unknown key %s\n", key.c_str());
            return false;
        }
    }
    stats = std::move(readStats);
    achievements = std::move(readAchievements);
    return true;
}

bool SaveStats() {
    Record record;
    char text[128];
    for (const auto& [name, s] : stats) {
        if (s.type == 'i') std::snprintf(text, sizeof(text), "i:%d", s.integer);
        else if (s.type == 'f') std::snprintf(text, sizeof(text), "f:%.9g", static_cast<double>(s.real));
        else std::snprintf(text, sizeof(text), "a:%.17g:%.17g", s.count, s.length);
        record.emplace_back("stat_" + name, text);
    }
    for (const auto& [name, time] : achievements) record.emplace_back("ach_" + name, std::to_string(time));
    return InPlace(WriteRecord(StatsFile(), record), StatsFile().string());
}

// ---- leaderboards ----

struct Entry {
    CSteamID user = 0;
    int32_t score = 0;
    uint32_t time = 0;
    std::vector<int32_t> details;
};
struct Board {
    std::string name;
    int sort = 2;     // 1 ascending, 2 descending (0 ranks as descending)
    int display = 1;
    std::vector<Entry> entries;
};

std::vector<std::string> boardNames;  // handle - 1 -> name
std::map<SteamLeaderboardEntries_t, std::vector<Entry>> downloads;
SteamLeaderboardEntries_t nextDownload = 1;

fs::path BoardFile(const std::string& name) {
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : name) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return config.root / "leaderboards" / (hex + ".txt");
}

// "name", "sort", "display", then one "entry=<user>:<score>:<time>:<d1,d2,...>" per player.
bool LoadBoard(const std::string& name, Board& board) {
    Record record;
    std::string why;
    const fs::path file = BoardFile(name);
    if (!ReadRecord(file, record, why)) {
        if (why != "missing") Warn("leaderboard %s refused: %s\n", name.c_str(), why.c_str());
        return false;
    }
    board = Board{};
    const std::string* stored = Find(record, "name");
    const std::string* sort = Find(record, "sort");
    const std::string* display = Find(record, "display");
    if (stored == nullptr || *stored != name || sort == nullptr || display == nullptr ||
        !ParseI32(*sort, board.sort) || !ParseI32(*display, board.display) || board.sort < 0 || board.sort > 2) {
        Warn("leaderboard %s refused: bad header\n", name.c_str());
        return false;
    }
    board.name = name;
    for (const auto& [key, value] : record) {
        if (key != "entry") continue;
        Entry e;
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            const size_t colon = value.find(':', start);
            parts.push_back(value.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        bool ok = parts.size() == 4 && ParseU64(parts[0], e.user) && ParseI32(parts[1], e.score) &&
                  ParseU32(parts[2], e.time);
        if (ok && !parts[3].empty()) {
            size_t from = 0;
            while (ok) {
                const size_t comma = parts[3].find(',', from);
                int32_t d = 0;
                ok = ParseI32(parts[3].substr(from, comma == std::string::npos ? std::string::npos : comma - from), d);
                e.details.push_back(d);
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            ok = ok && e.details.size() <= 64;
        }
        if (!ok) {
            Warn("leaderboard %s refused: bad entry\n", name.c_str());
            return false;
        }
        board.entries.push_back(std::move(e));
    }
    return true;
}

bool SaveBoard(const Board& board) {
    Record record{{"name", board.name}, {"sort", std::to_string(board.sort)}, {"display", std::to_string(board.display)}};
    for (const Entry& e : board.entries) {
        std::string details;
        for (size_t i = 0; i < e.details.size(); ++i) details += (i > 0 ? "," : "") + std::to_string(e.details[i]);
        record.emplace_back("entry", std::to_string(e.user) + ":" + std::to_string(e.score) + ":" +
                                         std::to_string(e.time) + ":" + details);
    }
    return InPlace(WriteRecord(BoardFile(board.name), record), BoardFile(board.name).string());
}

bool Better(const Board& board, int32_t a, int32_t b) { return board.sort == 1 ? a < b : a > b; }

// Best first; equal scores by the earlier upload.
void Rank(Board& board) {
    std::stable_sort(board.entries.begin(), board.entries.end(), [&](const Entry& x, const Entry& y) {
        if (x.score != y.score) return Better(board, x.score, y.score);
        return x.time < y.time;
    });
}

SteamLeaderboard_t HandleOf(const std::string& name) {
    for (size_t i = 0; i < boardNames.size(); ++i)
        if (boardNames[i] == name) return i + 1;
    boardNames.push_back(name);
    return boardNames.size();
}

const std::string* NameOf(SteamLeaderboard_t handle) {
    return handle >= 1 && handle <= boardNames.size() ? &boardNames[handle - 1] : nullptr;
}

class UserStats final : public ISteamUserStats {
public:
    bool RequestCurrentStats() override {
        UserStatsReceived_t r{};
        r.m_nGameID = config.appId;
        r.m_steamIDUser = config.userId;
        r.m_eResult = LoadStats() ? k_EResultOK : k_EResultFail;
        PostNotice(r);
        return true;
    }
    bool GetStat(const char* name, int32_t* value) override {
        auto it = stats.find(name != nullptr ? name : "");
        if (it == stats.end() || it->second.type != 'i' || value == nullptr) return false;
        *value = it->second.integer;
        return true;
    }
    bool GetStat(const char* name, float* value) override {
        auto it = stats.find(name != nullptr ? name : "");
        if (it == stats.end() || it->second.type == 'i' || value == nullptr) return false;
        const Stat& s = it->second;
        *value = s.type == 'f' ? s.real : (s.length > 0 ? static_cast<float>(s.count / s.length) : 0.0f);
        return true;
    }
    // A statistic comes to exist with its first value; its type stays.
    bool SetStat(const char* name, int32_t value) override {
        if (!StatName(name)) return false;
        Stat& s = stats[name];
        if (s.type != 'i') return false;
        s.integer = value;
        return true;
    }
    bool SetStat(const char* name, float value) override {
        if (!StatName(name)) return false;
        auto it = stats.find(name);
        if (it == stats.end()) it = stats.emplace(name, Stat{'f'}).first;
        if (it->second.type != 'f') return false;
        it->second.real = value;
        return true;
    }
    bool UpdateAvgRateStat(const char* name, float count, double length) override {
        if (!StatName(name) || length <= 0) return false;
        auto it = stats.find(name);
        if (it == stats.end()) it = stats.emplace(name, Stat{'a'}).first;
        if (it->second.type != 'a') return false;
        it->second.count += count;
        it->second.length += length;
        return true;
    }
    bool GetAchievement(const char* name, bool* achieved) override {
        if (!StatName(name) || achieved == nullptr) return false;
        auto it = achievements.find(name);
        *achieved = it != achievements.end() && it->second != 0;
        return true;
    }
    bool SetAchievement(const char* name) override {
        if (!StatName(name)) return false;
        uint32_t& time = achievements[name];
        if (time == 0) time = Now() != 0 ? Now() : 1;
        return true;
    }
    bool ClearAchievement(const char* name) override {
        if (!StatName(name)) return false;
        achievements[name] = 0;
        return true;
    }
    bool StoreStats() override {
        const bool ok = SaveStats();
        UserStatsStored_t r{};
        r.m_nGameID = config.appId;
        r.m_eResult = ok ? k_EResultOK : k_EResultFail;
        PostNotice(r);
        if (ok) {
            UserAchievementStored_t a{};
            a.m_nGameID = config.appId;
            PostNotice(a);
        }
        return ok;
    }
    bool ResetAllStats(bool achievementsToo) override {
        for (auto& [name, s] : stats) {
            const char type = s.type;
            s = Stat{};
            s.type = type;
        }
        if (achievementsToo)
            for (auto& [name, time] : achievements) time = 0;
        return true;
    }
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) override {
        return Find(name, true, sortMethod, displayType);
    }
    SteamAPICall_t FindLeaderboard(const char* name) override { return Find(name, false, 0, 0); }
    const char* GetLeaderboardName(SteamLeaderboard_t board) override {
        const std::string* name = NameOf(board);
        return name != nullptr ? name->c_str() : "";
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t handle, int requestType, int start,
                                              int end) override {
        const std::string* name = NameOf(handle);
        Board board;
        if (name == nullptr || !LoadBoard(*name, board)) return 0;
        Rank(board);
        std::vector<Entry> chosen;
        std::vector<int32_t> ranks;
        int first = 0;
        int last = -1;
        if (requestType == 0) {
            first = start - 1;
            last = end - 1;
        } else if (requestType == 1) {
            int own = -1;
            for (size_t i = 0; i < board.entries.size(); ++i)
                if (board.entries[i].user == config.userId) own = static_cast<int>(i);
            if (own >= 0) {
                first = own + start;
                last = own + end;
            }
        } else if (requestType == 2) {
            // The local user has no friends here: the friends' board holds the user alone.
            for (size_t i = 0; i < board.entries.size(); ++i) {
                if (board.entries[i].user != config.userId) continue;
                first = last = static_cast<int>(i);
            }
        }
        if (first < 0) first = 0;
        for (int i = first; i <= last && i < static_cast<int>(board.entries.size()); ++i) {
            Entry e = board.entries[static_cast<size_t>(i)];
            e.time = static_cast<uint32_t>(i + 1);  // the global rank travels in the time field
            chosen.push_back(std::move(e));
        }
        const SteamLeaderboardEntries_t entries = nextDownload++;
        LeaderboardScoresDownloaded_t r{};
        r.m_hSteamLeaderboard = handle;
        r.m_hSteamLeaderboardEntries = entries;
        r.m_cEntryCount = static_cast<int32_t>(chosen.size());
        downloads[entries] = std::move(chosen);
        return PostResult(r);
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                       int32_t* details, int maxDetails) override {
        auto it = downloads.find(entries);
        if (it == downloads.end() || index < 0 || index >= static_cast<int>(it->second.size()) || entry == nullptr)
            return false;
        const Entry& e = it->second[static_cast<size_t>(index)];
        entry->m_steamIDUser = e.user;
        entry->m_nGlobalRank = static_cast<int32_t>(e.time);
        entry->m_nScore = e.score;
        entry->m_cDetails = static_cast<int32_t>(e.details.size());
        entry->m_hUGC = 0;
        for (int i = 0; i < maxDetails && i < static_cast<int>(e.details.size()) && details != nullptr; ++i)
            details[i] = e.details[static_cast<size_t>(i)];
        return true;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t handle, int method, int32_t score,
                                          const int32_t* details, int detailCount) override {
        const std::string* name = NameOf(handle);
        Board board;
        if (name == nullptr || !LoadBoard(*name, board) || detailCount < 0 || detailCount > 64) return 0;
        Rank(board);
        LeaderboardScoreUploaded_t r{};
        r.m_hSteamLeaderboard = handle;
        r.m_nScore = score;
        int previous = 0;
        Entry* own = nullptr;
        for (size_t i = 0; i < board.entries.size(); ++i) {
            if (board.entries[i].user != config.userId) continue;
            own = &board.entries[i];
            previous = static_cast<int>(i + 1);
        }
        const bool change = own == nullptr || method == 2 || Better(board, score, own->score);
        if (change) {
            if (own == nullptr) {
                board.entries.push_back(Entry{});
                own = &board.entries.back();
                own->user = config.userId;
            }
            own->score = score;
            own->time = Now();
            own->details.assign(details, details + (details != nullptr ? detailCount : 0));
            Rank(board);
        }
        r.m_bSuccess = !change || SaveBoard(board) ? 1 : 0;
        r.m_bScoreChanged = change && r.m_bSuccess ? 1 : 0;
        r.m_nGlobalRankPrevious = previous;
        for (size_t i = 0; i < board.entries.size(); ++i)
            if (board.entries[i].user == config.userId) r.m_nGlobalRankNew = static_cast<int32_t>(i + 1);
        return PostResult(r);
    }

private:
    SteamAPICall_t Find(const char* name, bool create, int sort, int display) {
        LeaderboardFindResult_t r{};
        if (name == nullptr || name[0] == '\0' || std::strlen(name) > 128) return PostResult(r);
        Board board;
        if (LoadBoard(name, board)) {
            r.m_bLeaderboardFound = 1;
        } else if (create) {
            std::error_code error;
            if (fs::exists(BoardFile(name), error)) return PostResult(r);  // damaged: never overwritten
            board.name = name;
            board.sort = sort >= 0 && sort <= 2 ? sort : 2;
            board.display = display;
            r.m_bLeaderboardFound = SaveBoard(board) ? 1 : 0;
        }
        if (r.m_bLeaderboardFound) r.m_hSteamLeaderboard = HandleOf(name);
        return PostResult(r);
    }
};
UserStats userStats;

}  // namespace

ISteamUserStats* StandInUserStats() { return &userStats; }

bool Stats_Start() {
    stats.clear();
    achievements.clear();
    boardNames.clear();
    downloads.clear();
    return true;
}

void Stats_Stop() {
    stats.clear();
    achievements.clear();
    boardNames.clear();
    downloads.clear();
}

}  // namespace standin
