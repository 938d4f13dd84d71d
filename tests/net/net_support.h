// Helpers of the network tests: a captured log, ds map reads and a small
// loopback HTTP server.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Collects everything the consoles write while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string Text() const;
    bool Has(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    void Clear();
};

double MapNumber(int mapId, const char* key);
std::string MapText(int mapId, const char* key);
bool MapHas(int mapId, const char* key);

// An HTTP/1.1 server on 127.0.0.1: every connection gets its own thread.
//   /status/N      answers status N with the body "status N"
//   /big/N         N bytes of a pattern, no Content-Length, connection closed
//   /hold          waits until Release(), then answers "released"
//   /part/N        a Content-Length of N and the first N / 2 bytes of the /big
//                  pattern; the rest after Release()
//   anything else  echoes "METHOD PATH\n" + the request headers + "\n" + the body
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    void Release();
    int Held() const { return held_.load(); }

private:
    void Serve(int fd);
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> held_{0};
};

// The byte at position i of the /big pattern.
inline uint8_t BigByte(size_t i) { return static_cast<uint8_t>('a' + i % 23); }
