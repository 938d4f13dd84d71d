#include "runtime/net/net_server.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/net_socket.h"
#include "runtime/net/network.h"

const uint8_t NET_REFUSAL[6] = {'Z', 'D', ':', 'B', 'Y', 'E'};

namespace {
void FillPeer(tkSocket* client) {
    uint32_t a = 0;
    int peerPort = 0;
    if (Sock_PeerAddress(client->handle, &a, &peerPort)) client->SetAddress(a);
}
}  // namespace

SocketSet::SocketSet() : sockets{}, handleCount(0) {}

void SocketSet::Add(tkSocket* socket) {
    for (tkSocket*& entry : sockets) {
        if (entry == socket) return;
        if (entry == nullptr) {
            if (handleCount >= NET_SET_SIZE) return;
            entry = socket;
            ++handleCount;
            return;
        }
    }
}

bool SocketSet::Contains(const tkSocket* socket) const {
    for (const tkSocket* entry : sockets)
        if (entry == socket) return true;
    return false;
}

bool SocketSet::Remove(tkSocket* socket) {
    if (socket == nullptr) return false;
    for (tkSocket*& entry : sockets) {
        if (entry == socket) {
            entry = nullptr;
            --handleCount;
            return true;
        }
    }
    return false;
}

tkServer::tkServer(bool isRaw) : raw(isRaw) {
    if (!NetStarted) tkSocket::Startup();
    receiveBuffer = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(receiveSize)));
}

tkServer::~tkServer() { Destroy(); }

int tkServer::Start(int serverKind, int port, int maximum, bool debuggerFlag) {
    maxClients = maximum;
    kind = serverKind;
    debugger = debuggerFlag;
    if (kind != 0 && kind != 1 && kind != 3 && kind != 4) return -1;
    auto* socket = new tkSocket(kind);
    socket->debugger = debuggerFlag;
    socket->Create();
    if (socket->handle == SOCKET_NONE) {
        DebugConsole->Output("Error: Can't open main server socket\n");
        delete socket;
        return -1;
    }
    int r = socket->Bind(port);
    if (r != 0) {
        DebugConsole->Output("cannot bind port ");
        delete socket;
        return r;
    }
    if (kind == 0 || kind == 3) {
        r = socket->Listen(5);
        if (r != 0) {
            DebugConsole->Output("cannot listen on selected port");
            delete socket;
            return r;
        }
    } else {
        socket->replyBuffer = new Buffer_Standard(debuggerReplySize, 1, 1);
    }
    listening = socket;
    listening->port = port;
    all = new SocketSet();
    ready = new SocketSet();
    all->Add(listening);
    return 0;
}

void tkServer::SetId(int serverId) {
    id = serverId;
    if (listening != nullptr) listening->id = serverId;
}

void tkServer::Process() {
    if (listening == nullptr) return;
    if (kind == 0 || kind == 3) ProcessTCP();
    else ProcessUDP();
}

void tkServer::Refuse(tkSocket* client) {
    FillPeer(client);
    DebugConsole->Output("Client Refused: %s\n", client->address);
    if (client->Send(NET_REFUSAL, 6) != 6) DebugConsole->Output("send error");
    client->CloseHandle();
    delete client;
}

void tkServer::AcceptClient() {
    const SocketHandle h = listening->Accept();
    if (h == SOCKET_NONE) return;
    auto* client = new tkSocket(h, kind, true);
    if (clientCount >= maxClients) {
        Refuse(client);
        return;
    }
    if (debugger) {
        client->debugger = true;
        client->id = -1;
    } else {
        const int clientId = Network_AllocSlot(client, true);
        if (clientId < 0) {
            Refuse(client);
            return;
        }
        client->id = clientId;
    }
    ++clientCount;
    all->Add(client);
    FillPeer(client);
    DebugConsole->Output("Client(%d) Connected: %s\n", client->id, client->address);
    client->port = listening->port;
    if (!raw) {
        client->loginState = 1;
        uint8_t greeting[NET_GREETING_SIZE];
        std::memcpy(greeting, NET_GREETING, NET_GREETING_SIZE);
        if (client->Send(greeting, NET_GREETING_SIZE) != NET_GREETING_SIZE) {
            all->Remove(client);
            DebugConsole->Output("send error");
        }
    }
    if (client->debugger) client->replyBuffer = new Buffer_Standard(debuggerReplySize, 1, 1);
    if (raw) {
        client->loginState = 2;
        Network_ConnectionEvent(true, id, client->id, client->port, client->address);
    }
}

void tkServer::ClientGone(tkSocket* client) {
    DebugConsole->Output("Client(%d) Disconnected: %s\n", client->id, client->address);
    const int keptPort = client->port;
    char keptAddress[16];
    std::memcpy(keptAddress, client->address, sizeof(keptAddress));
    --clientCount;
    all->Remove(client);
    client->CloseHandle();
    const bool wasLoggedIn = client->loginState == 2;
    client->loginState = 3;
    if (client->debugger) {
        Network_Discard(client);
        if (wasLoggedIn) {
            Debug_ClearBreakpoints();
            Debug_SetPaused(false);
            Debug_SetConnected(false);
        }
        return;
    }
    const int freed = Network_FreeSlotOfSocket(client);
    if (wasLoggedIn) Network_ConnectionEvent(false, id, freed, keptPort, keptAddress);
}

void tkServer::ProcessTCP() {
    *ready = *all;
    SocketHandle handles[NET_SET_SIZE];
    tkSocket* owners[NET_SET_SIZE];
    int count = 0;
    for (tkSocket* s : ready->sockets) {
        if (s == nullptr || s->handle == SOCKET_NONE) continue;
        handles[count] = s->handle;
        owners[count++] = s;
    }
    bool readable[NET_SET_SIZE];
    const int n = Sock_PollRead(handles, count, readable);
    if (n == 0) return;
    if (n < 0) tkSocket::ErrorText();
    for (int i = 0; i < count && !destroyed; ++i) {
        if (!readable[i]) continue;
        tkSocket* s = owners[i];
        // Skipped when an event of this walk destroyed it.
        if (!all->Contains(s)) continue;
        if (s == listening) {
            AcceptClient();
            continue;
        }
        const bool read = s->ReceiveTCP(this);
        if (destroyed || s->handle == SOCKET_NONE) continue;
        if (!read) ClientGone(s);
    }
}

void tkServer::ProcessUDP() {
    if (listening->handle == SOCKET_NONE) return;
    bool readable = false;
    if (Sock_PollRead(&listening->handle, 1, &readable) < 1) return;
    while (!destroyed && listening->handle != SOCKET_NONE) {
        const int available = listening->BytesAvailable();
        if (available > receiveSize) {
            receiveSize += 32768;
            receiveBuffer = static_cast<uint8_t*>(MEM_REALLOC(receiveBuffer, static_cast<uint32_t>(receiveSize)));
        }
        if (available <= 0) break;
        const int n = listening->RecvFrom(receiveBuffer, receiveSize);
        if (n <= 0) break;
        OnClientData(listening, receiveBuffer, n);
    }
}

void tkServer::OnClientData(tkSocket* client, const uint8_t* data, int length) {
    const bool datagram = kind == 1 || kind == 4;
    if (!datagram && client->loginState == 1) {
        if (length >= 12 && Net_Word(data) == NET_HELLO_WORD1 && Net_Word(data + 4) == NET_HELLO_WORD2 && Net_Word(data + 8) == 16) {
            uint8_t answer[12];
            Net_PutWord(answer, NET_ANSWER_WORD1);
            Net_PutWord(answer + 4, NET_ANSWER_WORD2);
            Net_PutWord(answer + 8, 12);
            client->Send(answer, 12);
            client->loginState = 2;
            if (!client->debugger) {
                Network_ConnectionEvent(true, id, client->id, client->port, client->address);
            } else {
                DebuggerDestroyIPSocket();
                Debug_SetConnected(true);
            }
        } else {
            DebugConsole->Output("ERROR: login failed\n");
            if (RemoveClient(client)) {
                if (client->debugger) Network_Discard(client);
                else Network_FreeSlotOfSocket(client);
            }
        }
        return;
    }
    if (client->debugger && client->loginState == 2 && !datagram) {
        if (length >= 16 && Net_Word(data) == DEBUG_MAGIC && Net_Word(data + 4) == DEBUG_REQUEST_HEAD_WORD &&
            Net_Word(data + 8) == static_cast<uint32_t>(length) && client->replyBuffer != nullptr) {
            client->replyBuffer->Seek(buffer_seek_start, 0);
            DebugReplyTarget target;
            target.socket = client;
            ProcessDebugPacket(target, client->replyBuffer, data, static_cast<uint32_t>(length));
        } else {
            // Nothing but debugger requests is taken on a debugger connection.
            DebugConsole->Output("Debugger request refused: %d bytes without a valid request head\n", length);
        }
        return;
    }
    if (datagram || client->loginState == 2) {
        client->Receive(length, data);
    }
}

bool tkServer::RemoveClient(tkSocket* socket) {
    if (all == nullptr || !all->Remove(socket)) return false;
    --clientCount;
    return true;
}

void tkServer::Destroy() {
    delete listening;
    listening = nullptr;
    delete all;
    delete ready;
    all = ready = nullptr;
    MEM_FREE(receiveBuffer);
    receiveBuffer = nullptr;
}
