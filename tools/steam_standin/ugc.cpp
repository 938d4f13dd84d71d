// Workshop items of the stand-in. Every item is a folder
// "workshop/items/<id>/" with its metadata "item.txt", its "content" folder
// (or, for items published the older way, one file) and its preview; the
// user's subscriptions are "subscriptions.txt" and subscribed items are
// installed under the user's "workshop" folder, where the game reads them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/disk_errors.h"
#include "standin.h"

#include "platform/file_replace.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace standin {

void Stats_Stop();

namespace {

constexpr uint32_t kPageSize = 50;
constexpr uint64_t kFirstItem = 1000;

// The Workshop's own bounds on a record: title and description as published,
// tags (a count and a length each), the change note. An item's metadata file
// is bounded well above the largest record they allow.
constexpr size_t kMaxTitle = 128;
constexpr size_t kMaxDescription = 7999;
constexpr size_t kMaxChangeNote = 7999;
constexpr size_t kMaxTags = 100;
constexpr size_t kMaxTagLength = 255;
constexpr uintmax_t kMaxItemRecordBytes = 256u << 10;
// Items looked at by one query; more are left out with a message.
constexpr size_t kMaxItemsPerQuery = 100000;
// An install (or an upload) copies at most this much; a larger item is refused before anything is written.
constexpr uint64_t kMaxCopyEntries = 4096;
constexpr uint64_t kMaxCopyBytes = 128ull << 20;
constexpr uintmax_t kMaxSubscriptionBytes = 4u << 20;
constexpr uintmax_t kMaxPreviewBytes = 1u << 20;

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

// The Workshop's folders are read only when no part of them is a link; a refused folder is named once a start.
bool warnedItemsLink = false;
bool ItemsFolderSafe() {
    if (InsideWithoutLinks(config.root, ItemsFolder())) return true;
    if (!warnedItemsLink) Warn("%s refused: a part of it is a link\n", ItemsFolder().string().c_str());
    warnedItemsLink = true;
    return false;
}

// The install folder when nothing on its way from the save area is a link, else "".
fs::path SafeInstallFolder(PublishedFileId_t id) {
    const fs::path folder = InstallFolder(id);
    return InsideWithoutLinks(config.saveArea, folder) ? folder : fs::path();
}

// What a file or folder looked like when it was last read: any write, rename
// or change of its inode moves one of these.
struct FileStamp {
    bool exists = false;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && mode == o.mode && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};
FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.mode = st.st_mode;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

FileStamp StampOf(const fs::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 ? StampFrom(st) : FileStamp{};
}

int64_t Nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
int64_t NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// A file's time tells writes apart only when they fall in different ticks of
// the file system's clock: a stamp read within this long of the file's last
// write is trusted only once it has been read again later.
constexpr int64_t kSettleNanoseconds = 2000000000;
bool Settled(const FileStamp& stamp, int64_t readAt) {
    return !stamp.exists || Nanoseconds(stamp.modified) < readAt - kSettleNanoseconds;
}

// An item's size as far as a copy of it may go: counting stops at the limits.
uint64_t BoundedSize(const fs::path& path) {
    CopySize size;
    MeasureCopy(path, kMaxCopyEntries, kMaxCopyBytes, size);
    return size.bytes;
}

// A copy's size against the limits; a refusal is named with its reason.
bool CopyAllowed(const char* what, PublishedFileId_t id, const fs::path& from) {
    CopySize size;
    if (MeasureCopy(from, kMaxCopyEntries, kMaxCopyBytes, size)) return true;
    Warn("workshop item %llu not %s: more than %llu files or %llu bytes\n", static_cast<unsigned long long>(id),
         what, static_cast<unsigned long long>(kMaxCopyEntries), static_cast<unsigned long long>(kMaxCopyBytes));
    return false;
}

std::string JoinTags(const std::vector<std::string>& tags) {
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) text += (i > 0 ? "," : "") + tags[i];
    return text;
}

// Splits the tags field; empty tags are left out, and tags past the count or
// length the Workshop allows are dropped with a message.
void ReadTags(PublishedFileId_t id, const std::string& tags, std::vector<std::string>& out) {
    size_t start = 0;
    bool cut = false;
    while (start < tags.size()) {
        size_t comma = tags.find(',', start);
        if (comma == std::string::npos) comma = tags.size();
        const size_t length = comma - start;
        if (length > kMaxTagLength || (length > 0 && out.size() >= kMaxTags)) cut = true;
        else if (length > 0) out.push_back(tags.substr(start, length));
        start = comma + 1;
    }
    if (cut)
        Warn("workshop item %llu: tags cut to %zu of at most %zu bytes\n", static_cast<unsigned long long>(id),
             out.size(), kMaxTagLength);
}

// Reads an item's metadata from its file below the open items folder (whose
// item folder was just found to be no link); a damaged one is refused with a
// message. The file is never opened through a link.
bool ReadItem(int items, PublishedFileId_t id, Item& item) {
    Record r;
    std::string why;
    if (!ReadRecordAt(items, (std::to_string(id) + "/item.txt").c_str(), r, why, kMaxItemRecordBytes)) {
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
    if (item.title.size() > kMaxTitle || item.description.size() > kMaxDescription) return refuse("text too long");
    ReadTags(id, *Find(r, "tags"), item.tags);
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
    if (const std::string* v = Find(r, "change_note")) {
        item.changeNote = v->substr(0, kMaxChangeNote);
        if (v->size() > kMaxChangeNote)
            Warn("workshop item %llu: change note cut to %zu bytes\n", static_cast<unsigned long long>(id),
                 kMaxChangeNote);
    }
    // Names of files inside the item folder: plain names only.
    if ((!item.preview.empty() && !IsPlainName(item.preview)) ||
        (!item.fileName.empty() && !IsPlainName(item.fileName)) || (item.legacy && item.fileName.empty()))
        return refuse("a file name leaves the item folder");
    return true;
}

Record ItemRecord(const Item& item) {
    return Record{{"id", std::to_string(item.id)},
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
}

// ---- the index of item records ----

// A folder checked for links and opened once a pass; the files below it are
// looked at relative to it. -1 when it is missing or refused.
struct OpenFolder {
    uint64_t pass = 0;
    int fd = -1;
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        pass = 0;
    }
    void Open(const fs::path& path, bool safe) {
        Close();
        pass = Pass();
        if (safe) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
};
OpenFolder itemsFolder, installsFolder;

int ItemsFd() {
    if (itemsFolder.pass != Pass()) itemsFolder.Open(ItemsFolder(), ItemsFolderSafe());
    return itemsFolder.fd;
}
int InstallsFd() {
    const fs::path folder = config.userRoot / "workshop";
    if (installsFolder.pass != Pass()) installsFolder.Open(folder, InsideWithoutLinks(config.saveArea, folder));
    return installsFolder.fd;
}

FileStamp StampAt(int folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? StampFrom(st) : FileStamp{};
}

// Each item's record as last read, with the stamps of its folder and its
// record file at that time. A lookup compares the stamps, once a pass, and
// reads the record again only when one of them moved (another process may
// write the folder) or when they were too fresh to be trusted. Descriptions
// and tags are held when short; a longer one is read again when a query's
// text or tags or the details need it. Change notes are never held: only an
// update rewrites them.
constexpr size_t kHeldText = 1024;

struct Indexed {
    FileStamp folder, record;
    int64_t readAt = 0;
    uint64_t pass = 0;  // when the stamps were last compared
    bool good = false;
    bool textHeld = false;
    Item item;
};
std::unordered_map<PublishedFileId_t, Indexed> itemIndex;

size_t TextBytes(const Item& item) {
    size_t bytes = item.description.size();
    for (const std::string& tag : item.tags) bytes += tag.size() + 1;
    return bytes;
}

// The entry of an item, brought up to date; null when it has no folder or the
// folder is a link (refused with a message) or the Workshop's folder is refused.
const Indexed* Lookup(PublishedFileId_t id) {
    auto found = itemIndex.find(id);
    if (found != itemIndex.end() && found->second.pass == Pass())
        return found->second.folder.exists ? &found->second : nullptr;
    const int items = ItemsFd();
    if (items < 0) return nullptr;
    const std::string name = std::to_string(id);
    const FileStamp folder = StampAt(items, name);
    const FileStamp record = folder.exists && S_ISDIR(folder.mode) ? StampAt(items, name + "/item.txt") : FileStamp{};
    if (found != itemIndex.end() && found->second.folder == folder && found->second.record == record &&
        Settled(folder, found->second.readAt) && Settled(record, found->second.readAt)) {
        found->second.pass = Pass();
        return folder.exists ? &found->second : nullptr;
    }
    Indexed entry;
    entry.folder = folder;
    entry.record = record;
    entry.readAt = NowNanoseconds();
    entry.pass = Pass();
    if (S_ISLNK(folder.mode) || S_ISLNK(record.mode)) {
        Warn("workshop item %llu refused: its folder or metadata is a link\n", static_cast<unsigned long long>(id));
        entry.folder.exists = false;  // answered as missing
    } else if (S_ISDIR(folder.mode) && S_ISREG(record.mode)) {
        entry.good = ReadItem(items, id, entry.item);
    }
    entry.textHeld = entry.good && TextBytes(entry.item) <= kHeldText;
    entry.item.changeNote = std::string();
    if (!entry.textHeld) {
        entry.item.description = std::string();
        entry.item.tags = std::vector<std::string>();
    }
    Indexed& slot = itemIndex[id];
    slot = std::move(entry);
    return slot.folder.exists ? &slot : nullptr;
}

// An item as indexed (its description and tags may be left out), or null.
const Item* IndexedItem(PublishedFileId_t id) {
    const Indexed* entry = Lookup(id);
    return entry != nullptr && entry->good ? &entry->item : nullptr;
}

// An item whole (its change note aside); false when it is missing or refused.
bool LoadItem(PublishedFileId_t id, Item& item) {
    const Indexed* entry = Lookup(id);
    if (entry == nullptr || !entry->good) return false;
    if (entry->textHeld) {
        item = entry->item;
        return true;
    }
    return ReadItem(ItemsFd(), id, item);
}

// The install folders' stamps, compared once a pass, and their sizes,
// measured again when a folder's stamp moves.
struct Measured {
    FileStamp folder;
    uint64_t pass = 0;
    int64_t readAt = 0;
    bool sized = false;
    uint64_t bytes = 0;
};
std::unordered_map<PublishedFileId_t, Measured> installs;

Measured& InstallOf(PublishedFileId_t id) {
    Measured& install = installs[id];
    if (install.pass == Pass()) return install;
    const int folder = InstallsFd();
    const FileStamp stamp = folder >= 0 ? StampAt(folder, std::to_string(id)) : FileStamp{};
    if (!(stamp == install.folder) || !Settled(stamp, install.readAt)) install.sized = false;
    install.folder = stamp;
    install.pass = Pass();
    return install;
}

uint64_t InstalledSize(PublishedFileId_t id) {
    Measured& install = InstallOf(id);
    if (!install.sized) {
        install.readAt = NowNanoseconds();
        install.bytes = BoundedSize(InstallFolder(id));
        install.sized = true;
    }
    return install.bytes;
}

PublishedFileId_t NewItemId() {
    PublishedFileId_t next = kFirstItem;
    std::error_code error;
    if (!ItemsFolderSafe()) return 0;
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

// The subscriptions, answered from memory: the file is read at the start and
// again only when something else has changed it (as the client learns of
// subscriptions made elsewhere). Lines that are not understood are kept as
// they were and written back after the others; a file that cannot be read
// whole is never rewritten.
struct Subscriptions {
    std::map<PublishedFileId_t, Subscription> items;
    std::vector<std::string> keptLines;
    bool writable = true;
    bool changed = false;
    FileStamp stamp;  // the file as last read or written
    uint64_t pass = 0;  // when the stamp was last compared
};
Subscriptions subscriptions;

void LoadSubscriptions() {
    subscriptions = Subscriptions{};
    const fs::path file = SubscriptionsFile();
    subscriptions.stamp = StampOf(file);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) return;
    const uintmax_t size = fs::is_regular_file(status) ? fs::file_size(file, error) : 0;
    std::string text;
    const char* why = !fs::is_regular_file(status) ? "not a plain file"
                      : error || size > kMaxSubscriptionBytes ? "too large"
                      : !ReadFile(file, text) ? "unreadable"
                                              : nullptr;
    if (why != nullptr) {
        Warn("subscriptions.txt refused (%s): it is kept as it is and not rewritten\n", why);
        subscriptions.writable = false;
        return;
    }
    int skipped = 0;
    ForEachLine(text, [&](int line, const std::string& row) {
        uint64_t id = 0;
        Subscription s;
        const size_t equals = row.find('=');
        const size_t colon = row.find(':', equals == std::string::npos ? 0 : equals);
        const bool good = equals != std::string::npos && colon != std::string::npos && row.rfind("item_", 0) == 0 &&
                          ParseU64(row.substr(5, equals - 5), id) &&
                          ParseU32(row.substr(equals + 1, colon - equals - 1), s.since) &&
                          ParseU32(row.substr(colon + 1), s.installedVersion) && subscriptions.items.count(id) == 0;
        if (good) {
            subscriptions.items[id] = s;
            return true;
        }
        if (++skipped <= 10) Warn("subscriptions.txt: line %d skipped: not item_<id>=<time>:<time>\n", line);
        subscriptions.keptLines.push_back(row);
        return true;
    });
    if (skipped > 10) Warn("subscriptions.txt: %d lines skipped in all\n", skipped);
}

// Writes the subscriptions when they changed; false when they could not be written.
bool SaveSubscriptions() {
    if (!subscriptions.changed) return true;
    if (!subscriptions.writable) return false;
    std::string text;
    for (const auto& [id, s] : subscriptions.items)
        text += "item_" + std::to_string(id) + "=" + std::to_string(s.since) + ":" +
                std::to_string(s.installedVersion) + "\n";
    for (const std::string& row : subscriptions.keptLines) text += row + "\n";
    if (!InPlace(ReplaceFile(SubscriptionsFile(), text), "subscriptions.txt")) return false;
    subscriptions.changed = false;
    subscriptions.stamp = StampOf(SubscriptionsFile());
    return true;
}

// The subscriptions, read again first when the file changed since.
std::map<PublishedFileId_t, Subscription>& Subscribed() {
    if (subscriptions.pass == Pass()) return subscriptions.items;
    if (!(StampOf(SubscriptionsFile()) == subscriptions.stamp)) LoadSubscriptions();
    subscriptions.pass = Pass();
    return subscriptions.items;
}

// ---- folders replaced whole ----

// A copy is made in a ".staging" folder beside its target and swapped in
// whole; after the swap the old copy lies where the new one was made. So
// whatever a stopped program left in a staging folder is either a copy cut
// short or an old one already replaced: the target holds the one whole copy
// (or none), and the leftover goes.
fs::path InstallStaging() { return config.userRoot / "workshop" / ".staging"; }
fs::path UploadStaging() { return ItemsFolder() / ".staging"; }

bool RemoveStaged(const fs::path& staged) {
    std::error_code error;
    fs::remove_all(staged, error);
    if (error) Warn("%s not removed: %s\n", staged.string().c_str(), error.message().c_str());
    return !error;
}

std::vector<std::string> FinishStagedUpdates();

// Removes what a stopped copy left in a staging folder, then the folder; the
// updates whose records lie in the Workshop's staging folder are finished
// first. A file or a link by the staging folder's name would block every
// copy: that entry itself goes (a link is never followed).
void ClearStaging(const fs::path& base, const fs::path& staging) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(staging, error);
    if (!fs::exists(status)) return;
    if (!InsideWithoutLinks(base, staging.parent_path())) {
        Warn("%s left alone: a folder on its way is a link\n", staging.string().c_str());
        return;
    }
    NewPass();
    if (!fs::is_directory(status)) {
        if (::unlink(staging.c_str()) == 0) Warn("%s removed: a link or not a folder\n", staging.string().c_str());
        else Warn("%s not removed: %s\n", staging.string().c_str(), std::strerror(errno));
        return;
    }
    const std::vector<std::string> pending =
        staging == UploadStaging() ? FinishStagedUpdates() : std::vector<std::string>();
    std::vector<fs::path> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, error))
        if (std::find(pending.begin(), pending.end(), entry.path().filename().string()) == pending.end())
            left.push_back(entry.path());
    for (const fs::path& path : left)
        if (RemoveStaged(path)) Warn("%s removed: a copy cut short or replaced\n", path.string().c_str());
    fs::remove(staging, error);
    NewPass();
}

// Makes the staging folder of `target` below `base`; "" (with a message) when it cannot be made.
fs::path StageFor(const fs::path& base, const fs::path& staging, const std::string& name) {
    std::string why;
    if (!MakeFoldersWithoutLinks(base, staging, &why)) {
        Warn("%s cannot be made: %s\n", staging.string().c_str(), why.c_str());
        return fs::path();
    }
    const fs::path staged = staging / name;
    return RemoveStaged(staged) ? staged : fs::path();
}

// Removes a staged copy, and its staging folder once that is empty.
void Unstage(const fs::path& staged) {
    RemoveStaged(staged);
    std::error_code error;
    fs::remove(staged.parent_path(), error);
    NewPass();
}

// Swaps a whole staged copy in for `target`, then removes the old one.
bool PutInPlace(const fs::path& staged, const fs::path& target) {
    const bool swapped = SwapIn(staged, target);
    Unstage(staged);
    return swapped;
}

// Takes an install out of its place in one step, then removes it.
void RemoveWhole(const fs::path& target, const std::string& name) {
    const fs::path staged = StageFor(config.saveArea, InstallStaging(), name);
    if (staged.empty()) return;
    if (::rename(target.c_str(), staged.c_str()) != 0) {
        Warn("%s not removed: %s\n", target.string().c_str(), std::strerror(errno));
    } else if (!SyncFolder(target.parent_path()) || !SyncFolder(staged.parent_path())) {
        Warn("%s: its folder could not be synced (%s)\n", target.string().c_str(), Cause(LastSyncError()).c_str());
    }
    Unstage(staged);
}

// Copies an item's files to the user's install folder. Links on either side
// and copies over the limits are refused before anything is written; the old
// install stays whole until the new one takes its place.
bool Install(const Item& item) {
    const fs::path to = SafeInstallFolder(item.id);
    const unsigned long long id = item.id;
    if (to.empty()) {
        Warn("workshop item %llu not installed: %s is a link or lies in one\n", id,
             InstallFolder(item.id).string().c_str());
        return false;
    }
    std::error_code error;
    const fs::path from = item.legacy ? ItemFolder(item.id) / item.fileName : ItemFolder(item.id) / "content";
    const fs::file_status source = fs::symlink_status(from, error);
    if (fs::is_symlink(source) || (item.legacy && !fs::is_regular_file(source))) {
        Warn("workshop item %llu not installed: %s is a link or missing\n", id, from.string().c_str());
        return false;
    }
    if (!CopyAllowed("installed", item.id, from)) return false;
    const fs::path staged = StageFor(config.saveArea, InstallStaging(), std::to_string(item.id));
    if (staged.empty()) return false;
    CopySize copied;
    bool made = false;
    if (item.legacy) {
        made = FileReplace_MakeNewFolder(staged.string(), nullptr, 0755) == FolderMakeResult::kMade &&
               CopyOneFile(from, staged / item.fileName, kMaxCopyBytes, copied) &&
               SyncFolder(staged);
    } else if (fs::is_directory(source)) {
        made = CopyTree(from, staged, kMaxCopyEntries, kMaxCopyBytes, copied);
    } else {
        // An item without content installs as an empty folder.
        made = FileReplace_MakeNewFolder(staged.string(), nullptr, 0755) == FolderMakeResult::kMade;
    }
    if (!made) {
        Warn("workshop item %llu not installed: its files could not be copied\n", id);
        Unstage(staged);
        return false;
    }
    return PutInPlace(staged, to);
}

// Installs what changed since it was installed, with the install notice.
void Refresh(PublishedFileId_t id, Subscription& s) {
    const Item* indexed = IndexedItem(id);
    if (indexed == nullptr || indexed->updated == s.installedVersion) return;
    const Item item = *indexed;
    if (!Install(item)) return;
    s.installedVersion = item.updated;
    subscriptions.changed = true;
    ItemInstalled_t n{};
    n.m_unAppID = item.consumerApp;
    n.m_nPublishedFileId = id;
    PostNotice(n);
}

// ---- work spread over the frames ----

// Each pump gives the pending work (queries, then the looks at items queued
// by the start and by questions) at least kSliceLooks looks at an item and
// then as many as fit in kSliceNanoseconds. The questions asked between two
// pumps (an item's state, its install and download information) look at up
// to kQuestionLooks items; past that they are answered from the index as
// last seen (an item never seen yet as not known) and the item is looked at
// in a later pump.
constexpr int kSliceLooks = 64;
constexpr int64_t kSliceNanoseconds = 6000000;
constexpr int kQuestionLooks = 64;

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanoseconds(now);
}

uint64_t pumps = 0;

struct Budget {
    int64_t nanoseconds = kSliceNanoseconds;  // 0: the count alone
    int minimum = kSliceLooks;
    uint64_t pump = ~0ull;
    int looks = 0;
    int64_t since = 0;
    bool Take() {
        if (pump != pumps) {
            pump = pumps;
            looks = 0;
            since = MonotonicNanoseconds();
        }
        if (!Left()) return false;
        ++looks;
        return true;
    }
    bool Left() const {
        return pump != pumps || looks < minimum ||
               (nanoseconds > 0 && MonotonicNanoseconds() - since < nanoseconds);
    }
};
Budget pumpBudget;
Budget questionBudget{0, kQuestionLooks};

// Items to look at in later pumps, in order, each once; `refresh`: installed
// again when it changed since its install (the start's and a submit's work).
std::deque<PublishedFileId_t> toLook;
std::unordered_map<PublishedFileId_t, bool> queuedLooks;

void QueueLook(PublishedFileId_t id, bool refresh) {
    auto [it, fresh] = queuedLooks.emplace(id, refresh);
    if (fresh) toLook.push_back(id);
    else it->second = it->second || refresh;
}

// Whether a subscription's install size is part of what is known about it.
bool NeedsSize(PublishedFileId_t id, const Measured& install) {
    return install.folder.exists && S_ISDIR(install.folder.mode) && subscriptions.items.count(id) != 0;
}

// Brings an item's record and install up to date, as the questions about it need them.
void Look(PublishedFileId_t id) {
    Lookup(id);
    Subscribed();
    if (NeedsSize(id, InstallOf(id))) InstalledSize(id);
}

bool UpToDate(PublishedFileId_t id) {
    auto item = itemIndex.find(id);
    auto install = installs.find(id);
    return item != itemIndex.end() && item->second.pass == Pass() && install != installs.end() &&
           install->second.pass == Pass() && (install->second.sized || !NeedsSize(id, install->second));
}

// Before a question about an item: its entries are brought up to date within
// the budget, else looked at in a later pump.
void BeforeQuestion(PublishedFileId_t id) {
    if (UpToDate(id)) return;
    if (questionBudget.Take()) Look(id);
    else QueueLook(id, false);
}

// The index's entries of an item without looking at its files; null when not
// known yet. A look makes both; an item's install entry says it was looked at.
const Indexed* KnownEntry(PublishedFileId_t id) {
    auto it = itemIndex.find(id);
    return it != itemIndex.end() ? &it->second : nullptr;
}
const Measured* KnownInstall(PublishedFileId_t id) {
    auto it = installs.find(id);
    return it != installs.end() && it->second.pass != 0 ? &it->second : nullptr;
}

// Every subscription installed again where it changed, over the next pumps.
void RefreshAll() {
    for (const auto& [id, s] : Subscribed()) QueueLook(id, true);
}

void LookAtQueued() {
    while (!toLook.empty() && pumpBudget.Take()) {
        const PublishedFileId_t id = toLook.front();
        toLook.pop_front();
        auto queued = queuedLooks.find(id);
        const bool refresh = queued != queuedLooks.end() && queued->second;
        if (queued != queuedLooks.end()) queuedLooks.erase(queued);
        Look(id);
        if (!refresh) continue;
        auto sub = Subscribed().find(id);
        if (sub == subscriptions.items.end()) continue;
        const uint32_t was = sub->second.installedVersion;
        Refresh(id, sub->second);
        if (sub->second.installedVersion != was) Look(id);
    }
    SaveSubscriptions();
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
    auto sub = Subscribed().find(item.id);
    d.m_rtimeAddedToUserList = sub != subscriptions.items.end() ? sub->second.since : 0;
    d.m_eVisibility = item.visibility;
    d.m_bAcceptedForUse = 1;
    const std::string tags = JoinTags(item.tags);
    d.m_bTagsTruncated = tags.size() > 1024 ? 1 : 0;
    CopyText(d.m_rgchTags, tags);
    if (item.legacy) {
        d.m_hFile = item.id * 4 + 1;
        CopyText(d.m_pchFileName, item.fileName);
        d.m_nFileSize = static_cast<int32_t>(BoundedSize(ItemFolder(item.id) / item.fileName));
    } else {
        d.m_nFileSize = static_cast<int32_t>(BoundedSize(ItemFolder(item.id) / "content"));
    }
    if (!item.preview.empty()) {
        d.m_hPreviewFile = item.id * 4 + 2;
        d.m_nPreviewFileSize = static_cast<int32_t>(BoundedSize(ItemFolder(item.id) / item.preview));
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

// ---- item folders written whole ----

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A new item's folder is made whole in the Workshop's staging folder and moved
// into place. An update stages everything it writes beside the item first:
// its content (a copy, "<id>"), its preview ("<id>.preview") and its new
// record ("<id>.item.txt"); then it writes its own record ("<id>.update"),
// synced. From then on the update is finished, at once or at the next start:
// each part still staged is moved into the item folder, the content first.
// The content is exchanged with the old one, so the update's record names the
// staged copy by its inode: the item holds the new content once its content
// folder has that inode. A stop before the update's record is whole leaves
// the item as it was, and staged parts that the start removes.
constexpr const char* kStagedContent = "";
constexpr const char* kStagedPreview = ".preview";
constexpr const char* kStagedRecord = ".item.txt";
constexpr const char* kUpdateRecord = ".update";
constexpr const char* kStagedItem = ".new";

fs::path Staged(PublishedFileId_t id, const char* part) { return UploadStaging() / (std::to_string(id) + part); }

// Moves a whole file or folder to a free name in one step; both folders are synced.
bool MoveIn(const fs::path& from, const fs::path& to) {
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int why = errno;
        struct stat st {};
        const int looked = ::lstat(to.c_str(), &st) == 0 ? 0 : errno;
        if (looked != 0 && looked != ENOENT) {
            // Whether the name is free is not known.
            DiskErrors_Note(DiskFailure::kFailed, looked);
            Warn("%s not made: lstat failed (%s)\n", to.string().c_str(), Cause(looked).c_str());
            return false;
        }
        const bool absent = looked == ENOENT;
        if (!absent || (why != EINVAL && why != ENOSYS) || ::rename(from.c_str(), to.c_str()) != 0) {
            // The name is taken, or the no-replace rename failed, or the plain one after it.
            const int failed = !absent ? EEXIST : (why != EINVAL && why != ENOSYS) ? why : errno;
            DiskErrors_Note(DiskFailure::kFailed, failed);
            Warn("%s not made: rename failed (%s)\n", to.string().c_str(), Cause(failed).c_str());
            return false;
        }
    }
    if (SyncFolder(to.parent_path()) && SyncFolder(from.parent_path())) return true;
    Warn("%s: its folder could not be synced (%s)\n", to.string().c_str(), Cause(LastSyncError()).c_str());
    return false;
}

// Moves a staged file over its place in one step; true when it is there and
// its folder synced (moved now, or before: nothing is staged any more).
bool MoveStagedFile(const fs::path& staged, const fs::path& target) {
    struct stat st {};
    if (::lstat(staged.c_str(), &st) != 0 && errno == ENOENT) {
        if (SyncFolder(target.parent_path())) return true;
        Warn("%s: its folder could not be synced (%s)\n", target.string().c_str(), Cause(LastSyncError()).c_str());
        return false;
    }
    if (!S_ISREG(st.st_mode) || ::rename(staged.c_str(), target.c_str()) != 0) {
        Warn("%s not moved to %s: %s\n", staged.string().c_str(), target.string().c_str(),
             S_ISREG(st.st_mode) ? std::strerror(errno) : "not a plain file");
        return false;
    }
    if (SyncFolder(target.parent_path()) && SyncFolder(staged.parent_path())) return true;
    Warn("%s: its folder could not be synced (%s)\n", target.string().c_str(), Cause(LastSyncError()).c_str());
    return false;
}

bool SameFolder(const fs::path& path, uint64_t device, uint64_t inode) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && static_cast<uint64_t>(st.st_dev) == device &&
           static_cast<uint64_t>(st.st_ino) == inode;
}

// The names the stand-in writes in an item folder besides the content: its
// record and its previews ("preview", "preview.<extension>").
bool PreviewName(const std::string& name) { return name == "preview" || name.rfind("preview.", 0) == 0; }
bool WriteLeftoverName(const std::string& name) {
    const std::string saving = ".saving";
    if (name.size() <= saving.size() + 1 || name[0] != '.' || !name.ends_with(saving)) return false;
    const std::string target = name.substr(1, name.size() - saving.size() - 1);
    return target == "item.txt" || PreviewName(target);
}

// Removes from an item folder, each with a message, the hidden files of its
// record's and previews' writes that a stop cut short, and the previews its
// record does not name. The record is read only where it decides: when the
// folder holds more than one preview, or one that the index knows is not the
// named one. Links and folders are left.
void CleanItemFolder(PublishedFileId_t id) {
    const int items = ItemsFd();
    const int fd = items >= 0 ? ::openat(items, std::to_string(id).c_str(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                              : -1;
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) ::close(fd);
        return;
    }
    std::vector<std::string> leftovers, previews;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (WriteLeftoverName(name)) leftovers.push_back(name);
        else if (PreviewName(name)) previews.push_back(name);
    }
    const Indexed* known = KnownEntry(id);
    const bool knownOther = previews.size() == 1 && known != nullptr && known->good &&
                            known->item.preview != previews[0] && known->item.fileName != previews[0];
    Item item;
    if (previews.size() > 1 || knownOther) {
        if (!ReadItem(items, id, item)) previews.clear();  // refused: nothing is known to be unnamed
    } else {
        previews.clear();
    }
    auto remove = [&](const std::string& name, const char* why) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0)
            Warn("workshop item %llu: %s removed: %s\n", static_cast<unsigned long long>(id), name.c_str(), why);
    };
    for (const std::string& name : leftovers) remove(name, "a write of it was cut short");
    for (const std::string& name : previews)
        if (name != item.preview && name != item.fileName) remove(name, "a preview its record does not name");
    ::closedir(dir);
    if (!leftovers.empty() || !previews.empty()) NewPass();
}

// Removes an update's record and its staged parts.
void DropUpdate(PublishedFileId_t id) {
    ::unlink(Staged(id, kUpdateRecord).c_str());
    for (const char* part : {kStagedContent, kStagedPreview, kStagedRecord}) RemoveStaged(Staged(id, part));
    NewPass();
}

enum class Finish { kDone, kTakenBack, kPending };

// Finishes the update whose record was written (see above). Taken back, with
// a message, when its content cannot take its place (the item is then as it
// was); pending, with a message, when a later part cannot be moved or its
// folder's sync failed (its content is then in place, its record stays, and
// the next start goes on from there).
Finish FinishUpdate(PublishedFileId_t id, const Record& update) {
    const unsigned long long n = id;
    auto takeBack = [&](const char* why) {
        Warn("workshop item %llu: its update is taken back: %s\n", n, why);
        DropUpdate(id);
        return Finish::kTakenBack;
    };
    const fs::path folder = ItemFolder(id);
    uint64_t item = 0, device = 0, inode = 0;
    const std::string* d = Find(update, "content_device");
    const std::string* i = Find(update, "content_inode");
    const std::string* preview = Find(update, "preview");
    const std::string* named = Find(update, "item");
    if (named == nullptr || !ParseU64(*named, item) || item != id || (d == nullptr) != (i == nullptr) ||
        (d != nullptr && (!ParseU64(*d, device) || !ParseU64(*i, inode))) ||
        (preview != nullptr && (!IsPlainName(*preview) || !PreviewName(*preview))))
        return takeBack("its record is damaged");
    std::error_code error;
    if (!InsideWithoutLinks(config.root, folder) || !fs::is_directory(fs::symlink_status(folder, error)))
        return takeBack("the item folder is missing or a link");
    if (d != nullptr) {
        const fs::path content = folder / "content";
        const fs::path staged = Staged(id, kStagedContent);
        if (!SameFolder(content, device, inode)) {
            if (!SameFolder(staged, device, inode)) return takeBack("its content is gone");
            SwapIn(staged, content);
            NewPass();
            if (!SameFolder(content, device, inode)) return takeBack("its content could not take its place");
        }
        // After the exchange the old content lies where the new one was made.
        RemoveStaged(staged);
    }
    if ((preview != nullptr && !MoveStagedFile(Staged(id, kStagedPreview), folder / *preview)) ||
        !MoveStagedFile(Staged(id, kStagedRecord), folder / "item.txt")) {
        NewPass();
        Warn("workshop item %llu: its update is finished at the next start\n", n);
        return Finish::kPending;
    }
    NewPass();
    CleanItemFolder(id);
    ::unlink(Staged(id, kUpdateRecord).c_str());
    NewPass();
    return Finish::kDone;
}

// At the start: every update whose record lies in the Workshop's staging
// folder is finished or taken back, in id order. Answers the names in that
// folder that belong to updates still pending.
std::vector<std::string> FinishStagedUpdates() {
    std::vector<PublishedFileId_t> ids;
    const std::string suffix = kUpdateRecord;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(UploadStaging(), error)) {
        const std::string name = entry.path().filename().string();
        uint64_t id = 0;
        if (name.size() > suffix.size() && name.ends_with(suffix) &&
            ParseU64(name.substr(0, name.size() - suffix.size()), id))
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> pending;
    for (const PublishedFileId_t id : ids) {
        Record update;
        std::string why;
        if (!ReadRecord(Staged(id, kUpdateRecord), update, why)) {
            Warn("workshop item %llu: its update is taken back: its record is %s\n",
                 static_cast<unsigned long long>(id), why.c_str());
            DropUpdate(id);
            continue;
        }
        switch (FinishUpdate(id, update)) {
            case Finish::kDone:
                Warn("workshop item %llu: its update, cut short, is finished\n", static_cast<unsigned long long>(id));
                break;
            case Finish::kTakenBack: break;
            case Finish::kPending:
                for (const char* part : {kStagedContent, kStagedPreview, kStagedRecord, kUpdateRecord})
                    pending.push_back(std::to_string(id) + part);
                break;
        }
    }
    return pending;
}

// The result of a write that failed, by the cause the disk gave for the
// first call that failed since the mark (else the first folder sync).
EResult DiskResult(uint64_t mark) {
    int error = DiskErrors_FirstSince(mark, DiskFailure::kFailed);
    if (error == 0) error = DiskErrors_FirstSince(mark, DiskFailure::kUnsynced);
    switch (DiskCauseOf(error)) {
        case DiskCause::kDiskError: return k_EResultIOFailure;
        case DiskCause::kFull: return k_EResultDiskFull;
        case DiskCause::kReadOnly: return k_EResultAccessDenied;
        case DiskCause::kUnknown:
        case DiskCause::kOther: break;
    }
    return k_EResultFail;
}

// Makes a new item's folder whole in the staging folder (the files `fill`
// puts there, then its record, each synced) and moves it into place; what
// cannot be made whole is removed.
bool MakeItemFolder(const Item& item, const std::function<bool(const fs::path&)>& fill) {
    std::string why;
    if (!MakeFoldersWithoutLinks(config.root, UploadStaging(), &why)) {
        Warn("%s cannot be made: %s\n", UploadStaging().string().c_str(), why.c_str());
        return false;
    }
    const fs::path staged = Staged(item.id, kStagedItem);
    const fs::path target = ItemFolder(item.id);
    bool made = RemoveStaged(staged);
    int error = 0;
    const FolderMakeResult folder =
        made ? FileReplace_MakeNewFolder(staged.string(), &error, 0755) : FolderMakeResult::kNotMade;
    if (made && folder != FolderMakeResult::kMade) {
        Warn(folder == FolderMakeResult::kNotMade ? "%s cannot be made (%s)\n"
                                                  : "%s: its folder could not be synced (%s)\n",
             staged.string().c_str(), Cause(error).c_str());
        made = false;
    }
    made = made && (!fill || fill(staged));
    const uint64_t mark = DiskErrors_Mark();
    if (made && WriteRecord(staged / "item.txt", ItemRecord(item)) == FileReplaceResult::kNotReplaced) {
        Warn("%s not written (%s)\n", (staged / "item.txt").string().c_str(),
             Cause(DiskErrors_FirstSince(mark, DiskFailure::kFailed)).c_str());
        made = false;
    }
    if (made && !SyncFolder(staged)) {
        Warn("%s: its folder could not be synced (%s)\n", (staged / "item.txt").string().c_str(),
             Cause(LastSyncError()).c_str());
        made = false;
    }
    if (made && !MoveIn(staged, target)) {
        // A move that may not have reached the disk is taken back.
        struct stat st {};
        if (::lstat(staged.c_str(), &st) != 0) RemoveStaged(target);
        made = false;
    }
    Unstage(staged);
    return made;
}

// Writes an update of an item owned by the local user (see above).
int32_t ApplyUpdate(Update& u, const std::string& note) {
    const PublishedFileId_t id = u.item;
    const unsigned long long n = id;
    // A write that fails answers with the cause its disk gave.
    const uint64_t mark = DiskErrors_Mark();
    std::string why;
    if (!MakeFoldersWithoutLinks(config.root, UploadStaging(), &why)) {
        Warn("%s cannot be made: %s\n", UploadStaging().string().c_str(), why.c_str());
        return DiskResult(mark);
    }
    // An earlier update of the item that is still pending is finished first.
    struct stat st {};
    if (::lstat(Staged(id, kUpdateRecord).c_str(), &st) == 0) {
        Record earlier;
        std::string why;
        if (!ReadRecord(Staged(id, kUpdateRecord), earlier, why)) DropUpdate(id);
        else if (FinishUpdate(id, earlier) == Finish::kPending) return DiskResult(mark);
    }
    Item item;
    if (!LoadItem(id, item)) return k_EResultFileNotFound;
    // Another user's item is refused as such: a read-only disk answers access denied.
    if (item.owner != config.userId) return k_EResultInsufficientPrivilege;
    if (u.hasTitle) item.title = u.title;
    if (u.hasDescription) item.description = u.description;
    if (u.hasVisibility) item.visibility = u.visibility;
    if (u.hasTags) item.tags = u.tags;
    if (!u.content.empty() && !CopyAllowed("uploaded", id, u.content)) return k_EResultLimitExceeded;
    std::string previewName, previewBytes;
    if (!u.preview.empty()) {
        std::string extension = Lower(u.preview.extension().string());
        for (char c : extension)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') extension.clear();
        if (extension.size() > 8) extension.clear();
        previewName = "preview" + extension;
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(u.preview, error)) ||
            !ReadFileWithin(u.preview, kMaxPreviewBytes, previewBytes))
            return k_EResultFail;
    }
    // Parts an earlier update left staged are not this one's.
    DropUpdate(id);
    Record update{{"item", std::to_string(id)}};
    if (!u.content.empty()) {
        const fs::path staged = Staged(id, kStagedContent);
        CopySize copied;
        struct stat made {};
        if (!CopyTree(u.content, staged, kMaxCopyEntries, kMaxCopyBytes, copied) || ::lstat(staged.c_str(), &made) != 0) {
            int error = DiskErrors_FirstSince(mark, DiskFailure::kFailed);
            if (error == 0) error = DiskErrors_FirstSince(mark, DiskFailure::kUnsynced);
            Warn("workshop item %llu not uploaded: its files could not be copied%s\n", n,
                 error != 0 ? (" (" + Cause(error) + ")").c_str() : "");
            DropUpdate(id);
            return DiskResult(mark);
        }
        update.emplace_back("content_device", std::to_string(static_cast<uint64_t>(made.st_dev)));
        update.emplace_back("content_inode", std::to_string(static_cast<uint64_t>(made.st_ino)));
        u.bytes = copied.bytes;
        item.legacy = false;
        item.fileName.clear();
    }
    if (!previewName.empty()) {
        if (WriteFile(Staged(id, kStagedPreview), previewBytes.data(), previewBytes.size()) ==
            FileReplaceResult::kNotReplaced) {
            Warn("workshop item %llu not updated: its preview could not be written (%s)\n", n,
                 Cause(DiskErrors_FirstSince(mark, DiskFailure::kFailed)).c_str());
            DropUpdate(id);
            return DiskResult(mark);
        }
        update.emplace_back("preview", previewName);
        item.preview = previewName;
        u.bytes += previewBytes.size();
    }
    item.changeNote = note.substr(0, kMaxChangeNote);
    const uint32_t now = Now();
    item.updated = now > item.updated ? now : item.updated + 1;
    // The update's own record is written last, synced (its folder's sync takes the staged
    // files' names to the disk too): from there on it is finished, now or at the next start.
    if (WriteRecord(Staged(id, kStagedRecord), ItemRecord(item)) == FileReplaceResult::kNotReplaced ||
        WriteRecord(Staged(id, kUpdateRecord), update) != FileReplaceResult::kReplaced) {
        int error = DiskErrors_FirstSince(mark, DiskFailure::kFailed);
        if (error == 0) error = DiskErrors_FirstSince(mark, DiskFailure::kUnsynced);
        Warn("workshop item %llu not updated: its staged parts could not be written whole (%s)\n", n,
             Cause(error).c_str());
        DropUpdate(id);
        return DiskResult(mark);
    }
    NewPass();
    const Finish finished = FinishUpdate(id, update);
    Unstage(Staged(id, kStagedContent));
    // An update left pending holds the item's content already, and the next start finishes it.
    return finished == Finish::kTakenBack ? DiskResult(mark) : k_EResultOK;
}

// After the start, over the pumps: every item folder is cleaned (see
// CleanItemFolder), one look each, after the queries and the looks.
struct ItemSweep {
    bool due = false;
    DIR* dir = nullptr;
    void Stop() {
        if (dir != nullptr) ::closedir(dir);
        dir = nullptr;
        due = false;
    }
};
ItemSweep itemSweep;

void SweepItemFolders() {
    if (!itemSweep.due) return;
    if (itemSweep.dir == nullptr) {
        const int folder = ItemsFd();
        const int listed = folder >= 0 ? ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        itemSweep.dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (itemSweep.dir == nullptr) {
            if (listed >= 0) ::close(listed);
            itemSweep.Stop();
            return;
        }
    }
    while (pumpBudget.Left()) {
        const dirent* entry = ::readdir(itemSweep.dir);
        if (entry == nullptr) return itemSweep.Stop();
        uint64_t id = 0;
        if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || !ParseU64(entry->d_name, id)) continue;
        pumpBudget.Take();
        CleanItemFolder(id);
    }
}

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
    std::vector<PublishedFileId_t> results;  // the page
    std::vector<SteamUGCDetails_t> details;  // the page's details, taken when the query completed
    std::vector<bool> given;                 // false: the item was damaged or removed by then
    bool complete = false;                   // its result posted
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

// What the orders compare, copied out of each item as it is matched: the
// ranking then sorts one array instead of walking the items' records.
struct RankKey {
    PublishedFileId_t id = 0;
    uint32_t created = 0, updated = 0, votesUp = 0, votesDown = 0, since = 0;
    bool titleHit = false;
    std::string title;  // lowered; made for the title order only
};

RankKey KeyOf(const Query& q, const Item& i, const std::map<PublishedFileId_t, Subscription>& subs) {
    RankKey k;
    k.id = i.id;
    k.created = i.created;
    k.updated = i.updated;
    k.votesUp = i.votesUp;
    k.votesDown = i.votesDown;
    if (q.user && q.sortOrder == 4) {
        auto it = subs.find(i.id);
        k.since = it != subs.end() ? it->second.since : 0u;
    }
    if (q.user && q.sortOrder == 2) k.title = Lower(i.title);
    if (!q.user && q.queryType == 11) k.titleHit = Lower(i.title).find(Lower(q.search)) != std::string::npos;
    return k;
}

int64_t VoteScore(const RankKey& i) { return static_cast<int64_t>(i.votesUp) - static_cast<int64_t>(i.votesDown); }

void Order(const Query& q, std::vector<RankKey>& keys) {
    using Less = std::function<bool(const RankKey&, const RankKey&)>;
    const Less newest = [](const RankKey& a, const RankKey& b) {
        return a.created != b.created ? a.created > b.created : a.id > b.id;
    };
    Less less = newest;
    if (q.user) {
        switch (q.sortOrder) {
            case 1: less = [&](const RankKey& a, const RankKey& b) { return newest(b, a); }; break;
            case 2:
                less = [](const RankKey& a, const RankKey& b) {
                    return a.title != b.title ? a.title < b.title : a.id < b.id;
                };
                break;
            case 3:
                less = [](const RankKey& a, const RankKey& b) {
                    return a.updated != b.updated ? a.updated > b.updated : a.id > b.id;
                };
                break;
            case 4:
                less = [](const RankKey& a, const RankKey& b) {
                    return a.since != b.since ? a.since > b.since : a.id > b.id;
                };
                break;
            case 5:
                less = [&](const RankKey& a, const RankKey& b) {
                    return VoteScore(a) != VoteScore(b) ? VoteScore(a) > VoteScore(b) : newest(a, b);
                };
                break;
            default: break;  // 0 creation order, newest first; 6 for moderation: no reports, so newest first
        }
    } else {
        switch (q.queryType) {
            case 0:
            case 3:
                less = [&](const RankKey& a, const RankKey& b) {
                    return VoteScore(a) != VoteScore(b) ? VoteScore(a) > VoteScore(b) : newest(a, b);
                };
                break;
            case 2:
                less = [](const RankKey& a, const RankKey& b) {
                    return a.updated != b.updated ? a.updated > b.updated : a.id > b.id;
                };
                break;
            case 9:
                less = [&](const RankKey& a, const RankKey& b) {
                    const uint64_t x = static_cast<uint64_t>(a.votesUp) + a.votesDown;
                    const uint64_t y = static_cast<uint64_t>(b.votesUp) + b.votesDown;
                    return x != y ? x < y : newest(a, b);
                };
                break;
            case 10:
                less = [&](const RankKey& a, const RankKey& b) {
                    return a.votesUp != b.votesUp ? a.votesUp > b.votesUp : newest(a, b);
                };
                break;
            case 11:
                less = [&](const RankKey& a, const RankKey& b) {
                    return a.titleHit != b.titleHit ? a.titleHit : newest(a, b);
                };
                break;
            default: break;  // 1 publication date, 6 reports (none), 8 not yet rated: newest first
        }
    }
    std::stable_sort(keys.begin(), keys.end(), less);
}

// A sent query, worked through over the pumps: the item folders are listed
// (in id order, at most kMaxItemsPerQuery of them), each item is looked up in
// the index and matched (an item whose text the index does not hold is read
// again only when the query asks about text or tags), the matches are ranked,
// the page's details are taken, and the result is posted for its call.
struct QueryJob {
    UGCQueryHandle_t handle = 0;
    SteamAPICall_t call = 0;
    enum Phase { kListing, kMatching, kRanking, kDetails, kDone } phase = kListing;
    DIR* dir = nullptr;
    std::vector<PublishedFileId_t> ids;
    size_t next = 0;
    std::vector<RankKey> matched;
    uint32_t total = 0;
    EResult result = k_EResultOK;
    QueryJob() = default;
    QueryJob(const QueryJob&) = delete;
    QueryJob& operator=(const QueryJob&) = delete;
    ~QueryJob() {
        if (dir != nullptr) ::closedir(dir);
    }
};
std::deque<std::unique_ptr<QueryJob>> queryJobs;

// Folder entries read for one look's share of the budget.
constexpr int kEntriesPerLook = 256;

// Lists the item folders; true once the listing is whole.
bool ListItems(QueryJob& job) {
    if (job.dir == nullptr) {
        const int folder = ItemsFd();
        const int listed = folder >= 0 ? ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        job.dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (job.dir == nullptr) {
            if (listed >= 0) ::close(listed);
            return true;
        }
    }
    for (int n = 0; n < kEntriesPerLook; ++n) {
        const dirent* entry = ::readdir(job.dir);
        bool full = false;
        if (entry != nullptr) {
            uint64_t id = 0;
            if (!ParseU64(entry->d_name, id) ||
                (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN))
                continue;
            if (entry->d_type == DT_LNK) {
                Warn("workshop item %llu refused: its folder is a link\n", static_cast<unsigned long long>(id));
                continue;
            }
            full = job.ids.size() >= kMaxItemsPerQuery;
            if (full) Warn("more than %zu workshop items: the rest are left out\n", kMaxItemsPerQuery);
            else job.ids.push_back(id);
        }
        if (entry == nullptr || full) {
            ::closedir(job.dir);
            job.dir = nullptr;
            std::sort(job.ids.begin(), job.ids.end());
            itemIndex.reserve(job.ids.size());
            return true;
        }
    }
    return false;
}

// Matches the next listed item.
void MatchNext(const Query& q, QueryJob& job) {
    const PublishedFileId_t id = job.ids[job.next++];
    const Indexed* entry = Lookup(id);
    if (entry == nullptr || !entry->good) return;
    const bool asksText = !q.required.empty() || !q.excluded.empty() || !q.search.empty();
    const Item* item = &entry->item;
    Item whole;
    if (asksText && !entry->textHeld) {
        if (!ReadItem(ItemsFd(), id, whole)) return;
        item = &whole;
    }
    const auto& subs = Subscribed();
    if (Matches(q, *item, subs)) job.matched.push_back(KeyOf(q, *item, subs));
}

void Rank(Query& q, QueryJob& job) {
    Order(q, job.matched);
    job.total = static_cast<uint32_t>(job.matched.size());
    const uint64_t first = static_cast<uint64_t>(q.page - 1) * kPageSize;
    if (!q.totalOnly) {
        for (uint64_t i = first; i < job.matched.size() && i < first + kPageSize; ++i)
            q.results.push_back(job.matched[static_cast<size_t>(i)].id);
    }
    job.matched = std::vector<RankKey>();
}

// Takes the details of the next result of the page; an item damaged or removed since is not given.
void DetailNext(Query& q) {
    const size_t index = q.given.size();
    Item item;
    const bool given = LoadItem(q.results[index], item);
    q.details.emplace_back();
    if (given) FillDetails(item, q.details.back(), q.longDescription);
    q.given.push_back(given);
}

// Works on a query within the pump's budget; true once its result is posted.
bool WorkOn(QueryJob& job) {
    auto found = queries.find(job.handle);
    if (found == queries.end()) {
        job.result = k_EResultFail;  // released before its result
        job.phase = QueryJob::kDone;
    }
    while (job.phase != QueryJob::kDone && pumpBudget.Take()) {
        Query& q = found->second;
        switch (job.phase) {
            case QueryJob::kListing:
                if (ListItems(job)) job.phase = QueryJob::kMatching;
                break;
            case QueryJob::kMatching:
                if (job.next < job.ids.size()) MatchNext(q, job);
                if (job.next >= job.ids.size()) {
                    job.ids = std::vector<PublishedFileId_t>();
                    job.phase = QueryJob::kRanking;
                }
                break;
            case QueryJob::kRanking:
                Rank(q, job);
                job.phase = QueryJob::kDetails;
                break;
            case QueryJob::kDetails:
                if (q.given.size() < q.results.size()) DetailNext(q);
                if (q.given.size() >= q.results.size()) job.phase = QueryJob::kDone;
                break;
            case QueryJob::kDone: break;
        }
    }
    if (job.phase != QueryJob::kDone) return false;
    SteamUGCQueryCompleted_t r{};
    r.m_handle = job.handle;
    r.m_eResult = job.result;
    if (job.result == k_EResultOK) {
        r.m_unTotalMatchingResults = job.total;
        r.m_unNumResultsReturned = static_cast<uint32_t>(found->second.results.size());
        found->second.complete = true;
    }
    PostResultOf(job.call, r);
    return true;
}

void WorkOnQueries() {
    while (!queryJobs.empty() && pumpBudget.Left()) {
        if (!WorkOn(*queryJobs.front())) return;
        queryJobs.pop_front();
    }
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
    if (tag == nullptr || tag[0] == '\0' || std::strlen(tag) > kMaxTagLength) return false;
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
    // The query is worked through over the next pumps (WorkOnQueries); its
    // result arrives with the pump that completes it.
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t handle) override {
        Query* q = OpenQuery(handle);
        if (q == nullptr) return 0;
        q->sent = true;
        auto job = std::make_unique<QueryJob>();
        job->handle = handle;
        job->call = ReserveCall();
        const SteamAPICall_t call = job->call;
        queryJobs.push_back(std::move(job));
        return call;
    }
    bool GetQueryUGCResult(UGCQueryHandle_t handle, uint32_t index, SteamUGCDetails_t* details) override {
        auto it = queries.find(handle);
        if (it == queries.end() || !it->second.complete || details == nullptr || index >= it->second.given.size() ||
            !it->second.given[index])
            return false;
        *details = it->second.details[index];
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
        const uint64_t mark = DiskErrors_Mark();
        if (consumerApp == 0 || fileType < 0 || item.id == 0) {
            r.m_eResult = k_EResultFail;
        } else if (!MakeItemFolder(item, nullptr)) {
            r.m_eResult = DiskResult(mark);
        } else {
            r.m_eResult = k_EResultOK;
            r.m_nPublishedFileId = item.id;
        }
        return PostResult(r);
    }
    UGCUpdateHandle_t StartItemUpdate(AppId_t consumerApp, PublishedFileId_t id) override {
        const Item* item = IndexedItem(id);
        if (item == nullptr || item->consumerApp != consumerApp) {
            Warn("workshop item %llu cannot be updated: %s\n", static_cast<unsigned long long>(id),
                 item == nullptr ? "no such item" : "it is another game's");
            return k_UGCUpdateHandleInvalid;
        }
        Update u;
        u.item = id;
        updates[nextUpdate] = std::move(u);
        return nextUpdate++;
    }
    bool SetItemTitle(UGCUpdateHandle_t handle, const char* title) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || title == nullptr || std::strlen(title) > kMaxTitle) return false;
        u->hasTitle = true;
        u->title = title;
        return true;
    }
    bool SetItemDescription(UGCUpdateHandle_t handle, const char* description) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr || description == nullptr || std::strlen(description) > kMaxDescription) return false;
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
        if (u == nullptr || tags == nullptr || tags->m_nNumStrings < 0 ||
            static_cast<size_t>(tags->m_nNumStrings) > kMaxTags)
            return false;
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
            fs::file_size(file, error) > kMaxPreviewBytes)
            return false;
        u->preview = file;
        return true;
    }
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t handle, const char* note) override {
        Update* u = OpenUpdate(handle);
        if (u == nullptr) return 0;
        SubmitItemUpdateResult_t r{};
        r.m_eResult = ApplyUpdate(*u, note != nullptr ? note : "");
        u->status = 5;
        const bool ok = r.m_eResult == k_EResultOK;
        const SteamAPICall_t call = PostResult(r);
        if (ok) {
            // The item updated is installed again at once; the others over the next pumps.
            auto sub = Subscribed().find(u->item);
            if (sub != subscriptions.items.end()) {
                Refresh(u->item, sub->second);
                SaveSubscriptions();
            }
            RefreshAll();
        }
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
        const Item* indexed = IndexedItem(id);
        if (indexed == nullptr || !Visible(*indexed)) {
            r.m_eResult = k_EResultFileNotFound;
            return PostResult(r);
        }
        const AppId_t app = indexed->consumerApp;
        const bool fresh = Subscribed().count(id) == 0;
        if (fresh) {
            subscriptions.items[id] = Subscription{Now(), 0};
            subscriptions.changed = true;
        }
        r.m_eResult = SaveSubscriptions() ? k_EResultOK : k_EResultFail;
        if (r.m_eResult != k_EResultOK && fresh) {
            subscriptions.items.erase(id);
            subscriptions.changed = false;
        }
        const SteamAPICall_t call = PostResult(r);
        if (r.m_eResult == k_EResultOK && fresh) {
            RemoteStoragePublishedFileSubscribed_t n{};
            n.m_nPublishedFileId = id;
            n.m_nAppID = app;
            PostNotice(n);
            // Only the new item is installed: a click costs one item, not every subscription.
            Refresh(id, subscriptions.items[id]);
            SaveSubscriptions();
        }
        return call;
    }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t id) override {
        RemoteStorageUnsubscribePublishedFileResult_t r{};
        r.m_nPublishedFileId = id;
        auto it = Subscribed().find(id);
        if (it == subscriptions.items.end()) {
            r.m_eResult = k_EResultFileNotFound;
            return PostResult(r);
        }
        const Subscription was = it->second;
        subscriptions.items.erase(it);
        subscriptions.changed = true;
        if (!SaveSubscriptions()) {
            subscriptions.items[id] = was;
            subscriptions.changed = false;
            r.m_eResult = k_EResultFail;
            return PostResult(r);
        }
        r.m_eResult = k_EResultOK;
        // The install is removed only when nothing on its way is a link; it
        // leaves its place in one step, into the staging folder, and goes from there.
        const fs::path installed = SafeInstallFolder(id);
        std::error_code error;
        if (installed.empty()) {
            Warn("%s not removed: it is a link or lies in one\n", InstallFolder(id).string().c_str());
        } else if (fs::exists(fs::symlink_status(installed, error))) {
            RemoveWhole(installed, std::to_string(id));
        }
        const Item* item = IndexedItem(id);
        RemoteStoragePublishedFileUnsubscribed_t n{};
        n.m_nPublishedFileId = id;
        n.m_nAppID = item != nullptr ? item->consumerApp : config.appId;
        const SteamAPICall_t call = PostResult(r);
        PostNotice(n);
        return call;
    }
    uint32_t GetNumSubscribedItems() override { return static_cast<uint32_t>(Subscribed().size()); }
    uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxEntries) override {
        uint32_t n = 0;
        for (const auto& [id, s] : Subscribed()) {
            if (n >= maxEntries || items == nullptr) break;
            items[n++] = id;
        }
        return n;
    }
    // These three answer from the index: an item not looked at in this pass is
    // looked at within the question budget, else answered as last seen and
    // looked at in a later pump. A subscription not known yet is answered as
    // the client answers for one whose download it has not begun: subscribed,
    // no install or download information.
    uint32_t GetItemState(PublishedFileId_t id) override {
        const auto& subs = Subscribed();
        auto it = subs.find(id);
        BeforeQuestion(id);
        const Indexed* entry = KnownEntry(id);
        const Item* item = entry != nullptr && entry->folder.exists && entry->good ? &entry->item : nullptr;
        uint32_t state = 0;
        if (item != nullptr && item->legacy) state |= k_EItemStateLegacyItem;
        if (it == subs.end()) return state;
        state |= 0x01;  // subscribed
        const Measured* install = KnownInstall(id);
        if (install == nullptr) return state;
        if (it->second.installedVersion != 0 && install->folder.exists && S_ISDIR(install->folder.mode))
            state |= k_EItemStateInstalled;
        if (item != nullptr && item->updated != it->second.installedVersion) state |= k_EItemStateNeedsUpdate;
        return state;
    }
    bool GetItemInstallInfo(PublishedFileId_t id, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                            uint32_t* timeStamp) override {
        const auto& subs = Subscribed();
        auto it = subs.find(id);
        if (it == subs.end() || it->second.installedVersion == 0) return false;
        BeforeQuestion(id);
        const Indexed* entry = KnownEntry(id);
        const Measured* install = KnownInstall(id);
        if (install == nullptr || !install->folder.exists || !S_ISDIR(install->folder.mode) || !install->sized)
            return false;
        const Item* item = entry != nullptr && entry->folder.exists && entry->good ? &entry->item : nullptr;
        const fs::path installed = InstallFolder(id);
        const std::string path =
            item != nullptr && item->legacy ? (installed / item->fileName).string() : installed.string();
        if (folder == nullptr || folderSize == 0 || path.size() + 1 > folderSize) return false;
        std::memcpy(folder, path.c_str(), path.size() + 1);
        if (sizeOnDisk != nullptr) *sizeOnDisk = install->bytes;
        if (timeStamp != nullptr) *timeStamp = it->second.installedVersion;
        return true;
    }
    bool GetItemDownloadInfo(PublishedFileId_t id, uint64_t* downloaded, uint64_t* total) override {
        if (Subscribed().count(id) == 0) return false;
        BeforeQuestion(id);
        const Measured* install = KnownInstall(id);
        if (install == nullptr) return false;
        const bool there = install->folder.exists && S_ISDIR(install->folder.mode);
        if (there && !install->sized) return false;
        const uint64_t size = there ? install->bytes : 0;
        if (downloaded != nullptr) *downloaded = size;
        if (total != nullptr) *total = size;
        return true;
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
    item.title = std::string(title).substr(0, kMaxTitle);
    item.description = std::string(description).substr(0, kMaxDescription);
    item.visibility = visibility >= 0 && visibility <= 2 ? visibility : 0;
    item.created = item.updated = Now();
    item.legacy = true;
    item.fileName = file.filename().string();
    if (!preview.empty()) {
        item.preview = "preview" + Lower(preview.extension().string()).substr(0, 8);
        if (!IsPlainName(item.preview)) item.preview = "preview";
    }
    // The folder is made whole beside the items and moved in.
    const auto fill = [&](const fs::path& staged) {
        CopySize copied;
        return CopyOneFile(file, staged / item.fileName, kMaxCopyBytes, copied) &&
               (preview.empty() || CopyOneFile(preview, staged / item.preview, kMaxCopyBytes, copied));
    };
    return item.id != 0 && IsPlainName(item.fileName) && MakeItemFolder(item, fill) ? item.id : 0;
}

bool Ugc_DownloadHandle(UGCHandle_t handle, std::string& bytes, std::string& name, CSteamID& owner) {
    const PublishedFileId_t id = handle / 4;
    const Item* indexed = handle % 4 == 0 || handle % 4 == 3 ? nullptr : IndexedItem(id);
    if (indexed == nullptr || !Visible(*indexed)) return false;
    const Item item = *indexed;
    const std::string file = handle % 4 == 1 ? (item.legacy ? item.fileName : "") : item.preview;
    if (file.empty()) return false;
    const fs::path path = ItemFolder(id) / file;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || fs::file_size(path, error) > kMaxCopyBytes || error) {
        Warn("workshop item %llu: %s not given: a link, missing or too large\n", static_cast<unsigned long long>(id),
             file.c_str());
        return false;
    }
    if (!ReadFile(path, bytes)) return false;
    name = file;
    owner = item.owner;
    return true;
}

void Ugc_Start() {
    updates.clear();
    queries.clear();
    queryJobs.clear();
    toLook.clear();
    queuedLooks.clear();
    warnedItemsLink = false;
    itemIndex.clear();
    installs.clear();
    itemsFolder.Close();
    installsFolder.Close();
    NewPass();
    // Copies a stopped program left half done are finished or undone first.
    ClearStaging(config.root, UploadStaging());
    ClearStaging(config.saveArea, InstallStaging());
    // Every item folder is cleaned over the pumps.
    itemSweep.Stop();
    itemSweep.due = true;
    LoadSubscriptions();
    // The index is made as large as the subscriptions at once: no pump pays for its growing.
    itemIndex.reserve(subscriptions.items.size());
    installs.reserve(subscriptions.items.size());
    queuedLooks.reserve(subscriptions.items.size());
    // Each subscription is looked at over the first pumps, and installed again
    // where it changed since its install.
    RefreshAll();
}

void Ugc_Pump() {
    ++pumps;
    WorkOnQueries();
    LookAtQueued();
    SweepItemFolders();
}

void Parts_Stop() {
    updates.clear();
    queries.clear();
    queryJobs.clear();
    toLook = {};
    queuedLooks = {};
    subscriptions = Subscriptions{};
    itemIndex = {};
    installs = {};
    itemSweep.Stop();
    itemsFolder.Close();
    installsFolder.Close();
    Stats_Stop();
}

}  // namespace standin
