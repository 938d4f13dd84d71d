/*
 * Gives the network tests their helpers: a capture of console text, readers for ds_map entries and
 * a small HTTP server on a loopback port. The server accepts on one thread and serves each
 * connection on a thread of its own, choosing the answer by the request path. Paths that hold back
 * their answer wait on a shared condition until Release, which lets a test look at a transfer
 * halfway through. The captured text belongs to the process, not to one LogCapture object, so
 * captures should not overlap.
 */
#include "net_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_map.h"

namespace {
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
std::string& LogText() {
    static std::string text;
    return text;
}
void OnText(const TConsole*, const char* text, void*) {
    // The lock lets console text arrive on one thread while a test reads or clears it on another.
    std::lock_guard<std::mutex> lock(LogMutex());
    LogText() += text;
}

const RValue* MapValue(int mapId, const char* key) {
    CDS_Map* map = GetDsMap(mapId);
    if (map == nullptr) return nullptr;
    RValue k;
    RValue_SetUndefined(&k);
    RValue_AssignString(&k, key);
    const DsMapPair* pair = map->Find(&k);
    RValue_Free(&k);
    // Points into the map's own pair, not into k, which is already freed; use it before the map
    // changes. An unknown map and an unknown key both give nullptr.
    return pair != nullptr ? &pair->value : nullptr;
}

void SendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        // Gives up quietly, since a client may hang up in the middle of an answer.
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}
}  // namespace

LogCapture::LogCapture() {
    // Cleared before the callback is set, so no text of the new capture is lost.
    Clear();
    TConsole_SetCapture(OnText, nullptr);
}
LogCapture::~LogCapture() { TConsole_SetCapture(nullptr, nullptr); }
std::string LogCapture::Text() const {
    std::lock_guard<std::mutex> lock(LogMutex());
    return LogText();
}
void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(LogMutex());
    LogText().clear();
}

double MapNumber(int mapId, const char* key) {
    const RValue* v = MapValue(mapId, key);
    // NaN compares unequal to any number, so a missing or non-numeric entry fails an equality
    // check.
    return v != nullptr && v->Kind() == KIND_NUMBER ? v->val : std::nan("");
}
std::string MapText(int mapId, const char* key) {
    const RValue* v = MapValue(mapId, key);
    // A missing entry and an empty string look alike here; MapHas tells them apart.
    if (v == nullptr || v->Kind() != KIND_STRING) return std::string();
    const char* text = RValue_GetCString(v);
    return text != nullptr ? text : "";
}
bool MapHas(int mapId, const char* key) { return MapValue(mapId, key) != nullptr; }

TestHttpServer::TestHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // The port stays 0, so the system picks a free one; getsockname below reads it back for Url.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listenFd_, 64);
    socklen_t length = sizeof(address);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // The 20 ms limit is what lets the loop notice stop_ when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    });
}

TestHttpServer::~TestHttpServer() {
    // The order matters: held workers must be released or their join would not return, and the
    // acceptor must be joined before the loop because it is what appends to workers_.
    Release();
    stop_ = true;
    acceptor_.join();
    for (std::thread& t : workers_) t.join();
    ::close(listenFd_);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stays set, so requests that arrive later are no longer held.
    release_ = true;
    released_.notify_all();
}

void TestHttpServer::Serve(int fd) {
    std::string request;
    char chunk[4096];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0) {
            ::close(fd);
            return;
        }
        request.append(chunk, static_cast<size_t>(n));
        // Searches the whole text again, so an end of head split between two chunks is found.
        headEnd = request.find("\r\n\r\n");
    }
    size_t bodyLength = 0;
    const size_t lengthAt = request.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", matched in exactly this spelling. The test against
    // headEnd keeps the same words in a body from counting.
    if (lengthAt != std::string::npos && lengthAt < headEnd) bodyLength = std::stoul(request.substr(lengthAt + 16));
    // Part of the body may have come with the head, so the total is compared: a head ending at 60
    // with 5 body bytes needs 69.
    while (request.size() < headEnd + 4 + bodyLength) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
    }
    const size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const std::string method = line.substr(0, line.find(' '));
    // The path lies between the first and last blank: "GET /status/404 HTTP/1.1" has them at 3 and
    // 15, which gives "/status/404".
    const size_t pathStart = line.find(' ') + 1;
    const std::string path = line.substr(pathStart, line.rfind(' ') - pathStart);
    std::string status = "200 OK";
    std::string body;
    bool withLength = true;
    if (path.rfind("/status/", 0) == 0) {
        status = path.substr(8) + " Whatever";
        body = "status " + path.substr(8);
    } else if (path.rfind("/big/", 0) == 0) {
        const size_t n = std::stoul(path.substr(5));
        body.resize(n);
        for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>(BigByte(i));
        // Without a length the client can tell the end of the body only by the connection closing.
        withLength = false;
    } else if (path.rfind("/part/", 0) == 0) {
        // The head and the first half of the body, the rest after Release().
        const size_t n = std::stoul(path.substr(6));
        std::string part(n, '\0');
        for (size_t i = 0; i < n; ++i) part[i] = static_cast<char>(BigByte(i));
        SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n" +
                        part.substr(0, n / 2));
        // Raised after the first half was sent, so a test that sees the count knows that half is
        // on its way. An n of 5 splits into 2 and 3 bytes.
        ++held_;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Waiting gives up mutex_, so the acceptor can still add workers; the block ends the
            // lock before the second half is sent.
            released_.wait(lock, [this] { return release_; });
        }
        SendAll(fd, part.substr(n / 2));
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return;
    } else if (path == "/hold") {
        ++held_;
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return release_; });
        body = "released";
    } else {
        // Echoes method, path, header lines and body, so a test can check what the client really
        // sent.
        body = method + " " + path + "\n" + request.substr(lineEnd + 2, headEnd - lineEnd - 2) + "\n" +
               request.substr(headEnd + 4);
    }
    std::string answer = "HTTP/1.1 " + status + "\r\nX-Test: yes\r\nConnection: close\r\n";
    if (withLength) answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    answer += "\r\n" + body;
    SendAll(fd, answer);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
