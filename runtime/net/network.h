// The socket id table, the network_* built-ins, the per-frame poll and the
// networking event ("other" 68, performed at once with async_load set).
#pragma once

#include <cstdint>

class tkSocket;
class tkServer;

constexpr int NET_SLOT_COUNT = 1024;
constexpr int EVENT_OTHER_NETWORKING = 68;

struct SocketSlot {
    bool used;
    bool serverClient;
    tkSocket* socket;
    tkServer* server;
};
extern SocketSlot SocketSlots[NET_SLOT_COUNT];
// Called after the instances of each networking event, with its map (the
// event's observers outside the game: tests, tools).
using NetworkEventWatch = void (*)(int mapIndex);
extern NetworkEventWatch NetworkEventWatcher;
// The event map kept for the run (-1 before the first event).
extern int NetworkEventMap;

void InitNetworkFunctions();
void Network_Process();
void Network_Shutdown();
void Network_PollServers();
// The first free id, marked used with the socket (and flag); -1 when full.
int Network_AllocSlot(tkSocket* socket, bool serverClient);
// Frees the id holding the socket and deletes the socket; the id or -1.
int Network_FreeSlotOfSocket(tkSocket* socket);
void Network_DestroySlot(int id);
// Closes the socket's handle now and deletes it once no poll is using it.
void Network_Discard(tkSocket* socket);
void Network_Discard(tkServer* server);
// The socket of a used id (a server's listening socket), or null.
tkSocket* Network_SocketOf(int id);

void Network_ConnectionEvent(bool connected, int serverId, int clientId, int port, const char* ip);
void Network_ConnectResultEvent(tkSocket* socket, bool succeeded);
void Network_DataEvent(tkSocket* socket, int bufferIndex, int size);

// Reliable datagrams over UDP sockets.
int ReliableUDP_Send(int socketId, const char* host, int port, const uint8_t* data, int size);
// Where the payload starts, or -1 when nothing is delivered.
int ReliableUDP_Incoming(int socketId, const uint8_t* datagram, int length, const char* address, int port);
void ReliableUDP_Process();
bool ReliableUDP_NoteReceived(int socketId, const char* address, int port, uint32_t sequence);
int ReliableUDP_PendingCount();
