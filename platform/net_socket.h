// POSIX sockets with the error codes the runtime reports (the Winsock
// numbers: 10035 would block, 10061 refused, ...). Addresses are IPv4 in
// network byte order.
#pragma once

#include <cstdint>

using SocketHandle = int;
constexpr SocketHandle SOCKET_NONE = -1;

SocketHandle Sock_Stream();
SocketHandle Sock_Datagram();
// Options: 0 on success, -1 on failure (Sock_LastError tells why).
int Sock_SetNoDelay(SocketHandle h);
int Sock_SetLinger(SocketHandle h, bool on, int seconds);
int Sock_SetNonBlocking(SocketHandle h, bool on);
int Sock_SetReceiveTimeout(SocketHandle h, int ms);
int Sock_SetSendTimeout(SocketHandle h, int ms);
int Sock_SetReuseAddress(SocketHandle h);
int Sock_SetBroadcast(SocketHandle h);
int Sock_BindAny(SocketHandle h, int port);
// Binds to 127.0.0.1 only (the remote debugger's server).
int Sock_BindLoopback(SocketHandle h, int port);
// The address and port a socket is bound to; false when it cannot be read.
bool Sock_LocalAddress(SocketHandle h, uint32_t* address, int* port);
int Sock_Listen(SocketHandle h, int backlog);
SocketHandle Sock_Accept(SocketHandle h, uint32_t* address, int* port);
int Sock_Connect(SocketHandle h, uint32_t address, int port);
// 1 ready, 0 timed out, -1 failed.
int Sock_WaitReady(SocketHandle h, int64_t micros, bool read, bool write);
// Handles (of count) that can be read now are marked in ready; the number marked, -1 on failure.
int Sock_PollRead(const SocketHandle* handles, int count, bool* ready);
// The pending error of the socket (0 none).
int Sock_PendingError(SocketHandle h);
// Bytes that can be read at once; for a datagram socket, the size of the next datagram.
int Sock_Available(SocketHandle h);
int Sock_Recv(SocketHandle h, void* buffer, int length, int flags);
int Sock_RecvFrom(SocketHandle h, void* buffer, int length, int flags, uint32_t* address, int* port);
int Sock_Send(SocketHandle h, const void* data, int length, int flags);
int Sock_SendTo(SocketHandle h, const void* data, int length, int flags, uint32_t address, int port);
bool Sock_PeerAddress(SocketHandle h, uint32_t* address, int* port);
void Sock_Shutdown(SocketHandle h);
void Sock_Close(SocketHandle h);
// Looks a host name up; the resolver's status (0 found).
int Sock_Lookup(const char* host, uint32_t* address);
// A dotted-decimal text, or false.
bool Sock_ParseDotted(const char* text, uint32_t* address);
// The last failure as a Winsock error number.
int Sock_LastError();
