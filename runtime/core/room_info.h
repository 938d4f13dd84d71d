// What the folders below the room's own read of a room (its speed, its size
// and its active instance list), reached through one table. The table in use
// by default is the room's own (runtime/run); a test may install another for
// a while.
#pragma once

class CRoom;
struct CInstanceList;

struct RoomInfo {
    int (*speed)(CRoom* room);                  // 30 without a room
    int (*width)(CRoom* room);                  // 0 without a room
    int (*height)(CRoom* room);                 // 0 without a room
    CInstanceList* (*activeList)(CRoom* room);  // NULL without a room
};

// Installs a table (NULL restores the room's); returns the previous.
const RoomInfo* RoomInfo_Install(const RoomInfo* info);
extern const RoomInfo* RoomInfos;
