// The http_* built-ins hand their transfers to the HTTP layer through its
// table: which call, which body, which result callback and payload.
#include <cstring>
#include <string>

#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "test_file_fixture.h"

namespace test_http_services {

namespace {

// What the last transfer was asked to do.
struct Transfer {
    std::string call;  // "get", "post" or "request"
    std::string url, method, headers, body;
    // The recorders keep the callback and the payload but never call or free them. Tests compare
    // the addresses, and must free a payload that was allocated for the transfer.
    AsyncFinishFn process = nullptr;
    void* payload = nullptr;
    std::string payloadText;
    int bodyLength = 0;
};

// The table holds plain function pointers, which cannot carry a fixture object, so the recorders
// leave their findings in this global.
Transfer Last;
// What each recorder returns. False plays an HTTP layer that refuses to start the transfer.
bool Accept = true;

// The initialisers below follow the order of the fields in Transfer, so a field inserted there
// must be added in all three recorders.
bool RecordGet(const char* url, int, AsyncFinishFn process, AsyncCleanupFn, void* payload) {
    Last = {"get", url, "", "", "", process, payload, "", 0};
    return Accept;
}

bool RecordPost(const char* url, char* text, AsyncFinishFn process, AsyncCleanupFn, void* payload) {
    Last = {"post", url, "", "", text, process, payload, "", 0};
    // The post call owns the text it is given, and must free it whether or not it accepts the
    // transfer. This comes after the copy into Last.
    MEM_FREE(text);
    return Accept;
}

bool RecordRequest(const char* url, const char* method, const char* headers, const uint8_t* body,
                   AsyncFinishFn process, AsyncCleanupFn, void* payload, int bodyLength) {
    // The length is stored as it was passed, so a test can see a -1 even though no body is copied.
    Last = {"request", url, method, headers, "", process, payload, "", bodyLength};
    // The check on the length matters: -1 converted to an unsigned size would ask for an enormous
    // copy.
    if (body != nullptr && bodyLength > 0) Last.body.assign(reinterpret_cast<const char*>(body), bodyLength);
    return Accept;
}

const HttpServices Recorder = {RecordGet, RecordPost, RecordRequest};

class HttpServicesTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        // The recorder's globals outlive a test, so they are reset before the table goes in.
        Last = {};
        Accept = true;
        // Installing returns the table that was in use, and TearDown puts it back so that later
        // tests do not run against the recorder.
        previous = HttpServices_Install(&Recorder);
    }
    void TearDown() override {
        HttpServices_Install(previous);
        BufferManager_FreeAll();
        FileAreaTest::TearDown();
    }
    const HttpServices* previous = nullptr;
};

TEST_F(HttpServicesTest, NullRestoresTheHttpLayer) {
    const HttpServices* mine = HttpServices_Install(nullptr);
    EXPECT_EQ(mine, &Recorder);
    // HttpLayer is the table in use. Passing null must choose the default one and not leave the
    // pointer null.
    EXPECT_NE(HttpLayer, &Recorder);
    EXPECT_NE(HttpLayer, nullptr);
}

TEST_F(HttpServicesTest, GetPostAndFileGoToTheirTransfers) {
    // The recorders start no real request, so the counter does not move and all three calls below
    // return this same id.
    const int id = AsyncRequestCounter;
    EXPECT_EQ(CallBuiltin(F_HttpGet, {"http://a/b"}).number, id);
    EXPECT_EQ(Last.call, "get");
    EXPECT_EQ(Last.url, "http://a/b");
    EXPECT_EQ(Last.process, &Http_TextResult);
    EXPECT_EQ(Last.payload, nullptr);

    EXPECT_EQ(CallBuiltin(F_HttpPostString, {"https://p", "x=1"}).number, id);
    EXPECT_EQ(Last.call, "post");
    EXPECT_EQ(Last.body, "x=1");
    EXPECT_EQ(Last.process, &Http_TextResult);

    EXPECT_EQ(CallBuiltin(F_HttpGetFile, {"http://f", "dir/out.txt"}).number, id);
    EXPECT_EQ(Last.call, "get");
    EXPECT_EQ(Last.process, &Http_FileResult);
    // For a download to a file, the payload is an allocated text with the full path in the save
    // area. The real transfer would pass it to its callbacks; here nothing runs them, so the test
    // frees it.
    ASSERT_NE(Last.payload, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(Last.payload)), save + "dir/out.txt");
    MEM_FREE(Last.payload);
}

TEST_F(HttpServicesTest, RefusedTransferAnswersMinusOne) {
    Accept = false;
    EXPECT_EQ(CallBuiltin(F_HttpGet, {"http://a"}).number, -1);
    EXPECT_EQ(CallBuiltin(F_HttpPostString, {"http://a", "t"}).number, -1);
    EXPECT_EQ(CallBuiltin(F_HttpRequest, {"http://a", "PUT", -1, "body"}).number, -1);
    // The refusal came from the layer: the request did reach the recorder and was not turned down
    // before it.
    EXPECT_EQ(Last.call, "request");
}

TEST_F(HttpServicesTest, RequestBodyComesFromTextOrBuffer) {
    const int headers = DsMap_Create();
    DsMapAddString(headers, "Content-Length", "3");
    DsMapAddString(headers, "X-A", "b");
    const int written = BufferManager_Create(8, buffer_grow, 1);
    IBuffer* writtenBuffer = BufferManager_Get(written);
    // The buffer holds eight bytes and its position is moved to 5, while the header map says 3.
    // Three different numbers show which one sets the length sent: it is the header, so only abc
    // goes out.
    std::memcpy(writtenBuffer->data, "abcdefgh", 8);
    writtenBuffer->Seek(buffer_seek_start, 5);
    // The position of this buffer stays at 0, which is what marks it as unwritten.
    const int empty = BufferManager_Create(8, buffer_grow, 1);

    // The body is either a text or a buffer number, and a header map of -1 means none. The text
    // hello is sent with its length 5. An unwritten buffer sends nothing, has length -1 and
    // becomes the payload of the buffer callback. An empty text also sends nothing and gets that
    // callback, but with a null payload.
    struct Case {
        const char* what;
        Arg body;
        int headerMap;
        const char* sentBody;
        int sentLength;
        AsyncFinishFn process;
        void* payload;
    } cases[] = {
        {"text body", "hello", -1, "hello", 5, &Http_TextResult, nullptr},
        {"written buffer, length from the headers", written, headers, "abc", 3, &Http_TextResult, nullptr},
        {"unwritten buffer receives the reply", empty, -1, "", -1, &Http_BufferResult, BufferManager_Get(empty)},
        {"no body", "", -1, "", -1, &Http_BufferResult, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a call which never reaches the recorder cannot pass on
        // the findings of the one before.
        Last = {};
        EXPECT_EQ(CallBuiltin(F_HttpRequest, {"http://r", "POST", c.headerMap, c.body}).number, AsyncRequestCounter)
            << c.what;
        EXPECT_EQ(Last.call, "request") << c.what;
        EXPECT_EQ(Last.method, "POST") << c.what;
        EXPECT_EQ(Last.body, c.sentBody) << c.what;
        EXPECT_EQ(Last.bodyLength, c.sentLength) << c.what;
        EXPECT_EQ(Last.process, c.process) << c.what;
        EXPECT_EQ(Last.payload, c.payload) << c.what;
    }
    Last = {};
    CallBuiltin(F_HttpRequest, {"http://r", "GET", headers, ""});
    // The order in which the map yields its entries is left open. The total length, 19 plus 8
    // characters, together with the two searches shows that both lines are there and nothing else.
    EXPECT_EQ(Last.headers.size(), std::strlen("Content-Length: 3\r\nX-A: b\r\n"));
    EXPECT_NE(Last.headers.find("Content-Length: 3\r\n"), std::string::npos);
    EXPECT_NE(Last.headers.find("X-A: b\r\n"), std::string::npos);
    // TearDown frees the buffers but not the maps, so this one is deleted by hand.
    DsMap_Delete(headers);
}

}  // namespace

}  // namespace test_http_services
