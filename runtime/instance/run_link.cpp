// The instance side of what the run loop and its event passes call: field
// access by name, the motion steps, relinking and deletion of instances, and
// the walk of an object's own instances.
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/instance/run_link.h"

float CInstance_GetFloat(CInstance* i, InstanceFloat field) {
    switch (field) {
        case InstanceFloat::X: return i->x;
        case InstanceFloat::Y: return i->y;
        case InstanceFloat::XPrevious: return i->xprevious;
        case InstanceFloat::YPrevious: return i->yprevious;
        case InstanceFloat::HSpeed: return i->hspeed;
        case InstanceFloat::VSpeed: return i->vspeed;
        case InstanceFloat::PathPosition: return i->path_position;
        case InstanceFloat::PathPositionPrevious: return i->path_positionprevious;
        case InstanceFloat::TimelinePosition: return i->timeline_position;
        case InstanceFloat::TimelinePositionPrevious: return i->timelinePrevious;
        case InstanceFloat::TimelineSpeed: return i->timeline_speed;
    }
    return 0.0f;
}

void CInstance_SetFloat(CInstance* i, InstanceFloat field, float value) {
    switch (field) {
        case InstanceFloat::X: i->x = value; break;
        case InstanceFloat::Y: i->y = value; break;
        case InstanceFloat::XPrevious: i->xprevious = value; break;
        case InstanceFloat::YPrevious: i->yprevious = value; break;
        case InstanceFloat::HSpeed: i->SetHSpeed(value); break;
        case InstanceFloat::VSpeed: i->SetVSpeed(value); break;
        case InstanceFloat::PathPosition: i->SetPathPosition(value); break;
        case InstanceFloat::PathPositionPrevious: i->SetPathPositionPrevious(value); break;
        case InstanceFloat::TimelinePosition: i->timeline_position = value; break;
        case InstanceFloat::TimelinePositionPrevious: i->timelinePrevious = value; break;
        case InstanceFloat::TimelineSpeed: i->timeline_speed = value; break;
    }
}

int CInstance_GetInt(CInstance* i, InstanceInt field) {
    switch (field) {
        case InstanceInt::PathIndex: return i->path_index;
        case InstanceInt::TimelineIndex: return i->timeline_index;
        case InstanceInt::SpriteIndex: return i->sprite_index;
        case InstanceInt::MaskIndex: return i->mask_index;
        case InstanceInt::BBoxLeft: return i->bbox_left;
        case InstanceInt::BBoxTop: return i->bbox_top;
        case InstanceInt::BBoxRight: return i->bbox_right;
        case InstanceInt::BBoxBottom: return i->bbox_bottom;
    }
    return -1;
}

bool CInstance_GetFlag(CInstance* i, InstanceFlag field) {
    switch (field) {
        case InstanceFlag::TimelineRunning: return i->timeline_running != 0;
        case InstanceFlag::TimelineLoop: return i->timeline_loop != 0;
        case InstanceFlag::OutsideRoom: return i->outsideRoom != 0;
        case InstanceFlag::BBoxStale: return i->boxDirty != 0;
        case InstanceFlag::Persistent: return i->persistent != 0;
    }
    return false;
}

void CInstance_SetFlag(CInstance* i, InstanceFlag field, bool value) {
    uint8_t v = value ? 1 : 0;
    switch (field) {
        case InstanceFlag::TimelineRunning: i->timeline_running = v; break;
        case InstanceFlag::TimelineLoop: i->timeline_loop = v; break;
        case InstanceFlag::OutsideRoom: i->outsideRoom = v; break;
        case InstanceFlag::BBoxStale: i->boxDirty = v; break;
        case InstanceFlag::Persistent: i->persistent = v; break;
    }
}

uint64_t CInstance_GetCreationStamp(CInstance* i) { return i->creationStamp; }
int CInstance_GetAlarm(CInstance* i, int alarm) { return i->GetAlarm(alarm); }
void CInstance_SetAlarm(CInstance* i, int alarm, int value) { i->SetAlarm(alarm, value); }
void CInstance_ApplyFrictionGravity(CInstance* i) { i->ApplyFrictionGravity(); }
bool CInstance_FollowPath(CInstance* i) { return i->FollowPath(); }
void CInstance_SetPosition(CInstance* i, float x, float y) { i->SetPosition(x, y); }
void CInstance_ComputeBoundingBox(CInstance* i, bool force) { i->ComputeBoundingBox(force); }
void CInstance_RelinkAfterObjectChange(CInstance* i) { i->RelinkAfterObjectChange(); }
void CInstance_Delete(CInstance* i) { delete i; }

CInstance* CObjectZD_NextInstance(CObjectZD* object, void** cursor) {
    auto* node = static_cast<SLinkedListNode<CInstance*>*>(*cursor);
    node = node == nullptr ? object->instances.first : node->next;
    *cursor = node;
    return node != nullptr ? node->item : nullptr;
}

void ChangedObjectQueue_Clear() { InstanceQueue_Clear(&ObjectChangeQueue); }

void InstanceList_Remove(CRoom* room, CInstance* instance) { InstanceList_Remove(CRoom_GetActiveList(room), instance); }
void InstanceList_InsertByDepth(CRoom* room, CInstance* instance) {
    InstanceList_InsertByDepth(CRoom_GetActiveList(room), instance);
}
