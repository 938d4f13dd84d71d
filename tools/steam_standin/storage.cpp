// Cloud files (the user's "cloud" folder), file shares, the file-based
// Workshop publishing, UGC downloads and screenshots of the stand-in.
#include "standin.h"

#include "platform/file_replace.h"

namespace standin {

// Defined with the Workshop items.
PublishedFileId_t Ugc_PublishLegacy(const fs::path& file, const fs::path& preview, AppId_t app, const char* title,
                                    const char* description, int visibility, int fileType);
bool Ugc_DownloadHandle(UGCHandle_t handle, std::string& bytes, std::string& name, CSteamID& owner);

namespace {

constexpr int32_t kQuota = 100 * 1024 * 1024;
constexpr UGCHandle_t kSharedBase = 1ull << 62;

fs::path CloudFolder() { return config.userRoot / "cloud"; }
fs::path SharedFile() { return config.userRoot / "shared.txt"; }

// The cloud path of a name; empty when the name is not a safe relative one.
fs::path CloudPath(const char* name) {
    std::string relative;
    if (name == nullptr || !SafeRelative(name, relative)) return fs::path();
    const fs::path path = CloudFolder() / relative;
    FileReplace_MakeFolders(CloudFolder().string());
    return InsideWithoutLinks(CloudFolder(), path) ? path : fs::path();
}

bool IsCloudFile(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::symlink_status(path, error));
}

// Shared cloud files: "file_<handle>=<name>".
bool LookupShare(UGCHandle_t handle, std::string& name) {
    Record record;
    std::string why;
    if (!ReadRecord(SharedFile(), record, why)) return false;
    const std::string* found = Find(record, ("file_" + std::to_string(handle)).c_str());
    if (found == nullptr) return false;
    name = *found;
    return true;
}

UGCHandle_t AddShare(const std::string& name) {
    Record record;
    std::string why;
    if (!ReadRecord(SharedFile(), record, why) && why != "missing") {
        Warn("shared.txt refused: %s\n", why.c_str());
        return 0;
    }
    for (const auto& [key, value] : record) {
        uint64_t handle = 0;
        if (value == name && key.rfind("file_", 0) == 0 && ParseU64(key.substr(5), handle)) return handle;
    }
    const UGCHandle_t handle = kSharedBase + record.size() + 1;
    record.emplace_back("file_" + std::to_string(handle), name);
    return InPlace(WriteRecord(SharedFile(), record), "shared.txt") ? handle : 0;
}

class RemoteStorage final : public ISteamRemoteStorage {
public:
    bool FileWrite(const char* name, const void* data, int32_t size) override {
        const fs::path path = CloudPath(name);
        if (path.empty() || size < 0 || (size > 0 && data == nullptr)) return false;
        int32_t total = 0;
        int32_t available = 0;
        GetQuota(&total, &available);
        if (size > available + static_cast<int32_t>(IsCloudFile(path) ? SizeOf(path) : 0)) return false;
        return InPlace(WriteFileMakingFolders(path, data, static_cast<size_t>(size)), std::string("cloud file ") + name);
    }
    int32_t FileRead(const char* name, void* data, int32_t size) override {
        const fs::path path = CloudPath(name);
        std::string bytes;
        if (!IsCloudFile(path) || size <= 0 || data == nullptr || !ReadFile(path, bytes)) return 0;
        const size_t n = bytes.size() < static_cast<size_t>(size) ? bytes.size() : static_cast<size_t>(size);
        std::memcpy(data, bytes.data(), n);
        return static_cast<int32_t>(n);
    }
    // Every cloud file stays on this machine: nothing to forget.
    bool FileForget(const char* name) override { return IsCloudFile(CloudPath(name)); }
    bool FileDelete(const char* name) override {
        const fs::path path = CloudPath(name);
        std::error_code error;
        return IsCloudFile(path) && fs::remove(path, error);
    }
    SteamAPICall_t FileShare(const char* name) override {
        RemoteStorageFileShareResult_t r{};
        const fs::path path = CloudPath(name);
        if (!IsCloudFile(path)) {
            r.m_eResult = k_EResultFileNotFound;
        } else {
            r.m_hFile = AddShare(name);
            r.m_eResult = r.m_hFile != 0 ? k_EResultOK : k_EResultFail;
            CopyText(r.m_rgchFilename, name);
        }
        return PostResult(r);
    }
    bool SetSyncPlatforms(const char* name, uint32_t) override { return IsCloudFile(CloudPath(name)); }
    bool FileExists(const char* name) override { return IsCloudFile(CloudPath(name)); }
    bool FilePersisted(const char* name) override { return IsCloudFile(CloudPath(name)); }
    int32_t GetFileSize(const char* name) override {
        const fs::path path = CloudPath(name);
        return IsCloudFile(path) ? static_cast<int32_t>(SizeOf(path)) : 0;
    }
    bool GetQuota(int32_t* total, int32_t* available) override {
        const uint64_t used = SizeOf(CloudFolder());
        if (total != nullptr) *total = kQuota;
        if (available != nullptr) *available = used >= static_cast<uint64_t>(kQuota) ? 0 : kQuota - static_cast<int32_t>(used);
        return true;
    }
    bool IsCloudEnabledForAccount() override { return true; }
    bool IsCloudEnabledForApp() override { return true; }
    SteamAPICall_t UGCDownloadToLocation(UGCHandle_t handle, const char* location, uint32_t) override {
        RemoteStorageDownloadUGCResult_t r{};
        r.m_hFile = handle;
        r.m_nAppID = config.appId;
        std::string bytes;
        std::string name;
        CSteamID owner = 0;
        bool found = false;
        std::string shared;
        if (handle >= kSharedBase && LookupShare(handle, shared)) {
            found = ReadFile(CloudPath(shared.c_str()), bytes);
            name = shared;
            owner = config.userId;
        } else {
            found = Ugc_DownloadHandle(handle, bytes, name, owner);
        }
        // Downloads land only inside the game's save area.
        const fs::path target = location != nullptr ? fs::path(location) : fs::path();
        if (!found) {
            r.m_eResult = k_EResultFileNotFound;
        } else if (target.empty() || !target.is_absolute() || !InsideWithoutLinks(config.saveArea, target) ||
                   InsideWithoutLinks(config.root, target)) {
            Warn("download to %s refused: outside the save area\n", location != nullptr ? location : "");
            return 0;
        } else {
            r.m_eResult = InPlace(WriteFileMakingFolders(target, bytes.data(), bytes.size()), target.string())
                              ? k_EResultOK
                              : k_EResultFail;
        }
        r.m_nSizeInBytes = static_cast<int32_t>(bytes.size());
        CopyText(r.m_pchFileName, name);
        r.m_ulSteamIDOwner = owner;
        return PostResult(r);
    }
    SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t app, const char* title,
                                       const char* description, int visibility, const SteamParamStringArray_t*,
                                       int fileType) override {
        RemoteStoragePublishFileResult_t r{};
        const fs::path filePath = CloudPath(file);
        const fs::path previewPath = preview != nullptr && preview[0] != '\0' ? CloudPath(preview) : fs::path();
        if (!IsCloudFile(filePath) || (preview != nullptr && preview[0] != '\0' && !IsCloudFile(previewPath))) {
            r.m_eResult = k_EResultFileNotFound;
        } else {
            r.m_nPublishedFileId = Ugc_PublishLegacy(filePath, previewPath, app, title != nullptr ? title : "",
                                                     description != nullptr ? description : "", visibility, fileType);
            r.m_eResult = r.m_nPublishedFileId != 0 ? k_EResultOK : k_EResultFail;
        }
        return PostResult(r);
    }
};
RemoteStorage remoteStorage;

// Screenshots handed in are copied to the "screenshots" folder.
class Screenshots final : public ISteamScreenshots {
public:
    ScreenshotHandle AddScreenshotToLibrary(const char* file, const char*, int width, int height) override {
        std::error_code error;
        if (file == nullptr || width <= 0 || height <= 0 || !fs::is_regular_file(fs::path(file), error)) return 0;
        const fs::path folder = config.userRoot / "screenshots";
        FileReplace_MakeFolders(folder.string());
        ScreenshotHandle handle = 1;
        while (fs::exists(folder / (std::to_string(handle) + ".png"), error)) ++handle;
        fs::copy_file(file, folder / (std::to_string(handle) + ".png"), error);
        return error ? 0 : handle;
    }
    // The stand-in has no screenshot key of its own.
    void HookScreenshots(bool) override {}
};
Screenshots screenshots;

}  // namespace

ISteamRemoteStorage* StandInRemoteStorage() { return &remoteStorage; }
ISteamScreenshots* StandInScreenshots() { return &screenshots; }

}  // namespace standin
