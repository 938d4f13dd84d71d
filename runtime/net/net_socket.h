// One socket of the runtime: TCP and UDP traffic of the network built-ins,
// servers' listening sockets and clients. Polled once a frame on the main
// thread; reads never block.
#pragma once

#include <cstdint>

#include "platform/net_socket.h"

class tkServer;
class IBuffer;

constexpr uint32_t NET_PACKET_MAGIC = 0xDEADC0DEu;
constexpr uint32_t DEBUG_PACKET_MAGIC = 0xBE11C0DEu;
// The largest debugger request gathered by its length word; a longer claim is
// taken as unframed data (and refused by the debugger connection).
constexpr uint32_t DEBUG_REQUEST_LIMIT = 16u << 20;
constexpr int NET_HEADER_SIZE = 12;
// The greeting a framed server sends to each new client (with its zero).
constexpr char NET_GREETING[] = "ZD:Kavern-Connect";
constexpr int NET_GREETING_SIZE = 18;
// The proof words of the login: the client's hello and the server's answer.
constexpr uint32_t NET_HELLO_WORD1 = 0x5A4E4831u;
constexpr uint32_t NET_HELLO_WORD2 = 0x7C3E9A15u;
constexpr uint32_t NET_HELLO_WORD4 = 0u;
constexpr uint32_t NET_ANSWER_WORD1 = 0x5A4E4132u;
constexpr uint32_t NET_ANSWER_WORD2 = 0x2B61D7E4u;

// Settings shared by all sockets.
extern int NetConnectTimeout;     // milliseconds (50000)
extern bool NetNonBlockingConnect;
extern bool NetDebugging;         // "-networkdebug" (set by the command line): hex dumps
extern bool NetStarted;
extern int NetStatus;             // last connect or resolver result

class tkSocket {
public:
    explicit tkSocket(int kind);
    tkSocket(SocketHandle accepted, int kind, bool withBuffer);
    ~tkSocket();
    tkSocket(const tkSocket&) = delete;
    tkSocket& operator=(const tkSocket&) = delete;

    void Init(int kind);
    void AllocReceiveBuffer(int size);
    void FreeBuffers();
    static int Startup();
    int Create();
    int CreateHandle();
    int Bind(int port);
    int Listen(int backlog);
    SocketHandle Accept();
    int SetTimeouts(int receiveMs, int sendMs);
    int SetHardClose();
    // Address in network order; false when the host does not resolve.
    static bool Resolve(const char* host, uint32_t* address);
    // A new memory-manager text "a.b.c.d", or null.
    static char* ResolveToText(const char* host);
    int ConnectWithTimeout(const char* host, int port);
    int ConnectHandshake(const char* host, int port);
    void ProcessConnect();
    int HandshakeStep();
    int BytesAvailable();
    int Recv(void* buffer, int length);
    int RecvFrom(void* buffer, int length);
    int Send(const void* data, int length);
    int ReadAvailable(int wanted);
    int WaitRead(int ms, int wanted);
    bool ReadPacketHeader();
    bool ReceiveTCP(tkServer* server);
    void ReceiveUDP();
    void DeliverWhole(tkServer* server);
    void Receive(int length, const uint8_t* data);
    int SendPacket(const void* data, int length);
    int SendTo(const char* host, int port, const void* data, int length, bool framed);
    int SendToAddress(const char* host, int port, const void* data, int length);
    int SendBroadcast(int port, const void* data, int length);
    void CloseHandle();
    void Close();
    static void HexDump(const uint8_t* data, int length);
    static void ErrorText();
    void SetAddress(uint32_t address);

    SocketHandle handle = SOCKET_NONE;
    SocketHandle broadcastHandle = SOCKET_NONE;
    int kind = 0;
    uint32_t flags = 0;
    int loginState = 0;  // server's client: 1 waiting for the hello, 2 logged in, 3 closed
    bool debugger = false;
    bool connecting = false;
    bool handshakeRequired = false;
    bool handshaking = false;
    bool reliable = false;
    int handshakeStep = 0;
    int64_t handshakeStart = 0;
    int64_t connectStart = 0;
    IBuffer* replyBuffer = nullptr;
    uint8_t* receiveBuffer = nullptr;
    int receiveSize = 0;
    uint8_t* sendBuffer = nullptr;
    int sendSize = 0;
    uint8_t* deliveryBuffer = nullptr;
    int deliverySize = 0;
    int id = -1;
    char address[16] = {};
    int port = 0;
    int receiveTimeout = 120;
    int sendTimeout = 120;
    int expectedLength = 0;  // 0 none yet, -1 unframed, else header plus payload
    int collected = 0;

private:
    void GrowReceive(int size);
};

// A little-endian 32-bit word of a packet, read and written.
inline uint32_t Net_Word(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline void Net_PutWord(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
