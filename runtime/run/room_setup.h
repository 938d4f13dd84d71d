// The room table's start-up, archive reading and shutdown (the table itself:
// runtime/graphics/room_table.h).
#pragma once

#include <cstdint>

// Empties the table, the names and the order and resets the GUI-layer
// settings; called before the chunk walk.
void Room_Init();
// The ROOM reader: a template per non-zero record offset. False (after a
// damage report) when the chunk, a record or one of its lists or texts does
// not lie inside the archive, or a room has more than 8 backgrounds or views.
bool Room_Load(uint8_t* data, uint32_t length, uint8_t* base);
// The room order from the game header just read (its position depends on the
// header's bytecode version).
bool Room_LoadOrder(const uint8_t* header);
void Room_SetLastInstanceID(int32_t id);
void Room_SetLastTileID(int32_t id);
// Game preparation's room step: nothing to do.
bool Room_Prepare();
// At shutdown: no current room, every template deleted, the order and the
// names freed, the frame counter 0.
void Room_Shutdown();

// Deletes the templates, names and retired templates and empties the order
// (Room_Init and Room_Shutdown).
void RoomTable_Free();
