// The instance side of what the run loop and its event passes call: field
// access by name, the motion steps, relinking and deletion of instances, and
// the walk of an object's own instances.
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/instance/run_link.h"
#include "runtime/instance/run_link_direct.h"

float CInstance_GetFloat(CInstance* i, InstanceFloat field) { return RunLinkDirect::GetFloat(i, field); }
void CInstance_SetFloat(CInstance* i, InstanceFloat field, float value) { RunLinkDirect::SetFloat(i, field, value); }
int CInstance_GetInt(CInstance* i, InstanceInt field) { return RunLinkDirect::GetInt(i, field); }
bool CInstance_GetFlag(CInstance* i, InstanceFlag field) { return RunLinkDirect::GetFlag(i, field); }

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

uint64_t CInstance_GetCreationStamp(CInstance* i) { return RunLinkDirect::GetCreationStamp(i); }
int CInstance_GetAlarm(CInstance* i, int alarm) { return i->GetAlarm(alarm); }
void CInstance_SetAlarm(CInstance* i, int alarm, int value) { i->SetAlarm(alarm, value); }
void CInstance_ApplyFrictionGravity(CInstance* i) { i->ApplyFrictionGravity(); }
bool CInstance_FollowPath(CInstance* i) { return i->FollowPath(); }
void CInstance_SetPosition(CInstance* i, float x, float y) { i->SetPosition(x, y); }
void CInstance_ComputeBoundingBox(CInstance* i, bool force) { i->ComputeBoundingBox(force); }
void CInstance_RelinkAfterObjectChange(CInstance* i) { i->RelinkAfterObjectChange(); }
void CInstance_Delete(CInstance* i) { delete i; }

CInstance* CObjectZD_NextInstance(CObjectZD* object, void** cursor) { return RunLinkDirect::NextOfObject(object, cursor); }

void ChangedObjectQueue_Clear() { InstanceQueue_Clear(&ObjectChangeQueue); }

// The depth re-sort's pair: an instance lying in another list (another
// room's, or the deactivated one) is neither taken out nor put in.
void InstanceList_Remove(CRoom* room, CInstance* instance) {
    CInstanceList* list = CRoom_GetActiveList(room);
    if (list != nullptr && instance->roomList == list) InstanceList_Remove(list, instance);
}
void InstanceList_InsertByDepth(CRoom* room, CInstance* instance) {
    CInstanceList* list = CRoom_GetActiveList(room);
    if (list != nullptr && instance->roomList == nullptr) InstanceList_InsertByDepth(list, instance);
}
