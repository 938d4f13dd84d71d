// A listening socket with the set of its connected clients: accepts, greets,
// checks the login, reads the clients and notices disconnections.
#pragma once

#include <cstdint>

class tkSocket;

constexpr int NET_SET_SIZE = 1024;
constexpr int NET_MAX_CLIENTS = 1014;
extern const uint8_t NET_REFUSAL[6];  // "ZD:BYE"

struct SocketSet {
    tkSocket* sockets[NET_SET_SIZE];
    int handleCount;
    SocketSet();
    void Add(tkSocket* socket);
    bool Remove(tkSocket* socket);
    bool Contains(const tkSocket* socket) const;
};

class tkServer {
public:
    explicit tkServer(bool raw);
    ~tkServer();
    tkServer(const tkServer&) = delete;
    tkServer& operator=(const tkServer&) = delete;

    int Start(int kind, int port, int maxClients, bool debuggerFlag);
    void SetId(int serverId);
    void Process();
    void ProcessTCP();
    void ProcessUDP();
    void OnClientData(tkSocket* client, const uint8_t* data, int length);
    bool RemoveClient(tkSocket* socket);
    void Destroy();

    tkSocket* listening = nullptr;
    SocketSet* all = nullptr;
    SocketSet* ready = nullptr;
    uint8_t* receiveBuffer = nullptr;
    int receiveSize = 65536;
    int debuggerReplySize = 131072;
    int id = -1;
    bool raw = false;
    bool debugger = false;
    bool destroyed = false;  // taken out of the table during one of its events
    int kind = 0;
    int maxClients = NET_MAX_CLIENTS;
    int clientCount = 0;

private:
    void Refuse(tkSocket* client);
    void AcceptClient();
    void ClientGone(tkSocket* client);
};
