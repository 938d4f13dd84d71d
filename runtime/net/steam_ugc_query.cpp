// Workshop queries and item details: building, narrowing and sending a query,
// and turning its page of results or one item's details into event maps.
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/net/steam.h"
#include "runtime/net/steam_internal.h"
#include "runtime/data/async_queue.h"

namespace {

// A fixed text field of the library's record up to its first NUL.
template <size_t N>
std::string Field(const char (&text)[N]) {
    // strnlen stops at N, so a field filled to its last byte with no NUL yields N characters
    // instead of reading on into the next field.
    return std::string(text, strnlen(text, N));
}

// Copies one record into a map the caller has already created. Both paths use it: the query event
// calls it once per row with a fresh map, and the details event calls it on the event map itself,
// so a key added here shows up in both events.
void AddItemKeys(int map, const SteamUGCDetails_t& d) {
    // 64-bit ids go in as int64 because a double holds whole numbers exactly only up to 2^53. A
    // Steam id such as 76561197960265729 would round to 76561197960265728 and name another
    // account.
    Steam_MapAddInt64(map, "published_file_id", d.m_nPublishedFileId);
    DsMapAddReal(map, "result", d.m_eResult);
    DsMapAddReal(map, "file_type", d.m_eFileType);
    DsMapAddReal(map, "creator_app_id", d.m_nCreatorAppID);
    DsMapAddReal(map, "consumer_app_id", d.m_nConsumerAppID);
    DsMapAddString(map, "title", Field(d.m_rgchTitle).c_str());
    DsMapAddString(map, "description", Field(d.m_rgchDescription).c_str());
    Steam_MapAddInt64(map, "steam_id_owner", d.m_ulSteamIDOwner);
    DsMapAddReal(map, "time_created", d.m_rtimeCreated);
    DsMapAddReal(map, "time_updated", d.m_rtimeUpdated);
    DsMapAddReal(map, "time_added_to_user_list", d.m_rtimeAddedToUserList);
    DsMapAddReal(map, "visibility", d.m_eVisibility);
    DsMapAddReal(map, "banned", d.m_bBanned ? 1 : 0);
    DsMapAddReal(map, "accepted_for_use", d.m_bAcceptedForUse ? 1 : 0);
    DsMapAddReal(map, "tags_truncated", d.m_bTagsTruncated ? 1 : 0);
    DsMapAddString(map, "tags", Field(d.m_rgchTags).c_str());
    Steam_MapAddInt64(map, "handle_file", d.m_hFile);
    Steam_MapAddInt64(map, "handle_preview_file", d.m_hPreviewFile);
    DsMapAddString(map, "filename", Field(d.m_pchFileName).c_str());
    DsMapAddReal(map, "file_size", d.m_nFileSize);
    DsMapAddReal(map, "preview_file_size", d.m_nPreviewFileSize);
    DsMapAddString(map, "url", Field(d.m_rgchURL).c_str());
    DsMapAddReal(map, "votes_up", d.m_unVotesUp);
    DsMapAddReal(map, "votes_down", d.m_unVotesDown);
    DsMapAddReal(map, "score", static_cast<double>(d.m_flScore));
    DsMapAddReal(map, "num_children", d.m_unNumChildren);
    // The cast keeps the low 32 bits of the Steam id, which are the account number:
    // 0x0110000100000001 gives 1. That is small enough to go in as a real, unlike steam_id_owner
    // above.
    DsMapAddReal(map, "account_id_owner", static_cast<uint32_t>(d.m_ulSteamIDOwner));
}

// Waits for the answer to one sent query. It must be created with new, since it deletes itself
// once the answer has arrived; F_SteamUgcSendQuery deletes it only when no call was started.
class CQueryUGCResultHandler : public CCallResult<SteamUGCQueryCompleted_t> {
public:
    explicit CQueryUGCResultHandler(int id) : id_(id) {}

protected:
    // The event is built and posted before the delete, because id_ is part of this object. Nothing
    // may touch a member after that.
    void OnResult(SteamUGCQueryCompleted_t* r, bool ioFailure) override {
        Steam_PostQueryEvent(id_, *r, ioFailure);
        delete this;
    }

private:
    // The request id the script got back from steam_ugc_send_query. The event repeats it under
    // "id", so the script can match the answer to its call.
    int id_;
};

}  // namespace

// Turns a finished query into one event map, with a nested list holding a map per item, and then
// gives the query back to the library. The handle is therefore spent once the script sees the
// event: another page needs a new query.
void Steam_PostQueryEvent(int id, const SteamUGCQueryCompleted_t& r, bool ioFailure) {
    // An I/O failure is reported as 0. k_EResultOK is 1, so the value can't be taken for success
    // and the rows below are skipped.
    const int result = ioFailure ? 0 : r.m_eResult;
    const int map = DsMap_Create();
    DsMapAddReal(map, "id", id);
    DsMapAddString(map, "event_type", "ugc_query");
    DsMapAddReal(map, "result", result);
    DsMapAddReal(map, "num_results", r.m_unNumResultsReturned);
    DsMapAddReal(map, "total_matching", r.m_unTotalMatchingResults);
    Steam_MapAddInt64(map, "ugc_query_handle", r.m_handle);
    DsMapAddReal(map, "cached_data", r.m_bCachedData ? 1 : 0);
    ISteamUGC* ugc = SteamUGC();
    // The "results_list" key exists only when the query succeeded and returned at least one row. A
    // failed or empty query still posts its event, but without that key, so a reader has to check
    // for it first.
    if (result == k_EResultOK && r.m_unNumResultsReturned > 0 && ugc != nullptr) {
        const int list = DsList_Create();
        DsMapAddList(map, "results_list", list);
        // One record on the heap serves every row. It carries the full description text and is
        // large for a stack frame.
        auto* details = new SteamUGCDetails_t;
        for (uint32_t i = 0; i < r.m_unNumResultsReturned; ++i) {
            // Clearing the record before each row keeps text and numbers of the previous item from
            // showing through in fields the library leaves alone.
            std::memset(details, 0, sizeof(*details));
            // A row that can't be read is left out, so the list may be shorter than "num_results":
            // with 3 rows returned and row 1 unreadable, the list holds rows 0 and 2. Loop over
            // the list's own size, not over the count.
            if (!ugc->GetQueryUGCResult(r.m_handle, i, details)) continue;
            const int item = DsMap_Create();
            AddItemKeys(item, *details);
            DsList_AddMap(list, item);
        }
        delete details;
    }
    // The release has to follow the loop, since GetQueryUGCResult reads rows through this handle.
    // It stands outside the success branch so that failed and empty queries are given back too.
    if (ugc != nullptr) ugc->ReleaseQueryUGCRequest(r.m_handle);
    Steam_PostEvent(map);
}

namespace {

// Answers a request for a single item. Like the query handler it lives on the heap and deletes
// itself after posting, but it holds no query handle and so has nothing to release.
class CRequestUGCDetailsResultHandler : public CCallResult<SteamUGCRequestUGCDetailsResult_t> {
public:
    explicit CRequestUGCDetailsResultHandler(int id) : id_(id) {}

protected:
    void OnResult(SteamUGCRequestUGCDetailsResult_t* r, bool ioFailure) override {
        const int result = ioFailure ? 0 : r->m_details.m_eResult;
        const int map = DsMap_Create();
        DsMapAddReal(map, "id", id_);
        DsMapAddString(map, "event_type", "ugc_item_details");
        DsMapAddReal(map, "result", result);
        DsMapAddReal(map, "cached_data", r->m_bCachedData ? 1 : 0);
        // The item's keys go straight into the event map, not into a nested list. AddItemKeys
        // writes "result" as well, from the same m_eResult, so the two values agree. On failure
        // the map has only the four keys above.
        if (result == k_EResultOK) AddItemKeys(map, r->m_details);
        Steam_PostEvent(map);
        delete this;
    }

private:
    int id_;
};

// The account number is the low 32 bits of the 64-bit Steam id, the form CreateQueryUserUGCRequest
// expects. Without a user interface it is 0.
uint32_t OwnAccountId() {
    ISteamUser* user = SteamUser();
    return user != nullptr ? static_cast<uint32_t>(user->GetSteamID()) : 0;
}

// Short form for the player's own lists: the account is the logged-in user, the creator app is 0
// and the consumer app is the running one. The Ex form below takes these three from the script.
void F_SteamUgcCreateQueryUser(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return Steam_SetInt64(result, -1);
    const int list = TKGetInt32(args, 0);
    const int match = TKGetInt32(args, 1);
    const int sort = TKGetInt32(args, 2);
    const uint32_t page = TKGetUint32(args, 3);
    // The handle is unsigned 64-bit and goes back as a signed one. The library's invalid handle
    // has all bits set and so turns into -1, the same value returned above when the library isn't
    // ready; one test for -1 covers both cases.
    Steam_SetInt64(result, static_cast<int64_t>(
                               ugc->CreateQueryUserUGCRequest(OwnAccountId(), list, match, sort, 0, Steam_RunningApp(), page)));
}

void F_SteamUgcCreateQueryUserEx(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return Steam_SetInt64(result, -1);
    const int list = TKGetInt32(args, 0);
    const int match = TKGetInt32(args, 1);
    const int sort = TKGetInt32(args, 2);
    const uint32_t page = TKGetUint32(args, 3);
    const uint32_t account = TKGetUint32(args, 4);
    const AppId_t creator = TKGetUint32(args, 5);
    const AppId_t consumer = TKGetUint32(args, 6);
    Steam_SetInt64(result, static_cast<int64_t>(
                               ugc->CreateQueryUserUGCRequest(account, list, match, sort, creator, consumer, page)));
}

void F_SteamUgcCreateQueryAll(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return Steam_SetInt64(result, -1);
    const int type = TKGetInt32(args, 0);
    const int match = TKGetInt32(args, 1);
    const uint32_t page = TKGetUint32(args, 2);
    Steam_SetInt64(result, static_cast<int64_t>(ugc->CreateQueryAllUGCRequest(type, match, 0, Steam_RunningApp(), page)));
}

// The two app ids come last in the script's arguments but before the page in the library call, so
// keep the names straight when changing the order.
void F_SteamUgcCreateQueryAllEx(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return Steam_SetInt64(result, -1);
    const int type = TKGetInt32(args, 0);
    const int match = TKGetInt32(args, 1);
    const uint32_t page = TKGetUint32(args, 2);
    const AppId_t creator = TKGetUint32(args, 3);
    const AppId_t consumer = TKGetUint32(args, 4);
    Steam_SetInt64(result, static_cast<int64_t>(ugc->CreateQueryAllUGCRequest(type, match, creator, consumer, page)));
}

// A query setter: -1 without the library, else whether the library took the
// setting on the query of argument 0.
template <typename Set>
void QuerySetter(RValue& result, RValue* args, Set set) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t query = TKGetInt64(args, 0);
    Truth(result, set(ugc, query));
}

void F_SteamUgcQuerySetCloudFilenameFilter(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetCloudFileNameFilter(query, Steam_TextArg(args, 1)); });
}

void F_SteamUgcQuerySetMatchAnyTag(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Any nonzero number counts as true, negative ones included.
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetMatchAnyTag(query, TKGetInt32(args, 1) != 0); });
}

void F_SteamUgcQuerySetSearchText(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetSearchText(query, Steam_TextArg(args, 1)); });
}

void F_SteamUgcQuerySetRankedByTrendDays(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetRankedByTrendDays(query, TKGetUint32(args, 1)); });
}

void F_SteamUgcQueryAddRequiredTag(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->AddRequiredTag(query, Steam_TextArg(args, 1)); });
}

void F_SteamUgcQueryAddExcludedTag(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->AddExcludedTag(query, Steam_TextArg(args, 1)); });
}

void F_SteamUgcQuerySetReturnLongDescription(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetReturnLongDescription(query, TKGetInt32(args, 1) != 0); });
}

void F_SteamUgcQuerySetReturnTotalOnly(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetReturnTotalOnly(query, TKGetInt32(args, 1) != 0); });
}

void F_SteamUgcQuerySetAllowCachedResponse(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The argument is the greatest age, in seconds, that a cached answer may have. The event's
    // "cached_data" tells whether the answer did come from the cache.
    QuerySetter(result, args, [&](ISteamUGC* ugc, uint64_t query) { return ugc->SetAllowCachedResponse(query, TKGetUint32(args, 1)); });
}

// Starts the query and returns a request id at once; the rows come later in a "ugc_query" event
// with that id. The query handle is released when the event is built, so a query is sent once.
void F_SteamUgcSendQuery(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t query = TKGetInt64(args, 0);
    const int id = Async_NextRequestId();
    auto* handler = new CQueryUGCResultHandler(id);
    const SteamAPICall_t call = ugc->SendQueryUGCRequest(query);
    // A call handle of 0 means nothing was started. No result would ever reach the handler to make
    // it delete itself, so it is deleted here.
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

// Needs no query handle: the item id goes straight to the library, along with the greatest age in
// seconds of a cached answer. The outcome arrives as a "ugc_item_details" event carrying the
// returned id.
void F_SteamUgcRequestItemDetails(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    ISteamUGC* ugc = Steam_Ready(SteamUGC);
    if (ugc == nullptr) return RValue_SetNumber(&result, -1);
    const uint64_t item = TKGetInt64(args, 0);
    const uint32_t age = TKGetUint32(args, 1);
    const int id = Async_NextRequestId();
    auto* handler = new CRequestUGCDetailsResultHandler(id);
    const SteamAPICall_t call = ugc->RequestUGCDetails(item, age);
    if (call != 0) handler->Set(call);
    else delete handler;
    RValue_SetNumber(&result, id);
}

}  // namespace

// The number is the argument count of the script function. The handlers index args without looking
// at the count they are passed, so it must cover the highest index read:
// steam_ugc_create_query_user_ex reads args 0 to 6 and needs 7.
void Steam_AddUGCQueryFunctions() {
    Function_Add("steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4);
    Function_Add("steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7);
    Function_Add("steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3);
    Function_Add("steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5);
    Function_Add("steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2);
    Function_Add("steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2);
    Function_Add("steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2);
    Function_Add("steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2);
    Function_Add("steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2);
    Function_Add("steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2);
    Function_Add("steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2);
    Function_Add("steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2);
    Function_Add("steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2);
    Function_Add("steam_ugc_send_query", F_SteamUgcSendQuery, 1);
    Function_Add("steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2);
}
