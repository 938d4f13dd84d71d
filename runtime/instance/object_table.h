// The object table: the object records by index in ObjectMap (a chained hash
// map, so deleted objects leave no slot), filled from the OBJT chunk and by
// run-time additions. The records themselves are CObjectZD (instance/object.h);
// Object_Find, Object_Name and Object_Exists read the same map.
#pragma once

#include <cstdint>

// A new empty map (512 buckets), object count 0. Called before the chunk walk.
void Object_Init();
// The OBJT reader: one object per non-zero offset, named by the record's first
// word, then the parents are linked. False (after a damage report) for a
// chunk, record or text that does not fit.
bool Object_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Writes "Preparing %d objects:" and one line per object, compiles each one's
// events, links the parents again. False at the first object that fails.
bool Object_Prepare();
// Sets each object's parent pointer to the object of its parent index when
// that index (read unsigned) is at most 99999 and names an object.
void Object_LinkParents();
// A new empty object named "__newobject<index>"; its index.
int Object_Add();
// Destroys the first object of that index; true also when there was none.
// The index is never given out again.
bool Object_Delete(int index);
// In map order, the index of the first object whose name equals the text
// byte for byte; -1 when none.
int Object_FindByName(const char* name);
// Object indices given out so far.
int Object_Count();
// Frees every object's instance-list nodes (game load).
void Object_ClearInstanceLists();
// Destroys every object, frees the map, count 0 (shutdown).
void Object_Free();
// object_event_clear: changes nothing.
void ObjectEventClear_Stub();
