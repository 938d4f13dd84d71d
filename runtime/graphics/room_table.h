// The room table: the room templates by room index with their names, the
// room order (the sequence the rooms follow; its first room starts the game),
// and the run-time additions (room_add, room_duplicate, room_assign).
#pragma once

#include <cstdint>

class CRoom;

struct RoomTableType {
    int32_t count;
    int32_t capacity;
    CRoom** items;    // NULL for an index the archive lists without a record
    char** names;     // parallel to items (memory manager texts)
};
extern RoomTableType RoomTable;
// Grows the table (templates and names) to count entries, the new ones empty.
bool RoomTable_SetLength(int32_t count);

struct RoomOrderType {
    int32_t count;
    int32_t* items;
};
extern RoomOrderType RoomOrder;

int Room_Count();
bool Room_Exists(int index);
CRoom* Room_Get(int index);
// "<undefined>" for an index out of range or without a template.
const char* Room_Name(int index);
// The lowest index with a template whose name equals the text byte for byte;
// -1 when none.
int Room_FindByName(const char* name);

// The room order's first and last entries (-1 when the order is empty), and
// the neighbours of a room in it.
int Room_First();
int Room_Last();
int Room_Previous(int room);
int Room_Next(int room);

// room_add: a new empty template named "__newroom<index>"; its index.
int Room_Add();
// room_duplicate: a copy of the template (records copied, no instances
// made); its index, or -1 when the source has no template.
int Room_Duplicate(int source);
// room_assign: the destination's template becomes a copy of the source's
// (placed instances made). False when either index has no template.
bool Room_Assign(int destination, int source);

// The pointer lies inside the loaded archive (its end included).
bool IsInArchiveData(const void* pointer);

// The GUI-layer settings of the display that Room_Init resets.
struct GuiLayerSettingsType {
    int32_t width;
    int32_t height;
    bool maximise;
    float maximiseOffsetX;
    float maximiseOffsetY;
    float scaleX;
    float scaleY;
    float viewScaleX;
    float viewScaleY;
    bool applyAtOnce;
};
extern GuiLayerSettingsType GuiLayerSettings;

// Templates replaced by room_assign, kept (a copy made from them may still
// be running) until Room_Shutdown.
struct RetiredRoomsType {
    int32_t count;
    CRoom** items;
};
extern RetiredRoomsType RetiredRooms;
