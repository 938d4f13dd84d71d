// The Steam client library as the runtime sees it: the flat entry points, the
// callback objects and the versioned interfaces with the methods the runtime
// calls, and the result structures the library hands back. The library found
// in the program folder (the real client or the folder-backed stand-in in
// tools/steam_standin/) is built against this header.
#pragma once

#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using AppId_t = uint32_t;
using SteamAPICall_t = uint64_t;
using PublishedFileId_t = uint64_t;
using UGCHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using ScreenshotHandle = uint32_t;
using CSteamID = uint64_t;

// Result codes the runtime tests.
enum EResult : int32_t {
    // The numbers come from the library, so they are fixed and have gaps. Structures carry them as
    // int32_t, so a code without a name here still arrives unchanged. Zero is not success: a
    // cleared structure reads as k_EResultNone, and only 1 means OK.
    k_EResultNone = 0,
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultInvalidParam = 8,
    k_EResultFileNotFound = 9,
    k_EResultAccessDenied = 15,
    k_EResultInsufficientPrivilege = 20,
    k_EResultLimitExceeded = 25,
    k_EResultIOFailure = 37,
    k_EResultDiskFull = 54,
};

// Item state bits.
constexpr uint32_t k_EItemStateLegacyItem = 0x02;
// These are bits of one value from GetItemState and can be set together, so test them with & and
// not with ==. A state of 0x0C is 0x04 plus 0x08: installed, but with an update due.
constexpr uint32_t k_EItemStateInstalled = 0x04;
constexpr uint32_t k_EItemStateNeedsUpdate = 0x08;
constexpr uint32_t k_EItemStateDownloading = 0x10;
constexpr uint32_t k_EItemStateDownloadPending = 0x20;

// The invalid handle has all bits set and is not zero, so a plain truth test would accept it.
// Compare with this constant after creating a query.
constexpr UGCQueryHandle_t k_UGCQueryHandleInvalid = 0xFFFFFFFFFFFFFFFFull;
// Same value as the query constant, and both handle types are aliases of uint64_t, so the compiler
// does not notice when one kind is passed for the other.
constexpr UGCUpdateHandle_t k_UGCUpdateHandleInvalid = 0xFFFFFFFFFFFFFFFFull;

// ---- callback objects ----

// A callback (registered for a number, run for every such notice) or a call
// result (registered for one call handle, run once). The library sets bit
// 0x01 of the flags while the object is registered.
class CCallbackBase {
public:
    // A new object has clear flags and number 0; it receives nothing until it is registered.
    CCallbackBase() = default;
    // The library calls these three functions through the virtual table, so their order and
    // signatures are a contract with it. The parameter is an untyped pointer to a result
    // structure, which the implementer must cast to the type that belongs to the callback number.
    virtual void Run(void* parameter, bool ioFailure, SteamAPICall_t call) = 0;
    virtual void Run(void* parameter) = 0;
    // Should be the sizeof of the structure the object expects, so that both sides agree on how
    // many bytes the parameter points to.
    virtual int GetCallbackSizeBytes() = 0;

    // These two fields are shared with the library as well, so their place right after the virtual
    // table pointer matters. With 64-bit pointers the flags are at offset 8 and the number at 12.
    uint8_t m_nCallbackFlags = 0;
    int m_iCallback = 0;

protected:
    // Protected and not virtual: nobody can delete an object through this base, and the virtual
    // table holds just the three functions above, with no destructor entries that would change its
    // layout.
    ~CCallbackBase() = default;
};
// Test it with & against m_nCallbackFlags, since other bits may be set next to it.
constexpr uint8_t k_ECallbackFlagsRegistered = 0x01;

// Callback numbers.
enum : int {
    // Each number is repeated as k_iCallback in its structure below, which lets a template find
    // the number from the type alone. Number and structure must stay paired, because the data
    // arrives as an untyped pointer.
    k_iGameOverlayActivated = 331,
    k_iUserStatsReceived = 1101,
    k_iUserStatsStored = 1102,
    k_iUserAchievementStored = 1103,
    k_iLeaderboardFindResult = 1104,
    k_iLeaderboardScoresDownloaded = 1105,
    k_iLeaderboardScoreUploaded = 1106,
    k_iRemoteStorageFileShareResult = 1307,
    k_iRemoteStoragePublishFileResult = 1309,
    k_iRemoteStorageSubscribePublishedFileResult = 1313,
    k_iRemoteStorageUnsubscribePublishedFileResult = 1315,
    k_iRemoteStorageDownloadUGCResult = 1317,
    k_iRemoteStoragePublishedFileSubscribed = 1321,
    k_iRemoteStoragePublishedFileUnsubscribed = 1322,
    k_iScreenshotRequested = 2302,
    k_iSteamUGCQueryCompleted = 3401,
    k_iSteamUGCRequestUGCDetailsResult = 3402,
    k_iCreateItemResult = 3403,
    k_iSubmitItemUpdateResult = 3404,
    k_iItemInstalled = 3405,
};

// ---- result structures ----

struct GameOverlayActivated_t {
    // An enumerator is a compile-time constant that takes no storage, so this structure stays one
    // byte long. The other structures use the same form.
    enum { k_iCallback = k_iGameOverlayActivated };
    // Flags in these structures are uint8_t, which fixes their size at one byte; any value other
    // than zero counts as set.
    uint8_t m_bActive;
};
struct ScreenshotRequested_t {
    enum { k_iCallback = k_iScreenshotRequested };
    uint8_t m_unused;
};
// Field order and types fix the offsets the library writes to. With natural 64-bit alignment the
// game id is at 0, the result at 8, then 4 bytes of padding, and the user at 16, for 24 bytes in
// all.
struct UserStatsReceived_t {
    enum { k_iCallback = k_iUserStatsReceived };
    uint64_t m_nGameID;
    int32_t m_eResult;
    CSteamID m_steamIDUser;
};
struct UserStatsStored_t {
    enum { k_iCallback = k_iUserStatsStored };
    uint64_t m_nGameID;
    int32_t m_eResult;
};
// The name starts at offset 9 and ends at 136, so 3 bytes of padding put m_nCurProgress at 140.
// Changing the array length would move both counters.
struct UserAchievementStored_t {
    enum { k_iCallback = k_iUserAchievementStored };
    uint64_t m_nGameID;
    uint8_t m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};
// The call itself can succeed without finding a board, so check m_bLeaderboardFound before using
// the handle.
struct LeaderboardFindResult_t {
    enum { k_iCallback = k_iLeaderboardFindResult };
    SteamLeaderboard_t m_hSteamLeaderboard;
    uint8_t m_bLeaderboardFound;
};
// Holds no scores, only a handle to them. Rows are read one at a time with
// GetDownloadedLeaderboardEntry, for indexes from 0 to m_cEntryCount - 1.
struct LeaderboardScoresDownloaded_t {
    enum { k_iCallback = k_iLeaderboardScoresDownloaded };
    SteamLeaderboard_t m_hSteamLeaderboard;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
    int32_t m_cEntryCount;
};
// The one-byte flag comes before an 8-byte handle, so 7 bytes of padding follow it and the board
// is at offset 8.
struct LeaderboardScoreUploaded_t {
    enum { k_iCallback = k_iLeaderboardScoreUploaded };
    uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    int32_t m_nScore;
    uint8_t m_bScoreChanged;
    int32_t m_nGlobalRankNew;
    int32_t m_nGlobalRankPrevious;
};
// Filled in by GetDownloadedLeaderboardEntry and not sent as a notice, hence no k_iCallback. The
// detail values themselves go to the separate array given to that method.
struct LeaderboardEntry_t {
    CSteamID m_steamIDUser;
    int32_t m_nGlobalRank;
    int32_t m_nScore;
    int32_t m_cDetails;
    UGCHandle_t m_hUGC;
};
struct RemoteStorageFileShareResult_t {
    enum { k_iCallback = k_iRemoteStorageFileShareResult };
    int32_t m_eResult;
    UGCHandle_t m_hFile;
    char m_rgchFilename[260];
};
// Has the same fields in the same order as CreateItemResult_t; only the callback number tells the
// two apart, so a mix-up would not show in the data.
struct RemoteStoragePublishFileResult_t {
    enum { k_iCallback = k_iRemoteStoragePublishFileResult };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct RemoteStorageSubscribePublishedFileResult_t {
    enum { k_iCallback = k_iRemoteStorageSubscribePublishedFileResult };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};
// Laid out like the subscribe result above and told apart only by its number, 1315 against 1313.
struct RemoteStorageUnsubscribePublishedFileResult_t {
    enum { k_iCallback = k_iRemoteStorageUnsubscribePublishedFileResult };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageDownloadUGCResult_t {
    enum { k_iCallback = k_iRemoteStorageDownloadUGCResult };
    int32_t m_eResult;
    UGCHandle_t m_hFile;
    AppId_t m_nAppID;
    // Signed 32-bit, so the largest size it can express is 2147483647 bytes.
    int32_t m_nSizeInBytes;
    char m_pchFileName[260];
    CSteamID m_ulSteamIDOwner;
};
// Here the item id comes first and the app id second, the reverse of ItemInstalled_t, so the two
// cannot share a handler that reads fields by position.
struct RemoteStoragePublishedFileSubscribed_t {
    enum { k_iCallback = k_iRemoteStoragePublishedFileSubscribed };
    PublishedFileId_t m_nPublishedFileId;
    AppId_t m_nAppID;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
    enum { k_iCallback = k_iRemoteStoragePublishedFileUnsubscribed };
    PublishedFileId_t m_nPublishedFileId;
    AppId_t m_nAppID;
};
struct CreateItemResult_t {
    enum { k_iCallback = k_iCreateItemResult };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
// The answer does not name the item. Code that needs the item id afterwards has to keep it
// together with the call handle.
struct SubmitItemUpdateResult_t {
    enum { k_iCallback = k_iSubmitItemUpdateResult };
    int32_t m_eResult;
    uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
// The 4-byte app id comes first, so the item id is at offset 8 after 4 bytes of padding.
struct ItemInstalled_t {
    enum { k_iCallback = k_iItemInstalled };
    AppId_t m_unAppID;
    PublishedFileId_t m_nPublishedFileId;
};
// m_unNumResultsReturned is the bound for the index of GetQueryUGCResult. The total can be larger,
// because a query delivers one page at a time; do not loop up to it.
struct SteamUGCQueryCompleted_t {
    enum { k_iCallback = k_iSteamUGCQueryCompleted };
    UGCQueryHandle_t m_handle;
    int32_t m_eResult;
    uint32_t m_unNumResultsReturned;
    uint32_t m_unTotalMatchingResults;
    uint8_t m_bCachedData;
};
// One item's details.
struct SteamUGCDetails_t {
    // All text is held inside the structure, which makes it 9776 bytes with natural 64-bit
    // alignment. Avoid needless copies and large arrays of it on the stack.
    PublishedFileId_t m_nPublishedFileId;
    // The code for this one item, separate from the code for the whole query in
    // SteamUGCQueryCompleted_t.
    int32_t m_eResult;
    int32_t m_eFileType;
    AppId_t m_nCreatorAppID;
    AppId_t m_nConsumerAppID;
    // Room for 128 characters and the ending zero; the tags below likewise hold 1024 and the zero.
    char m_rgchTitle[129];
    char m_rgchDescription[8000];
    CSteamID m_ulSteamIDOwner;
    uint32_t m_rtimeCreated;
    uint32_t m_rtimeUpdated;
    uint32_t m_rtimeAddedToUserList;
    int32_t m_eVisibility;
    uint8_t m_bBanned;
    uint8_t m_bAcceptedForUse;
    // When set, the tag text was cut short, so a tag missing from it may still belong to the item.
    uint8_t m_bTagsTruncated;
    char m_rgchTags[1025];
    UGCHandle_t m_hFile;
    UGCHandle_t m_hPreviewFile;
    char m_pchFileName[260];
    int32_t m_nFileSize;
    int32_t m_nPreviewFileSize;
    char m_rgchURL[256];
    uint32_t m_unVotesUp;
    uint32_t m_unVotesDown;
    float m_flScore;
    uint32_t m_unNumChildren;
};
struct SteamUGCRequestUGCDetailsResult_t {
    enum { k_iCallback = k_iSteamUGCRequestUGCDetailsResult };
    // There is no result code at the outer level; success is read from m_details.m_eResult.
    SteamUGCDetails_t m_details;
    uint8_t m_bCachedData;
};

// A string array handed to SetItemTags.
struct SteamParamStringArray_t {
    // The structure owns nothing: the pointer array and every string in it must stay alive for the
    // whole call it is passed to.
    const char** m_ppStrings;
    int32_t m_nNumStrings;
};

// ---- interfaces ----

using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

// As with the other interfaces here, calls go by position in the virtual table, so adding,
// removing or reordering methods changes which library function is reached. There is no virtual
// destructor: the objects belong to the library and must not be deleted by the runtime.
class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;
};

class ISteamFriends {
public:
    virtual const char* GetPersonaName() = 0;
    // The text returned is the library's own memory; copy it if it has to be kept, and do not free
    // it.
    virtual const char* GetFriendPersonaName(CSteamID user) = 0;
    virtual bool RequestUserInformation(CSteamID user, bool nameOnly) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t app, int flag) = 0;
};

class ISteamUtils {
public:
    virtual AppId_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;
};

class ISteamUserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    // The pointer type chooses between the integer and the float form, so it must match the kind
    // of the stat.
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    // Pass a real float: a double argument fits this overload and the integer one equally well,
    // and the call does not compile.
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float count, double length) = 0;
    // Two answers: the return value tells whether the lookup worked, and only then does achieved
    // tell whether it is unlocked.
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    // Only starts the search. The handle returned must be registered with a call result object,
    // which later gets a LeaderboardFindResult_t; the same pattern holds for the other methods
    // returning SteamAPICall_t.
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int requestType, int start,
                                                      int end) = 0;
    // maxDetails is the capacity of the details array in elements, not in bytes.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index,
                                               LeaderboardEntry_t* entry, int32_t* details, int maxDetails) = 0;
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score,
                                                  const int32_t* details, int detailCount) = 0;
};

class ISteamApps {
public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;
};

class ISteamRemoteStorage {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    // Returns the number of bytes read, which can be less than size, so use the return value as
    // the length.
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual SteamAPICall_t FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* location, uint32_t priority) = 0;
    virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t app, const char* title,
                                               const char* description, int visibility,
                                               const SteamParamStringArray_t* tags, int fileType) = 0;
};

class ISteamScreenshots {
public:
    virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int width,
                                                    int height) = 0;
    virtual void HookScreenshots(bool hook) = 0;
};

class ISteamUGC {
public:
    // Takes the 32-bit account number and not a full CSteamID. A 64-bit id passed here is silently
    // narrowed to its low half, which is the account part.
    virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int listType, int matchType,
                                                       int sortOrder, AppId_t creatorApp, AppId_t consumerApp,
                                                       uint32_t page) = 0;
    virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int queryType, int matchType, AppId_t creatorApp,
                                                      AppId_t consumerApp, uint32_t page) = 0;
    // A query goes through fixed steps: create, set options, send, wait for
    // SteamUGCQueryCompleted_t, read the results, release. Options set after this call come too
    // late for it.
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    // Every valid query handle needs this once, also when sending failed, and its results must be
    // read before.
    virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool on) = 0;
    virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool on) = 0;
    virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
    virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* fileName) = 0;
    virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool on) = 0;
    virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
    virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAgeSeconds) = 0;
    virtual SteamAPICall_t CreateItem(AppId_t consumerApp, int fileType) = 0;
    // Opens an update: the SetItem methods work on the handle returned, and nothing is sent before
    // SubmitItemUpdate.
    virtual UGCUpdateHandle_t StartItemUpdate(AppId_t consumerApp, PublishedFileId_t item) = 0;
    virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
    virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
    virtual bool SetItemVisibility(UGCUpdateHandle_t update, int visibility) = 0;
    virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
    virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;
    virtual int GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
    virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
    virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    // Size the array with GetNumSubscribedItems, pass its capacity as maxEntries and use only as
    // many entries as the return value says.
    virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxEntries) = 0;
    virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
    // folderSize is the capacity of the folder buffer in bytes, with the ending zero included.
    virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                    uint32_t* timeStamp) = 0;
    virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) = 0;
};

// Interfaces the runtime asks for but never calls; it keeps their pointers.
class ISteamMatchmaking;
// A declaration is enough to convert these pointers to void* for the interface table. Calling a
// method on one would not compile until its class is defined here.
class ISteamMatchmakingServers;
class ISteamNetworking;
class ISteamHTTP;
class ISteamUnifiedMessages;
class ISteamController;
class ISteamAppList;
class ISteamMusic;
class ISteamMusicRemote;
class ISteamHTMLSurface;
class ISteamInventory;
class ISteamVideo;

class ISteamClient {
public:
    // The version text selects the method layout the library hands out, so it and the matching
    // class above must be changed together.
    virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The only getter without a user handle; it needs just the pipe.
    virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmaking* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmakingServers* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe,
                                                                  const char* version) = 0;
    virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamNetworking* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamScreenshots* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTTP* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUnifiedMessages* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe,
                                                            const char* version) = 0;
    virtual ISteamController* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUGC* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamAppList* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusic* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusicRemote* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTMLSurface* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamInventory* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamVideo* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The library keeps this pointer and calls it later, so the function has to stay valid while
    // the library is in use.
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;
};

// ---- flat entry points ----
extern "C" {
using SteamAPI_Init_t = bool (*)();
using SteamAPI_InitSafe_t = bool (*)();
using SteamClient_t = ISteamClient* (*)();
using SteamAPI_RunCallbacks_t = void (*)();
using SteamAPI_Shutdown_t = void (*)();
using SteamAPI_GetHSteamUser_t = HSteamUser (*)();
using SteamAPI_GetHSteamPipe_t = HSteamPipe (*)();
using SteamAPI_RegisterCallback_t = void (*)(CCallbackBase* callback, int number);
using SteamAPI_UnregisterCallback_t = void (*)(CCallbackBase* callback);
using SteamAPI_RegisterCallResult_t = void (*)(CCallbackBase* callback, SteamAPICall_t call);
using SteamAPI_UnregisterCallResult_t = void (*)(CCallbackBase* callback, SteamAPICall_t call);
}
