// The user and the app, the overlay, cloud files with the file-based Workshop
// publishing, and screenshots.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"
#include "runtime/net/steam.h"
#include "runtime/net/steam_internal.h"
#include "runtime/data/async_queue.h"

namespace {

// ---- feature objects ----

struct CSteamFriendsCallbacks : CCallback<GameOverlayActivated_t> {
    // The library tells of the overlay only when it opens or closes. The last state is kept here
    // so that steam_is_overlay_activated can be asked at any moment.
    void OnNotice(GameOverlayActivated_t* n) override {
        overlayActive = n->m_bActive != 0;
        DebugConsole->Output(overlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    bool overlayActive = false;
};
// Exists between Steam_Friends_Init and Steam_Friends_Shutdown and is null otherwise, so readers
// test it first.
CSteamFriendsCallbacks* FriendsCallbacks = nullptr;

// Remembers that the player asked for a screenshot until the script polls for it. Being a flag and
// not a counter, it folds several requests between two polls into one.
struct ScreenshotCallbacks : CCallback<ScreenshotRequested_t> {
    void OnNotice(ScreenshotRequested_t*) override { requested = true; }
    bool requested = false;
};
ScreenshotCallbacks* Screenshots = nullptr;

// Publishing state of the file-based Workshop publishing.
bool PublishInProgress = false;
// Set as soon as one share of the current attempt fails, and looked at only when the last one has
// reported. A new attempt resets it.
bool ShareFailed = false;
// Shares of the current attempt that the library accepted and whose results are still to come: at
// most 2, the file and its preview. Refused shares are not counted, because no result would bring
// the number down again.
int32_t PendingShares = 0;
// Copies of the script's texts. The publish call goes out only after the shares have reported,
// long after the script call that supplied the arguments has returned.
std::string PublishFile, PublishPreview, PublishTitle, PublishDescription;

// One object serves every publish and stays alive between them, unlike the share handler, which is
// made per file and deletes itself. That works because PublishInProgress lets only one publish run
// at a time.
struct RemoteStorageCallbacks : CCallResult<RemoteStoragePublishFileResult_t> {
    void OnResult(RemoteStoragePublishFileResult_t* r, bool ioFailure) override {
        if (r->m_eResult == k_EResultOK && !ioFailure) DebugConsole->Output("workshop publish success\n");
        else DebugConsole->Output("Error publishing to workshop - error code %d\n", r->m_eResult);
        // Cleared on success and failure alike; otherwise steam_publish_workshop_file would refuse
        // each later attempt.
        PublishInProgress = false;
    }
};
RemoteStorageCallbacks* StorageCallbacks = nullptr;

// Receives the result of one shared file. The flag tells a plain steam_file_share, which only
// logs, from a share that belongs to a publish and moves that attempt forward.
class CFileShareResultHandler : public CCallResult<RemoteStorageFileShareResult_t> {
public:
    explicit CFileShareResultHandler(bool publishing) : publishing_(publishing) {}

protected:
    void OnResult(RemoteStorageFileShareResult_t* r, bool ioFailure) override {
        // A plain share has to leave before the counting below. It may finish while a publish is
        // running, and would otherwise use up one of that attempt's pending shares.
        if (!publishing_) {
            if (ioFailure) DebugConsole->Output("File share failed : IO Failure\n");
            else if (r->m_eResult != k_EResultOK) DebugConsole->Output("File share failed with error: %d\n", r->m_eResult);
            else DebugConsole->Output("File share success\n");
            delete this;
            return;
        }
        if (ioFailure) {
            DebugConsole->Output("File share failed: IO Failure\n");
            ShareFailed = true;
        } else if (r->m_eResult != k_EResultOK) {
            DebugConsole->Output("File share failed with error: %d\n", r->m_eResult);
            ShareFailed = true;
        } else {
            DebugConsole->Output("File share success\n");
        }
        // The last result decides. With a file and a preview the count goes 2, 1, 0: the first
        // result only records its outcome, the second starts the publish or gives up. A failed
        // first share doesn't end the attempt early, so no late result can run into the next one.
        if (--PendingShares <= 0) {
            PendingShares = 0;
            ISteamRemoteStorage* storage = SteamRemoteStorage();
            // StorageCallbacks is null after Steam_RemoteStorage_Shutdown. A share that reports
            // after that ends the attempt instead of publishing with nobody to take the result.
            if (ShareFailed || storage == nullptr || StorageCallbacks == nullptr) {
                PublishInProgress = false;
            } else {
                const SteamAPICall_t call = storage->PublishWorkshopFile(
                    PublishFile.c_str(), PublishPreview.c_str(), Steam_RunningApp(), PublishTitle.c_str(),
                    PublishDescription.c_str(), 0, nullptr, 0);
                StorageCallbacks->Set(call);
                // A publish the library refuses at once ends the attempt.
                if (call == 0) PublishInProgress = false;
            }
        }
        delete this;
    }

private:
    bool publishing_;
};

// Shares a cloud file; the handler reports the outcome.
bool Share(ISteamRemoteStorage* storage, const char* name, bool publishing) {
    // Ownership depends on the return value. On true the handler is waiting and will delete itself
    // in OnResult; on false it was never armed, so it is deleted here and the caller must not
    // expect a result.
    auto* handler = new CFileShareResultHandler(publishing);
    handler->Set(storage->FileShare(name));
    if (handler->IsActive()) return true;
    delete handler;
    return false;
}

// ---- user and app ----

void F_SteamIsUserLoggedOn(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamUser* user = Steam_Ready(SteamUser);
    if (user == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, user->BLoggedOn());
}

// The full id needs 64 bits, so it is returned as int64; as a plain number its low digits would be
// lost.
void F_SteamGetUserSteamId(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamUser* user = Steam_Ready(SteamUser);
    if (user == nullptr) return Steam_SetInt64(result, -1);
    Steam_SetInt64(result, static_cast<int64_t>(user->GetSteamID()));
}

void F_SteamGetUserAccountId(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamUser* user = Steam_Ready(SteamUser);
    if (user == nullptr) return RValue_SetNumber(&result, -1);
    // Keeps the low 32 bits of the Steam id, the account number. It is the value
    // steam_ugc_create_query_user_ex takes as its account argument.
    RValue_SetNumber(&result, static_cast<uint32_t>(user->GetSteamID()));
}

void F_SteamGetAppId(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamUtils* utils = Steam_Ready(SteamUtils);
    if (utils == nullptr) return RValue_SetNumber(&result, -1);
    RValue_SetNumber(&result, utils->GetAppID());
}

void F_SteamCurrentGameLanguage(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamApps* apps = Steam_Ready(SteamApps);
    Steam_SetString(result, apps != nullptr ? apps->GetCurrentGameLanguage() : "");
}

void F_SteamAvailableLanguages(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamApps* apps = Steam_Ready(SteamApps);
    Steam_SetString(result, apps != nullptr ? apps->GetAvailableGameLanguages() : "");
}

// ---- friends and overlay ----

void F_SteamGetPersonaName(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Two fallbacks that a script can tell apart: an empty string before the library is
    // initialised, "Unknown" when it is initialised but has no friends interface.
    if (!Steam_IsInitialised()) return Steam_SetString(result, "");
    ISteamFriends* friends = SteamFriends();
    Steam_SetString(result, friends != nullptr ? friends->GetPersonaName() : "Unknown");
}

void F_SteamGetUserPersonaName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamFriends* friends = Steam_Ready(SteamFriends);
    if (friends == nullptr) return RValue_SetNumber(&result, 0);
    const CSteamID user = static_cast<CSteamID>(TKGetInt64(args, 0));
    const int id = Async_NextRequestId();
    // False means the library already knows this user, so the name can be read and the event
    // posted right away. True means it is still fetching the data, and nothing is posted here. The
    // script gets the request id in both cases; the second argument asks for the name only,
    // without the avatar.
    if (!friends->RequestUserInformation(user, true)) {
        const char* name = friends->GetFriendPersonaName(user);
        const int map = DsMap_Create();
        DsMapAddReal(map, "id", id);
        DsMapAddString(map, "event_type", "user_persona_name");
        DsMapAddString(map, "persona_name", name != nullptr ? name : "");
        Steam_MapAddInt64(map, "steamid", user);
        Steam_PostEvent(map);
    }
    RValue_SetNumber(&result, id);
}

void F_SteamIsOverlayEnabled(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!Steam_IsInitialised()) return RValue_SetNumber(&result, -1);
    ISteamUtils* utils = SteamUtils();
    Truth(result, utils != nullptr && utils->IsOverlayEnabled());
}

// Tells whether the overlay is open now, from the last notice received. steam_is_overlay_enabled
// instead asks the library whether the overlay can be used at all.
void F_SteamIsOverlayActivated(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!Steam_IsInitialised()) return RValue_SetNumber(&result, -1);
    Truth(result, FriendsCallbacks != nullptr && FriendsCallbacks->overlayActive);
}

void F_SteamActivateOverlay(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (!Steam_IsInitialised()) return RValue_SetNumber(&result, -1);
    // The script passes an index into this table: 0 opens "Friends", 3 "Settings", 5
    // "Achievements". The range check below is written with the number 5, so it must change along
    // with the table.
    static const char* const kDialogs[] = {"Friends",  "Community",         "Players",
                                           "Settings", "OfficialGameGroup", "Achievements"};
    const int type = TKGetInt32(args, 0);
    ISteamFriends* friends = SteamFriends();
    if (type < 0 || type > 5 || friends == nullptr) return RValue_SetNumber(&result, 0);
    friends->ActivateGameOverlay(kDialogs[type]);
    RValue_SetNumber(&result, 1);
}

void F_SteamActivateOverlayBrowser(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamFriends* friends = Steam_Ready(SteamFriends);
    if (friends == nullptr) return RValue_SetNumber(&result, 0);
    friends->ActivateGameOverlayToWebPage(Steam_TextArg(args, 0));
    RValue_SetNumber(&result, 1);
}

// The dialog is passed on by name, not by index as in steam_activate_overlay. The user is read as
// a 64-bit id, since a Steam id doesn't fit 32 bits.
void F_SteamActivateOverlayUser(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamFriends* friends = Steam_Ready(SteamFriends);
    if (friends == nullptr) return RValue_SetNumber(&result, 0);
    const char* dialog = Steam_TextArg(args, 0);
    friends->ActivateGameOverlayToUser(dialog, static_cast<CSteamID>(TKGetInt64(args, 1)));
    RValue_SetNumber(&result, 1);
}

void F_SteamActivateOverlayStore(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamFriends* friends = Steam_Ready(SteamFriends);
    if (friends == nullptr) return RValue_SetNumber(&result, 0);
    friends->ActivateGameOverlayToStore(TKGetUint32(args, 0), 0);
    RValue_SetNumber(&result, 1);
}

// ---- cloud files ----

void F_SteamIsCloudEnabledForApp(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, storage->IsCloudEnabledForApp());
}

void F_SteamIsCloudEnabledForAccount(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, storage->IsCloudEnabledForAccount());
}

void F_SteamGetQuotaTotal(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    // GetQuota fills both numbers in one call and each quota function returns one of them.
    // Starting from 0 gives a defined answer if the library writes nothing.
    int32_t total = 0;
    int32_t available = 0;
    storage->GetQuota(&total, &available);
    RValue_SetNumber(&result, total);
}

void F_SteamGetQuotaFree(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    int32_t total = 0;
    int32_t available = 0;
    storage->GetQuota(&total, &available);
    RValue_SetNumber(&result, available);
}

// The common path for text and file writes. The old cloud entry is forgotten first, then the new
// content is written, and only a successful write goes on to set the platforms.
bool WriteCloudFile(ISteamRemoteStorage* storage, const char* name, const void* data, int32_t size) {
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, size)) return false;
    // All 32 bits are set, which marks the file for syncing on every platform.
    storage->SetSyncPlatforms(name, 0xFFFFFFFFu);
    return true;
}

void F_SteamFileWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = Steam_TextArg(args, 0);
    const char* data = Steam_TextArg(args, 1);
    int32_t size = TKGetInt32(args, 2);
    // Never more than the text holds (its terminating zero included).
    const int32_t held = static_cast<int32_t>(std::strlen(data)) + 1;
    // The script's size is brought into the range 0 to held. For "abc", held is 4: a size of 10
    // becomes 4, a size of 3 writes the letters without the zero, and -1 becomes 0. Without the
    // upper limit FileWrite would read past the end of the text.
    if (size > held) size = held;
    if (size < 0) size = 0;
    Truth(result, WriteCloudFile(storage, name, data, size));
}

// The save-area path of a file that exists there, else its read path; "" when neither.
std::string ResolveLocal(const char* name) {
    char path[1024];
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSaveFileName(path, sizeof(path), name);
        return path;
    }
    if (LoadSave_ReadFileExists(name)) {
        LoadSave_GetReadFileName(path, sizeof(path), name);
        return path;
    }
    return std::string();
}

// Unlike steam_file_write, this takes the bytes as they are on disk, zeros included, and their
// number from the file itself. The cloud name and the local name are independent of each other.
void F_SteamFileWriteFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = Steam_TextArg(args, 0);
    const char* local = Steam_TextArg(args, 1);
    const std::string path = ResolveLocal(local);
    if (path.empty()) {
        DebugConsole->Output("Failed to find local file %s\n", local);
        return RValue_SetNumber(&result, 0);
    }
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (bytes == nullptr) {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return RValue_SetNumber(&result, 0);
    }
    const bool ok = WriteCloudFile(storage, name, bytes, size);
    // The buffer belongs to this function once it has been read. It is freed before the result is
    // set, whether the write succeeded or not.
    MEM_FREE(bytes);
    Truth(result, ok);
}

// Returns the content as text. A missing file, an empty one, a failed read and a library that
// isn't ready all give "", so a script that must tell them apart has to ask steam_file_exists or
// steam_file_size.
void F_SteamFileRead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return Steam_SetString(result, "");
    const char* name = Steam_TextArg(args, 0);
    if (!storage->FileExists(name)) {
        DebugConsole->Output("File read failed: file does not exist\n");
        return Steam_SetString(result, "");
    }
    const int32_t n = storage->GetFileSize(name);
    if (n > 0) {
        // One byte more than the file, kept at zero, ends the text even if the file has no
        // terminator: 5 bytes are read into a buffer of 6. Content with a zero byte inside is cut
        // off there, because the result is set from a C string.
        std::vector<char> bytes(static_cast<size_t>(n) + 1, '\0');
        // Only a complete read counts; a short one falls through to the empty string rather than
        // handing over part of a file.
        if (storage->FileRead(name, bytes.data(), n) == n) return Steam_SetString(result, bytes.data());
    }
    Steam_SetString(result, "");
}

void F_SteamFileExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, storage->FileExists(Steam_TextArg(args, 0)));
}

void F_SteamFilePersisted(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, storage->FilePersisted(Steam_TextArg(args, 0)));
}

void F_SteamFileSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    RValue_SetNumber(&result, storage->GetFileSize(Steam_TextArg(args, 0)));
}

void F_SteamFileDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    Truth(result, storage->FileDelete(Steam_TextArg(args, 0)));
}

// A result of 1 means the checks passed and the upload was asked for. Whether it worked shows up
// only in the console, when the handler gets its result.
void F_SteamFileShare(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = Steam_TextArg(args, 0);
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("File share failed: must be logged on\n");
        return RValue_SetNumber(&result, 0);
    }
    if (!storage->FileExists(name)) {
        DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return RValue_SetNumber(&result, 0);
    }
    DebugConsole->Output("Uploading %s to cloud...\n", name);
    Share(storage, name, false);
    RValue_SetNumber(&result, 1);
}

// Publishing takes two stages: the file and the optional preview are shared to the cloud first,
// and the last share's handler then sends the publish call with the texts saved here. A result of
// 1 means the checks passed, not that the item was published.
void F_SteamPublishWorkshopFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    const char* file = Steam_TextArg(args, 0);
    const char* preview = Steam_TextArg(args, 1);
    const char* title = Steam_TextArg(args, 2);
    const char* description = Steam_TextArg(args, 3);
    // This check has to come before any shared state is written. The counters and texts below
    // belong to the running attempt until its last result is in.
    if (PublishInProgress) {
        DebugConsole->Output("Workshop publish already in progress...\n");
        return RValue_SetNumber(&result, 0);
    }
    if (!storage->FileExists(file)) {
        DebugConsole->Output("Write file \"%s\" to remote storage first\n", file);
        return RValue_SetNumber(&result, 0);
    }
    // An empty preview name means there is no preview: it isn't looked up, shared or counted.
    if (preview[0] != '\0' && !storage->FileExists(preview)) {
        DebugConsole->Output("Write file \"%s\" to remote storage first\n", preview);
        return RValue_SetNumber(&result, 0);
    }
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Workshop publish error - user must be logged on\n");
        return RValue_SetNumber(&result, 0);
    }
    DebugConsole->Output("workshop publish - uploading to cloud...\n");
    PendingShares = 0;
    ShareFailed = false;
    PublishFile = file;
    PublishPreview = preview;
    PublishTitle = title;
    PublishDescription = description;
    // Shares the library refuses at once count as failed: no result will come for them.
    const bool fileShared = Share(storage, file, true);
    // A missing preview is treated as shared, so that it doesn't mark the attempt as failed below.
    const bool previewShared = preview[0] == '\0' || Share(storage, preview, true);
    // The count can be set after both calls because results are delivered later, when callbacks
    // are dispatched. File accepted and preview refused gives a count of 1 with ShareFailed set,
    // so the one result still due ends the attempt without publishing. If both are refused the
    // count is 0 and the attempt is over at once.
    PendingShares = (fileShared ? 1 : 0) + (preview[0] != '\0' && previewShared ? 1 : 0);
    if (!fileShared || !previewShared) ShareFailed = true;
    PublishInProgress = PendingShares > 0;
    RValue_SetNumber(&result, 1);
}

// ---- screenshots ----

void F_SteamIsScreenshotRequested(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!Steam_IsInitialised()) return RValue_SetNumber(&result, -1);
    const bool requested = Screenshots != nullptr && Screenshots->requested;
    // Reading the request clears it, so each one is reported a single time. A script should poll
    // from one place only.
    if (requested) Screenshots->requested = false;
    Truth(result, requested);
}

// Here -1 stands for a file that was not found as well as for a library that isn't ready.
// Otherwise the result is the library's screenshot handle.
void F_SteamSendScreenshot(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamScreenshots* shots = Steam_Ready(SteamScreenshots);
    if (shots == nullptr) return RValue_SetNumber(&result, -1);
    const char* name = Steam_TextArg(args, 0);
    const int width = TKGetInt32(args, 1);
    const int height = TKGetInt32(args, 2);
    const std::string path = ResolveLocal(name);
    if (path.empty()) {
        DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
        return RValue_SetNumber(&result, -1);
    }
    // The library needs a full path, hence the lookup above. No thumbnail is given, and width and
    // height are passed on as the script states them, without comparing them to the image.
    RValue_SetNumber(&result, shots->AddScreenshotToLibrary(path.c_str(), nullptr, width, height));
}

}  // namespace

// Creates the object that takes publish results. Until this has run no publish can get past its
// shares. Calls must alternate with the shutdown, since the pointer is simply overwritten.
void Steam_RemoteStorage_Init() {
    PublishInProgress = false;
    StorageCallbacks = new RemoteStorageCallbacks();
}

// Share handlers still waiting are not held here and delete themselves later; the null pointer
// makes them stop before publishing.
void Steam_RemoteStorage_Shutdown() {
    delete StorageCallbacks;  // drops an armed call handle
    StorageCallbacks = nullptr;
    PublishFile.clear();
    PublishPreview.clear();
    PublishTitle.clear();
    PublishDescription.clear();
}

void Steam_Screenshots_Init() {
    Screenshots = new ScreenshotCallbacks();
    // With the hook on, the library no longer takes the picture itself but sends
    // ScreenshotRequested. The script then has to notice it through steam_is_screenshot_requested
    // and supply an image with steam_send_screenshot.
    if (SteamScreenshots() != nullptr) SteamScreenshots()->HookScreenshots(true);
}

// After this steam_is_screenshot_requested answers 0, if the library still counts as initialised,
// and a request not yet polled is lost.
void Steam_Screenshots_Shutdown() {
    delete Screenshots;
    Screenshots = nullptr;
}

void Steam_Friends_Init() { FriendsCallbacks = new CSteamFriendsCallbacks(); }

// The pointer is cleared along with the delete, because steam_is_overlay_activated tests it before
// reading the flag.
void Steam_Friends_Shutdown() {
    delete FriendsCallbacks;
    FriendsCallbacks = nullptr;
}

// Makes the handlers callable by name from scripts. The count must cover the highest argument a
// handler reads, as none of them checks how many it was given: steam_publish_workshop_file reads
// args 0 to 3 and needs 4.
void Steam_AddUserFunctions() {
    Function_Add("steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0);
    Function_Add("steam_get_user_steam_id", F_SteamGetUserSteamId, 0);
    Function_Add("steam_get_user_account_id", F_SteamGetUserAccountId, 0);
    Function_Add("steam_get_app_id", F_SteamGetAppId, 0);
    Function_Add("steam_current_game_language", F_SteamCurrentGameLanguage, 1);
    Function_Add("steam_available_languages", F_SteamAvailableLanguages, 1);
    Function_Add("steam_get_persona_name", F_SteamGetPersonaName, 0);
    Function_Add("steam_get_user_persona_name", F_SteamGetUserPersonaName, 1);
    Function_Add("steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0);
    Function_Add("steam_is_overlay_activated", F_SteamIsOverlayActivated, 0);
    Function_Add("steam_activate_overlay", F_SteamActivateOverlay, 1);
    Function_Add("steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1);
    Function_Add("steam_activate_overlay_user", F_SteamActivateOverlayUser, 2);
    Function_Add("steam_activate_overlay_store", F_SteamActivateOverlayStore, 1);
    Function_Add("steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0);
    Function_Add("steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0);
    Function_Add("steam_get_quota_total", F_SteamGetQuotaTotal, 0);
    Function_Add("steam_get_quota_free", F_SteamGetQuotaFree, 0);
    Function_Add("steam_file_write", F_SteamFileWrite, 3);
    Function_Add("steam_file_write_file", F_SteamFileWriteFile, 2);
    Function_Add("steam_file_read", F_SteamFileRead, 1);
    Function_Add("steam_file_exists", F_SteamFileExists, 1);
    Function_Add("steam_file_persisted", F_SteamFilePersisted, 1);
    Function_Add("steam_file_size", F_SteamFileSize, 1);
    Function_Add("steam_file_delete", F_SteamFileDelete, 1);
    Function_Add("steam_file_share", F_SteamFileShare, 1);
    Function_Add("steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4);
    Function_Add("steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0);
    Function_Add("steam_send_screenshot", F_SteamSendScreenshot, 3);
}
