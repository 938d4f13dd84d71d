// Reliable datagrams: checksummed, sequenced, acknowledged and resent UDP.
#include <cstring>

#include "platform/timing.h"
#include "runtime/core/console.h"
#include "runtime/core/crc32.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/net/net_socket.h"
#include "runtime/net/network.h"

namespace {

// Bytes 0-3 hold the checksum, 4-7 the kind, 8-11 the sequence number, and the payload follows.
constexpr int kHeader = 12;
// Ring positions are kept in uint8_t, so this size cannot go above 256.
constexpr int kRing = 255;
constexpr float kAckInterval = 1.0f;
constexpr float kResendInterval = 3.0f;

// Owns its buffer and host text, both released by FreePending. Records are appended when sent or
// resent, which keeps the list ordered by lastSend, oldest first.
struct ReliablePending {
    uint32_t sequence;
    int bufferIndex;
    char* host;
    int port;
    int socketId;
    int64_t lastSend;
    ReliablePending* next;
};

// One sender as seen by one socket. The ring does two jobs: entries from readIndex up to
// writeIndex still await acknowledgement, and the older ones remain to recognise duplicates.
struct ReliablePeer {
    char* address;
    int port;
    int socketId;
    uint32_t ring[kRing];
    uint8_t readIndex;
    uint8_t writeIndex;
    ReliablePeer* next;
    int64_t lastFlush;
};

// Shared by all sockets and peers. It starts at 1 because a new peer's ring is filled with zeros,
// so number 0 would look already received.
uint32_t NextSequence = 1;
ReliablePending* PendingHead = nullptr;
ReliablePeer* PeerHead = nullptr;

// Times are in microseconds, and the interval must be exceeded, not just reached.
bool Elapsed(int64_t since, int64_t now, float seconds) {
    return static_cast<float>(now - since) / 1000000.0f > seconds;
}

void AppendPending(ReliablePending* record) {
    record->next = nullptr;
    ReliablePending** link = &PendingHead;
    while (*link != nullptr) link = &(*link)->next;
    *link = record;
}

void FreePending(ReliablePending* record) {
    BufferManager_Free(record->bufferIndex);
    MEM_FREE(record->host);
    delete record;
}

// Sends the whole buffer unframed; the send result.
int SendRaw(int socketId, const char* host, int port, IBuffer* buffer, int size) {
    tkSocket* socket = Network_SocketOf(socketId);
    if (socket == nullptr || buffer == nullptr) return -1;
    if (size == -1) size = buffer->usedSize;
    return socket->SendTo(host, port, buffer->data, size, false);
}

// Builds the datagram of the kind, sends it and keeps it pending; the send result.
int SendKept(int socketId, const char* host, int port, uint32_t kind, const uint8_t* payload, int size) {
    const uint32_t sequence = NextSequence++;
    const int index = BufferManager_Create(size + kHeader, buffer_fast, 1);
    IBuffer* buffer = BufferManager_Get(index);
    if (buffer == nullptr) return -1;
    Net_PutWord(buffer->data + 4, kind);
    Net_PutWord(buffer->data + 8, sequence);
    if (size > 0) std::memcpy(buffer->data + kHeader, payload, static_cast<size_t>(size));
    // Written last because it covers everything after itself. A 100-byte payload makes a 112-byte
    // datagram with the checksum taken over 108 bytes.
    Net_PutWord(buffer->data, CRC32_Buffer(buffer->data + 4, size + kHeader - 4));
    buffer->usedSize = size + kHeader;
    const int sent = SendRaw(socketId, host, port, buffer, size + kHeader);
    // The record is kept even when the send failed, so the resend loop tries again. It takes its
    // own copy of the host, as the caller's text may not last.
    auto* record = new ReliablePending{sequence, index, String_Copy(host != nullptr ? host : ""), port, socketId,
                                       Timing_GetTime(), nullptr};
    AppendPending(record);
    return sent;
}

// A number that is no longer pending is ignored, so repeated acknowledgements change nothing.
void Acknowledge(uint32_t sequence) {
    for (ReliablePending** link = &PendingHead; *link != nullptr; link = &(*link)->next) {
        if ((*link)->sequence != sequence) continue;
        ReliablePending* record = *link;
        *link = record->next;
        FreePending(record);
        return;
    }
}

ReliablePeer* FindPeer(int socketId, const char* address, int port) {
    for (ReliablePeer* p = PeerHead; p != nullptr; p = p->next)
        if (p->port == port && p->socketId == socketId && std::strcmp(p->address, address) == 0) return p;
    return nullptr;
}

void FlushAcks(ReliablePeer* peer, int64_t now) {
    // Unread entries may wrap: from read 250 to write 4 the count is 4 - 250 + 255 = 9, made of
    // slots 250 to 254 and 0 to 3.
    const int count = peer->writeIndex >= peer->readIndex ? peer->writeIndex - peer->readIndex
                                                          : peer->writeIndex - peer->readIndex + kRing;
    if (count <= 0) return;
    uint8_t list[kRing * 4];
    int at = 0;
    for (int i = peer->readIndex; at < count; i = (i + 1) % kRing) Net_PutWord(list + 4 * at++, peer->ring[i]);
    // The acknowledgement is itself numbered and kept pending, so it is resent if lost and the
    // receiver acknowledges it in turn.
    SendKept(peer->socketId, peer->address, peer->port, 2, list, count * 4);
    peer->readIndex = peer->writeIndex;
    peer->lastFlush = now;
}

}  // namespace

int ReliableUDP_Send(int socketId, const char* host, int port, const uint8_t* data, int size) {
    const int sent = SendKept(socketId, host, port, 1, data, size);
    if (sent < 0) return sent;
    // Reports payload bytes only: 112 sent gives 100. An empty payload sends just the 12-byte
    // header and so gives -4.
    return sent > kHeader ? sent - kHeader : -4;
}

bool ReliableUDP_NoteReceived(int socketId, const char* address, int port, uint32_t sequence) {
    ReliablePeer* peer = FindPeer(socketId, address, port);
    if (peer == nullptr) {
        peer = new ReliablePeer{};
        peer->address = String_Copy(address);
        peer->port = port;
        peer->socketId = socketId;
        peer->lastFlush = Timing_GetTime();
        ReliablePeer** link = &PeerHead;
        while (*link != nullptr) link = &(*link)->next;
        *link = peer;
    }
    // The whole ring is searched, not only the unread part, so a duplicate is caught among the
    // last 255 numbers from this peer.
    for (uint32_t seen : peer->ring) {
        if (seen == sequence) {
            DebugConsole->Output("Already received packet %d from %s:%d\n", static_cast<int>(sequence), address, port);
            return false;
        }
    }
    peer->ring[peer->writeIndex] = sequence;
    peer->writeIndex = static_cast<uint8_t>((peer->writeIndex + 1) % kRing);
    // A ring about to overrun is flushed at once, so no number is lost unacknowledged.
    const int count = (peer->writeIndex + kRing - peer->readIndex) % kRing;
    // Equal indexes mean an empty ring, so 254 is the most it can hold unread.
    if (count == kRing - 1) FlushAcks(peer, Timing_GetTime());
    return true;
}

int ReliableUDP_Incoming(int socketId, const uint8_t* datagram, int length, const char* address, int port) {
    if (length < 8) return -1;
    const uint8_t kind = datagram[4];
    if (kind != 0 && length < kHeader) return -1;
    // Checked before the number is noted: a damaged datagram is neither recorded nor acknowledged,
    // and the sender will resend it.
    if (CRC32_Buffer(datagram + 4, length - 4) != Net_Word(datagram)) {
        DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return -1;
    }
    switch (kind) {
        case 0:
            // Kind 0 has no sequence number, so its payload starts right after the kind word and
            // nothing is acknowledged.
            return 8;
        case 1:
            return ReliableUDP_NoteReceived(socketId, address, port, Net_Word(datagram + 8)) ? kHeader : -1;
        case 2:
            if (ReliableUDP_NoteReceived(socketId, address, port, Net_Word(datagram + 8))) {
                // Leftover bytes are dropped: a 22-byte datagram has 10 after the header, which
                // gives two numbers.
                for (int i = 0; i < (length - kHeader) / 4; ++i) Acknowledge(Net_Word(datagram + kHeader + 4 * i));
            }
            return -1;
        default:
            DebugConsole->Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
            return -1;
    }
}

void ReliableUDP_Process() {
    const int64_t start = Timing_GetTime();
    for (ReliablePeer* peer = PeerHead; peer != nullptr; peer = peer->next)
        if (Elapsed(peer->lastFlush, start, kAckInterval)) FlushAcks(peer, start);
    // Read again after the flush, so acknowledgements queued just now are not later than this
    // time.
    const int64_t now = Timing_GetTime();
    // Stops at the first record not yet due, which the list order allows. Each resent record goes
    // to the tail stamped with now, so it cannot come due again in this loop.
    while (PendingHead != nullptr && Elapsed(PendingHead->lastSend, now, kResendInterval)) {
        ReliablePending* record = PendingHead;
        PendingHead = record->next;
        tkSocket* socket = Network_SocketOf(record->socketId);
        IBuffer* buffer = BufferManager_Get(record->bufferIndex);
        if (socket != nullptr && buffer != nullptr)
            socket->SendTo(record->host, record->port, buffer->data, buffer->usedSize, false);
        record->lastSend = now;
        AppendPending(record);
    }
}

// Counts unacknowledged acknowledgement datagrams as well as data.
int ReliableUDP_PendingCount() {
    int count = 0;
    for (ReliablePending* p = PendingHead; p != nullptr; p = p->next) ++count;
    return count;
}
