// A test client of the remote debugger link: a blocking loopback TCP
// connection with bounded waits, the login, requests and reply parsing.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dbgtest {

// Bytes of a request or a parsed reply.
class Bytes {
public:
    std::vector<uint8_t> data;
    size_t at = 0;
    bool bad = false;

    Bytes& U32(uint32_t v) { return Put(&v, 4); }
    Bytes& S32(int32_t v) { return Put(&v, 4); }
    Bytes& U64(uint64_t v) { return Put(&v, 8); }
    Bytes& F64(double v) { return Put(&v, 8); }
    Bytes& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size() + 1));
        return Put(s.c_str(), s.size() + 1);
    }
    Bytes& Raw(const void* p, size_t n) { return Put(p, n); }
    Bytes& Put(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }

    template <class T>
    T Get() {
        T v{};
        if (at + sizeof(T) > data.size()) {
            bad = true;
            return v;
        }
        std::memcpy(&v, data.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint16_t U16() { return Get<uint16_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    std::string Str() {
        const uint32_t n = U32();
        if (bad || n == 0 || at + n > data.size()) {
            bad = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data.data() + at), n - 1);
        at += n;
        return s;
    }
    void Skip(size_t n) {
        if (at + n > data.size()) bad = true;
        else at += n;
    }
    size_t Left() const { return data.size() - at; }
};

// A value as the link writes it.
struct Value {
    uint32_t kind = 0;
    double number = 0;
    std::string text;
    uint64_t address = 0;
};
Value ReadValue(Bytes& b);

class DebugClient {
public:
    ~DebugClient();
    // Connects to 127.0.0.1:port and logs in (greeting, hello, answer).
    bool Connect(int port, std::string* error);
    void Close();
    // A request: the head with its length, command and the data.
    bool Send(uint32_t command, const Bytes& body);
    bool SendRaw(const void* bytes, size_t n);
    // One whole reply (by its length word); false on a time-out or a bad head.
    bool Receive(Bytes* reply, int timeoutMs = 10000);
    // Sends and waits for the reply of that command.
    bool Request(uint32_t command, const Bytes& body, Bytes* reply);

private:
    bool ReadExact(uint8_t* out, size_t n, int timeoutMs);
    int fd_ = -1;
};

}  // namespace dbgtest
