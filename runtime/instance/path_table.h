// The path table: the archive's PATH chunk and the paths scripts add, by index.
#pragma once

#include <cstdint>

#include "runtime/core/resource_table.h"
#include "runtime/instance/path.h"

// The table (slots, owned paths, owned names).
ResourceTable<CPath>& PathTable();

// The PATH reader. False (after a damage report) for a chunk, record or name
// that does not fit.
bool Path_Load(uint8_t* data, uint32_t length, uint8_t* base);
// A new empty path named "__newpath<index>"; its index.
int Path_Add();
// A copy of an existing path in a new slot; -1 when the source does not exist.
int Path_Duplicate(int source);
// Copies the source into the destination slot (an empty slot gets a new
// path; the destination keeps its name). False for a missing source or a
// destination out of range; assigning a path to itself is reported.
bool Path_Assign(int destination, int source);
bool Path_Delete(int index);

bool Path_Exists(int index);
const char* Path_Name(int index);
CPath* Path_Get(int index);
// The lowest index whose name equals the text; -1 when none.
int Path_FindByName(const char* name);
int Path_Count();

// Empty the table (before the chunk walk, at start-up, at shutdown).
void Path_Reset();
void Path_Init();
void Path_Free();
