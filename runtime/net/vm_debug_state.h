// The state the remote debugger reads: values, variables, instances, the
// globals, the ds containers, the running bytecode's call stack and a few
// render facts, written into reply buffers; and the edits of single ds elements.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

class IBuffer;
class TKObjectBase;
struct VMExec;

void Debug_WriteValue(IBuffer* reply, const RValue* value);
// u32 total, u32 n; start may be moved to 0. Returns n.
int32_t Debug_WriteWindow(IBuffer* reply, int32_t total, int32_t* start);
void Debug_WriteDsList(IBuffer* reply, int32_t id, int32_t start);
void Debug_WriteDsStack(IBuffer* reply, int32_t id, int32_t start);
void Debug_WriteDsQueue(IBuffer* reply, int32_t id, int32_t start);
void Debug_WriteDsPriority(IBuffer* reply, int32_t id, int32_t start);
void Debug_WriteDsMap(IBuffer* reply, int32_t id, int32_t start);
// Returns the next column.
int32_t Debug_WriteDsGrid(IBuffer* reply, int32_t id, int32_t start);
void Debug_WriteSlots(IBuffer* reply, TKObjectBase* object, bool flag, int32_t base);
void Debug_WriteNamedSlots(IBuffer* reply, TKObjectBase* object, bool flag, int32_t base);
void Debug_WriteGlobals(IBuffer* reply, bool flag);
void Debug_WriteObject(IBuffer* reply, TKObjectBase* object, bool flag);
void Debug_WriteInstanceBuiltins(IBuffer* reply, CInstance* instance);
void Debug_WriteInstanceList(IBuffer* reply, bool flag);
void Debug_WriteCallStack(IBuffer* reply, VMExec* run, bool flag);
void Debug_WriteDsCounts(IBuffer* reply);
void Debug_WriteRenderState(IBuffer* reply, bool flag);
void Debug_WriteGlobalState(IBuffer* reply, int32_t flags);
void Debug_WriteFullState(IBuffer* reply, int32_t flags);

bool Debug_SetDsListValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsStackValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsQueueValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsPriorityValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsMapValue(int32_t id, int32_t index, const RValue* value);
bool Debug_SetDsGridValue(int32_t id, int32_t x, int32_t y, const RValue* value);

// Whether an address the IDE hands back names a live script object, or an
// array reachable from the game's variables, before it is read.
bool Debug_IsLiveObject(const void* address);
RefArray* Debug_FindLiveArray(uint64_t address);
