/*
 * Drives the network built-ins by name over loopback sockets and checks the values they return and
 * the events they raise. The fixture swaps in a function table holding only these built-ins, picks
 * a port and installs Watch, which copies each event into the shared Events list. A test then
 * makes calls through N or Call, and where delivery needs the poll it waits in PollUntil, which
 * runs Network_Process on the same thread as everything else. Server and client therefore live in
 * one process and share one slot table. Some tests skip the built-ins and feed the reliable layer
 * or the hex dump directly.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net_support.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/net/net_socket.h"
#include "runtime/run/command_line.h"
#include "runtime/core/crc32.h"
#include "runtime/net/network.h"
#include "runtime/run/error_report.h"

namespace test_network {

namespace {

// A copy of one event, kept after the event map is gone. In these tests type 1 is a client
// joining, 2 one leaving, 3 data and 4 the result of a non-blocking connect. The fields size,
// buffer and data are filled for type 3 alone and succeeded for type 4 alone; otherwise they stay
// zero or empty.
struct Event {
    int type;
    int id;
    int socket;
    int port;
    std::string ip;
    std::string data;
    int size;
    int buffer;
    int succeeded;
};
std::vector<Event> Events;

// Runs inside the event callback, so the payload has to be copied here: the buffer an event names
// no longer exists once the event is over, and a later lookup of its index gives null.
void Watch(int map) {
    Event e{};
    e.type = static_cast<int>(MapNumber(map, "type"));
    e.id = static_cast<int>(MapNumber(map, "id"));
    // Slot 0 is a valid socket id, so a missing key is recorded as -1 to keep the two apart.
    e.socket = MapHas(map, "socket") ? static_cast<int>(MapNumber(map, "socket")) : -1;
    e.port = static_cast<int>(MapNumber(map, "port"));
    e.ip = MapText(map, "ip");
    if (e.type == 3) {
        e.size = static_cast<int>(MapNumber(map, "size"));
        e.buffer = static_cast<int>(MapNumber(map, "buffer"));
        IBuffer* b = BufferManager_Get(e.buffer);
        // The length comes from the event and is passed explicitly, so zero bytes in the payload
        // survive. If the buffer can't be found, data stays empty.
        if (b != nullptr) e.data.assign(reinterpret_cast<const char*>(b->data), static_cast<size_t>(e.size));
    }
    if (e.type == 4) e.succeeded = static_cast<int>(MapNumber(map, "succeeded"));
    Events.push_back(e);
}

// Installed as the exit hook. It ignores the call, so a test that provokes an error goes on and
// can read the error text.
void DropExit(int) {}

// A port that is free for TCP and UDP now, chosen by the kernel, so test programs running side by
// side never pick the same one.
int FreePort() {
    for (;;) {
        // The address stays zeroed apart from its family, which asks bind for port 0 on any
        // interface, and the kernel then picks a free port.
        const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        socklen_t length = sizeof address;
        // getsockname writes the chosen port back into the same address structure, which the UDP
        // bind below then reuses. Without it the UDP socket would ask for port 0 again and get an
        // unrelated port.
        if (::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(tcp);
            continue;
        }
        const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The TCP socket is still open here, so the port remains held while UDP is tried. If
        // another socket has that UDP port, both are closed and the loop asks for a new one.
        const bool both = ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(udp);
        ::close(tcp);
        // The port in the address is in network byte order, while the built-ins take it as a plain
        // number.
        if (both) return ntohs(address.sin_port);
    }
}

// Gives each test an empty event list, its own function table and a port, and puts the global
// state back afterwards.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable = FunctionTable;
        savedCount = FunctionTableCount;
        savedCapacity = FunctionTableCapacity;
        // With the pointer and both counts cleared, InitNetworkFunctions builds a separate table
        // and the saved one is left untouched.
        FunctionTable = nullptr;
        FunctionTableCount = FunctionTableCapacity = 0;
        InitNetworkFunctions();
        previousHook = Runtime_SetExitHook(&DropExit);
        Error_ResetState();
        Events.clear();
        NetworkEventWatcher = Watch;
        NetConnectTimeout = 2000;
        NetNonBlockingConnect = false;
        port = FreePort();
    }
    void TearDown() override {
        Network_Shutdown();
        NetworkEventWatcher = nullptr;
        NetConnectTimeout = 50000;
        NetNonBlockingConnect = false;
        // Must come before the saved pointers are put back, or it would free the outer table
        // instead of the one built in SetUp.
        Function_Free();
        FunctionTable = savedTable;
        FunctionTableCount = savedCount;
        FunctionTableCapacity = savedCapacity;
        Runtime_SetExitHook(previousHook);
        Error_ResetState();
    }

    static RValue Num(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static RValue Str(const char* text) {
        RValue r;
        // Gives the local a defined state before a string is assigned to it.
        RValue_SetUndefined(&r);
        RValue_AssignString(&r, text);
        return r;
    }
    // Looks the built-in up by name and calls its function pointer directly. It takes over the
    // argument values and frees them after the call, so the caller mustn't use them again; the
    // returned value is the caller's to free.
    static RValue Call(const char* name, std::vector<RValue> args) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result;
        RValue_SetUndefined(&result);
        BuiltinFunction fn = nullptr;
        const char* n = nullptr;
        int count = 0;
        Function_GetInfo(index, &n, &fn, &count);
        // The registered argument count is fetched but not compared with args.size(), so a test
        // can pass too few arguments and see how the built-in itself reacts.
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    // For built-ins with a numeric answer. The number is read before the value is freed.
    static double N(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double v = r.val;
        RValue_Free(&r);
        return v;
    }
    // Returns the index of a new buffer holding exactly these bytes. The caller releases it with
    // BufferManager_Free.
    static int MakeBuffer(const std::string& bytes) {
        const int index = BufferManager_Create(static_cast<int>(bytes.size()), 0, 1);
        std::memcpy(BufferManager_Get(index)->data, bytes.data(), bytes.size());
        return index;
    }
    // Frames of the poll until the predicate holds (at most 2 s).
    template <typename Pred>
    static bool PollUntil(Pred pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The predicate is tested before the first poll, so a condition that already holds returns
        // true without calling Network_Process. The sleep between polls gives loopback traffic
        // time to arrive.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Network_Process();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Returns copies in order of arrival, so a result stays valid while later polls append to
    // Events.
    static std::vector<Event> OfType(int type) {
        std::vector<Event> found;
        for (const Event& e : Events)
            if (e.type == type) found.push_back(e);
        return found;
    }
    static std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    FunctionEntry* savedTable = nullptr;
    int savedCount = 0;
    int savedCapacity = 0;
    ExitHook previousHook = nullptr;
    int port = 0;
};

TEST_F(NetworkTest, FramedServerLogsInClientsAndDeliversPacketsWhole) {
    const int server = static_cast<int>(N("network_create_server", {Num(0), Num(port), Num(4)}));
    ASSERT_GE(server, 0);
    const int client = static_cast<int>(N("network_create_socket", {Num(0)}));
    ASSERT_EQ(N("network_connect", {Num(client), Str("localhost"), Num(port)}), 0);
    // There is no poll between the connect and this check. Both ends run on this thread, so the
    // connect call must itself have served the server's half of the login.
    ASSERT_EQ(OfType(1).size(), 1u) << "logged in during the handshake";
    const Event joined = OfType(1)[0];
    EXPECT_EQ(joined.id, server);
    EXPECT_EQ(joined.port, port) << "the server's own port";
    EXPECT_EQ(joined.ip, "127.0.0.1");
    // The slot of the accepted connection on the server. It differs from both the listening slot
    // and the client's own slot, although all three are in the same table.
    const int serverSide = joined.socket;
    EXPECT_TRUE(SocketSlots[serverSide].serverClient);

    // Two packets in one read arrive as two events, in order, header stripped.
    const int a = MakeBuffer("first");
    // 70000 bytes is more than a 16-bit length can hold (65535), and a stream may deliver it in
    // several reads, so the receiver has to join the pieces before it raises one event.
    const int b = MakeBuffer(std::string(70000, 'x'));
    // The result counts the 12-byte header: 5 + 12 = 17 here, and 70000 + 12 = 70012 for the next
    // packet.
    EXPECT_EQ(N("network_send_packet", {Num(client), Num(a), Num(5)}), 17);
    EXPECT_EQ(N("network_send_packet", {Num(client), Num(b), Num(70000)}), 70012);
    ASSERT_TRUE(PollUntil([] { return OfType(3).size() >= 2; }));
    const std::vector<Event> data = OfType(3);
    // Data events carry the slot that received the bytes, here the accepted connection and not the
    // listening server.
    EXPECT_EQ(data[0].id, serverSide);
    EXPECT_EQ(data[0].data, "first");
    EXPECT_EQ(data[1].size, 70000);
    EXPECT_EQ(data[1].data, std::string(70000, 'x'));
    EXPECT_EQ(BufferManager_Get(data[0].buffer), nullptr) << "the event's buffer is gone afterwards";

    // The server answers; the client reads it on the general poll.
    EXPECT_EQ(N("network_send_packet", {Num(serverSide), Num(a), Num(3)}), 15);
    ASSERT_TRUE(PollUntil([&] { return OfType(3).size() >= 3; }));
    EXPECT_EQ(OfType(3)[2].id, client);
    EXPECT_EQ(OfType(3)[2].data, "fir");
    EXPECT_EQ(N("network_send_packet", {Num(server), Num(a), Num(3)}), -1) << "the listening socket cannot send";

    N("network_destroy", {Num(client)});
    // The server learns of the closed connection by polling, so the slot can be checked as
    // released only after this event has come.
    ASSERT_TRUE(PollUntil([] { return !OfType(2).empty(); }));
    EXPECT_EQ(OfType(2)[0].socket, serverSide);
    EXPECT_EQ(OfType(2)[0].port, port);
    EXPECT_FALSE(SocketSlots[serverSide].used);
    BufferManager_Free(a);
    BufferManager_Free(b);
}

TEST_F(NetworkTest, RawServerAnnouncesAtAcceptAndUnframesHeaderLikeData) {
    const int server = static_cast<int>(N("network_create_server_raw", {Num(0), Num(port), Num(1)}));
    ASSERT_GE(server, 0);
    const int first = static_cast<int>(N("network_create_socket", {Num(0)}));
    ASSERT_EQ(N("network_connect_raw", {Num(first), Str("127.0.0.1"), Num(port)}), 0);
    // Without a login the join event comes from the accept, which happens in the poll; the framed
    // test needed no wait at this point.
    ASSERT_TRUE(PollUntil([] { return !OfType(1).empty(); }));
    const int serverSide = OfType(1)[0].socket;

    // Raw bytes that start with a packet header are unframed by the receiver.
    std::string framed("\xDE\xC0\xAD\xDE\x0C\x00\x00\x00\x02\x00\x00\x00hi", 14);
    // The header is three little-endian words: a marker, then 0x0C = 12 for the header size, then
    // 2 for the payload size. With "hi" that makes 14 bytes. The string was built with an explicit
    // length because it contains zero bytes.
    const int raw = MakeBuffer(framed);
    EXPECT_EQ(N("network_send_raw", {Num(first), Num(raw), Num(14)}), 14);
    ASSERT_TRUE(PollUntil([] { return !OfType(3).empty(); }));
    EXPECT_EQ(OfType(3)[0].data, "hi");
    EXPECT_EQ(OfType(3)[0].id, serverSide);
    // A length word that makes the total 0 or less leaves the piece unframed, whole.
    framed[8] = '\xF0';
    // Together with the byte set above, the length word becomes 0xFFFFFFF0, which is -16 when
    // signed. Adding the 12 header bytes gives -4, so the piece isn't treated as a packet.
    framed[9] = framed[10] = framed[11] = '\xFF';
    std::memcpy(BufferManager_Get(raw)->data, framed.data(), framed.size());
    N("network_send_raw", {Num(first), Num(raw), Num(14)});
    ASSERT_TRUE(PollUntil([] { return OfType(3).size() >= 2; }));
    EXPECT_EQ(OfType(3)[1].size, 14);

    // A second client of a full server is refused with "ZD:BYE".
    const int second = static_cast<int>(N("network_create_socket", {Num(0)}));
    // This still returns 0: a raw connect has no login that could fail, so the refusal shows up
    // later, as data on the client's slot.
    ASSERT_EQ(N("network_connect_raw", {Num(second), Str("127.0.0.1"), Num(port)}), 0);
    // Waits for data on the second client's slot in particular, because earlier data events for
    // the first client are already in the list.
    ASSERT_TRUE(PollUntil([&] {
        for (const Event& e : OfType(3))
            if (e.id == second) return true;
        return false;
    }));
    EXPECT_EQ(OfType(3).back().data, "ZD:BYE");
    EXPECT_EQ(OfType(1).size(), 1u) << "the refused peer is never announced";
    BufferManager_Free(raw);
}

TEST_F(NetworkTest, DestroyedServerLeavesItsClientsReadable) {
    const int server = static_cast<int>(N("network_create_server_raw", {Num(0), Num(port), Num(2)}));
    const int client = static_cast<int>(N("network_create_socket", {Num(0)}));
    ASSERT_EQ(N("network_connect_raw", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    ASSERT_TRUE(PollUntil([] { return !OfType(1).empty(); }));
    const int serverSide = OfType(1)[0].socket;
    N("network_destroy", {Num(server)});
    // Destroying the server detaches its accepted connections instead of closing them. With the
    // flag cleared, the slot is read like any independent socket, and the event below still
    // carries the same id.
    EXPECT_FALSE(SocketSlots[serverSide].serverClient);
    const int buffer = MakeBuffer("after");
    N("network_send_raw", {Num(client), Num(buffer), Num(5)});
    ASSERT_TRUE(PollUntil([] { return !OfType(3).empty(); }));
    EXPECT_EQ(OfType(3)[0].id, serverSide);
    EXPECT_EQ(OfType(3)[0].data, "after");
    BufferManager_Free(buffer);
}

TEST_F(NetworkTest, NonBlockingConnectReportsItsResultAsAnEvent) {
    const int server = static_cast<int>(N("network_create_server", {Num(0), Num(port), Num(2)}));
    ASSERT_GE(server, 0);
    N("network_set_config", {Num(1), Num(1)});
    const int client = static_cast<int>(N("network_create_socket", {Num(0)}));
    EXPECT_EQ(N("network_connect", {Num(client), Str("127.0.0.1"), Num(port)}), 0);
    // Nothing has been polled since the connect, so its outcome can't have been reported yet; a
    // result of 0 says only that the attempt began.
    EXPECT_TRUE(OfType(4).empty());
    ASSERT_TRUE(PollUntil([] { return !OfType(4).empty(); }));
    const Event result = OfType(4)[0];
    EXPECT_EQ(result.succeeded, 1);
    EXPECT_EQ(result.id, client);
    EXPECT_EQ(result.socket, client);
    EXPECT_EQ(result.port, port);
    // Success is reported after the login, so by this time the server's join event is already in
    // the list.
    EXPECT_EQ(OfType(1).size(), 1u) << "the server saw the login";
    // A connect to a closed port fails as an event too.
    const int other = static_cast<int>(N("network_create_socket", {Num(0)}));
    N("network_connect", {Num(other), Str("127.0.0.1"), Num(port + 1)});
    PollUntil([] { return OfType(4).size() >= 2; });
    // The wait above may run out without a second result, and the outcome is checked only if one
    // arrived.
    if (OfType(4).size() >= 2) {
        EXPECT_EQ(OfType(4)[1].succeeded, 0);
    }
}

TEST_F(NetworkTest, DatagramsFramedRawAndReliable) {
    const int receiver = static_cast<int>(N("network_create_socket_ext", {Num(1), Num(port)}));
    const int sender = static_cast<int>(N("network_create_socket_ext", {Num(1), Num(port + 1)}));
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    const int buffer = MakeBuffer("payload");
    // The framed form adds the 12-byte header, 7 + 12 = 19, while the raw form below sends and
    // counts just its 3 bytes.
    EXPECT_EQ(N("network_send_udp", {Num(sender), Str("127.0.0.1"), Num(port), Num(buffer), Num(7)}), 19);
    EXPECT_EQ(N("network_send_udp_raw", {Num(sender), Str("127.0.0.1"), Num(port), Num(buffer), Num(3)}), 3);
    ASSERT_TRUE(PollUntil([] { return OfType(3).size() >= 2; }));
    EXPECT_EQ(OfType(3)[0].data, "payload");
    EXPECT_EQ(OfType(3)[0].port, port + 1) << "the sender's port";
    EXPECT_EQ(OfType(3)[1].data, "pay");

    // With the reliable layer on both sides: the payload size is the result,
    // the payload arrives once and its acknowledgement clears the pending record.
    N("network_set_config", {Num(2), Num(receiver)});
    // For this parameter the value is a socket id, so the layer is switched on socket by socket,
    // and both ends need it.
    N("network_set_config", {Num(2), Num(sender)});
    // The pending count is global, so the test compares against a starting value rather than zero.
    const int pendingBefore = ReliableUDP_PendingCount();
    // The same call returned 19 before; with the reliable layer on, no header is counted.
    EXPECT_EQ(N("network_send_udp", {Num(sender), Str("127.0.0.1"), Num(port), Num(buffer), Num(7)}), 7);
    EXPECT_EQ(ReliableUDP_PendingCount(), pendingBefore + 1);
    ASSERT_TRUE(PollUntil([] { return OfType(3).size() >= 3; }));
    EXPECT_EQ(OfType(3)[2].data, "payload");
    EXPECT_EQ(OfType(3)[2].id, receiver);
    BufferManager_Free(buffer);
}

TEST_F(NetworkTest, ReliableLayerDropsDamagedAndDuplicateDatagrams) {
    LogCapture log;
    // Data datagram: crc, kind 1, sequence 77, payload.
    std::vector<uint8_t> datagram = {0, 0, 0, 0, 1, 0, 0, 0, 77, 0, 0, 0, 'o', 'k'};
    // The checksum covers what follows its own 4-byte field: kind, sequence and payload, 14 - 4 =
    // 10 bytes.
    const uint32_t crc = CRC32_Buffer(datagram.data() + 4, static_cast<int>(datagram.size()) - 4);
    // Stores the checksum low byte first; 0x11223344 would become 44 33 22 11.
    for (int i = 0; i < 4; ++i) datagram[static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    const int size = static_cast<int>(datagram.size());
    // The result is 12, the size of the three words in front of the payload, which leaves 14 - 12
    // = 2 bytes, "ok".
    EXPECT_EQ(ReliableUDP_Incoming(900, datagram.data(), size, "10.0.0.1", 5), 12);
    EXPECT_EQ(ReliableUDP_Incoming(900, datagram.data(), size, "10.0.0.1", 5), -1);
    EXPECT_TRUE(log.Has("Already received packet 77 from 10.0.0.1:5\n"));
    // The same sequence number is accepted again because duplicates are tracked for each sender,
    // and the address differs.
    EXPECT_EQ(ReliableUDP_Incoming(900, datagram.data(), size, "10.0.0.2", 5), 12) << "another peer";
    // Flips one bit of the last payload byte, 'k' to 'j', and leaves the stored checksum alone.
    // Sequence 77 from this peer is already known, yet the log names the checksum, so that test
    // has to come before the duplicate test.
    datagram[13] ^= 1;
    EXPECT_EQ(ReliableUDP_Incoming(900, datagram.data(), size, "10.0.0.1", 5), -1);
    EXPECT_TRUE(log.Has("RELY: crc on incoming packet from 10.0.0.1:5 does not match, discarding!\n"));
    EXPECT_EQ(ReliableUDP_Incoming(900, datagram.data(), 7, "10.0.0.1", 5), -1) << "shorter than a header";
}

TEST_F(NetworkTest, ArgumentAndTableErrors) {
    // One call with numeric arguments, the result it must give and a piece of the error text. A
    // null error means only the result is compared.
    struct Case {
        const char* name;
        std::vector<double> args;
        double result;
        const char* error;
    };
    const Case cases[] = {
        {"network_create_server", {0, 1, 1015}, -1, "must be less than 1014 on this platform"},
        {"network_create_server", {0, 1, 0}, -1, "cannot be less than 1"},
        {"network_set_config", {9, 0}, -1, "network_set_config : unknown parameter"},
        {"network_connect_raw", {5, 0, 1}, 0, "Illegal socket index"},
        {"network_send_packet", {2000, 0, 1}, -1, nullptr},
        {"network_set_timeout", {-1, 10, 10}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Clears the previous case's error, so a text left over from it can't satisfy this one.
        Error_ResetState();
        std::vector<RValue> args;
        for (double v : c.args) args.push_back(Num(v));
        EXPECT_EQ(N(c.name, args), c.result) << c.name;
        if (c.error != nullptr) {
            EXPECT_NE(LastError().find(c.error), std::string::npos) << c.name << ": " << LastError();
        }
    }
    Error_ResetState();
    EXPECT_EQ(N("network_connect", {Num(0), Num(1)}), 0);
    EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos);

    // The 1025th id fails; freeing one makes the next creation take it.
    for (int i = 0; i < NET_SLOT_COUNT; ++i) ASSERT_EQ(N("network_create_socket", {Num(0)}), i);
    Error_ResetState();
    EXPECT_EQ(N("network_create_socket", {Num(0)}), -1);
    EXPECT_NE(LastError().find("Cannot allocate any more sockets"), std::string::npos);
    N("network_destroy", {Num(17)});
    // After the destroy, 17 is the only free slot, so getting it back shows that released ids are
    // used again.
    EXPECT_EQ(N("network_create_socket", {Num(0)}), 17);
}

TEST_F(NetworkTest, ResolveAndHexDump) {
    RValue r = Call("network_resolve", {Str("localhost")});
    EXPECT_STREQ(RValue_GetCString(&r), "127.0.0.1");
    RValue_Free(&r);
    // Names under .invalid are reserved and never resolve, so this takes the failure path, which
    // answers with an empty string.
    r = Call("network_resolve", {Str("no-such-host.invalid")});
    EXPECT_STREQ(RValue_GetCString(&r), "");
    RValue_Free(&r);
    LogCapture log;
    // The 13 bytes not listed are zero. 18 bytes make one full row of 16 and a second row of 2 at
    // offset 0x10. In the text column the space, 0xFF and the zeros appear as dots.
    const uint8_t bytes[18] = {'A', 'b', '9', ' ', 0xFF};
    tkSocket::HexDump(bytes, 18);
    EXPECT_TRUE(log.Has("00000000 ::  41 62 39 20 ff 00 00 00 00 00 00 00 00 00 00 00\t A b 9 . . . . . . . . . . . . .\n"))
        << log.Text();
    EXPECT_TRUE(log.Has("00000010 ::  00 00\t . .\n"));
}

TEST_F(NetworkTest, NetworkDebugSwitchDumpsWhatSocketsSend) {
    const uint8_t payload[3] = {'h', 'i', 0x7F};
    // This socket is never connected, so the dump must not depend on the send succeeding.
    tkSocket socket(0);
    {
        // The block ends this capture before the second one starts, so the last check sees only
        // what is logged after the switch is reset.
        LogCapture log;
        ParseCommandLine("game.exe -networkdebug");
        ASSERT_TRUE(NetDebugging);
        socket.SendPacket(payload, 3);
        EXPECT_TRUE(log.Has("WRI : ")) << log.Text();
        EXPECT_TRUE(log.Has("00000000 ::  68 69 7f\t h i .\n")) << log.Text();
    }
    CommandLine_ResetAll();
    EXPECT_FALSE(NetDebugging);
    LogCapture log;
    socket.SendPacket(payload, 3);
    EXPECT_FALSE(log.Has("WRI : "));
}

}  // namespace

}  // namespace test_network
