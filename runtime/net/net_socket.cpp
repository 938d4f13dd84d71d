#include "runtime/net/net_socket.h"

#include <cstdio>
#include <cstring>

#include "platform/timing.h"
#include "runtime/core/console.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/net/net_server.h"
#include "runtime/net/network.h"

int NetConnectTimeout = 50000;
bool NetNonBlockingConnect = false;
bool NetDebugging = false;
bool NetStarted = false;
int NetStatus = 0;

namespace {

uint8_t* Grow(uint8_t* block, int size) { return static_cast<uint8_t*>(MEM_REALLOC(block, static_cast<uint32_t>(size))); }

void Dotted(uint32_t address, char* out) {
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    std::snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

}  // namespace

tkSocket::tkSocket(int socketKind) { Init(socketKind); }

tkSocket::tkSocket(SocketHandle accepted, int socketKind, bool withBuffer) {
    Init(socketKind);
    handle = accepted;
    if (withBuffer) AllocReceiveBuffer(4096);
}

tkSocket::~tkSocket() {
    Close();
    MEM_FREE(sendBuffer);
    sendBuffer = nullptr;
    delete replyBuffer;
}

void tkSocket::Init(int socketKind) {
    handle = SOCKET_NONE;
    broadcastHandle = SOCKET_NONE;
    kind = socketKind;
    flags = 0;
    loginState = 0;
    debugger = connecting = handshakeRequired = handshaking = reliable = false;
    id = -1;
    address[0] = '\0';
    port = 0;
    receiveTimeout = sendTimeout = 120;
    expectedLength = collected = 0;
    NetStatus = 0;
}

void tkSocket::AllocReceiveBuffer(int size) {
    MEM_FREE(receiveBuffer);
    receiveBuffer = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)));
    receiveSize = size;
}

void tkSocket::FreeBuffers() {
    MEM_FREE(receiveBuffer);
    MEM_FREE(deliveryBuffer);
    receiveBuffer = deliveryBuffer = nullptr;
    receiveSize = deliverySize = 0;
}

void tkSocket::GrowReceive(int size) {
    receiveBuffer = Grow(receiveBuffer, size);
    receiveSize = size;
}

int tkSocket::Startup() {
    NetStarted = true;
    return 0;
}

int tkSocket::Create() {
    if (handle != SOCKET_NONE) return 0;
    if (kind == 0) handle = Sock_Stream();
    else if (kind == 1) handle = Sock_Datagram();
    else return -1;
    if (handle == SOCKET_NONE) {
        DebugConsole->Output("Error: Can't create socket\n");
        return -1;
    }
    if (kind != 1) {
        int r = Sock_SetNoDelay(handle);
        if (r != 0) {
            DebugConsole->Output("Error (0x%8x): Could not set socket option\n", Sock_LastError());
            return r;
        }
        r = Sock_SetLinger(handle, false, 0);
        if (r != 0) {
            DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Sock_LastError());
            return r;
        }
    }
    if (Sock_SetNonBlocking(handle, true) != 0) DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    return SetTimeouts(receiveTimeout, sendTimeout);
}

int tkSocket::CreateHandle() {
    if (handle == SOCKET_NONE) handle = kind == 1 ? Sock_Datagram() : Sock_Stream();
    return handle == SOCKET_NONE ? -1 : 0;
}

int tkSocket::Bind(int bindPort) {
    // The debugger's server listens on the loopback address only.
    auto bind = [this](int p) { return debugger ? Sock_BindLoopback(handle, p) : Sock_BindAny(handle, p); };
    int r = bind(bindPort);
    if (r == 0) return 0;
    DebugConsole->Output("Error (0x%8x): Can't bind port\n", Sock_LastError());
    DebugConsole->Output("Setting SO_REUSEADDR and retrying...");
    Sock_SetReuseAddress(handle);
    r = bind(bindPort);
    if (r != 0) DebugConsole->Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", Sock_LastError());
    return r;
}

int tkSocket::Listen(int backlog) {
    const int r = Sock_Listen(handle, backlog);
    if (r != 0) DebugConsole->Output("Error: Can't listen to socket\n");
    return r;
}

SocketHandle tkSocket::Accept() {
    uint32_t peer = 0;
    int peerPort = 0;
    const SocketHandle h = Sock_Accept(handle, &peer, &peerPort);
    if (h == SOCKET_NONE) ErrorText();
    return h;
}

int tkSocket::SetTimeouts(int receiveMs, int sendMs) {
    receiveTimeout = receiveMs;
    sendTimeout = sendMs;
    int r = Sock_SetReceiveTimeout(handle, receiveMs);
    if (r == 0) r = Sock_SetSendTimeout(handle, sendMs);
    return r;
}

int tkSocket::SetHardClose() {
    const int r = Sock_SetLinger(handle, true, 0);
    if (r < 0) DebugConsole->Output("Error (0x%08x): Could not set socket option\n", Sock_LastError());
    return r < 0 ? r : 0;
}

bool tkSocket::Resolve(const char* host, uint32_t* out) {
    if (host == nullptr) return false;
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    if (Sock_ParseDotted(host, out)) return true;
    NetStatus = Sock_Lookup(host, out);
    return NetStatus == 0;
}

char* tkSocket::ResolveToText(const char* host) {
    uint32_t a = 0;
    if (!Resolve(host, &a)) return nullptr;
    char* text = static_cast<char*>(MEM_ALLOC_CLEAR(16));
    Dotted(a, text);
    return text;
}

void tkSocket::SetAddress(uint32_t a) { Dotted(a, address); }

int tkSocket::ConnectWithTimeout(const char* host, int connectPort) {
    uint32_t a = 0;
    if (!Resolve(host, &a)) return -1;
    port = connectPort;
    SetAddress(a);
    if (handle == SOCKET_NONE) handle = Sock_Stream();
    Sock_SetNoDelay(handle);
    const int io = Sock_SetNonBlocking(handle, true);
    if (io != 0) DebugConsole->Output("ioctlsocket failed with error: %ld\n", static_cast<long>(io));
    NetStatus = Sock_Connect(handle, a, connectPort);
    if (NetStatus != 0 && Sock_LastError() != 10035) {
        DebugConsole->Output("Error (0x%8x): Could not set socket option\n", Sock_LastError());
        CloseHandle();
        return NetStatus;
    }
    if (NetNonBlockingConnect) {
        connecting = true;
        connectStart = Timing_GetTime();
        return 0;
    }
    if (Sock_WaitReady(handle, static_cast<int64_t>(NetConnectTimeout) * 1000, true, true) != 1) {
        DebugConsole->Output("Socket timeout connecting\n");
        CloseHandle();
        NetStatus = -1;
        return NetStatus;
    }
    const int pending = Sock_PendingError(handle);
    NetStatus = 0;
    if (pending == 0) {
        Sock_SetNonBlocking(handle, false);
    } else {
        // A refused connect leaves nothing to talk to.
        CloseHandle();
        NetStatus = -1;
    }
    return NetStatus;
}

int tkSocket::ConnectHandshake(const char* host, int connectPort) {
    const int r = ConnectWithTimeout(host, connectPort);
    if (r != 0) return r;
    if (NetNonBlockingConnect) {
        handshakeRequired = true;
        return 0;
    }
    if (WaitRead(5000, NET_GREETING_SIZE) != NET_GREETING_SIZE ||
        std::strncmp(reinterpret_cast<const char*>(receiveBuffer), NET_GREETING, NET_GREETING_SIZE) != 0) {
        CloseHandle();
        return -1;
    }
    uint8_t hello[16];
    Net_PutWord(hello, NET_HELLO_WORD1);
    Net_PutWord(hello + 4, NET_HELLO_WORD2);
    Net_PutWord(hello + 8, 16);
    Net_PutWord(hello + 12, NET_HELLO_WORD4);
    Send(hello, 16);
    WaitRead(5000, 12);
    if (Net_Word(receiveBuffer) == NET_ANSWER_WORD1 && Net_Word(receiveBuffer + 4) == NET_ANSWER_WORD2 &&
        Net_Word(receiveBuffer + 8) == 12) {
        DebugConsole->Output("Socket Connected.\n");
        return 0;
    }
    CloseHandle();
    return -1;
}

void tkSocket::ProcessConnect() {
    if (connecting) {
        if (handle != SOCKET_NONE && Sock_WaitReady(handle, 0, false, true) == 1) {
            if (Sock_PendingError(handle) != 0) return;
            connecting = false;
            connectStart = 0;
            if (handshakeRequired) {
                handshakeStep = 0;
                handshaking = true;
            } else {
                Network_ConnectResultEvent(this, true);
            }
        } else if (Timing_GetTime() - connectStart > static_cast<int64_t>(NetConnectTimeout) * 1000) {
            connecting = false;
            CloseHandle();
            Network_ConnectResultEvent(this, false);
        }
        return;
    }
    if (!handshaking) return;
    const int step = HandshakeStep();
    if (step == 0) {
        CloseHandle();
        connecting = handshaking = false;
        Network_ConnectResultEvent(this, false);
    } else if (step == 2) {
        handshaking = false;
        Network_ConnectResultEvent(this, true);
    }
}

int tkSocket::HandshakeStep() {
    const int64_t now = Timing_GetTime();
    const bool expired = now - handshakeStart > static_cast<int64_t>(NetConnectTimeout) * 1000;
    switch (handshakeStep) {
        case 0:
            DebugConsole->Output("handshake start %lld\n", static_cast<long long>(now));
            handshakeStart = now;
            handshakeStep = 1;
            return 1;
        case 1: {
            const int available = BytesAvailable();
            DebugConsole->Output("handshake wait1 peek %d\n", available);
            if (expired && available <= 0) {
                DebugConsole->Output("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(handshakeStart),
                                     static_cast<long long>(now));
                CloseHandle();
                return 0;
            }
            if (!expired && available < NET_GREETING_SIZE) {
                DebugConsole->Output("handshake wait1 %d < %d\n", available, NET_GREETING_SIZE);
                return 1;
            }
            if (available != NET_GREETING_SIZE) {
                CloseHandle();
                return 0;
            }
            char greeting[NET_GREETING_SIZE];
            const int read = Recv(greeting, NET_GREETING_SIZE);
            DebugConsole->Output("handshake wait1 read %d\n", read);
            if (read < NET_GREETING_SIZE || std::strncmp(greeting, NET_GREETING, NET_GREETING_SIZE) != 0) {
                CloseHandle();
                return 0;
            }
            uint8_t hello[16];
            Net_PutWord(hello, NET_HELLO_WORD1);
            Net_PutWord(hello + 4, NET_HELLO_WORD2);
            Net_PutWord(hello + 8, 16);
            Net_PutWord(hello + 12, NET_HELLO_WORD4);
            Send(hello, 16);
            handshakeStart = Timing_GetTime();
            handshakeStep = 3;
            return 1;
        }
        case 3: {
            const int available = BytesAvailable();
            DebugConsole->Output("handshake wait2 peek %d\n", available);
            if (expired && available <= 0) {
                CloseHandle();
                return 0;
            }
            if (available != 12) return 1;
            uint8_t answer[12];
            if (Recv(answer, 12) == 12 && Net_Word(answer) == NET_ANSWER_WORD1 && Net_Word(answer + 4) == NET_ANSWER_WORD2 &&
                Net_Word(answer + 8) == 12) {
                DebugConsole->Output("Socket Connected.\n");
                return 2;
            }
            CloseHandle();
            return 0;
        }
        default:
            return 1;
    }
}

int tkSocket::BytesAvailable() { return handle == SOCKET_NONE ? 0 : Sock_Available(handle); }
int tkSocket::Recv(void* buffer, int length) { return Sock_Recv(handle, buffer, length, static_cast<int>(flags)); }
int tkSocket::RecvFrom(void* buffer, int length) {
    uint32_t from = 0;
    int fromPort = 0;
    const int n = Sock_RecvFrom(handle, buffer, length, static_cast<int>(flags), &from, &fromPort);
    if (n > 0) {
        SetAddress(from);
        port = fromPort;
    }
    return n;
}
int tkSocket::Send(const void* data, int length) {
    if (handle == SOCKET_NONE) return -1;
    return Sock_Send(handle, data, length, static_cast<int>(flags));
}

int tkSocket::ReadAvailable(int wanted) {
    if (receiveBuffer == nullptr) return 0;
    int used = 0;
    for (;;) {
        const int available = BytesAvailable();
        if (available <= 0) break;
        if (available > receiveSize - used) GrowReceive(receiveSize + (available - (receiveSize - used)) + 16384);
        const int ask = wanted < receiveSize - used ? wanted : receiveSize - used;
        const int n = Recv(receiveBuffer + used, ask);
        if (n <= 0) break;
        used += n;
        if (n == wanted) break;
    }
    return used;
}

int tkSocket::WaitRead(int ms, int wanted) {
    const int64_t start = Timing_GetTime();
    for (;;) {
        const int n = ReadAvailable(wanted);
        if (n != 0) return n;
        if (Timing_GetTime() - start > static_cast<int64_t>(ms) * 1000) return 0;
        Network_PollServers();
    }
}

bool tkSocket::ReadPacketHeader() {
    if (BytesAvailable() <= 0) return false;
    const int n = Recv(receiveBuffer, NET_HEADER_SIZE);
    if (n <= 0) return false;
    collected = n;
    expectedLength = -1;
    if (n == NET_HEADER_SIZE) {
        const uint32_t magic = Net_Word(receiveBuffer);
        const uint32_t size = Net_Word(receiveBuffer + 4);
        const uint32_t third = Net_Word(receiveBuffer + 8);
        int64_t total = -1;
        if (magic == NET_PACKET_MAGIC && size == 12) total = static_cast<int64_t>(static_cast<int32_t>(third)) + 12;
        else if (magic == DEBUG_PACKET_MAGIC && size == 44 && third <= DEBUG_REQUEST_LIMIT) total = static_cast<int32_t>(third);
        expectedLength = total > 0 && total <= 0x7FFFFFFF ? static_cast<int>(total) : -1;
        if (expectedLength > receiveSize) GrowReceive(expectedLength);
    }
    return true;
}

bool tkSocket::ReceiveTCP(tkServer* server) {
    bool any = false;
    if (receiveBuffer == nullptr) return false;
    while (handle != SOCKET_NONE) {
        if (expectedLength == 0) {
            if (!ReadPacketHeader()) break;
            any = true;
        }
        const int wanted = expectedLength > 0 ? expectedLength - collected : receiveSize - collected;
        const int available = BytesAvailable();
        if (available > 0 && wanted > 0) {
            const int n = Recv(receiveBuffer + collected, wanted);
            if (n <= 0) break;
            collected += n;
            any = true;
        } else if (!(expectedLength > 0 && collected >= expectedLength)) {
            break;
        }
        if (expectedLength > 0 && collected >= expectedLength) {
            const int length = collected;
            expectedLength = collected = 0;
            if (server != nullptr) server->OnClientData(this, receiveBuffer, length);
            else Receive(length, receiveBuffer);
        }
        if (collected >= receiveSize) GrowReceive(receiveSize * 2);
    }
    if (expectedLength <= 0 && collected > 0 && handle != SOCKET_NONE) DeliverWhole(server);
    else if (expectedLength <= 0) expectedLength = collected = 0;
    return any;
}

void tkSocket::DeliverWhole(tkServer* server) {
    const int length = collected;
    expectedLength = collected = 0;
    if (server != nullptr) server->OnClientData(this, receiveBuffer, length);
    else Receive(length, receiveBuffer);
}

void tkSocket::ReceiveUDP() {
    while (handle != SOCKET_NONE) {
        const int available = BytesAvailable();
        if (available > receiveSize) GrowReceive(receiveSize + 32768);
        if (available <= 0) break;
        const int n = RecvFrom(receiveBuffer, receiveSize);
        if (n <= 0) break;
        if (reliable) {
            const int start = ReliableUDP_Incoming(id, receiveBuffer, n, address, port);
            if (start < 0) continue;
            Receive(n - start, receiveBuffer + start);
        } else {
            Receive(n, receiveBuffer);
        }
    }
}

void tkSocket::Receive(int length, const uint8_t* data) {
    if (data == nullptr) data = receiveBuffer;
    if (NetDebugging) {
        DebugConsole->Output("RCV : ");
        HexDump(data, length);
    }
    if (length > deliverySize) {
        deliveryBuffer = Grow(deliveryBuffer, length);
        deliverySize = length;
    }
    if (length > 0) std::memmove(deliveryBuffer, data, static_cast<size_t>(length));
    const uint8_t* payload = deliveryBuffer;
    int size = length;
    if (length >= NET_HEADER_SIZE && Net_Word(deliveryBuffer) == NET_PACKET_MAGIC && Net_Word(deliveryBuffer + 4) == 12) {
        const int32_t declared = static_cast<int32_t>(Net_Word(deliveryBuffer + 8));
        if (declared >= 0 && declared <= length - NET_HEADER_SIZE) {
            payload = deliveryBuffer + NET_HEADER_SIZE;
            size = declared;
        }
    }
    const int bufferIndex = BufferManager_Create(size > 0 ? size : 1, buffer_fixed, 1);
    IBuffer* buffer = BufferManager_Get(bufferIndex);
    if (buffer == nullptr) return;
    if (size > 0) std::memcpy(buffer->data, payload, static_cast<size_t>(size));
    Network_DataEvent(this, bufferIndex, size);
    BufferManager_Free(bufferIndex);
}

int tkSocket::SendPacket(const void* data, int length) {
    if (NetDebugging) {
        DebugConsole->Output("WRI : ");
        HexDump(static_cast<const uint8_t*>(data), length);
    }
    if (length + NET_HEADER_SIZE > sendSize) {
        sendBuffer = Grow(sendBuffer, length + NET_HEADER_SIZE);
        sendSize = length + NET_HEADER_SIZE;
    }
    Net_PutWord(sendBuffer, NET_PACKET_MAGIC);
    Net_PutWord(sendBuffer + 4, 12);
    Net_PutWord(sendBuffer + 8, static_cast<uint32_t>(length));
    if (length > 0) std::memcpy(sendBuffer + NET_HEADER_SIZE, data, static_cast<size_t>(length));
    return Send(sendBuffer, length + NET_HEADER_SIZE);
}

int tkSocket::SendTo(const char* host, int toPort, const void* data, int length, bool framed) {
    const int total = length + (framed ? NET_HEADER_SIZE : 0);
    if (total + NET_HEADER_SIZE > sendSize) {
        sendBuffer = Grow(sendBuffer, total + NET_HEADER_SIZE);
        sendSize = total + NET_HEADER_SIZE;
    }
    uint8_t* block = sendBuffer + (framed ? 0 : NET_HEADER_SIZE);
    if (length > 0) std::memcpy(sendBuffer + NET_HEADER_SIZE, data, static_cast<size_t>(length));
    if (framed) {
        Net_PutWord(sendBuffer, NET_PACKET_MAGIC);
        Net_PutWord(sendBuffer + 4, 12);
        Net_PutWord(sendBuffer + 8, static_cast<uint32_t>(length));
    }
    const int r = SendToAddress(host, toPort, block, total);
    return r < 0 ? r : total;
}

int tkSocket::SendToAddress(const char* host, int toPort, const void* data, int length) {
    uint32_t a = 0;
    if (!Resolve(host, &a)) return NetStatus;
    if (handle == SOCKET_NONE) return -2;
    const int n = Sock_SendTo(handle, data, length, static_cast<int>(flags), a, toPort);
    if (n < 0) return -2;
    return n < length ? -3 : 0;
}

int tkSocket::SendBroadcast(int toPort, const void* data, int length) {
    if (broadcastHandle == SOCKET_NONE) {
        broadcastHandle = Sock_Datagram();
        if (broadcastHandle == SOCKET_NONE) return -1;
        Sock_SetBroadcast(broadcastHandle);
    }
    const int n = Sock_SendTo(broadcastHandle, data, length, static_cast<int>(flags), 0xFFFFFFFFu, toPort);
    if (n < 0) return -2;
    return n < length ? -3 : 0;
}

void tkSocket::CloseHandle() {
    if (handle == SOCKET_NONE) return;
    Sock_Shutdown(handle);
    Sock_Close(handle);
    handle = SOCKET_NONE;
}

void tkSocket::Close() {
    FreeBuffers();
    CloseHandle();
    if (broadcastHandle != SOCKET_NONE) {
        Sock_Close(broadcastHandle);
        broadcastHandle = SOCKET_NONE;
    }
}

void tkSocket::HexDump(const uint8_t* data, int length) {
    for (int offset = 0; offset < length; offset += 16) {
        char line[128];
        int at = std::snprintf(line, sizeof(line), "%08x :: ", offset);
        const int end = offset + 16 < length ? offset + 16 : length;
        for (int i = offset; i < end; ++i) at += std::snprintf(line + at, sizeof(line) - static_cast<size_t>(at), " %02x", data[i]);
        at += std::snprintf(line + at, sizeof(line) - static_cast<size_t>(at), "\t");
        for (int i = offset; i < end; ++i) {
            const char c = static_cast<char>(data[i]);
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            at += std::snprintf(line + at, sizeof(line) - static_cast<size_t>(at), " %c", plain ? c : '.');
        }
        DebugConsole->Output("%s\n", line);
    }
}

void tkSocket::ErrorText() {
    static const struct {
        int code;
        const char* text;
    } texts[] = {
        {10004, "Error (WSAEINTR): interrupted system call\n"},
        {10009, "Error (WSAEBADF): bad file number\n"},
        {10013, "Error (WSAEACCES): permission denied\n"},
        {10014, "Error (WSAEFAULT): bad address\n"},
        {10022, "Error (WSAEINVAL): invalid argument\n"},
        {10024, "Error (WSAEMFILE): too many open files\n"},
        {10035, "Error (WSAEWOULDBLOCK): operation would block\n"},
        {10036, "Error (WSAEINPROGRESS): operation now in progress\n"},
        {10037, "Error (WSAEALREADY): operation already in progress\n"},
        {10038, "Error (WSAENOTSOCK): socket operation on non-socket\n"},
        {10039, "Error (WSAEDESTADDRREQ): destination address required\n"},
        {10041, "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"},
        {10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"},
        {10045, "Error (WSAEOPNOTSUPP): operation not supported on socket\n"},
        {10060, "Error (WSAETIMEDOUT): Connection timed out.\n"},
        {10061, "Error (WSAECONNREFUSED): Connection refused.\n"},
        {10108, "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n"},
    };
    const int code = Sock_LastError();
    for (const auto& t : texts)
        if (t.code == code) DebugConsole->Output("%s", t.text);
}
