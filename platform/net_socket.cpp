/*
 * Wraps the POSIX IPv4 socket calls so that failures come back as -1 and the reason is kept as a
 * Winsock number. Most calls pass their result through Check, which hands a negative one to Fail;
 * Fail translates errno into a per-thread value that Sock_LastError returns. Success does not
 * reset that value, so it is meaningful only right after a failure and on the thread that had it.
 * Addresses pass through in network byte order, while ports are in host order at this interface
 * and are swapped inside.
 */
#include "platform/net_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// One value per thread, so that a failure elsewhere cannot replace the code before the caller
// reads it.
thread_local int LastError = 0;

// Must run directly after the failed call, before anything else can change errno. An errno without
// a case is stored as it is. The return value is -1 so callers can write "return Fail()".
int Fail() {
    switch (errno) {
        case EINTR: LastError = 10004; break;
        case EBADF: LastError = 10009; break;
        case EACCES: LastError = 10013; break;
        case EFAULT: LastError = 10014; break;
        case EINVAL: LastError = 10022; break;
        case EMFILE: LastError = 10024; break;
        case EWOULDBLOCK: LastError = 10035; break;
        // A non-blocking connect that is still under way is reported like a call that would block,
        // so connecting and waiting share the code 10035.
        case EINPROGRESS: LastError = 10035; break;
        case EALREADY: LastError = 10037; break;
        case ENOTSOCK: LastError = 10038; break;
        case EDESTADDRREQ: LastError = 10039; break;
        case EPROTOTYPE: LastError = 10041; break;
        case EPROTONOSUPPORT: LastError = 10043; break;
        case EOPNOTSUPP: LastError = 10045; break;
        case EADDRINUSE: LastError = 10048; break;
        case ETIMEDOUT: LastError = 10060; break;
        case ECONNREFUSED: LastError = 10061; break;
        default: LastError = errno; break;
    }
    return -1;
}

int Check(int result) { return result < 0 ? Fail() : result; }

// The address must already be in network order; only the port is converted here.
sockaddr_in Address(uint32_t address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

int SetInt(SocketHandle h, int level, int name, int value) {
    return Check(::setsockopt(h, level, name, &value, sizeof(value)));
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. The system
// takes 0 as no timeout at all.
int SetTimeout(SocketHandle h, int name, int ms) {
    timeval t{};
    t.tv_sec = ms / 1000;
    t.tv_usec = (ms % 1000) * 1000;
    return Check(::setsockopt(h, SOL_SOCKET, name, &t, sizeof(t)));
}

}  // namespace

// SOCK_CLOEXEC keeps the descriptor out of programs this process starts, which could otherwise
// hold the connection open after it is closed here.
SocketHandle Sock_Stream() { return Check(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)); }
SocketHandle Sock_Datagram() { return Check(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP)); }
int Sock_SetNoDelay(SocketHandle h) { return SetInt(h, IPPROTO_TCP, TCP_NODELAY, 1); }
int Sock_SetLinger(SocketHandle h, bool on, int seconds) {
    linger l{};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = seconds;
    return Check(::setsockopt(h, SOL_SOCKET, SO_LINGER, &l, sizeof(l)));
}
int Sock_SetNonBlocking(SocketHandle h, bool on) {
    int value = on ? 1 : 0;
    return Check(::ioctl(h, FIONBIO, &value));
}
int Sock_SetReceiveTimeout(SocketHandle h, int ms) { return SetTimeout(h, SO_RCVTIMEO, ms); }
int Sock_SetSendTimeout(SocketHandle h, int ms) { return SetTimeout(h, SO_SNDTIMEO, ms); }
int Sock_SetReuseAddress(SocketHandle h) { return SetInt(h, SOL_SOCKET, SO_REUSEADDR, 1); }
int Sock_SetBroadcast(SocketHandle h) { return SetInt(h, SOL_SOCKET, SO_BROADCAST, 1); }

// With port 0 the system picks a free port, which Sock_LocalAddress can then read.
int Sock_BindAny(SocketHandle h, int port) {
    const sockaddr_in a = Address(htonl(INADDR_ANY), port);
    return Check(::bind(h, reinterpret_cast<const sockaddr*>(&a), sizeof(a)));
}
int Sock_BindLoopback(SocketHandle h, int port) {
    const sockaddr_in a = Address(htonl(INADDR_LOOPBACK), port);
    return Check(::bind(h, reinterpret_cast<const sockaddr*>(&a), sizeof(a)));
}
// Either output may be null when the caller does not want it. A failure here leaves Sock_LastError
// as it was.
bool Sock_LocalAddress(SocketHandle h, uint32_t* address, int* port) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    if (::getsockname(h, reinterpret_cast<sockaddr*>(&a), &length) != 0) return false;
    if (address != nullptr) *address = a.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(a.sin_port);
    return true;
}
int Sock_Listen(SocketHandle h, int backlog) { return Check(::listen(h, backlog)); }

SocketHandle Sock_Accept(SocketHandle h, uint32_t* address, int* port) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    // An accepted socket does not inherit close-on-exec from the listening one, so it is asked for
    // again.
    const int fd = ::accept4(h, reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
    if (fd < 0) return Fail();
    if (address != nullptr) *address = a.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(a.sin_port);
    return fd;
}

int Sock_Connect(SocketHandle h, uint32_t address, int port) {
    const sockaddr_in a = Address(address, port);
    return Check(::connect(h, reinterpret_cast<const sockaddr*>(&a), sizeof(a)));
}

// Waits on one socket for reading, writing or both. poll also reports errors and hang-ups that
// were not asked for, so 1 can mean that the next call will fail rather than that data is there.
int Sock_WaitReady(SocketHandle h, int64_t micros, bool read, bool write) {
    pollfd p{h, static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    // Rounds up to whole milliseconds so that a short wait does not turn into none: 1 us gives 1
    // ms and 1500 us gives 2 ms. Zero or less checks once without waiting.
    const int ms = micros <= 0 ? 0 : static_cast<int>((micros + 999) / 1000);
    const int n = ::poll(&p, 1, ms);
    if (n < 0) return Fail();
    return n > 0 ? 1 : 0;
}

// Checks all handles with a single poll and a timeout of 0, so it returns at once. The ready array
// must have room for count entries and is left untouched on failure.
int Sock_PollRead(const SocketHandle* handles, int count, bool* ready) {
    std::vector<pollfd> fds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) fds[static_cast<size_t>(i)] = {handles[i], POLLIN, 0};
    const int n = ::poll(fds.data(), fds.size(), 0);
    if (n < 0) return Fail();
    int marked = 0;
    for (int i = 0; i < count; ++i) {
        // A closed or failed socket is marked as well, since a read on it returns at once and
        // tells the caller what happened.
        ready[i] = (fds[static_cast<size_t>(i)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        if (ready[i]) ++marked;
    }
    return marked;
}

// Reading SO_ERROR also clears it in the system, so a second call returns 0 unless a new error
// came up. This is how the outcome of a non-blocking connect is learned.
int Sock_PendingError(SocketHandle h) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return Fail();
    if (error != 0) {
        // Fail reads errno, so the fetched error is put there to go through the same translation:
        // ECONNREFUSED comes back as 10061. A return of -1 means the query itself failed.
        errno = error;
        Fail();
        return LastError;
    }
    return 0;
}

int Sock_Available(SocketHandle h) {
    int count = 0;
    if (::ioctl(h, FIONREAD, &count) < 0) return Fail();
    return count;
}

int Sock_Recv(SocketHandle h, void* buffer, int length, int flags) {
    // MSG_DONTWAIT makes this return at once even on a blocking socket; with nothing to read the
    // result is -1 and the code 10035. A return of 0 on a stream means the peer has finished
    // sending.
    return static_cast<int>(Check(static_cast<int>(::recv(h, buffer, static_cast<size_t>(length), flags | MSG_DONTWAIT))));
}

int Sock_RecvFrom(SocketHandle h, void* buffer, int length, int flags, uint32_t* address, int* port) {
    sockaddr_in a{};
    socklen_t size = sizeof(a);
    const ssize_t n = ::recvfrom(h, buffer, static_cast<size_t>(length), flags | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&a), &size);
    if (n < 0) return Fail();
    if (address != nullptr) *address = a.sin_addr.s_addr;
    if (port != nullptr) *port = ntohs(a.sin_port);
    return static_cast<int>(n);
}

int Sock_Send(SocketHandle h, const void* data, int length, int flags) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // ends the process by default. The count returned can be smaller than length.
    return Check(static_cast<int>(::send(h, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL)));
}

int Sock_SendTo(SocketHandle h, const void* data, int length, int flags, uint32_t address, int port) {
    const sockaddr_in a = Address(address, port);
    return Check(static_cast<int>(::sendto(h, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL,
                                           reinterpret_cast<const sockaddr*>(&a), sizeof(a))));
}

bool Sock_PeerAddress(SocketHandle h, uint32_t* address, int* port) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    // Fail returns -1, so this comparison is false: it records the error and reports failure in
    // one step.
    if (::getpeername(h, reinterpret_cast<sockaddr*>(&a), &length) < 0) return Fail() == 0;
    *address = a.sin_addr.s_addr;
    *port = ntohs(a.sin_port);
    return true;
}

// Ends both directions but keeps the descriptor, so Sock_Close is still needed afterwards. A
// negative handle is ignored in both.
void Sock_Shutdown(SocketHandle h) {
    if (h >= 0) ::shutdown(h, SHUT_RDWR);
}
void Sock_Close(SocketHandle h) {
    if (h >= 0) ::close(h);
}

// The status is a getaddrinfo code, not a Winsock number, and Sock_LastError is not changed. The
// address is written only when the result is 0.
int Sock_Lookup(const char* host, uint32_t* address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host, nullptr, &hints, &found);
    if (status != 0) return status;
    // Stays in place if the list holds no IPv4 entry; otherwise the first one is taken.
    int result = EAI_NONAME;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        *address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        result = 0;
        break;
    }
    ::freeaddrinfo(found);
    return result;
}

bool Sock_ParseDotted(const char* text, uint32_t* address) {
    in_addr a{};
    if (::inet_pton(AF_INET, text, &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

int Sock_LastError() { return LastError; }
