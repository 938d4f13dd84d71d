/*
 * Speaks the debugger link from the client's side over a blocking loopback socket. Connect must
 * succeed first, as it opens the socket and completes the login; after that Request sends one
 * command and waits for one reply. Messages are framed by a length word that counts the head too,
 * and reads go through ReadExact, which bounds the wait. After a failed read the position in the
 * stream is unknown, so the connection is of no further use.
 */
#include "net/debug_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace dbgtest {

Value ReadValue(Bytes& b) {
    Value v;
    v.kind = b.U32();
    // The top four bits are masked out for the choice only; v.kind keeps them. A kind not listed
    // reads nothing more, leaving b just after the kind word.
    switch (v.kind & 0x0FFFFFFF) {
        case 0: case 13: v.number = b.F64(); break;
        case 1: v.text = b.Str(); break;
        case 2: case 3: case 6: v.address = b.U64(); break;
        case 7: v.number = b.S32(); break;
        case 10: v.number = static_cast<double>(static_cast<int64_t>(b.U64())); break;
        default: break;
    }
    return v;
}

DebugClient::~DebugClient() { Close(); }

void DebugClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DebugClient::ReadExact(uint8_t* out, size_t n, int timeoutMs) {
    // One deadline covers the whole read, so data trickling in cannot stretch the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t got = 0;
    while (got < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t r = ::recv(fd_, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool DebugClient::Connect(int port, std::string* error) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        *error = "connect failed";
        return false;
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    uint8_t greeting[18];
    // 17 characters and the closing NUL make the 18 bytes compared.
    if (!ReadExact(greeting, sizeof(greeting), 10000) || std::memcmp(greeting, "ZD:Kavern-Connect", 18) != 0) {
        *error = "no greeting";
        return false;
    }
    const uint32_t hello[4] = {0x5A4E4831u, 0x7C3E9A15u, 16u, 0u};
    if (!SendRaw(hello, sizeof(hello))) {
        *error = "hello not sent";
        return false;
    }
    uint32_t answer[3];
    if (!ReadExact(reinterpret_cast<uint8_t*>(answer), sizeof(answer), 10000) || answer[0] != 0x5A4E4132u ||
        answer[1] != 0x2B61D7E4u || answer[2] != 12u) {
        *error = "no login answer";
        return false;
    }
    return true;
}

bool DebugClient::SendRaw(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test process.
        const ssize_t r = ::send(fd_, p + sent, n - sent, MSG_NOSIGNAL);
        if (r <= 0) return false;
        sent += static_cast<size_t>(r);
    }
    return true;
}

bool DebugClient::Send(uint32_t command, const Bytes& body) {
    Bytes b;
    // The length covers the four head words as well: an empty body gives 16, a body of 8 bytes
    // gives 24.
    b.U32(0xBE11C0DEu).U32(44).U32(static_cast<uint32_t>(16 + body.data.size())).U32(command);
    b.Raw(body.data.data(), body.data.size());
    return SendRaw(b.data.data(), b.data.size());
}

bool DebugClient::Receive(Bytes* reply, int timeoutMs) {
    uint32_t head[2];
    // The length is checked before it sizes the buffer: at least the 12 bytes of the three words
    // Request reads, at most 64 MiB.
    if (!ReadExact(reinterpret_cast<uint8_t*>(head), 8, timeoutMs) || head[0] != 0xBE11C0DEu || head[1] < 12 ||
        head[1] > (64u << 20))
        return false;
    reply->data.assign(head[1], 0);
    reply->at = 0;
    reply->bad = false;
    std::memcpy(reply->data.data(), head, 8);
    // The body gets a fresh timeoutMs, so the call may take up to twice that.
    return ReadExact(reply->data.data() + 8, head[1] - 8, timeoutMs);
}

bool DebugClient::Request(uint32_t command, const Bytes& body, Bytes* reply) {
    if (!Send(command, body) || !Receive(reply)) return false;
    reply->at = 0;
    // && reads the words in order and leaves the cursor at 12, where the caller goes on reading. A
    // reply to another command is consumed and gives false.
    return reply->U32() == 0xBE11C0DEu && reply->U32() == reply->data.size() && reply->U32() == command;
}

}  // namespace dbgtest
