// Workshop items of the stand-in. Every item is a folder
// "workshop/items/<id>/" with its metadata "item.txt", its "content" folder
// (or, for items published the older way, one file) and its preview; the
// user's subscriptions are "subscriptions.txt" and subscribed items are
// installed under the user's "workshop" folder, where the game reads them.
#include <algorithm>
#include <cctype>
#include <functional>

#include "standin.h"

namespace standin {

void Stats_Stop();

namespace {

constexpr uint32_t kPageSize = 50;
constexpr uint64_t kFirstItem = 1000;

struct Item {
    PublishedFileId_t id = 0;
    CSteamID owner = 0;
    AppId_t consumerApp = 0;
    AppId_t creatorApp = 0;
    int32_t fileType = 0;
    std::string title;
    std::string description;
    int32_t visibility = 2;
    std::vector<std::string> tags;
    uint32_t created = 0;
    uint32_t updated = 0;
    uint32_t votesUp = 0;
    uint32_t votesDown = 0;
    bool legacy = false;
    std::string preview;   // file name in the item folder, or ""
    std::string fileName;  // legacy items: the file's name in the item folder
    std::string changeNote;
};

fs::path ItemsFolder() { return config.root / "workshop" / "items"; }
fs::path ItemFolder(PublishedFileId_t id) { return ItemsFolder() / std::to_string(id); }
fs::path InstallFolder(PublishedFileId_t id) { return config.userRoot / "workshop" / std::to_string(id); }
fs::path SubscriptionsFile() { return config.userRoot / "subscriptions.txt"; }

std::string JoinTags(const std::vector<std::string>& tags) {
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) text += (i > 0 ? "," : "") + tags[i];
    return text;
}

// Reads an item's metadata; a damaged one is refused with a message.
bool LoadItem(PublishedFileId_t id, Item& item) {
    Record r;
    std::string why;
    if (!ReadRecord(ItemFolder(id) / "item.txt", r, why)) {
        if (why != "missing") Warn("workshop item %llu refused: %s\n", static_cast<unsigned long long>(id), why.c_str());
        return false;
    }
    auto refuse = [&](const char* what) {
        Warn("workshop item %llu refused: %s\n", static_cast<unsigned long long>(id), what);
        return false;
    };
    const char* required[] = {"id",    "owner",       "consumer_app", "creator_app",  "file_type", "title",
                              "description", "visibility", "tags", "time_created", "time_updated"};
    for (const char* key : required)
        if (Find(r, key) == nullptr) return refuse("a field is missing");
    item = Item{};
    if (!ParseU64(*Find(r, "id"), item.id) || item.id != id) return refuse("id does not match its folder");
    if (!ParseU64(*Find(r, "owner"), item.owner) || !ParseU32(*Find(r, "consumer_app"), item.consumerApp) ||
        !ParseU32(*Find(r, "creator_app"), item.creatorApp) || !ParseI32(*Find(r, "file_type"), item.fileType) ||
        !ParseI32(*Find(r, "visibility"), item.visibility) || !ParseU32(*Find(r, "time_created"), item.created) ||
        !ParseU32(*Find(r, "time_updated"), item.updated))
        return refuse("a number field holds no number");
    if (item.visibility < 0 || item.visibility > 2) return refuse("bad visibility");
    item.title = *Find(r, "title");
    item.description = *Find(r, "description");
    if (item.title.size() > 128 || item.description.size() > 7999) return refuse("text too long");
    const std::string& tags = *Find(r, "tags");
    size_t start = 0;
    while (!tags.empty() && start <= tags.size()) {
        const size_t comma = tags.find(',', start);
        item.tags.push_back(tags.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (const std::string* v = Find(r, "votes_up"); v != nullptr && !ParseU32(*v, item.votesUp))
        return refuse("votes_up holds no number");
    if (const std::string* v = Find(r, "votes_down"); v != nullptr && !ParseU32(*v, item.votesDown))
        return refuse("votes_down holds no number");
    if (const std::string* v = Find(r, "legacy")) {
        if (*v != "0" && *v != "1") return refuse("legacy must be 0 or 1");
        item.legacy = *v == "1";
    }
    if (const std::string* v = Find(r, "preview")) item.preview = *v;
    if (const std::string* v = Find(r, "file_name")) item.fileName = *v;
    if (const std::string* v = Find(r, "change_note")) item.changeNote = *v;
    // Names of files inside the item folder: plain names only.
    if ((!item.preview.empty() && !IsPlainName(item.preview)) ||
        (!item.fileName.empty() && !IsPlainName(item.fileName)) || (item.legacy && item.fileName.empty()))
        return refuse("a file name leaves the item folder");
    return true;
}

bool SaveItem(const Item& item) {
    Record r{{"id", std::to_string(item.id)},
             {"owner", std::to_string(item.owner)},
             {"consumer_app", std::to_string(item.consumerApp)},
             {"creator_app", std::to_string(item.creatorApp)},
             {"file_type", std::to_string(item.fileType)},
             {"title", item.title},
             {"description", item.description},
             {"visibility", std::to_string(item.visibility)},
             {"tags", JoinTags(item.tags)},
             {"time_created", std::to_string(item.created)},
             {"time_updated", std::to_string(item.updated)},
             {"votes_up", std::to_string(item.votesUp)},
             {"votes_down", std::to_string(item.votesDown)},
             {"legacy", item.legacy ? "1" : "0"},
             {"preview", item.preview},
             {"file_name", item.fileName},
             {"change_note", item.changeNote}};
    return WriteRecord(ItemFolder(item.id) / "item.txt", r);
}

std::vector<Item> LoadAllItems() {
    std::vector<Item> items;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(ItemsFolder(), error)) {
        uint64_t id = 0;
        if (!entry.is_directory(error) || entry.is_symlink(error) || !ParseU64(entry.path().filename().string(), id))
            continue;
        Item item;
        if (LoadItem(id, item)) items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    return items;
}

PublishedFileId_t NewItemId() {
    PublishedFileId_t next = kFirstItem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(ItemsFolder(), error)) {
        uint64_t id = 0;
        if (ParseU64(entry.path().filename().string(), id) && id >= next) next = id + 1;
    }
    return next;
}

// ---- subscriptions: "item_<id>=<subscribed time>:<installed version time>" ----

struct Subscription {
    uint32_t since = 0;
    uint32_t installedVersion = 0;
};

std::map<PublishedFileId_t, Subscription> LoadSubscriptions() {
    std::map<PublishedFileId_t, Subscription> subs;
    Record r;
    std::string why;
    if (!ReadRecord(SubscriptionsFile(), r, why)) {
        if (why != "missing") Warn("subscriptions.txt refused: %s\n", why.c_str());
        return subs;
    }
    for (const auto& [key, value] : r) {
        uint64_t id = 0;
        Subscription s;
        const size_t colon = value.find(':');
        if (key.rfind("item_", 0) != 0 || !ParseU64(key.substr(5), id) || colon == std::string::npos ||
            !ParseU32(value.substr(0, colon), s.since) || !ParseU32(value.substr(colon + 1), s.installedVersion)) {
            Warn("subscriptions.txt refused: bad line %s\n", key.c_str());
            return {};
        }
        subs[id] = s;
    }
    return subs;
}

bool SaveSubscriptions(const std::map<PublishedFileId_t, Subscription>& subs) {
    Record r;
    for (const auto& [id, s] : subs)
        r.emplace_back("item_" + std::to_string(id), std::to_string(s.since) + ":" + std::to_string(s.installedVersion));
    return WriteRecord(SubscriptionsFile(), r);
}

// Copies an item's files to the user's install folder.
bool Install(const Item& item) {
    const fs::path to = InstallFolder(item.id);
    std::error_code error;
    fs::remove_all(to, error);
    if (!InsideWithoutLinks(config.userRoot, to)) return false;
    if (item.legacy) {
        fs::create_directories(to, error);
        fs::copy_file(ItemFolder(item.id) / item.fileName, to / item.fileName, error);
        return !error;
    }
    const fs::path content = ItemFolder(item.id) / "content";
    if (!fs::is_directory(fs::symlink_status(content, error))) {
        fs::create_directories(to, error);
        return !error;
    }
    return CopyFolder(content, to, nullptr);
}

// Installs what changed since it was installed, with the install notice.
void Refresh(PublishedFileId_t id, Subscription& s) {
    Item item;
    if (!LoadItem(id, item) || item.updated == s.installedVersion) return;
    if (!Install(item)) return;
    s.installedVersion = item.updated;
    ItemInstalled_t n{};
    n.m_unAppID = item.consumerApp;
    n.m_nPublishedFileId = id;
    PostNotice(n);
}

void RefreshAll() {
    std::map<PublishedFileId_t, Subscription> subs = LoadSubscriptions();
    for (auto& [id, s] : subs) Refresh(id, s);
    SaveSubscriptions(subs);
}

bool Visible(const Item& item) { return item.visibility == 0 || item.owner == config.userId; }

void FillDetails(const Item& item, SteamUGCDetails_t& d, bool longDescription) {
    std::memset(&d, 0, sizeof(d));
    d.m_nPublishedFileId = item.id;
    d.m_eResult = k_EResultOK;
    d.m_eFileType = item.fileType;
    d.m_nCreatorAppID = item.creatorApp;
    d.m_nConsumerAppID = item.consumerApp;
    CopyText(d.m_rgchTitle, item.title);
    CopyText(d.m_rgchDescription, longDescription ? item.description : item.description.substr(0, 255));
    d.m_ulSteamIDOwner = item.owner;
    d.m_rtimeCreated = item.created;
    d.m_rtimeUpdated = item.updated;
    const auto subs = LoadSubscriptions();
    auto sub = subs.find(item.id);
    d.m_rtimeAddedToUserList = sub != subs.end() ? sub->second.since : 0;
    d.m_eVisibility = item.visibility;
    d.m_bAcceptedForUse = 1;
    const std::string tags = JoinTags(item.tags);
    d.m_bTagsTruncated = tags.size() > 1024 ? 1 : 0;
    CopyText(d.m_rgchTags, tags);
    if (item.legacy) {
        d.m_hFile = item.id * 4 + 1;
        CopyText(d.m_pchFileName, item.fileName);
        d.m_nFileSize = static_cast<int32_t>(SizeOf(ItemFolder(item.id) / item.fileName));
    } else {
        d.m_nFileSize = static_cast<int32_t>(SizeOf(ItemFolder(item.id) / "content"));
    }
    if (!item.preview.empty()) {
        d.m_hPreviewFile = item.id * 4 + 2;
        d.m_nPreviewFileSize = static_cast<int32_t>(SizeOf(ItemFolder(item.id) / item.preview));
    }
    CopyText(d.m_rgchURL, "file://" + ItemFolder(item.id).string());
    d.m_unVotesUp = item.votesUp;
    d.m_unVotesDown = item.votesDown;
    const uint32_t votes = item.votesUp + item.votesDown;
    d.m_flScore = votes > 0 ? static_cast<float>(item.votesUp) / static_cast<float>(votes) : 0.0f;
}

// ---- updates ----

struct Update {
    PublishedFileId_t item = 0;
    bool hasTitle = false, hasDescription = false, hasVisibility = false, hasTags = false;
    std::string title, description;
    int32_t visibility = 0;
    std::vector<std::string> tags;
    fs::path content;
    fs::path preview;
    int status = 0;  // 0 none yet, 5 committed
    uint64_t bytes = 0;
};
std::map<UGCUpdateHandle_t, Update> updates;
UGCUpdateHandle_t nextUpdate = 1;

// ---- queries ----

struct Query {
    bool user = false;
    uint32_t account = 0;
    int listType = 0;
    int queryType = 0;
    int matchType = 0;
    int sortOrder = 0;
    AppId_t creatorApp = 0;
    AppId_t consumerApp = 0;
    uint32_t page = 1;
    std::vector<std::string> required, excluded;
    bool matchAny = false;
    std::string search;
    std::string cloudFile;
    bool longDescription = false;
    bool totalOnly = false;
    bool sent = false;
    std::vector<Item> results;
};
std::map<UGCQueryHandle_t, Query> queries;
UGCQueryHandle_t nextQuery = 1;

bool MatchesType(int match, int32_t fileType) {
    switch (match) {
        case 0: return fileType == 0 || fileType == 1;        // items
        case 1: return fileType == 1;                         // microtransaction items
        case 2: return fileType == 0 || fileType == 1;        // ready to use
        case 3: return fileType == 2;                         // collections
        case 4: return fileType == 3;                         // artwork
        case 5: return fileType == 4;                         // videos
        case 6: return fileType == 5;                         // screenshots
        case 7: return fileType == 9 || fileType == 10;       // all guides
        case 8: return fileType == 9;                         // web guides
        case 9: return fileType == 10;                        // integrated guides
        case 10: return fileType == 0 || fileType == 1 || fileType == 10;  // usable in game
        case 11: return fileType == 12;                       // controller bindings
        default: return false;
    }
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasTag(const Item& item, const std::string& tag) {
    for (const std::string& t : item.tags)
        if (Lower(t) == Lower(tag)) return true;
    return false;
}

bool Matches(const Query& q, const Item& item, const std::map<PublishedFileId_t, Subscription>& subs) {
    if (!Visible(item) || !MatchesType(q.matchType, item.fileType)) return false;
    if (q.consumerApp != 0 && item.consumerApp != q.consumerApp) return false;
    if (q.creatorApp != 0 && item.creatorApp != q.creatorApp) return false;
    if (!q.required.empty()) {
        bool any = false;
        bool all = true;
        for (const std::string& tag : q.required) {
            const bool has = HasTag(item, tag);
            any = any || has;
            all = all && has;
        }
        if (q.matchAny ? !any : !all) return false;
    }
    for (const std::string& tag : q.excluded)
        if (HasTag(item, tag)) return false;
    if (!q.search.empty()) {
        const std::string needle = Lower(q.search);
        if (Lower(item.title).find(needle) == std::string::npos &&
            Lower(item.description).find(needle) == std::string::npos)
            return false;
    }
    if (!q.cloudFile.empty() && (!item.legacy || item.fileName != q.cloudFile)) return false;
    if (q.user) {
        const bool own = static_cast<uint32_t>(item.owner) == q.account;
        const bool subscribed = q.account == static_cast<uint32_t>(config.userId) && subs.count(item.id) != 0;
        switch (q.listType) {
            case 0: return own;                 // published
            case 6: return subscribed;          // subscribed
            case 7: return own || subscribed;   // used or played
            // Votes, favourites, follows and "vote later" are never given here: those lists are empty.
            default: return false;
        }
    }
    switch (q.queryType) {
        case 4:   // favourited by friends
        case 5:   // created by friends
        case 7:   // created by followed users
            return false;  // the local user has no friends and follows nobody
        case 11:  // text search needs a text
            return !q.search.empty();
        default: return true;
    }
}

int64_t VoteScore(const Item& i) { return static_cast<int64_t>(i.votesUp) - static_cast<int64_t>(i.votesDown); }

void Order(const Query& q, std::vector<Item>& items, const std::map<PublishedFileId_t, Subscription>& subs) {
    using Less = std::function<bool(const Item&, const Item&)>;
    const Less newest = [](const Item& a, const Item& b) {
        return a.created != b.created ? a.created > b.created : a.id > b.id;
    };
    Less less = newest;
    if (q.user) {
        switch (q.sortOrder) {
            case 1: less = [&](const Item& a, const Item& b) { return newest(b, a); }; break;
            case 2:
                less = [&](const Item& a, const Item& b) {
                    const std::string x = Lower(a.title), y = Lower(b.title);
                    return x != y ? x < y : a.id < b.id;
                };
                break;
            case 3:
                less = [&](const Item& a, const Item& b) {
                    return a.updated != b.updated ? a.updated > b.updated : a.id > b.id;
                };
                break;
            case 4:
                less = [&](const Item& a, const Item& b) {
                    auto since = [&](const Item& i) {
                        auto it = subs.find(i.id);
                        return it != subs.end() ? it->second.since : 0u;
                    };
                    return since(a) != since(b) ? since(a) > since(b) : a.id > b.id;
                };
                break;
            case 5:
                less = [&](const Item& a, const Item& b) {
                    return VoteScore(a) != VoteScore(b) ? VoteScore(a) > VoteScore(b) : newest(a, b);
                };
                break;
            default: break;  // 0 creation order, newest first; 6 for moderation: no reports, so newest first
        }
    } else {
        switch (q.queryType) {
            case 0:
            case 3:
                less = [&](const Item& a, const Item& b) {
                    return VoteScore(a) != VoteScore(b) ? VoteScore(a) > VoteScore(b) : newest(a, b);
                };
                break;
            case 2:
                less = [&](const Item& a, const Item& b) {
                    return a.updated != b.updated ? a.updated > b.updated : a.id > b.id;
                };
                break;
            case 9:
                less = [&](const Item& a, const Item& b) {
                    const uint64_t x = static_cast<uint64_t>(a.votesUp) + a.votesDown;
                    const uint64_t y = static_cast<uint64_t>(b.votesUp) + b.votesDown;
                    return x != y ? x < y : newest(a, b);
                };
                break;
            case 10:
                less = [&](const Item& a, const Item& b) {
                    return a.votesUp != b.votesUp ? a.votesUp > b.votesUp : newest(a, b);
                };
                break;
            case 11:
                less = [&](const Item& a, const Item& b) {
                    const std::string needle = Lower(q.search);
                    const bool x = Lower(a.title).find(needle) != std::string::npos;
                    const bool y = Lower(b.title).find(needle) != std::string::npos;
                    return x != y ? x : newest(a, b);
                };
                break;
            default: break;  // 1 publication date, 6 reports (none), 8 not yet rated: newest first
        }
    }
    std::stable_sort(items.begin(), items.end(), less);
}

Query* OpenQuery(UGCQueryHandle_t handle) {
    auto it = queries.find(handle);
    return it != queries.end() && !it->second.sent ? &it->second : nullptr;
}

Update* OpenUpdate(UGCUpdateHandle_t handle) {
    auto it = updates.find(handle);
    return it != updates.end() && it->second.status == 0 ? &it->second : nullptr;
}

bool GoodTag(const char* tag) {
    if (tag == nullptr || tag[0] == '\0' || std::strlen(tag) > 255) return false;
    for (const char* p = tag; *p != '\0'; ++p)
        if (*p == ',' || *p == '\n' || *p == '\r') return false;
    return true;
}

class UGC final : public ISteamUGC {
public:
    UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int listType, int matchType, int sortOrder,
                                               AppId_t creatorApp, AppId_t consumerApp, uint32_t page) override {
        if (page == 0 || listType < 0 || listType > 8 || sortOrder < 0 || sortOrder > 6 || matchType < 0 ||
            matchType > 11)
            return k_UGCQueryHandleInvalid;
        Query q;
        q.user = true;
        q.account = account;
        q.listType = listType;
        q.matchType = matchType;
        q.sortOrder = sortOrder;
        q.creatorApp = creatorApp;
        q.consumerApp = consumerApp;
        q.page = page;
        queries[nextQuery] = std::move(q);
        return nextQuery++;
    }
    UGCQueryHandle_t CreateQueryAllUGCRequest(int queryType, int matchType, AppId_t creatorApp, AppId_t consumerApp,
                                              uint32_t page) override {
        if (page == 0 || queryType < 0 || queryType > 11 || matchType < 0 || matchType > 11)
            return k_UGCQueryHandleInvalid;
        Query q;
        q.queryType = queryType;
        q.matchType = matchType;
        q.creatorApp = creatorApp;
        q.consumerApp = consumerApp;
        q.page = page;
        queries[nextQuery] = std::move(q);
        return nextQuery++;
    }
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t handle) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr) return 0;
        q->sent = true;
        const auto subs = LoadSubscriptions();
        std::vector<Item> all;
        for (Item& item : LoadAllItems())
            if (Matches(*q, item, subs)) all.push_back(std::move(item));
        Order(*q, all, subs);
        SteamUGCQueryCompleted_t r{};
        r.m_handle = handle;
        r.m_eResult = k_EResultOK;
        r.m_unTotalMatchingResults = static_cast<uint32_t>(all.size());
        const uint64_t first = static_cast<uint64_t>(q->page - 1) * kPageSize;
        if (!q->totalOnly) {
            for (uint64_t i = first; i < all.size() && i < first + kPageSize; ++i)
                q->results.push_back(all[static_cast<size_t>(i)]);
        }
        r.m_unNumResultsReturned = static_cast<uint32_t>(q->results.size());
        return PostResult(r);
    }
    bool GetQueryUGCResult(UGCQueryHandle_t handle, uint32_t index, SteamUGCDetails_t* details) override {
        auto it = queries.find(handle);
        if (it == queries.end() || details == nullptr || index >= it->second.results.size()) return false;
        // An item damaged or removed since the query ran is not given.
        Item item;
        if (!LoadItem(it->second.results[index].id, item)) return false;
        FillDetails(item, *details, it->second.longDescription);
        return true;
    }
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t handle) override { return queries.erase(handle) != 0; }
    bool AddRequiredTag(UGCQueryHandle_t handle, const char* tag) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr || !GoodTag(tag)) return false;
        q->required.emplace_back(tag);
        return true;
    }
    bool AddExcludedTag(UGCQueryHandle_t handle, const char* tag) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr || !GoodTag(tag)) return false;
        q->excluded.emplace_back(tag);
        return true;
    }
    bool SetReturnLongDescription(UGCQueryHandle_t handle, bool on) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr) return false;
        q->longDescription = on;
        return true;
    }
    bool SetReturnTotalOnly(UGCQueryHandle_t handle, bool on) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr) return false;
        q->totalOnly = on;
        return true;
    }
    // Answers are never cached here: every send reads the folder.
    bool SetAllowCachedResponse(UGCQueryHandle_t handle, uint32_t) override { return OpenQuery(handle) != nullptr; }
    bool SetCloudFileNameFilter(UGCQueryHandle_t handle, const char* name) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr || name == nullptr) return false;
        q->cloudFile = name;
        return true;
    }
    bool SetMatchAnyTag(UGCQueryHandle_t handle, bool on) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr) return false;
        q->matchAny = on;
        return true;
    }
    bool SetSearchText(UGCQueryHandle_t handle, const char* text) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr || text == nullptr || q->user) return false;
        q->search = text;
        return true;
    }
    // Every item's votes count whatever their age: the days are only checked.
    bool SetRankedByTrendDays(UGCQueryHandle_t handle, uint32_t days) override {
        Query* q = OpenQuery(handle);
        return q != nullptr && !q->user && q->queryType == 3 && days > 0;
    }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t id, uint32_t) override {
        SteamUGCRequestUGCDetailsResult_t r{};
        Item item;
        if (LoadItem(id, item) && Visible(item)) {
            FillDetails(item, r.m_details, true);
        } else {
            r.m_details.m_nPublishedFileId = id;
            r.m_details.m_eResult = k_EResultFileNotFound;
        }
        return PostResult(r);
    }
    SteamAPICall_t CreateItem(AppId_t consumerApp, int fileType) override {
        CreateItemResult_t r{};
        Item item;
        item.id = NewItemId();
        item.owner = config.userId;
        item.consumerApp = consumerApp;
        item.creatorApp = config.appId;
        item.fileType = fileType;
        item.created = item.updated = Now();
        std::error_code error;
        fs::create_directories(ItemFolder(item.id), error);
        if (consumerApp == 0 || fileType < 0 || error || !SaveItem(item)) {
            r.m_eResult = k_EResultFail;
        } else {
            r.m_eResult = k_EResultOK;
            r.m_nPublishedFileId = item.id;
        }
        return PostResult(r);
    }
    UGCUpdateHandle_t StartItemUpdate(AppId_t consumerApp, PublishedFileId_t id) override {
        Item item;
        if (!LoadItem(id, item) || item.consumerApp != consumerApp) return k_UGCUpdateHandleInvalid;
        Update u;
        u.item = id;
        updates[nextUpdate] = std::move(u);
        return nextUpdate++;
    }
    bool SetItemTitle(UGCUpdateHandle_t handle, const char* title) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || title == nullptr || std::strlen(title) > 128) return false;
        u->hasTitle = true;
        u->title = title;
        return true;
    }
    bool SetItemDescription(UGCUpdateHandle_t handle, const char* description) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || description == nullptr || std::strlen(description) > 7999) return false;
        u->hasDescription = true;
        u->description = description;
        return true;
    }
    bool SetItemVisibility(UGCUpdateHandle_t handle, int visibility) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || visibility < 0 || visibility > 2) return false;
        u->hasVisibility = true;
        u->visibility = visibility;
        return true;
    }
    bool SetItemTags(UGCUpdateHandle_t handle, const SteamParamStringArray_t* tags) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || tags == nullptr || tags->m_nNumStrings < 0) return false;
        std::vector<std::string> list;
        for (int i = 0; i < tags->m_nNumStrings; ++i) {
            if (!GoodTag(tags->m_ppStrings[i])) return false;
            list.emplace_back(tags->m_ppStrings[i]);
        }
        u->hasTags = true;
        u->tags = std::move(list);
        return true;
    }
    bool SetItemContent(UGCUpdateHandle_t handle, const char* folder) override {
        Update* u = OpenUpdate(handle);
        std::error_code error;
        if (u == nullptr || folder == nullptr || !fs::is_directory(fs::symlink_status(folder, error))) return false;
        u->content = folder;
        return true;
    }
    bool SetItemPreview(UGCUpdateHandle_t handle, const char* file) override {
        Update* u = OpenUpdate(handle);
        std::error_code error;
        if (u == nullptr || file == nullptr || !fs::is_regular_file(fs::symlink_status(file, error)) ||
            fs::file_size(file, error) > (1u << 20))
            return false;
        u->preview = file;
        return true;
    }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t handle, const char* note) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr) return 0;
        SubmitItemUpdateResult_t r{};
        r.m_eResult = Apply(*u, note != nullptr ? note : "");
        u->status = 5;
        const bool ok = r.m_eResult == k_EResultOK;
        const SteamAPICall_t call = PostResult(r);
        if (ok) RefreshAll();
        return call;
    }
    int GetItemUpdateProgress(UGCUpdateHandle_t handle, uint64_t* processed, uint64_t* total) override {
        auto it = updates.find(handle);
        if (processed != nullptr) *processed = 0;
        if (total != nullptr) *total = 0;
        if (it == updates.end()) return 0;
        if (it->second.status == 0) return 1;  // being prepared
        if (processed != nullptr) *processed = it->second.bytes;
        if (total != nullptr) *total = it->second.bytes;
        return 5;
    }
    SteamAPICall_t SubscribeItem(PublishedFileId_t id) override {
        RemoteStorageSubscribePublishedFileResult_t r{};
        r.m_nPublishedFileId = id;
        Item item;
        if (!LoadItem(id, item) || !Visible(item)) {
            r.m_eResult = k_EResultFileNotFound;
            return PostResult(r);
        }
        auto subs = LoadSubscriptions();
        const bool fresh = subs.count(id) == 0;
        if (fresh) subs[id] = Subscription{Now(), 0};
        r.m_eResult = SaveSubscriptions(subs) ? k_EResultOK : k_EResultFail;
        const SteamAPICall_t call = PostResult(r);
        if (r.m_eResult == k_EResultOK && fresh) {
            RemoteStoragePublishedFileSubscribed_t n{};
            n.m_nPublishedFileId = id;
            n.m_nAppID = item.consumerApp;
            PostNotice(n);
            RefreshAll();
        }
        return call;
    }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t id) override {
        RemoteStorageUnsubscribePublishedFileResult_t r{};
        r.m_nPublishedFileId = id;
        auto subs = LoadSubscriptions();
        if (subs.erase(id) == 0) {
            r.m_eResult = k_EResultFileNotFound;
            return PostResult(r);
        }
        r.m_eResult = SaveSubscriptions(subs) ? k_EResultOK : k_EResultFail;
        std::error_code error;
        fs::remove_all(InstallFolder(id), error);
        Item item;
        RemoteStoragePublishedFileUnsubscribed_t n{};
        n.m_nPublishedFileId = id;
        n.m_nAppID = LoadItem(id, item) ? item.consumerApp : config.appId;
        const SteamAPICall_t call = PostResult(r);
        PostNotice(n);
        return call;
    }
    uint32_t GetNumSubscribedItems() override { return static_cast<uint32_t>(LoadSubscriptions().size()); }
    uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxEntries) override {
        const auto subs = LoadSubscriptions();
        uint32_t n = 0;
        for (const auto& [id, s] : subs) {
            if (n >= maxEntries || items == nullptr) break;
            items[n++] = id;
        }
        return n;
    }
    uint32_t GetItemState(PublishedFileId_t id) override {
        const auto subs = LoadSubscriptions();
        auto it = subs.find(id);
        Item item;
        const bool known = LoadItem(id, item);
        uint32_t state = 0;
        if (known && item.legacy) state |= k_EItemStateLegacyItem;
        if (it == subs.end()) return state;
        state |= 0x01;  // subscribed
        std::error_code error;
        if (it->second.installedVersion != 0 && fs::is_directory(InstallFolder(id), error))
            state |= k_EItemStateInstalled;
        if (known && item.updated != it->second.installedVersion) state |= k_EItemStateNeedsUpdate;
        return state;
    }
    bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                            uint32_t* timeStamp) override {
        const auto subs = LoadSubscriptions();
        auto it = subs.find(id);
        std::error_code error;
        if (it == subs.end() || it->second.installedVersion == 0 || !fs::is_directory(InstallFolder(id), error))
            return false;
        Item item;
        std::string path = InstallFolder(id).string();
        if (LoadItem(id, item) && item.legacy) path = (InstallFolder(id) / item.fileName).string();
        if (folder == nullptr || folderSize == 0 || path.size() + 1 > folderSize) return false;
        std::memcpy(folder, path.c_str(), path.size() + 1);
        if (sizeOnDisk != nullptr) *sizeOnDisk = SizeOf(InstallFolder(id));
        if (timeStamp != nullptr) *timeStamp = it->second.installedVersion;
        return true;
    }
    bool GetItemDownloadInfo(PublishedFileId_t id, uint64_t* downloaded, uint64_t* total) override {
        const auto subs = LoadSubscriptions();
        if (subs.count(id) == 0) return false;
        const uint64_t size = SizeOf(InstallFolder(id));
        if (downloaded != nullptr) *downloaded = size;
        if (total != nullptr) *total = size;
        return true;
    }

private:
    int32_t Apply(Update& u, const std::string& note) {
        Item item;
        if (!LoadItem(u.item, item)) return k_EResultFileNotFound;
        if (item.owner != config.userId) return k_EResultAccessDenied;
        if (u.hasTitle) item.title = u.title;
        if (u.hasDescription) item.description = u.description;
        if (u.hasVisibility) item.visibility = u.visibility;
        if (u.hasTags) item.tags = u.tags;
        std::error_code error;
        const fs::path folder = ItemFolder(item.id);
        if (!u.content.empty()) {
            const fs::path staged = folder / "content.new";
            fs::remove_all(staged, error);
            u.bytes = 0;
            if (!CopyFolder(u.content, staged, &u.bytes)) {
                fs::remove_all(staged, error);
                return k_EResultFail;
            }
            fs::remove_all(folder / "content", error);
            fs::rename(staged, folder / "content", error);
            if (error) return k_EResultFail;
            item.legacy = false;
            item.fileName.clear();
        }
        if (!u.preview.empty()) {
            std::string extension = Lower(u.preview.extension().string());
            for (char c : extension)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') extension.clear();
            if (extension.size() > 8) extension.clear();
            const std::string name = "preview" + extension;
            fs::copy_file(u.preview, folder / name, fs::copy_options::overwrite_existing, error);
            if (error) return k_EResultFail;
            if (!item.preview.empty() && item.preview != name) fs::remove(folder / item.preview, error);
            item.preview = name;
            u.bytes += SizeOf(folder / name);
        }
        item.changeNote = note;
        const uint32_t now = Now();
        item.updated = now > item.updated ? now : item.updated + 1;
        return SaveItem(item) ? k_EResultOK : k_EResultFail;
    }
};
UGC ugc;

}  // namespace

ISteamUGC* StandInUGC() { return &ugc; }

PublishedFileId_t Ugc_PublishLegacy(const fs::path& file, const fs::path& preview, AppId_t app, const char* title,
                                    const char* description, int visibility, int fileType) {
    Item item;
    item.id = NewItemId();
    item.owner = config.userId;
    item.consumerApp = app;
    item.creatorApp = config.appId;
    item.fileType = fileType;
    item.title = std::string(title).substr(0, 128);
    item.description = std::string(description).substr(0, 7999);
    item.visibility = visibility >= 0 && visibility <= 2 ? visibility : 0;
    item.created = item.updated = Now();
    item.legacy = true;
    item.fileName = file.filename().string();
    std::error_code error;
    const fs::path folder = ItemFolder(item.id);
    fs::create_directories(folder, error);
    fs::copy_file(file, folder / item.fileName, error);
    if (error) return 0;
    if (!preview.empty()) {
        item.preview = "preview" + Lower(preview.extension().string()).substr(0, 8);
        if (!IsPlainName(item.preview)) item.preview = "preview";
        fs::copy_file(preview, folder / item.preview, error);
        if (error) return 0;
    }
    return SaveItem(item) ? item.id : 0;
}

bool Ugc_DownloadHandle(UGCHandle_t handle, std::string& bytes, std::string& name, CSteamID& owner) {
    Item item;
    const PublishedFileId_t id = handle / 4;
    if (handle % 4 == 0 || handle % 4 == 3 || !LoadItem(id, item) || !Visible(item)) return false;
    const std::string file = handle % 4 == 1 ? (item.legacy ? item.fileName : "") : item.preview;
    if (file.empty() || !ReadFile(ItemFolder(id) / file, bytes)) return false;
    name = file;
    owner = item.owner;
    return true;
}

void Ugc_Start() {
    updates.clear();
    queries.clear();
    // Subscribed items changed since their install are installed again.
    RefreshAll();
}

void Parts_Stop() {
    updates.clear();
    queries.clear();
    Stats_Stop();
}

}  // namespace standin
