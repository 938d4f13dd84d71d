// What the Steam layer's feature files share: the interface table, the
// library's callback entry points, the callback and call-result objects, and
// the event helpers.
#pragma once

#include <cstdint>

#include "runtime/core/argget.h"
#include "runtime/core/rvalue.h"
#include "runtime/net/steam_api.h"

// Event subtype of Steam results.
constexpr int EVENT_OTHER_STEAM = 69;

// Slots of the interface table.
enum SteamInterfaceSlot {
    kSteamUser,
    kSteamFriends,
    kSteamUtils,
    kSteamMatchmaking,
    kSteamUserStats,
    kSteamApps,
    kSteamMatchmakingServers,
    kSteamNetworking,
    kSteamRemoteStorage,
    kSteamScreenshots,
    kSteamHTTP,
    kSteamUnifiedMessages,
    kSteamController,
    kSteamUGC,
    kSteamAppList,
    kSteamMusic,
    kSteamMusicRemote,
    kSteamHTMLSurface,
    kSteamInventory,
    kSteamVideo,
    kSteamInterfaceCount
};
extern void* SteamInterfaces[kSteamInterfaceCount];

inline ISteamUser* SteamUser() { return static_cast<ISteamUser*>(SteamInterfaces[kSteamUser]); }
inline ISteamFriends* SteamFriends() { return static_cast<ISteamFriends*>(SteamInterfaces[kSteamFriends]); }
inline ISteamUtils* SteamUtils() { return static_cast<ISteamUtils*>(SteamInterfaces[kSteamUtils]); }
inline ISteamUserStats* SteamUserStats() {
    return static_cast<ISteamUserStats*>(SteamInterfaces[kSteamUserStats]);
}
inline ISteamApps* SteamApps() { return static_cast<ISteamApps*>(SteamInterfaces[kSteamApps]); }
inline ISteamRemoteStorage* SteamRemoteStorage() {
    return static_cast<ISteamRemoteStorage*>(SteamInterfaces[kSteamRemoteStorage]);
}
inline ISteamScreenshots* SteamScreenshots() {
    return static_cast<ISteamScreenshots*>(SteamInterfaces[kSteamScreenshots]);
}
inline ISteamUGC* SteamUGC() { return static_cast<ISteamUGC*>(SteamInterfaces[kSteamUGC]); }

// The running game's app id (0 while the library is not there).
inline AppId_t Steam_RunningApp() { return SteamUtils() != nullptr ? SteamUtils()->GetAppID() : 0; }
// A built-in's text argument ("" for none).
inline const char* Steam_TextArg(RValue* args, int index) {
    const char* text = TKGetString(args, index);
    return text != nullptr ? text : "";
}
// Whether a user is logged on to Steam.
inline bool Steam_LoggedOn() { return SteamUser() != nullptr && SteamUser()->BLoggedOn(); }

// The interface a built-in needs, or null while Steam is not initialised (a
// built-in then answers its default, also for a slot the library left empty).
template <class T>
T* Steam_Ready(T* (*get)()) {
    extern bool g_bSteamInitialised;
    return g_bSteamInitialised ? get() : nullptr;
}

// The library's callback entry points (resolved by LoadSteamLib).
void Steam_RegisterCallback(CCallbackBase* callback, int number);
void Steam_UnregisterCallback(CCallbackBase* callback);
void Steam_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void Steam_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);

// A callback that stays registered from its making to its end.
template <class Param>
class CCallback : public CCallbackBase {
public:
    CCallback() {
        m_iCallback = Param::k_iCallback;
        Steam_RegisterCallback(this, m_iCallback);
    }
    virtual ~CCallback() {
        if ((m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0) Steam_UnregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    void Run(void* parameter, bool, SteamAPICall_t) override { OnNotice(static_cast<Param*>(parameter)); }
    void Run(void* parameter) override { OnNotice(static_cast<Param*>(parameter)); }
    int GetCallbackSizeBytes() override { return static_cast<int>(sizeof(Param)); }

protected:
    virtual void OnNotice(Param* notice) = 0;
};

// Every live call-result object is known, so that the shutdown can drop the
// ones still waiting.
class CCallResultBase : public CCallbackBase {
public:
    CCallResultBase();
    virtual ~CCallResultBase();
    CCallResultBase(const CCallResultBase&) = delete;
    CCallResultBase& operator=(const CCallResultBase&) = delete;
};
// Deletes every call-result object still alive (their results never come).
void Steam_DropPendingResults();

// The result of one asynchronous call. OnResult may delete the object.
template <class Param>
class CCallResult : public CCallResultBase {
public:
    CCallResult() { m_iCallback = Param::k_iCallback; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;
    // Arms the object for a call handle; a zero handle arms nothing.
    void Set(SteamAPICall_t call) {
        if (call == 0) return;
        if (call_ != 0) Steam_UnregisterCallResult(this, call_);
        call_ = call;
        Steam_RegisterCallResult(this, call);
    }
    void Cancel() {
        if (call_ != 0) Steam_UnregisterCallResult(this, call_);
        call_ = 0;
    }
    bool IsActive() const { return call_ != 0; }
    void Run(void* parameter, bool ioFailure, SteamAPICall_t call) override {
        if (call != call_) return;
        OnResult(static_cast<Param*>(parameter), ioFailure);
    }
    void Run(void* parameter) override { OnResult(static_cast<Param*>(parameter), false); }
    int GetCallbackSizeBytes() override { return static_cast<int>(sizeof(Param)); }

protected:
    virtual void OnResult(Param* result, bool ioFailure) = 0;

private:
    SteamAPICall_t call_ = 0;
};

// ---- results of the built-ins ----
void Steam_SetInt64(RValue& result, int64_t value);
void Steam_SetString(RValue& result, const char* text);
// A ds map value of kind int64.
void Steam_MapAddInt64(int map, const char* key, uint64_t value);
// Posts a map as a Steam event.
void Steam_PostEvent(int map);

// ---- event builders (maps of the results, posted as Steam events) ----
void Steam_PostCreateItemEvent(int id, const CreateItemResult_t& result, bool ioFailure);
void Steam_PostSubscribeItemEvent(int id, const RemoteStorageSubscribePublishedFileResult_t& result, bool ioFailure);
void Steam_PostUnsubscribeItemEvent(int id, const RemoteStorageUnsubscribePublishedFileResult_t& result,
                                    bool ioFailure);
void Steam_PostUGCDownloadEvent(int id, const RemoteStorageDownloadUGCResult_t& result, const char* destination,
                                bool ioFailure);
// Builds the page's item maps and releases the query.
void Steam_PostQueryEvent(int id, const SteamUGCQueryCompleted_t& result, bool ioFailure);

// ---- feature parts ----
// Whitelists the folder of an installed Workshop item.
void Steam_WhitelistItem(const char* folder, uint32_t state);
void Steam_WhitelistItemById(PublishedFileId_t item);

// Registration of the built-ins of each feature, in the family's order.
void Steam_AddUGCFunctions();
void Steam_AddUGCQueryFunctions();
void Steam_AddUserStatsFunctions();
void Steam_AddUserFunctions();
