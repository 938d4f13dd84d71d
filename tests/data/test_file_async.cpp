// The async request list: request records, posted events, response headers
// and the results of the http_* requests.
#include <cstring>
#include <string>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/run/run_seams.h"
#include "test_file_fixture.h"

namespace test_file_async {

namespace {

// The value of a text key of a map: a number, or a text.
struct MapValue {
    bool found = false;
    bool isText = false;
    double number = 0;
    std::string text;
};

// A missing map and a missing key both give the default MapValue: found false, number 0, empty
// text. Where a test must tell a stored 0 or empty text from no entry at all, it has to look at
// found.
MapValue Lookup(int mapIndex, const char* key) {
    MapValue out;
    CDS_Map* map = GetDsMap(mapIndex);
    if (map == nullptr) return out;
    RValue k;
    RValue_SetUndefined(&k);
    RValue_SetNewString(&k, key);
    const DsMapPair* pair = map->Find(&k);
    // The key serves the search alone and is freed before the null check, so both returns below
    // leave nothing behind.
    RValue_Free(&k);
    if (pair == nullptr) return out;
    out.found = true;
    if (pair->value.Kind() == KIND_STRING) {
        out.isText = true;
        out.text = RValue_GetCString(&pair->value);
    } else {
        out.number = RValue_ToReal(const_cast<RValue*>(&pair->value));
    }
    // The text was copied into out, so it stays valid after the test deletes the map.
    return out;
}

class AsyncRequestTest : public FileAreaTest {
protected:
    void TearDown() override {
        // Most requests in these tests are made with new and left in the queue, so the clear is
        // what frees them. It also gives the next test an empty queue, which the checks of the
        // head and tail links depend on.
        Async_ClearQueue();
        FileAreaTest::TearDown();
    }
};

TEST_F(AsyncRequestTest, RequestsTakeIdsAndLinkAtTheHeadOrTheTail) {
    // The counter runs on from test to test, so ids are compared with its value at the start and
    // not with fixed numbers.
    const int first = AsyncRequestCounter;
    auto* a = new HTTP_REQ_CONTEXT("http://a", 4, nullptr, nullptr, nullptr, false);
    auto* b = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true);
    auto* c = new HTTP_REQ_CONTEXT("http://c", 0, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(a->id, first);
    EXPECT_EQ(b->id, first + 1);
    EXPECT_EQ(c->id, first + 2);
    // The last constructor argument picks the end of the list. With a in the list, b (true) goes
    // to the tail and c (false) to the head, which gives c, a, b.
    ASSERT_EQ(AsyncEventQueue, c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_STREQ(a->url, "http://a");
    EXPECT_EQ(b->url, nullptr);
    ASSERT_NE(a->data, nullptr);
    // A request of size 4 starts with a buffer of four 0xFF bytes, while size 0, as for b, gets no
    // buffer.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->data[i], 0xFF);
    EXPECT_EQ(b->data, nullptr);
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(a->httpStatus, 200);
    EXPECT_EQ(a->contentLength, -1);
    // The index is kept in a local because a is gone by the time the map is looked up again.
    const int headers = a->headersMap;
    EXPECT_NE(GetDsMap(headers), nullptr);
    // c is the head, so moving the head to c->next takes it out of the list before it is deleted.
    // Otherwise the queue would still point at c when Async_ClearQueue walks it.
    AsyncEventQueue = c->next;
    delete c;
    Async_ClearQueue();
    EXPECT_EQ(GetDsMap(headers), nullptr) << "the headers map goes with its request";
}

TEST_F(AsyncRequestTest, ResponseHeadersKeepTheFirstOfEachName) {
    auto* request = new HTTP_REQ_CONTEXT("http://h", 0, nullptr, nullptr, nullptr, false);
    // Lines may end in CR LF or a lone LF, and the blank line does not end the parsing. "A: 1" and
    // "B: 2" are stored, "no colon" is dropped, and "A: 3" loses to the first A. "C:4", with
    // neither a space after its colon nor a line end, is not stored, so the size is 2.
    request->SetResponseHeaders("A: 1\r\n\r\nB: 2\nno colon\r\nA: 3\r\nC:4");
    // Null headers are accepted and leave the stored ones as they are, which the checks below
    // confirm.
    request->SetResponseHeaders(nullptr);
    EXPECT_EQ(Lookup(request->headersMap, "A").text, "1");
    EXPECT_EQ(Lookup(request->headersMap, "B").text, "2");
    EXPECT_FALSE(Lookup(request->headersMap, "no colon").found);
    EXPECT_FALSE(Lookup(request->headersMap, "C").found);
    EXPECT_EQ(GetDsMap(request->headersMap)->Size(), 2);
}

TEST_F(AsyncRequestTest, PostedEventsKeepTheirOrderAndFreeTheirMaps) {
    const int m1 = CreateDsMap(0, nullptr);
    const int m2 = CreateDsMap(0, nullptr);
    const int buffer = BufferManager_Create(8, buffer_grow, 1);
    // Posted events come out in the order they went in, unlike requests linked at the head. The
    // number given here, 70 or 72, is what the event's finish function returns later.
    PostAsyncEventWithMap(m1, 70);
    PostAsyncEventWithMapAndBuffer(m2, buffer, 72);
    HTTP_REQ_CONTEXT* first = AsyncEventQueue;
    ASSERT_NE(first, nullptr);
    HTTP_REQ_CONTEXT* second = first->next;
    ASSERT_NE(second, nullptr);
    // A posted event has no transfer to wait for, so it is finished from the start.
    EXPECT_EQ(first->state, ASYNC_STATE_FINISHED);
    int mapIndex = -1;
    // finish hands back the event number as its result and the map through the pointer.
    EXPECT_EQ(first->finish(first, first->payload, &mapIndex), 70);
    EXPECT_EQ(mapIndex, m1);
    EXPECT_EQ(second->finish(second, second->payload, &mapIndex), 72);
    EXPECT_EQ(mapIndex, m2);
    // Posting gives the maps and the buffer to the queue: the test does not free them, and
    // clearing the queue deletes all three.
    Async_ClearQueue();
    EXPECT_EQ(GetDsMap(m1), nullptr);
    EXPECT_EQ(GetDsMap(m2), nullptr);
    EXPECT_EQ(BufferManager_Get(buffer), nullptr);
}

TEST_F(AsyncRequestTest, TextResultOfAnEmptyResponse) {
    auto* request = new HTTP_REQ_CONTEXT("http://x/y", 16, nullptr, nullptr, nullptr, false);
    int mapIndex = -1;
    // With bytesReceived at 0 the text is empty and the status -1, although the 16 bytes of data
    // exist and http_status still holds its initial 200.
    EXPECT_EQ(Http_TextResult(request, nullptr, &mapIndex), 62);
    EXPECT_EQ(Lookup(mapIndex, "result").text, "");
    EXPECT_EQ(Lookup(mapIndex, "status").number, -1);
    EXPECT_EQ(Lookup(mapIndex, "http_status").number, 200);
    EXPECT_EQ(Lookup(mapIndex, "url").text, "http://x/y");
    EXPECT_EQ(Lookup(mapIndex, "id").number, request->id);
    EXPECT_EQ(Lookup(mapIndex, "response_headers").number, request->headersMap);
    // The result map is the test's to delete, while the request stays in the queue until TearDown.
    DsMap_Delete(mapIndex);
    std::memcpy(request->data, "hello", 5);
    // bytesReceived sets the length of the text: 5 of the 16 bytes give "hello" without the 0xFF
    // filler behind it. The payload text does not show up in the result.
    request->bytesReceived = 5;
    EXPECT_EQ(Http_TextResult(request, String_Copy("payload"), &mapIndex), 62);
    EXPECT_EQ(Lookup(mapIndex, "result").text, "hello");
    EXPECT_EQ(Lookup(mapIndex, "status").number, 0);
    DsMap_Delete(mapIndex);
}

TEST_F(AsyncRequestTest, FileAndBufferResults) {
    auto* request = new HTTP_REQ_CONTEXT("http://f", 8, nullptr, nullptr, nullptr, false);
    std::memcpy(request->data, "body", 4);
    request->bytesReceived = 4;
    int mapIndex = -1;
    // The payload is the target path. SetUp makes no "got" folder, so the call has to create it
    // before it writes.
    EXPECT_EQ(Http_FileResult(request, String_Copy((save + "got/it.txt").c_str()), &mapIndex), 62);
    EXPECT_EQ(Get(save + "got/it.txt"), "body");
    EXPECT_EQ(Lookup(mapIndex, "status").number, 0);
    EXPECT_EQ(Lookup(mapIndex, "result").text, save + "got/it.txt");
    DsMap_Delete(mapIndex);
    // A failed open shows in the status alone: the event number is 62 as before.
    EXPECT_EQ(Http_FileResult(request, String_Copy(""), &mapIndex), 62);
    EXPECT_EQ(Lookup(mapIndex, "status").number, -1) << "a path that does not open";
    DsMap_Delete(mapIndex);
    Buffer_Standard buffer(2, buffer_fixed, 1);
    // Four bytes written from position 1 end at 5, past the buffer's size of 2. The call has to
    // make room although the kind is buffer_fixed, and the old first byte stays in front of
    // "body".
    buffer.position = 1;
    EXPECT_EQ(Http_BufferResult(request, &buffer, &mapIndex), 62);
    EXPECT_EQ(Lookup(mapIndex, "result").number, 5) << "the position after the bytes";
    EXPECT_EQ(Lookup(mapIndex, "sizeDownloaded").number, 4);
    EXPECT_EQ(Lookup(mapIndex, "contentLength").number, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data) + 1, 4), "body");
    DsMap_Delete(mapIndex);
    EXPECT_EQ(Http_BufferResult(request, nullptr, &mapIndex), 62) << "no buffer: the event still comes";
    EXPECT_EQ(Lookup(mapIndex, "status").number, 0);
    DsMap_Delete(mapIndex);
}

TEST_F(AsyncRequestTest, OnlyHttpUrlsStartRequests) {
    // The prefix check is exact: another scheme, capital letters, a single slash, no text and a
    // bare "https:" are all refused.
    for (const char* url : {"ftp://x", "HTTP://x", "http:/x", "", "https:"}) {
        // Building a request takes an id, so an unchanged counter shows that none was built, not
        // even one that was dropped again.
        const int before = AsyncRequestCounter;
        EXPECT_EQ(CallBuiltin(F_HttpGet, {url}).number, -1) << url;
        EXPECT_EQ(CallBuiltin(F_HttpPostString, {url, "t"}).number, -1) << url;
        EXPECT_EQ(CallBuiltin(F_HttpGetFile, {url, "f.txt"}).number, -1) << url;
        EXPECT_EQ(CallBuiltin(F_HttpRequest, {url, "GET", -1, ""}).number, -1) << url;
        EXPECT_EQ(AsyncRequestCounter, before);
    }
    EXPECT_EQ(CallBuiltin(F_HttpGet, {5}).number, -1) << "not a text";
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

}  // namespace

}  // namespace test_file_async
