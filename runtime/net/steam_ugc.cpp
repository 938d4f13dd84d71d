// Workshop items: creating, updating and submitting an item, subscriptions,
// install and download information, single-file downloads, the item notices,
// and opening installed items' folders to file access.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/runner_state.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"
#include "runtime/net/steam.h"
#include "runtime/net/steam_internal.h"
#include "runtime/data/async_queue.h"

// ---- event builders ----

void Steam_PostCreateItemEvent(int id, const CreateItemResult_t& r, bool ioFailure) {
    // The id is the request number the built-in gave back to the script, so a script can match
    // this event to its own call.
    const int map = DsMap_Create();
    DsMapAddReal(map, "id", id);
    DsMapAddString(map, "event_type", "ugc_create_item");
    // An I/O failure is reported as result 0, whatever the result code holds; otherwise the
    // library's code passes through unchanged.
    DsMapAddReal(map, "result", ioFailure ? 0 : r.m_eResult);
    DsMapAddReal(map, "legal_agreement_required", r.m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
    // Item ids are 64-bit and go in as int64, because a real is exact only up to 2^53:
    // 9007199254740993 stored as a double would come back as 9007199254740992 and name another
    // item.
    Steam_MapAddInt64(map, "published_file_id", r.m_nPublishedFileId);
    Steam_PostEvent(map);
}

// Called by CSubscriptionResultHandler when the answer to a subscribe request comes. The separate
// notice event, ugc_item_subscribed, carries no request id and is posted by CUGCCallbacks.
void Steam_PostSubscribeItemEvent(int id, const RemoteStorageSubscribePublishedFileResult_t& r, bool ioFailure) {
    const int map = DsMap_Create();
    DsMapAddReal(map, "id", id);
    DsMapAddString(map, "event_type", "ugc_subscribe_item");
    DsMapAddReal(map, "result", ioFailure ? 0 : r.m_eResult);
    Steam_MapAddInt64(map, "published_file_id", r.m_nPublishedFileId);
    Steam_PostEvent(map);
}

// Differs from the subscribe event in its event_type, so a script that handles both must branch on
// that text.
void Steam_PostUnsubscribeItemEvent(int id, const RemoteStorageUnsubscribePublishedFileResult_t& r,
                                    bool ioFailure) {
    const int map = DsMap_Create();
    DsMapAddReal(map, "id", id);
    DsMapAddString(map, "event_type", "ugc_unsubscribe_item");
    DsMapAddReal(map, "result", ioFailure ? 0 : r.m_eResult);
    Steam_MapAddInt64(map, "published_file_id", r.m_nPublishedFileId);
    Steam_PostEvent(map);
}

void Steam_PostUGCDownloadEvent(int id, const RemoteStorageDownloadUGCResult_t& r, const char* destination,
                                bool ioFailure) {
    // The library's name field may be filled to its last byte without a terminator. The copy is
    // one byte longer than the field, so the zero always has room: a field of n bytes gets its end
    // at index n.
    char original[sizeof(r.m_pchFileName) + 1];
    std::memcpy(original, r.m_pchFileName, sizeof(r.m_pchFileName));
    original[sizeof(r.m_pchFileName)] = '\0';
    const int map = DsMap_Create();
    DsMapAddReal(map, "id", id);
    DsMapAddString(map, "event_type", "ugc_download");
    DsMapAddReal(map, "result", ioFailure ? 0 : r.m_eResult);
    DsMapAddString(map, "original_filename", original);
    // This is the name the script passed to steam_ugc_download, not the full save-area path the
    // file was written to.
    DsMapAddString(map, "dest_filename", destination);
    Steam_MapAddInt64(map, "ugc_handle", r.m_hFile);
    Steam_PostEvent(map);
}

namespace {

// ---- one-shot result handlers ----

class CCreateItemResultHandler : public CCallResult<CreateItemResult_t> {
public:
    // Handlers of this kind must be made with new, since OnResult ends with delete this. Until the
    // result comes, the call-result base keeps track of the object, so Steam_DropPendingResults
    // can delete it at shutdown.
    explicit CCreateItemResultHandler(int id) : id_(id) {}

protected:
    void OnResult(CreateItemResult_t* r, bool ioFailure) override {
        Steam_PostCreateItemEvent(id_, *r, ioFailure);
        // The destructor runs Cancel, which unregisters the call handle still held. No member may
        // be touched after this line.
        delete this;
    }

private:
    int id_;
};

// Turns the answer to a submitted update into a ugc_update_item event. It builds the map itself,
// and the map has no published_file_id: the script has to link the request id to the item it was
// updating.
class CSubmitItemUpdateResultHandler : public CCallResult<SubmitItemUpdateResult_t> {
public:
    explicit CSubmitItemUpdateResultHandler(int id) : id_(id) {}

protected:
    void OnResult(SubmitItemUpdateResult_t* r, bool ioFailure) override {
        const int map = DsMap_Create();
        DsMapAddReal(map, "id", id_);
        DsMapAddString(map, "event_type", "ugc_update_item");
        DsMapAddReal(map, "result", ioFailure ? 0 : r->m_eResult);
        DsMapAddReal(map, "legal_agreement_required", r->m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
        Steam_PostEvent(map);
        // One handler serves one submit, so the object ends with its result, as in the other
        // handlers here.
        delete this;
    }

private:
    int id_;
};

// One handler body for both subscribing and unsubscribing. The result type chooses the callback
// number in the base class and, through the Post overloads, the event that is sent.
template <class Param>
class CSubscriptionResultHandler : public CCallResult<Param> {
public:
    explicit CSubscriptionResultHandler(int id) : id_(id) {}

protected:
    void OnResult(Param* r, bool ioFailure) override {
        // Overload resolution picks the event by the type of the result. Using the template with a
        // third result type needs a further Post overload, or it does not compile.
        Post(*r, ioFailure);
        delete this;
    }

private:
    void Post(const RemoteStorageSubscribePublishedFileResult_t& r, bool ioFailure) {
        Steam_PostSubscribeItemEvent(id_, r, ioFailure);
    }
    void Post(const RemoteStorageUnsubscribePublishedFileResult_t& r, bool ioFailure) {
        Steam_PostUnsubscribeItemEvent(id_, r, ioFailure);
    }
    int id_;
};
using CSubscribeItemResultHandler = CSubscriptionResultHandler<RemoteStorageSubscribePublishedFileResult_t>;
using CUnsubscribeItemResultHandler = CSubscriptionResultHandler<RemoteStorageUnsubscribePublishedFileResult_t>;

// Waits for a single-file download and carries the destination name along, because the library's
// result does not supply the name the script used.
class CUGCDownloadResultHandler : public CCallResult<RemoteStorageDownloadUGCResult_t> {
public:
    CUGCDownloadResultHandler(int id, const char* destination) : id_(id) {
        // The name is copied since the result arrives after the built-in has returned, when the
        // script's string may be gone. Names longer than 1023 characters are cut to fit, and a
        // null name becomes empty text.
        std::snprintf(destination_, sizeof(destination_), "%s", destination != nullptr ? destination : "");
    }

protected:
    void OnResult(RemoteStorageDownloadUGCResult_t* r, bool ioFailure) override {
        Steam_PostUGCDownloadEvent(id_, *r, destination_, ioFailure);
        delete this;
    }

private:
    int id_;
    char destination_[1024];
};

// ---- the item notices ----

class CUGCCallbacks {
public:
    // Each notice struct registers itself in the CCallback constructor and unregisters in its
    // destructor, so the lifetime of the enclosing CUGCCallbacks object decides when notices are
    // heard.
    struct Subscribed : CCallback<RemoteStoragePublishedFileSubscribed_t> {
        void OnNotice(RemoteStoragePublishedFileSubscribed_t* n) override {
            // Notices about items of another app are dropped, so the script hears only of its own
            // game's items.
            if (n->m_nAppID != STEAM_APP_ID()) return;
            DebugConsole->Output("Steam UGC - an item was subscribed (%ld)\n", static_cast<long>(n->m_nPublishedFileId));
            const int map = DsMap_Create();
            DsMapAddString(map, "event_type", "ugc_item_subscribed");
            Steam_MapAddInt64(map, "published_file_id", n->m_nPublishedFileId);
            Steam_PostEvent(map);
        }
        // Looked up at each notice, not stored. It gives 0 while the utils interface is empty. The
        // other two notice structs use it too.
        static AppId_t STEAM_APP_ID() { return SteamUtils() != nullptr ? SteamUtils()->GetAppID() : 0; }
    };
    // Reports an unsubscription to the script. The item's entry in the allowed-path list is left
    // as it is; nothing here takes entries out.
    struct Unsubscribed : CCallback<RemoteStoragePublishedFileUnsubscribed_t> {
        void OnNotice(RemoteStoragePublishedFileUnsubscribed_t* n) override {
            if (n->m_nAppID != Subscribed::STEAM_APP_ID()) return;
            DebugConsole->Output("Steam UGC - an item was unsubscribed (%ld)\n",
                                 static_cast<long>(n->m_nPublishedFileId));
            const int map = DsMap_Create();
            DsMapAddString(map, "event_type", "ugc_item_unsubscribed");
            Steam_MapAddInt64(map, "published_file_id", n->m_nPublishedFileId);
            Steam_PostEvent(map);
        }
    };
    struct Installed : CCallback<ItemInstalled_t> {
        void OnNotice(ItemInstalled_t* n) override {
            if (n->m_unAppID != Subscribed::STEAM_APP_ID()) return;
            DebugConsole->Output("SteamUGC - an item was installed (%x)\n",
                                 static_cast<unsigned>(n->m_nPublishedFileId));
            // The folder is opened to file access before the event is posted, so a script that
            // reacts to ugc_item_installed can read the item's files at once.
            Steam_WhitelistItemById(n->m_nPublishedFileId);
            const int map = DsMap_Create();
            DsMapAddString(map, "event_type", "ugc_item_installed");
            Steam_MapAddInt64(map, "published_file_id", n->m_nPublishedFileId);
            Steam_PostEvent(map);
        }
    };
    // Making the enclosing object registers these three in the order they stand, and deleting it
    // unregisters them in reverse.
    Subscribed subscribed;
    Unsubscribed unsubscribed;
    Installed installed;
};
// Set by Steam_UGC_Init and cleared by Steam_UGC_Shutdown; null means no item notice is registered
// from here.
CUGCCallbacks* UGCCallbacks = nullptr;

// Maps the update status number to the status_string of the progress map. The order of the texts
// is the mapping: 0 gives Invalid and 5 gives CommittingChanges, while -1 or 6 gives unknown and
// does not read past the table.
const char* UpdateStatusText(int code) {
    static const char* const kTexts[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                         "UploadingPreviewFile", "CommittingChanges"};
    return code >= 0 && code <= 5 ? kTexts[code] : "unknown";
}

// The save-area path of a name when that is a folder, else its read path when
// that is one; "" when neither is.
std::string ResolveFolder(const char* name) {
    // Both lookups share this buffer. The empty check comes first because a name may yield no path
    // at all, and the directory check then rules out plain files. The save area wins when both
    // places have the folder.
    char path[1024];
    LoadSave_GetSaveFileName(path, sizeof(path), name);
    if (path[0] != '\0' && Directory_Exists(path)) return path;
    LoadSave_GetReadFileName(path, sizeof(path), name);
    if (path[0] != '\0' && Directory_Exists(path)) return path;
    return std::string();
}

// The save-area path of a file that exists there, else its read path.
std::string ResolveFile(const char* name) {
    // Unlike ResolveFolder, this asks whether the file exists before building its path. The same
    // order holds: a file in the save area hides one of the same name in the read area.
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

// ---- built-ins ----

void F_SteamUgcCreateItem(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Steam_Ready answers null both before Steam is initialised and for an empty interface slot,
    // so this one check covers both. The built-in then answers -1 and uses up no request id.
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    // The id is taken before the request so that the handler can carry it; the script gets the
    // same number back now and sees it again in the event.
    const int id = Async_NextRequestId();
    auto* handler = new CCreateItemResultHandler(id);
    const SteamAPICall_t call = ugc->CreateItem(TKGetUint32(args, 0), TKGetInt32(args, 1));
    // A handler is armed only with a real call handle. From then on it owns itself and is deleted
    // by its own OnResult or by the shutdown.
    if (call != 0) handler->Set(call);
    else delete handler;  // never armed: no event follows
    RValue_SetNumber(&result, id);
}

void F_SteamUgcStartItemUpdate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return;
    // The update handle is 64 bits wide and is answered as int64, so that it returns unchanged
    // when the script passes it to the setters and to the submit.
    Steam_SetInt64(result, static_cast<int64_t>(ugc->StartItemUpdate(TKGetUint32(args, 0), TKGetInt64(args, 1))));
}

void F_SteamUgcSetItemTitle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    // The handle comes from steam_ugc_start_item_update. Reading it as int64 and storing it
    // unsigned keeps all 64 bits, even when the script sees it as a negative number.
    const uint64_t handle = TKGetInt64(args, 0);
    const char* text = TKGetString(args, 1);
    Truth(result, ugc->SetItemTitle(handle, text != nullptr ? text : ""));
}

void F_SteamUgcSetItemDescription(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    // A missing text becomes an empty one, so the library is not handed a null pointer.
    const char* text = TKGetString(args, 1);
    Truth(result, ugc->SetItemDescription(handle, text != nullptr ? text : ""));
}

void F_SteamUgcSetItemVisibility(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    // The visibility number goes to the library as the script gave it, with no range check here;
    // the answer is the library's own yes or no.
    Truth(result, ugc->SetItemVisibility(handle, TKGetInt32(args, 1)));
}

void F_SteamUgcSetItemTags(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    // Holds borrowed pointers into the script's strings, not copies. They are used before this
    // built-in returns and must not be kept longer.
    std::vector<const char*> texts;
    const RValue& array = args[1];
    // Only the first row of the array is read, and entries that are not strings are skipped. An
    // array of "Maps", 3, "Co-op" therefore sends two tags.
    if (array.Kind() == KIND_ARRAY && array.arr != nullptr && array.arr->rowCount > 0 && array.arr->rows != nullptr) {
        const ArrayRow& row = array.arr->rows[0];
        for (int i = 0; i < row.length; ++i) {
            if (row.items[i].Kind() != KIND_STRING) continue;
            const char* text = RValue_GetCString(&row.items[i]);
            texts.push_back(text != nullptr ? text : "");
        }
    }
    // With no usable tag the library is not called and the answer is 0. An empty array thus does
    // not clear the tags set earlier.
    if (texts.empty()) return RValue_SetNumber(&result, 0);
    SteamParamStringArray_t tags{texts.data(), static_cast<int32_t>(texts.size())};
    Truth(result, ugc->SetItemTags(handle, &tags));
}

void F_SteamUgcSetItemContent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    const char* name = TKGetString(args, 1);
    // The library needs a real folder path, so the script's name is resolved first. An empty
    // answer means that neither the save area nor the read area has such a folder.
    const std::string folder = ResolveFolder(name);
    if (folder.empty()) {
        DebugConsole->Output("ERROR:failed to find content directory %s\n", name != nullptr ? name : "");
        return RValue_SetNumber(&result, 0);
    }
    DebugConsole->Output("Found content directory: %s\n", folder.c_str());
    const bool ok = ugc->SetItemContent(handle, folder.c_str());
    DebugConsole->Output("SetItemContent result=%d\n", ok ? 1 : 0);
    Truth(result, ok);
}

void F_SteamUgcSetItemPreview(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    const char* name = TKGetString(args, 1);
    // A preview is one file, hence ResolveFile and not ResolveFolder. When nothing is found the
    // update is left untouched and the answer is 0.
    const std::string file = ResolveFile(name);
    if (file.empty()) {
        DebugConsole->Output("ERROR:failed to find preview file %s\n", name != nullptr ? name : "");
        return RValue_SetNumber(&result, 0);
    }
    DebugConsole->Output("found preview file: %s\n", file.c_str());
    const bool ok = ugc->SetItemPreview(handle, file.c_str());
    DebugConsole->Output("SetItemPreview result=%d\n", ok ? 1 : 0);
    Truth(result, ok);
}

void F_SteamUgcSubmitItemUpdate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    const char* note = TKGetString(args, 1);
    // The id ties this submit to its later ugc_update_item event. Progress in between is read with
    // the update handle, not with this id.
    const int id = Async_NextRequestId();
    auto* handler = new CSubmitItemUpdateResultHandler(id);
    const SteamAPICall_t call = ugc->SubmitItemUpdate(handle, note != nullptr ? note : "");
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

void F_SteamUgcGetItemUpdateProgress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    const int map = TKGetInt32(args, 1);
    uint64_t processed = 0;
    uint64_t total = 0;
    const int status = ugc->GetItemUpdateProgress(handle, &processed, &total);
    // A negative map id skips the filling, yet the answer is still 1. The 1 says that Steam was
    // asked, not that an update is running; status_code tells that.
    if (map >= 0) {
        DsMap_Clear(map);
        DsMapAddReal(map, "status_code", status);
        DsMapAddString(map, "status_string", UpdateStatusText(status));
        // The byte counts go in as reals, which are exact up to 2^53 bytes, far above any item
        // size.
        DsMapAddReal(map, "bytes_processed", static_cast<double>(processed));
        DsMapAddReal(map, "bytes_total", static_cast<double>(total));
    }
    RValue_SetNumber(&result, 1);
}

void F_SteamUgcSubscribeItem(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t item = TKGetInt64(args, 0);
    const int id = Async_NextRequestId();
    // The handler type must match the request: its result type sets the callback number and size
    // the library uses to deliver the answer.
    auto* handler = new CSubscribeItemResultHandler(id);
    const SteamAPICall_t call = ugc->SubscribeItem(item);
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

void F_SteamUgcUnsubscribeItem(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t item = TKGetInt64(args, 0);
    const int id = Async_NextRequestId();
    // The counterpart of the subscribe handler; its event is ugc_unsubscribe_item with the same id
    // and item id fields.
    auto* handler = new CUnsubscribeItemResultHandler(id);
    const SteamAPICall_t call = ugc->UnsubscribeItem(item);
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

void F_SteamUgcNumSubscribedItems(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    // Counts subscriptions, not installed items: a subscribed item may still be waiting for its
    // download.
    RValue_SetNumber(&result, ugc->GetNumSubscribedItems());
}

void F_SteamUgcGetSubscribedItems(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const int list = TKGetInt32(args, 0);
    const uint32_t n = ugc->GetNumSubscribedItems();
    uint32_t listed = 0;
    if (list >= 0) {
        // The list is emptied even when there are no subscriptions, so no entries of an earlier
        // call remain.
        DsList_Clear(list);
        if (n > 0) {
            std::vector<PublishedFileId_t> items(n);
            listed = ugc->GetSubscribedItems(items.data(), n);
            // The count is held to the size of the vector, so the loop cannot read past it: with n
            // = 3 and a reported 5, three ids are listed.
            if (listed > n) listed = n;
            for (uint32_t i = 0; i < listed; ++i) DsList_Add(list, static_cast<int64_t>(items[i]));
        }
    }
    // The answer is the number of ids put in the list, so a negative list id gives 0 whatever the
    // subscription count is.
    RValue_SetNumber(&result, listed);
}

void F_SteamUgcGetItemInstallInfo(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t item = TKGetInt64(args, 0);
    const int map = TKGetInt32(args, 1);
    // The state is needed twice: for the legacy_item entry and, below, to decide which folder
    // Steam_WhitelistItem opens.
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = {};
    const bool has = ugc->GetItemInstallInfo(item, &size, folder, sizeof(folder), &stamp);
    // Closes the text in any case, so a path that fills the whole buffer is still a proper string.
    folder[sizeof(folder) - 1] = '\0';
    if (map >= 0) {
        // Cleared before the check of has, so an item that is not installed leaves an empty map
        // instead of the previous item's data.
        DsMap_Clear(map);
        if (has) {
            DsMapAddReal(map, "size_on_disk", static_cast<double>(size));
            DsMapAddReal(map, "legacy_item", (state & k_EItemStateLegacyItem) != 0 ? 1 : 0);
            DsMapAddString(map, "folder", folder);
        }
    }
    // Done whether or not a map was given: asking for the install information is enough to open
    // the folder to file access.
    if (has) Steam_WhitelistItem(folder, state);
    Truth(result, has);
}

void F_SteamUgcGetItemUpdateInfo(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t item = TKGetInt64(args, 0);
    const int map = TKGetInt32(args, 1);
    uint64_t downloaded = 0;
    uint64_t total = 0;
    const bool has = ugc->GetItemDownloadInfo(item, &downloaded, &total);
    const uint32_t state = ugc->GetItemState(item);
    if (map >= 0) {
        DsMap_Clear(map);
        if (has) {
            // Each state flag is one bit, tested by its mask. In the Steamworks numbering
            // installed is 4 and needs update is 8, so state 12 gives 1 for both entries and 0 for
            // the other three flags.
            auto bit = [&](uint32_t mask) { return (state & mask) != 0 ? 1.0 : 0.0; };
            DsMapAddReal(map, "needs_update", bit(k_EItemStateNeedsUpdate));
            DsMapAddReal(map, "is_downloading", bit(k_EItemStateDownloading));
            DsMapAddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
            DsMapAddReal(map, "bytes_total", static_cast<double>(total));
            DsMapAddReal(map, "is_legacy", bit(k_EItemStateLegacyItem));
            DsMapAddReal(map, "is_download_pending", bit(k_EItemStateDownloadPending));
            DsMapAddReal(map, "is_installed", bit(k_EItemStateInstalled));
        }
    }
    // The answer tells whether download information was available. When it is false the map, if
    // given, is empty, and the state bits are not reported either.
    Truth(result, has);
}

void F_SteamUgcDownload(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Single-file downloads go through the remote storage interface, so this built-in depends on
    // that slot and not on the UGC one.
    ISteamRemoteStorage* storage = Steam_Ready(SteamRemoteStorage);
    if (storage == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t handle = TKGetInt64(args, 0);
    const char* name = TKGetString(args, 1);
    if (name == nullptr) name = "";
    // The destination lies in the save area: a name that would leave it gets no path.
    char path[2048];
    LoadSave_GetSaveFileName(path, sizeof(path), name);
    const int id = Async_NextRequestId();
    // No request is made for a name without a path. The script still gets an id, but no event will
    // follow for it.
    if (path[0] == '\0') return RValue_SetNumber(&result, id);
    // The handler is given the script's name for the event, while the library below is given the
    // full path.
    auto* handler = new CUGCDownloadResultHandler(id, name);
    const SteamAPICall_t call = storage->UGCDownloadToLocation(handle, path, 0);
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

// The prefix entries of the allowed-path list, kept beside it so that a check
// walks the path, not the list. Entries are only added within a run; those
// added since the last look are taken in from the list's front.
struct ListedPrefixes {
    // Paths of the prefix entries taken in so far. A set makes each lookup independent of how many
    // items are listed.
    std::unordered_set<std::string> paths;
    // The list's first node at the last look. It is compared as an address and not read through.
    const PathListNode* front = nullptr;
};
// Shared by the checks below; CatchUpListed keeps it up to date and Steam_UGC_Init resets it.
ListedPrefixes Listed;

void CatchUpListed() {
    // The usual case: the front has not changed, so nothing was added and the check costs one
    // comparison.
    if (SavePathList == Listed.front) return;
    std::vector<const PathListNode*> fresh;
    const PathListNode* node = SavePathList;
    // Walks from the front to the node seen last time. If the list is C, B, A and B was the front
    // before, only C is collected.
    for (; node != nullptr && node != Listed.front; node = node->next) fresh.push_back(node);
    if (node == nullptr) Listed.paths.clear();  // the list was emptied since: all of it is fresh
    // Entries that are not prefixes, and those without a path, stay out of the set, since they do
    // not open a folder.
    for (const PathListNode* n : fresh)
        if (n->prefix != 0 && n->path != nullptr) Listed.paths.insert(n->path);
    Listed.front = SavePathList;
}

// A prefix entry lets the path through: the path itself, or a folder of it
// with or without its closing separator.
bool ListedPrefixMatches(const std::string& path) {
    // Must come first, or entries added since the last check would be missed and listed a second
    // time.
    CatchUpListed();
    if (Listed.paths.count(path) != 0) return true;
    // Tries each parent folder by cutting at the separators. For /workshop/12/34 it looks up
    // /workshop and /workshop/12, each with and without the closing slash. An entry /workshop/1
    // does not match, because cuts fall only at a slash.
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        if (Listed.paths.count(path.substr(0, i)) != 0 || Listed.paths.count(path.substr(0, i + 1)) != 0) return true;
    }
    return false;
}

// A folder inside the save area is open to file access already.
bool InSaveArea(const std::string& path) {
    const char* base = GetSavePrePend();
    // Only an absolute save path can be compared with the library's folders; without one the
    // folder counts as outside and gets its own entry.
    if (base == nullptr || base[0] != '/') return false;
    // Trailing slashes are dropped so that the separator can be tested apart from the base; a lone
    // slash stays.
    std::string b = base;
    while (b.size() > 1 && b.back() == '/') b.pop_back();
    // With base /data/save, /data/save/mods is inside, but /data/saves/x is not, as the character
    // after the base must be a slash. A path with a /../ step is refused, because it could climb
    // out again.
    return path.size() > b.size() + 1 && path.compare(0, b.size(), b) == 0 && path[b.size()] == '/' &&
           path.find("/../") == std::string::npos;
}

}  // namespace

// Reached from the install notice, the start-up pass and steam_ugc_get_item_install_info, so the
// same folder can come many times; the checks below keep it to one entry.
void Steam_WhitelistItem(const char* folder, uint32_t state) {
    if (folder == nullptr || folder[0] == '\0') return;
    std::string path = folder;
    // For a legacy item the library reports the path of a file, so its containing folder is opened
    // instead. The part is copied into the string before it is freed, and a missing part leaves an
    // empty path, which adds nothing.
    if ((state & k_EItemStateLegacyItem) != 0) {
        char* part = GetDirectoryPart(folder);
        path = part != nullptr ? part : "";
        MEM_FREE(part);
    }
    // Save-area folders take no entry: every file access walks the list, and
    // thousands of entries would slow each one.
    if (path.empty() || InSaveArea(path) || ListedPrefixMatches(path)) return;
    DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
    // The set in Listed is not updated here; the next ListedPrefixMatches sees the new front and
    // takes the entry in.
    PathList_Add(SavePathList, path.c_str(), 1);
}

void Steam_WhitelistItemById(PublishedFileId_t item) {
    // Reads the interface slot directly, not through Steam_Ready, so it does not depend on the
    // initialised flag.
    ISteamUGC* ugc = SteamUGC();
    if (ugc == nullptr) return;
    const uint32_t state = ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[1024] = {};
    // An item that is subscribed but not installed has no folder yet and is passed over; the
    // install notice brings it back here later.
    if (!ugc->GetItemInstallInfo(item, &size, folder, sizeof(folder), &stamp)) return;
    folder[sizeof(folder) - 1] = '\0';
    Steam_WhitelistItem(folder, state);
}

void Steam_UGC_Init() {
    // Notices are registered before the interface check and the early returns below, so they are
    // heard even when no item is subscribed yet.
    UGCCallbacks = new CUGCCallbacks();
    // Forgets the entries seen before, so the first check reads the current list from its front to
    // its end.
    Listed = ListedPrefixes{};
    ISteamUser* user = SteamUser();
    if (user != nullptr && user->BLoggedOn())
        DebugConsole->Output("Logged in steam user id %ld\n", static_cast<long>(user->GetSteamID()));
    ISteamUGC* ugc = SteamUGC();
    if (ugc == nullptr) {
        DebugConsole->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    const uint32_t n = ugc->GetNumSubscribedItems();
    DebugConsole->Output("Found %d subscribed items\n", static_cast<int>(n));
    if (n == 0) return;
    // Sized from the count just asked for; the zero case has returned already, so the vector has
    // at least one element.
    std::vector<PublishedFileId_t> items(n);
    uint32_t got = ugc->GetSubscribedItems(items.data(), n);
    // Guards the loop against a larger number than the vector holds.
    if (got > n) got = n;
    // Opens the folders of items installed in earlier sessions, for which no install notice comes
    // in this run.
    for (uint32_t i = 0; i < got; ++i) Steam_WhitelistItemById(items[i]);
}

void Steam_UGC_Shutdown() {
    // Deleting the object unregisters its three notices. The pointer is then cleared, so a second
    // shutdown deletes null, which does nothing. Handlers still waiting for results are not
    // touched here.
    delete UGCCallbacks;
    UGCCallbacks = nullptr;
}

void Steam_AddUGCFunctions() {
    // The last number is the argument count and must cover the indexes the function reads: 2 for
    // one that uses args 0 and 1, and 0 for steam_ugc_num_subscribed_items, which reads none.
    Function_Add("steam_ugc_create_item", F_SteamUgcCreateItem, 2);
    Function_Add("steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2);
    Function_Add("steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2);
    Function_Add("steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2);
    Function_Add("steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2);
    Function_Add("steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2);
    Function_Add("steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2);
    Function_Add("steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2);
    Function_Add("steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2);
    Function_Add("steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2);
    Function_Add("steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1);
    Function_Add("steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1);
    Function_Add("steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0);
    Function_Add("steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1);
    Function_Add("steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2);
    Function_Add("steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2);
    Function_Add("steam_ugc_download", F_SteamUgcDownload, 2);
}
