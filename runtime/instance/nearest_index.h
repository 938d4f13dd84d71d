// Point indices of objects' instances for the nearest-instance questions, and
// the per-object sets of deactivated instances that object-wide activation
// walks. An object's index mirrors its inherited instance list (own and
// descendants' instances, in list order); it is made on the first question
// about the object and kept exact as instances are listed, unlisted and
// moved. A keyed index also sorts its instances by the value of one of their
// variables, so a question that leaves out one value passes those instances
// by without looking at them.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;
class CObjectZD;
class TKObjectBase;

// The list upkeep: the instance was appended to (or removed from the earliest
// node holding it in) the inherited list of the object; every listing of one
// AddInstance shares its order number.
void NearestIndex_Listed(CObjectZD* object, CInstance* instance, uint64_t order);
void NearestIndex_Unlisted(CObjectZD* object, CInstance* instance);
void NearestIndex_Cleared(CObjectZD* object);
// The instance's x or y was written.
void NearestIndex_Moved(CInstance* instance);
// A variable of the store may have been written: a keyed index whose key it
// is takes the instance's value again.
void NearestIndex_VariableWritten(TKObjectBase* store, int variableId);
// Every variable of the instance may have changed (a copy, a load).
void NearestIndex_VariablesReplaced(CInstance* instance);
// The instance ends: it leaves every index.
void NearestIndex_Forget(CInstance* instance);

// The active instance of the object's inherited list nearest to (x, y): the
// smallest squared distance from its position, computed in double precision
// and rounded to single; ties to the earlier in the list; none at or beyond
// the single-precision maximum.
CInstance* NearestIndex_Nearest(CObjectZD* object, float x, float y);
// The same with one instance left out.
CInstance* NearestIndex_NearestExcept(CObjectZD* object, float x, float y, const CInstance* except);
// The same among the instances whose variable `variableId` does not equal
// `value` under the runtime's comparison.
CInstance* NearestIndex_NearestUnlike(CObjectZD* object, float x, float y, int variableId, const RValue* value);
// Calls visit for every active instance of the object's inherited list whose
// squared distance from (x, y), in double precision, is at most radius
// squared and whose variable `variableId` does not equal `value` (every such
// instance when `value` is NULL), in no particular order.
void NearestIndex_WithinUnlike(CObjectZD* object, double x, double y, double radius, int variableId,
                               const RValue* value, void (*visit)(CInstance*, void*), void* context);

// How many instances the questions looked at, and how many steps they took
// (a cell probed or walked, a keyed partition passed), since the counts were
// last reset.
uint64_t NearestIndex_Visited();
uint64_t NearestIndex_Steps();
void NearestIndex_ResetVisited();

// Drops every index (shutdown, and before a game restart).
void NearestIndex_FreeAll();

// ---- deactivated instances by object ----

// The deactivated flag of the instance changed (flag kept by the caller).
void DeactivatedSets_FlagChanged(CInstance* instance);
// The instance's object changed.
void DeactivatedSets_ObjectChanged(CInstance* instance);
// Calls visit for every instance with the deactivated flag whose object is
// `target` or one of its descendants, in the order of the current room's
// active list and then its deactivated list; instances in neither list are
// passed by. False (nothing visited) when that order cannot be told without
// walking the lists; the caller walks them then.
bool DeactivatedSets_ForFamily(int target, void (*visit)(CInstance*, void*), void* context);

// The room list upkeep: the instance was linked into a list by depth or at
// the tail, or unlinked from it.
void RoomListOrder_Linked(void* list, CInstance* instance, bool byDepth);
void RoomListOrder_Unlinked(void* list, CInstance* instance);
