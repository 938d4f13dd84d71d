/*
 * Drives the HTTP requests against a small local server and checks what ends up in each request's
 * record. A request goes to the head of the shared asynchronous queue, a worker receives the
 * answer, and the test keeps calling HTTP_Process until the state says it is done. Paths such as
 * /hold make the server keep its answer back until Release, which lets a test look at requests
 * that are still running or waiting. The last test uses the asynchronous pass instead, which also
 * delivers the finished request and takes it off the queue.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net_support.h"
#include "runtime/core/strings.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/net/http.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_services.h"

namespace test_http {

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Async_ClearQueue();
        HttpLogErrors = 0;
    }
    // The order matters. Held requests end only after the server is released, so draining first
    // could loop forever, and the queue is cleared last because running workers still use its
    // records.
    void TearDown() override {
        server.Release();
        DrainWorkers();
        Async_ClearQueue();
        HttpLogErrors = 0;
    }
    static void DrainWorkers() {
        while (HTTP_RunningCount() > 0) {
            HTTP_Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The newest request (the head of the list).
    static HTTP_REQ_CONTEXT* Newest() { return AsyncEventQueue; }
    // Gives up silently after 20 seconds, so callers have to check the state or the content
    // themselves. All requests share one deadline, and the records stay in the queue when done, so
    // the pointers can still be read afterwards.
    static void WaitDone(const std::vector<HTTP_REQ_CONTEXT*>& requests) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            HTTP_Process();
            bool all = true;
            for (HTTP_REQ_CONTEXT* r : requests) all = all && r->state == HTTP_STATE_DONE;
            if (all || std::chrono::steady_clock::now() > until) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Uses the received byte count and not a terminator, so zero bytes in a body are kept and an
    // empty answer gives an empty string.
    static std::string Body(const HTTP_REQ_CONTEXT* r) {
        return std::string(reinterpret_cast<const char*>(r->data), static_cast<size_t>(r->bytesReceived));
    }
    // As a member it exists before SetUp and is destroyed after TearDown, so it outlives the
    // workers that talk to it.
    TestHttpServer server;
};

TEST_F(HttpTest, ErrorStatusCompletesWithBodyAndHeaders) {
    // A request the server holds shows how a request is made (an answered
    // one may already carry its answer when it is read).
    ASSERT_TRUE(HTTP_Get(server.Url("/hold").c_str(), 0, nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* held = Newest();
    EXPECT_EQ(held->httpStatus, 200) << "made with status 200";
    EXPECT_EQ(held->dataSize, HTTP_DATA_SIZE);
    server.Release();
    WaitDone({held});

    ASSERT_TRUE(HTTP_Get(server.Url("/status/404").c_str(), 0, nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* request = Newest();
    WaitDone({request});
    ASSERT_EQ(request->state, HTTP_STATE_DONE);
    EXPECT_EQ(request->httpStatus, 404);
    EXPECT_EQ(Body(request), "status 404");
    // "status 404" is ten characters long.
    EXPECT_EQ(request->contentLength, 10);
    EXPECT_EQ(MapText(request->headersMap, "X-Test"), "yes");
    // An error status is still a complete answer. The error text is for requests that got none, as
    // with the unreachable host below.
    EXPECT_EQ(HTTP_RequestError(request), nullptr);
}

TEST_F(HttpTest, BodiesMethodsAndHeaderLinesReachTheServer) {
    struct Case {
        const char* method;  // nullptr: HTTP_Post
        const char* headers;
        const char* body;
        std::vector<std::string> expected;
    };
    // The line break in front of an expected body ties the match to the start of a line in the
    // echoed request, so the same characters within a header line don't count.
    const Case cases[] = {
        {nullptr, nullptr, "a=1&b=2",
         {"POST /echo", "Content-Type: application/x-www-form-urlencoded", "\na=1&b=2"}},
        {"PUT", "X-One: 1\r\nX-Two: 2\r\n", "xyz", {"PUT /echo", "X-One: 1", "X-Two: 2", "\nxyz"}},
        {"GET", "", nullptr, {"GET /echo"}},
        {"DELETE", "X-Only: here", nullptr, {"DELETE /echo", "X-Only: here"}},
    };
    for (const Case& c : cases) {
        const std::string url = server.Url("/echo");
        if (c.method == nullptr) {
            // HTTP_Post gets a copy of its own, which the test doesn't free. HTTP_Request is
            // handed the literal itself together with its length.
            ASSERT_TRUE(HTTP_Post(url.c_str(), String_Copy(c.body), nullptr, nullptr, nullptr));
        } else {
            // A missing body is passed as a null pointer with length -1; "xyz" is passed with 3.
            const int length = c.body != nullptr ? static_cast<int>(std::strlen(c.body)) : -1;
            ASSERT_TRUE(HTTP_Request(url.c_str(), c.method, c.headers, reinterpret_cast<const uint8_t*>(c.body),
                                     nullptr, nullptr, nullptr, length));
        }
        HTTP_REQ_CONTEXT* request = Newest();
        WaitDone({request});
        const std::string body = Body(request);
        for (const std::string& piece : c.expected) EXPECT_NE(body.find(piece), std::string::npos) << body;
        EXPECT_EQ(request->httpStatus, 200);
    }
}

TEST_F(HttpTest, NinthRequestWaitsAndWaitingOnesStartOldestFirst) {
    std::vector<HTTP_REQ_CONTEXT*> all;
    // Occupies every worker with a request the server won't answer yet, so whatever is made next
    // has to wait.
    for (int i = 0; i < HTTP_MAX_WORKERS; ++i) {
        ASSERT_TRUE(HTTP_Get(server.Url("/hold").c_str(), 0, nullptr, nullptr, nullptr));
        all.push_back(Newest());
    }
    EXPECT_EQ(HTTP_RunningCount(), HTTP_MAX_WORKERS);
    // Each of the three ways to make a request has its own waiting state. They are made in the
    // order GET, POST, general, which is the order they should start in.
    ASSERT_TRUE(HTTP_Get(server.Url("/echo").c_str(), 0, nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* get = Newest();
    ASSERT_TRUE(HTTP_Post(server.Url("/echo").c_str(), String_Copy("p"), nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* post = Newest();
    ASSERT_TRUE(HTTP_Request(server.Url("/echo").c_str(), "PATCH", "", nullptr, nullptr, nullptr, nullptr, -1));
    HTTP_REQ_CONTEXT* general = Newest();
    EXPECT_EQ(get->state, HTTP_STATE_WAIT_GET);
    EXPECT_EQ(post->state, HTTP_STATE_WAIT_POST);
    EXPECT_EQ(general->state, HTTP_STATE_WAIT_GENERAL);
    EXPECT_EQ(HTTP_RunningCount(), HTTP_MAX_WORKERS);

    // Waits until the server really holds all the requests, so the HTTP_Process call below runs
    // while every worker is busy. The same deadline also limits the loop after the release.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Held() < HTTP_MAX_WORKERS && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HTTP_Process();
    EXPECT_EQ(get->state, HTTP_STATE_WAIT_GET) << "nothing ended yet";
    server.Release();
    // Relies on the order of the state values: the three waiting states are WAIT_POST or higher,
    // and the running and done states are lower.
    auto waiting = [](const HTTP_REQ_CONTEXT* r) { return r->state >= HTTP_STATE_WAIT_POST; };
    while (std::chrono::steady_clock::now() < until && waiting(general)) {
        HTTP_Process();
        EXPECT_LE(HTTP_RunningCount(), HTTP_MAX_WORKERS);
        // One pass may start several requests, so the exact moment can't be checked. What must
        // hold is one-way: once the POST has left its waiting state, the GET has too.
        if (!waiting(post)) {
            EXPECT_FALSE(waiting(get)) << "the older GET starts before the POST";
        }
        if (!waiting(general)) {
            EXPECT_FALSE(waiting(post));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    all.insert(all.end(), {get, post, general});
    WaitDone(all);
    for (HTTP_REQ_CONTEXT* r : all) EXPECT_EQ(r->state, HTTP_STATE_DONE);
    EXPECT_EQ(Body(all[0]), "released");
    EXPECT_EQ(Body(post).rfind("POST /echo", 0), 0u) << Body(post);
    EXPECT_EQ(Body(general).rfind("PATCH /echo", 0), 0u) << Body(general);
}

// The server gives no length here, so contentLength stays -1 and the block has to grow while data
// arrives. Comparing each byte with BigByte shows that nothing is lost or shifted when it does.
TEST_F(HttpTest, LongBodyWithoutLengthGrowsTheBlock) {
    const size_t size = 400000;
    ASSERT_TRUE(HTTP_Get(server.Url("/big/" + std::to_string(size)).c_str(), 0, nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* request = Newest();
    WaitDone({request});
    // Has to be an ASSERT: the loop below reads this many bytes from the block.
    ASSERT_EQ(request->bytesReceived, static_cast<int64_t>(size));
    EXPECT_EQ(request->contentLength, -1);
    EXPECT_GE(request->dataSize, static_cast<int>(size));
    bool same = true;
    for (size_t i = 0; i < size && same; ++i) same = request->data[i] == BigByte(i);
    EXPECT_TRUE(same);
}

TEST_F(HttpTest, UnreachableHostEndsEmptyAndLogsOnlyWhenHttpWasUsed) {
    // A port that nothing listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one. getsockname then reads which one it was, and
    // closing the socket leaves that port without a listener.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";
    // The error text is set on the request in both rounds, but only the round with HttpLogErrors
    // at 1 writes it to the log. The capture is made anew each time, so the rounds don't see each
    // other's lines.
    for (const uint8_t used : {0, 1}) {
        LogCapture log;
        HttpLogErrors = used;
        ASSERT_TRUE(HTTP_Get(url.c_str(), 0, nullptr, nullptr, nullptr));
        HTTP_REQ_CONTEXT* request = Newest();
        WaitDone({request});
        // Still the value the request was made with, since no answer replaced it. The status alone
        // can't tell this failure from a success; HTTP_RequestError can.
        EXPECT_EQ(request->httpStatus, 200);
        EXPECT_EQ(request->bytesReceived, 0);
        ASSERT_NE(HTTP_RequestError(request), nullptr);
        EXPECT_EQ(std::string(HTTP_RequestError(request)).rfind("HttpSendRequest: ", 0), 0u);
        EXPECT_EQ(log.Has("HttpError:HttpSendRequest: "), used == 1) << log.Text();
    }
}

TEST_F(HttpTest, UserNameIsSentWithoutThePassword) {
    std::string url = server.Url("/echo");
    url.insert(7, "user:secret@");
    ASSERT_TRUE(HTTP_Get(url.c_str(), 0, nullptr, nullptr, nullptr));
    HTTP_REQ_CONTEXT* request = Newest();
    WaitDone({request});
    const std::string body = Body(request);
    EXPECT_NE(body.find("Authorization: Basic dXNlcjo="), std::string::npos) << body;  // "user:"
    EXPECT_EQ(body.find("dXNlcjpzZWNyZXQ="), std::string::npos) << "no password";
}

// What the asynchronous pass reports of a request while it is received.
struct Progress {
    double id, contentLength, sizeDownloaded;
};
// Kept outside the test because RecordMap and the finish callback are plain functions without a
// place for captured variables.
std::vector<Progress> g_progress;
// Stays at -1 until the finish callback runs, so even a delivery with zero bytes would be noticed.
int64_t g_finishedWith = -1;

// Picks out the progress maps by their five entries and the keys at places 3 and 4; the count is
// tested first, so shorter maps are never read past their end. Every map is still created as
// usual, so the pass runs on unchanged.
int RecordMap(int count, const DsMapEntry* entries) {
    if (count == 5 && std::strcmp(entries[3].key, "contentLength") == 0 &&
        std::strcmp(entries[4].key, "sizeDownloaded") == 0)
        g_progress.push_back({entries[0].number, entries[3].number, entries[4].number});
    return CreateDsMap(count, entries);
}
// Reports an empty list, so the pass finds no objects to run its events on.
void NoObjects(int, int, int* count, const int** objects) {
    *count = 0;
    *objects = nullptr;
}

TEST_F(HttpTest, TheAsynchronousPassReadsTheProgressOfARequestBeingReceived) {
    // Works on a copy of the services, in which only these two entries are replaced and the others
    // stay as they were.
    RunServicesTable table = *RunServices;
    table.CreateDsMap = RecordMap;
    table.ObjectLists_Get = NoObjects;
    const RunServicesTable* previous = RunServices_Install(&table);
    g_progress.clear();
    g_finishedWith = -1;
    const int size = 200000;
    auto finish = [](HTTP_REQ_CONTEXT* request, void*, int*) {
        g_finishedWith = request->bytesReceived;
        return 0;
    };
    ASSERT_TRUE(HTTP_Get(server.Url("/part/" + std::to_string(size)).c_str(), 0, finish, nullptr, nullptr));
    // The id is copied now because the pass takes the request off the queue once it is delivered,
    // after which the record must not be read.
    const int id = Newest()->id;
    // The pass reads the progress every step while the worker receives the
    // first half; the rest comes once the server is released.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Half of 200000 is 100000 bytes, the part sent before the release. The empty check comes
    // first because back() needs at least one element.
    auto half = [&] { return !g_progress.empty() && g_progress.back().sizeDownloaded >= size / 2; };
    while (!half() && std::chrono::steady_clock::now() < until) {
        Async_ProcessQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(half()) << "progress reports: " << g_progress.size();
    server.Release();
    while (g_finishedWith < 0 && std::chrono::steady_clock::now() < until) {
        Async_ProcessQueue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RunServices_Install(previous);
    EXPECT_EQ(g_finishedWith, size) << "delivered once the whole body came";
    EXPECT_EQ(AsyncEventQueue, nullptr);
    // Reports may repeat a number but must not go back, and none may exceed the full size, even
    // though a worker was writing while the pass read.
    double last = 0;
    for (const Progress& p : g_progress) {
        EXPECT_EQ(p.id, id);
        EXPECT_EQ(p.contentLength, size) << "the length is known before any byte is reported";
        EXPECT_GE(p.sizeDownloaded, last);
        EXPECT_LE(p.sizeDownloaded, size);
        last = p.sizeDownloaded;
    }
}

}  // namespace

}  // namespace test_http
