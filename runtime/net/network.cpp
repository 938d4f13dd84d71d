/*
 * Gives scripts integer ids for sockets and servers and carries traffic both ways. A call goes
 * from a built-in through SocketSlots to a tkSocket or tkServer; news comes back when the poll
 * walks the slots and an event function fills one shared map and runs the networking event. A
 * handler may destroy the very socket being polled, so removal has two steps: the slot is freed at
 * once, while the object waits in a discard list until NetworkPollDepth is back at zero.
 * InitNetworkFunctions has to run first, since it clears the table and registers the built-ins.
 */
#include "runtime/net/network.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/run_link.h"
#include "runtime/net/net_server.h"
#include "runtime/net/net_socket.h"
#include "runtime/data/async_queue.h"

// The index is the id that scripts hold. A used slot has a socket or a server, or neither while
// CreateServer is still starting one.
SocketSlot SocketSlots[NET_SLOT_COUNT];
int NetworkEventMap = -1;
NetworkEventWatch NetworkEventWatcher = nullptr;

namespace {

// Sockets and servers taken out of the table while a poll or an event may
// still use them; deleted when no poll runs.
std::vector<tkSocket*> DiscardedSockets;
std::vector<tkServer*> DiscardedServers;
// Number of open PollScopes. An event raised inside a poll makes it 2, and deletion waits until
// both have ended.
int NetworkPollDepth = 0;
constexpr int kEventOther = 7;

// Each list is swapped into a local before its objects are deleted, so a destructor that discards
// something more appends to the global list and cannot disturb the running loop.
void FlushDiscarded() {
    if (NetworkPollDepth > 0) return;
    std::vector<tkSocket*> sockets;
    sockets.swap(DiscardedSockets);
    for (tkSocket* s : sockets) delete s;
    std::vector<tkServer*> servers;
    servers.swap(DiscardedServers);
    for (tkServer* s : servers) delete s;
}

// Keeps discarded objects alive while it exists. Only the outermost scope really deletes, because
// an inner one leaves the depth above zero and the flush returns early.
struct PollScope {
    PollScope() { ++NetworkPollDepth; }
    ~PollScope() {
        --NetworkPollDepth;
        FlushDiscarded();
    }
};

void NetReport(const char* message) { Error_ReportRuntime(message, false); }

// The range test must stay first: ids come straight from scripts and would otherwise index outside
// the table.
bool ValidId(int id) { return id >= 0 && id < NET_SLOT_COUNT && SocketSlots[id].used; }

IBuffer* BufferArg(const RValue* args, int index) { return BufferManager_Get(TKGetInt32(args, index)); }

// The byte count of a size argument, kept inside the buffer.
int SizeArg(const RValue* args, int index, const IBuffer* buffer) {
    // With a 256-byte buffer, a request for 1000 becomes 256 and a request for -5 becomes 0, so
    // the senders below never read past the buffer's end.
    int size = TKGetInt32(args, index);
    if (size < 0) size = 0;
    if (size > buffer->size) size = buffer->size;
    return size;
}

// One map serves all networking events. Its entries hold only until the next event clears it, so a
// handler that needs a value later has to copy it out.
void PrepareEventMap() {
    if (NetworkEventMap >= 0) DsMap_Clear(NetworkEventMap);
    else NetworkEventMap = DsMap_Create();
}

// The scope is needed because a handler may destroy the socket whose event this is, while callers
// further up the stack still hold its pointer.
void PerformNetworkEvent() {
    PollScope scope;
    AsyncLoadMapId = NetworkEventMap;
    int count = 0;
    const int* objects = nullptr;
    ObjectLists_Get(kEventOther, EVENT_OTHER_NETWORKING, &count, &objects);
    for (int i = 0; i < count; ++i) {
        CObjectZD* object = Object_Find(objects[i]);
        if (object == nullptr) continue;
        void* cursor = nullptr;
        for (CInstance* instance = CObjectZD_NextInstance(object, &cursor); instance != nullptr;
             instance = CObjectZD_NextInstance(object, &cursor)) {
            PerformEvent(instance, instance, objects[i], kEventOther, EVENT_OTHER_NETWORKING);
        }
    }
    // Runs before AsyncLoadMapId is reset and after the handlers, so the watcher sees the map as
    // they left it.
    if (NetworkEventWatcher != nullptr) NetworkEventWatcher(NetworkEventMap);
    AsyncLoadMapId = -1;
}

// Kind 2 (Bluetooth) has no transport in the engine: it is reported, and the
// slot is still made, as every other kind.
int CreateSocketSlot(int kind) {
    if (kind == 2) NetReport("Error: Bluetooth not yet implemented");
    auto* socket = new tkSocket(kind);
    const int id = Network_AllocSlot(socket, false);
    if (id < 0) {
        delete socket;
        NetReport("Cannot allocate any more sockets");
        return -1;
    }
    // The event functions report socket->id, so the socket has to know its own slot.
    socket->id = id;
    socket->AllocReceiveBuffer(65536);
    return id;
}

#define ARGS RValue& result, CInstance*, CInstance*, int argc, RValue* args

// Kinds 1 and 4, which the poll reads as datagrams, get their handle here because they can send
// without a connect call first. Other kinds leave this function without one.
void F_NetworkCreateSocket(ARGS) {
    (void)argc;
    Real(result, -1);
    if (!NetStarted) tkSocket::Startup();
    const int kind = TKGetInt32(args, 0);
    const int id = CreateSocketSlot(kind);
    if (id < 0) return;
    if (kind == 1 || kind == 4) SocketSlots[id].socket->CreateHandle();
    Real(result, id);
}

// Binding needs a handle, so one is made here whatever the kind. If either step fails the slot is
// released and the script gets -1 instead of the id of an unbound socket.
void F_NetworkCreateSocketExt(ARGS) {
    (void)argc;
    Real(result, -1);
    if (!NetStarted) tkSocket::Startup();
    const int id = CreateSocketSlot(TKGetInt32(args, 0));
    if (id < 0) return;
    tkSocket* socket = SocketSlots[id].socket;
    socket->CreateHandle();
    if (socket->handle == SOCKET_NONE || socket->Bind(TKGetInt32(args, 1)) != 0) {
        Network_DestroySlot(id);
        return;
    }
    Real(result, id);
}

// Both server built-ins end here and differ only in the raw flag. The result is -1 from the start,
// so each early return already reports failure.
void CreateServer(RValue& result, RValue* args, bool raw) {
    Real(result, -1);
    if (!NetStarted) tkSocket::Startup();
    const int kind = TKGetInt32(args, 0);
    const int port = TKGetInt32(args, 1);
    const int maximum = TKGetInt32(args, 2);
    if (maximum > NET_MAX_CLIENTS) {
        char text[128];
        std::snprintf(text, sizeof(text), "Maximum number of clients for server must be less than %d on this platform",
                      NET_MAX_CLIENTS);
        NetReport(text);
        return;
    }
    if (maximum < 1) {
        NetReport("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (kind == 2) NetReport("Error: Bluetooth not yet implemented");
    // Reserving the id first means a full table is noticed before the server is started. Until
    // Start succeeds the slot is used but holds two null pointers.
    const int id = Network_AllocSlot(nullptr, false);
    if (id < 0) {
        NetReport("Cannot allocate anymore sockets");
        return;
    }
    auto* server = new tkServer(raw);
    // A server that fails to start never entered the table, so it is deleted directly rather than
    // discarded, and resetting the slot makes the id free again.
    if (server->Start(kind, port, maximum, false) != 0) {
        delete server;
        SocketSlots[id] = {false, false, nullptr, nullptr};
        return;
    }
    SocketSlots[id].server = server;
    server->SetId(id);
    Real(result, id);
}

void F_NetworkCreateServer(ARGS) {
    (void)argc;
    CreateServer(result, args, false);
}
void F_NetworkCreateServerRaw(ARGS) {
    (void)argc;
    CreateServer(result, args, true);
}

// Early returns give 0 here, not the -1 of the create and send calls. The handshake form checks
// argument count and types itself before reading them; the raw form goes straight to the
// conversions.
void Connect(RValue& result, int argc, RValue* args, bool handshake) {
    Real(result, 0);
    if (!NetStarted) tkSocket::Startup();
    if (handshake) {
        if (argc != 3) {
            NetReport("Illegal argument count");
            return;
        }
        const auto number = [](const RValue& v) {
            const uint32_t k = v.Kind();
            return k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
        };
        if (!number(args[0]) || args[1].Kind() != KIND_STRING || !number(args[2])) {
            NetReport("Illegal argument type");
            return;
        }
    }
    const int id = TKGetInt32(args, 0);
    // A server's id is refused too, because its slot has no socket of its own.
    if (!ValidId(id) || SocketSlots[id].socket == nullptr) {
        NetReport("Illegal socket index");
        return;
    }
    tkSocket* socket = SocketSlots[id].socket;
    const char* host = TKGetString(args, 1);
    const int port = TKGetInt32(args, 2);
    Real(result, handshake ? socket->ConnectHandshake(host, port) : socket->ConnectWithTimeout(host, port));
}

void F_NetworkConnect(ARGS) { Connect(result, argc, args, true); }
void F_NetworkConnectRaw(ARGS) { Connect(result, argc, args, false); }

// Data is taken from the start of the buffer, whatever its current position. A server's id is
// accepted and stands for its listening socket.
void Send(RValue& result, RValue* args, bool framed) {
    Real(result, -1);
    const int id = TKGetInt32(args, 0);
    IBuffer* buffer = BufferArg(args, 1);
    tkSocket* socket = Network_SocketOf(id);
    if (socket == nullptr || buffer == nullptr) return;
    const int size = SizeArg(args, 2, buffer);
    Real(result, framed ? socket->SendPacket(buffer->data, size) : socket->Send(buffer->data, size));
}

void F_NetworkSendPacket(ARGS) {
    (void)argc;
    Send(result, args, true);
}
void F_NetworkSendRaw(ARGS) {
    (void)argc;
    Send(result, args, false);
}

void F_NetworkSendBroadcast(ARGS) {
    (void)argc;
    Real(result, -1);
    if (!NetStarted) tkSocket::Startup();
    IBuffer* buffer = BufferArg(args, 2);
    if (buffer == nullptr) {
        NetReport("Illegal Buffer ID");
        return;
    }
    tkSocket* socket = Network_SocketOf(TKGetInt32(args, 0));
    if (socket == nullptr) return;
    const int size = SizeArg(args, 3, buffer);
    const int r = socket->SendBroadcast(TKGetInt32(args, 1), buffer->data, size);
    // A successful broadcast reports the clamped payload size instead of the socket call's own
    // count; a negative result is passed on unchanged.
    Real(result, r >= 0 ? size : r);
}

// The host and port travel with each call, so one socket can send to many peers.
void Network_SendUDP(RValue& result, RValue* args, bool framed) {
    Real(result, -1);
    const int id = TKGetInt32(args, 0);
    IBuffer* buffer = BufferArg(args, 3);
    tkSocket* socket = Network_SocketOf(id);
    if (socket == nullptr || buffer == nullptr) return;
    const char* host = TKGetString(args, 1);
    const int port = TKGetInt32(args, 2);
    const int size = SizeArg(args, 4, buffer);
    // Reliable delivery needs both the framed call and the flag set by network_set_config. Raw
    // sends and server ids, whose slot has no socket, take the plain path below.
    if (framed && SocketSlots[id].socket != nullptr && SocketSlots[id].socket->reliable) {
        Real(result, ReliableUDP_Send(id, host, port, buffer->data, size));
        return;
    }
    Real(result, socket->SendTo(host, port, buffer->data, size, framed));
}

void F_NetworkSendUdp(ARGS) {
    (void)argc;
    Network_SendUDP(result, args, true);
}
void F_NetworkSendUdpRaw(ARGS) {
    (void)argc;
    Network_SendUDP(result, args, false);
}

void F_NetworkResolve(ARGS) {
    (void)argc;
    if (!NetStarted) tkSocket::Startup();
    char* text = tkSocket::ResolveToText(TKGetString(args, 0));
    // A host that does not resolve gives an empty string, not an error. The text belongs to this
    // function and is freed once it has been assigned.
    RValue_AssignString(&result, text != nullptr ? text : "");
    MEM_FREE(text);
}

void F_NetworkDestroy(ARGS) {
    (void)argc;
    (void)result;
    Network_DestroySlot(TKGetInt32(args, 0));
}

void F_NetworkSetTimeout(ARGS) {
    (void)argc;
    Real(result, 0);
    tkSocket* socket = Network_SocketOf(TKGetInt32(args, 0));
    if (socket == nullptr) return;
    Real(result, socket->SetTimeouts(TKGetInt32(args, 1), TKGetInt32(args, 2)));
}

// Options 0 and 1 change settings shared by all sockets; 2 to 4 take a socket id as the second
// argument. Only option 4 and an unknown option replace the initial 0.
void F_NetworkSetConfig(ARGS) {
    (void)argc;
    Real(result, 0);
    const int option = TKGetInt32(args, 0);
    // Yields null for a server's id as well, so options 2 to 4 do nothing to a listening socket
    // and the result stays 0.
    auto own = [&]() -> tkSocket* {
        const int id = TKGetInt32(args, 1);
        return ValidId(id) ? SocketSlots[id].socket : nullptr;
    };
    switch (option) {
        case 0:
            NetConnectTimeout = TKGetInt32(args, 1);
            break;
        case 1:
            NetNonBlockingConnect = TKGetBool(args, 1);
            break;
        case 2:
            if (tkSocket* s = own()) s->reliable = true;
            break;
        case 3:
            if (tkSocket* s = own()) s->reliable = false;
            break;
        case 4:
            if (tkSocket* s = own()) Real(result, s->SetHardClose());
            break;
        default:
            NetReport("network_set_config : unknown parameter");
            Real(result, -1);
            break;
    }
}

#undef ARGS

}  // namespace

void InitNetworkFunctions() {
    // Only forgets the entries and deletes nothing, so a table with live sockets needs
    // Network_Shutdown first.
    for (SocketSlot& slot : SocketSlots) slot = {false, false, nullptr, nullptr};
    Function_Add("network_create_socket", F_NetworkCreateSocket, 1);
    Function_Add("network_create_socket_ext", F_NetworkCreateSocketExt, 2);
    Function_Add("network_create_server", F_NetworkCreateServer, 3);
    Function_Add("network_create_server_raw", F_NetworkCreateServerRaw, 3);
    Function_Add("network_connect", F_NetworkConnect, 3);
    Function_Add("network_connect_raw", F_NetworkConnectRaw, 3);
    Function_Add("network_send_packet", F_NetworkSendPacket, 3);
    Function_Add("network_send_raw", F_NetworkSendRaw, 3);
    Function_Add("network_send_broadcast", F_NetworkSendBroadcast, 4);
    Function_Add("network_send_udp", F_NetworkSendUdp, 5);
    Function_Add("network_send_udp_raw", F_NetworkSendUdpRaw, 5);
    Function_Add("network_resolve", F_NetworkResolve, 1);
    Function_Add("network_destroy", F_NetworkDestroy, 1);
    Function_Add("network_set_timeout", F_NetworkSetTimeout, 3);
    Function_Add("network_set_config", F_NetworkSetConfig, 2);
}

// The search starts at 0, so a freed id is soon handed out again, and an old id kept by a script
// may then name a different socket.
int Network_AllocSlot(tkSocket* socket, bool serverClient) {
    for (int i = 0; i < NET_SLOT_COUNT; ++i) {
        if (SocketSlots[i].used) continue;
        SocketSlots[i] = {true, serverClient, socket, nullptr};
        return i;
    }
    return -1;
}

tkSocket* Network_SocketOf(int id) {
    if (!ValidId(id)) return nullptr;
    if (SocketSlots[id].socket != nullptr) return SocketSlots[id].socket;
    return SocketSlots[id].server != nullptr ? SocketSlots[id].server->listening : nullptr;
}

// Take the socket out of the table before calling, and call once per socket. With no poll open it
// is deleted before this returns, so the pointer must not be used afterwards.
void Network_Discard(tkSocket* socket) {
    if (socket == nullptr) return;
    socket->CloseHandle();
    DiscardedSockets.push_back(socket);
    FlushDiscarded();
}

// The flag tells code still holding the pointer that the server is gone, as the object itself may
// outlive this call.
void Network_Discard(tkServer* server) {
    if (server == nullptr) return;
    server->destroyed = true;
    if (server->listening != nullptr) server->listening->CloseHandle();
    DiscardedServers.push_back(server);
    FlushDiscarded();
}

// The argument must not be null: server slots have a null socket and would match. The slot is
// cleared before the discards, so the table never points at a deleted object.
int Network_FreeSlotOfSocket(tkSocket* socket) {
    for (int i = 0; i < NET_SLOT_COUNT; ++i) {
        SocketSlot& slot = SocketSlots[i];
        if (!slot.used || slot.socket != socket) continue;
        tkServer* server = slot.server;
        slot = {false, false, nullptr, nullptr};
        Network_Discard(socket);
        Network_Discard(server);
        return i;
    }
    return -1;
}

void Network_DestroySlot(int id) {
    if (!ValidId(id)) return;
    SocketSlot& slot = SocketSlots[id];
    // Clearing this first makes the id invalid at once and keeps the loops below from visiting the
    // slot being destroyed.
    slot.used = false;
    slot.serverClient = false;
    if (slot.server != nullptr) {
        tkServer* server = slot.server;
        for (SocketSlot& other : SocketSlots) {
            // A client the server gives up loses its flag, so if its slot stays in use
            // Network_Process reads it directly from then on.
            if (other.used && other.serverClient && server->RemoveClient(other.socket)) other.serverClient = false;
        }
        Network_Discard(server);
    }
    if (slot.socket != nullptr) {
        tkSocket* socket = slot.socket;
        for (SocketSlot& other : SocketSlots) {
            // A server that still listed this socket would be left with a dangling pointer after
            // the discard.
            if (other.used && other.server != nullptr) other.server->RemoveClient(socket);
        }
        socket->CloseHandle();
        // Has to be set before the discard, which may delete the socket immediately.
        socket->loginState = 3;
        Network_Discard(socket);
    }
    slot.socket = nullptr;
    slot.server = nullptr;
}

// The last flush also covers objects discarded earlier. Inside an open poll they stay until that
// poll ends.
void Network_Shutdown() {
    for (int i = 0; i < NET_SLOT_COUNT; ++i) Network_DestroySlot(i);
    FlushDiscarded();
}

// Services servers alone: pending connects, plain sockets and reliable resends wait for
// Network_Process.
void Network_PollServers() {
    PollScope scope;
    for (SocketSlot& slot : SocketSlots)
        if (slot.used && slot.server != nullptr) slot.server->Process();
}

void Network_Process() {
    {
        PollScope scope;
        for (int i = 0; i < NET_SLOT_COUNT; ++i) {
            SocketSlot& slot = SocketSlots[i];
            if (!slot.used) continue;
            if (slot.socket != nullptr) slot.socket->ProcessConnect();
            // Tested again in case an event handler destroyed this slot during the connect step.
            // The fields below are read afresh through the reference for the same reason.
            if (!slot.used) continue;
            if (slot.server != nullptr) {
                slot.server->Process();
                continue;
            }
            tkSocket* socket = slot.socket;
            // Server clients are left to their server, and a socket still connecting or in its
            // handshake must not have its bytes taken as ordinary data.
            if (socket == nullptr || socket->receiveBuffer == nullptr || slot.serverClient || socket->connecting ||
                socket->handshaking)
                continue;
            if (socket->kind == 0 || socket->kind == 3) socket->ReceiveTCP(nullptr);
            else if (socket->kind == 1 || socket->kind == 4) socket->ReceiveUDP();
        }
        // Runs inside the scope, so sockets discarded during the loop are still held while resends
        // go out.
        ReliableUDP_Process();
    }
}

// Type 1 is a connect and 2 a disconnect. Here "id" is the server and "socket" the client, unlike
// the data event, where "id" is the receiving socket.
void Network_ConnectionEvent(bool connected, int serverId, int clientId, int port, const char* ip) {
    PrepareEventMap();
    DsMapAddDoubleLocked(NetworkEventMap, "type", connected ? 1 : 2);
    DsMapAddDoubleLocked(NetworkEventMap, "id", serverId);
    DsMapAddDoubleLocked(NetworkEventMap, "socket", clientId);
    DsMapAddDoubleLocked(NetworkEventMap, "port", port);
    DsMapAddStringLocked(NetworkEventMap, "ip", ip);
    PerformNetworkEvent();
}

// Both "id" and "socket" carry the connecting socket, since no server is involved.
void Network_ConnectResultEvent(tkSocket* socket, bool succeeded) {
    PrepareEventMap();
    DsMapAddDoubleLocked(NetworkEventMap, "type", 4);
    DsMapAddDoubleLocked(NetworkEventMap, "socket", socket->id);
    DsMapAddDoubleLocked(NetworkEventMap, "id", socket->id);
    DsMapAddDoubleLocked(NetworkEventMap, "succeeded", succeeded ? 1 : 0);
    DsMapAddStringLocked(NetworkEventMap, "ip", socket->address);
    DsMapAddDoubleLocked(NetworkEventMap, "port", socket->port);
    PerformNetworkEvent();
}

// The address and port come from the socket's own fields, so these must describe the sender before
// the call.
void Network_DataEvent(tkSocket* socket, int bufferIndex, int size) {
    PrepareEventMap();
    DsMapAddDoubleLocked(NetworkEventMap, "type", 3);
    DsMapAddDoubleLocked(NetworkEventMap, "id", socket->id);
    DsMapAddDoubleLocked(NetworkEventMap, "buffer", bufferIndex);
    DsMapAddDoubleLocked(NetworkEventMap, "size", size);
    DsMapAddStringLocked(NetworkEventMap, "ip", socket->address);
    DsMapAddDoubleLocked(NetworkEventMap, "port", socket->port);
    PerformNetworkEvent();
}
