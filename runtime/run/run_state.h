// The runtime rooms and the persistent instances; the rest of the run loop's
// state is in runtime/core/run_state.h.
#pragma once

#include "runtime/core/fwd.h"
#include "runtime/core/run_state.h"

class CRoom;

// One runtime room per room index, NULL until a room is first entered.
struct RoomArrayType {
    int length;
    CRoom** items;
};
extern RoomArrayType RuntimeRooms;
// Deletes the rooms beyond the new length; 0 deletes them all and frees the array.
void RoomArray_SetLength(int length);

// Instances carried from room to room.
struct PersistentListType {
    int count;
    int capacity;
    CInstance** items;
};
extern PersistentListType PersistentList;
// Resizes the list without deleting what it holds.
void PersistentList_SetLength(int length);
// Deletes the instances on the list and frees it.
void Run_FreePersistentList();
