// The instance entry points of the run loop and its passes: fields read and
// written by name, alarms, motion, bounding boxes, the object's instance walk
// and the room's depth-ordered list.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CRoom;
class CObjectZD;

// The instance fields the run loop reads and writes. Writes go through the
// instance's own setter where it has one (path positions are clamped).
enum class InstanceFloat : int {
    X,
    Y,
    XPrevious,
    YPrevious,
    HSpeed,
    VSpeed,
    PathPosition,
    PathPositionPrevious,
    TimelinePosition,
    TimelinePositionPrevious,
    TimelineSpeed,
};
enum class InstanceInt : int {
    PathIndex,
    TimelineIndex,
    SpriteIndex,
    MaskIndex,
    BBoxLeft,
    BBoxTop,
    BBoxRight,
    BBoxBottom,
};
enum class InstanceFlag : int {
    TimelineRunning,
    TimelineLoop,
    OutsideRoom,
    BBoxStale,
    Persistent,
};
float CInstance_GetFloat(CInstance* instance, InstanceFloat field);
void CInstance_SetFloat(CInstance* instance, InstanceFloat field, float value);
int CInstance_GetInt(CInstance* instance, InstanceInt field);
bool CInstance_GetFlag(CInstance* instance, InstanceFlag field);
void CInstance_SetFlag(CInstance* instance, InstanceFlag field, bool value);
// The pass counter's value when the instance was created.
uint64_t CInstance_GetCreationStamp(CInstance* instance);
int CInstance_GetAlarm(CInstance* instance, int alarm);
void CInstance_SetAlarm(CInstance* instance, int alarm, int value);
void CInstance_ApplyFrictionGravity(CInstance* instance);
// True when the path's end was reached in this call.
bool CInstance_FollowPath(CInstance* instance);
void CInstance_SetPosition(CInstance* instance, float x, float y);
void CInstance_ComputeBoundingBox(CInstance* instance, bool force);
void CInstance_RelinkAfterObjectChange(CInstance* instance);
// Destroys and frees an instance that is in no list (the persistent copies).
void CInstance_Delete(CInstance* instance);

// Walks the object's own instance list: start with *cursor NULL; NULL at the end.
CInstance* CObjectZD_NextInstance(CObjectZD* object, void** cursor);
// Empties the queue of instances whose object changed.
void ChangedObjectQueue_Clear();
// The room's active list: the instance taken out, or put in by depth when it
// lies in no list; an instance lying in another list is left where it is.
void InstanceList_Remove(CRoom* room, CInstance* instance);
void InstanceList_InsertByDepth(CRoom* room, CInstance* instance);
