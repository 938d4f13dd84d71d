// The run loop's instance calls made directly on the instance, for the loop
// to inline when the runtime's own tables are installed; run_link.cpp's
// entry points are these same calls.
#pragma once

#include <cstdint>

#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"
#include "runtime/instance/run_link.h"

// Every function is static and keeps no state; apart from First, each works only on the pointers
// it is handed, which must not be null where they are dereferenced. There are two separate walks:
// First and Next follow the current active list through the links in the instances themselves,
// while NextOfObject follows one object's own list nodes through a cursor the caller keeps.
// Neither walk filters, so a caller that wants only live instances has to test IsActive on each
// one.
struct RunLinkDirect {
    static CInstance* First() {
        CInstanceList* list = Room_CurrentActiveList();
        return list != nullptr ? list->first : nullptr;
    }
    static CInstance* Next(CInstance* i) { return i->next; }
    // Both conditions must hold: an instance that is marked, or deactivated, is still returned by
    // the walks and counts as inactive only through this test.
    static bool IsActive(CInstance* i) { return i->marked == 0 && i->deactivated == 0; }

    static float GetFloat(CInstance* i, InstanceFloat field) {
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
        // Reached only when field holds a value outside the enum; the same holds for the fallbacks
        // of GetInt and GetFlag.
        return 0.0f;
    }
    static void SetFloat(CInstance* i, InstanceFloat field, float value) {
        switch (field) {
            // Position is stored raw here, unlike the speeds and path positions below, which go
            // through setters. Use SetPosition when the instance's own move handling has to run.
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
    static int GetInt(CInstance* i, InstanceInt field) {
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
    static bool GetFlag(CInstance* i, InstanceFlag field) {
        switch (field) {
            // The flags are stored as numbers, so comparing with 0 turns any nonzero value into
            // true.
            case InstanceFlag::TimelineRunning: return i->timeline_running != 0;
            case InstanceFlag::TimelineLoop: return i->timeline_loop != 0;
            case InstanceFlag::OutsideRoom: return i->outsideRoom != 0;
            case InstanceFlag::BBoxStale: return i->boxDirty != 0;
            case InstanceFlag::Persistent: return i->persistent != 0;
        }
        return false;
    }
    static uint64_t GetCreationStamp(CInstance* i) { return i->creationStamp; }
    // The object's own instances in list order: start with *cursor NULL.
    static CInstance* NextOfObject(CObjectZD* object, void** cursor) {
        auto* node = static_cast<SLinkedListNode<CInstance*>*>(*cursor);
        // A null cursor means "start", and the end of the list also leaves null in the cursor.
        // Calling again after a null result therefore starts over at the first instance, so a loop
        // must stop at the first null. The next link is read on the following call, so the current
        // node has to stay valid until then.
        node = node == nullptr ? object->instances.first : node->next;
        *cursor = node;
        return node != nullptr ? node->item : nullptr;
    }
    // Asks for what the walk reads next: the following instance's header (its
    // variable store), flags, position and creation stamp, and the variable
    // list of the one about to run.
    static void ReadAhead(CInstance* current, void* cursor) {
        // Takes the cursor as NextOfObject left it, that is, the node of the current instance, so
        // node->next is the one the walk returns next.
        auto* node = static_cast<SLinkedListNode<CInstance*>*>(cursor);
        if (node != nullptr && node->next != nullptr) {
            const CInstance* next = node->next->item;
            // Taking a member's address reads nothing from the instance; the prefetches are only
            // hints and change no result.
            __builtin_prefetch(&next->properties);
            __builtin_prefetch(&next->marked);
            __builtin_prefetch(&next->x);
            __builtin_prefetch(&next->creationStamp);
        }
        if (current->properties != nullptr) __builtin_prefetch(current->properties);
    }
    // Friction and gravity of 0 change nothing.
    static void ApplyFrictionGravity(CInstance* i) {
        if (i->friction != 0.0f || i->gravity != 0.0f) i->ApplyFrictionGravity();
    }
    // No path index, no path to follow.
    static bool FollowPath(CInstance* i) { return i->path_index >= 0 && i->FollowPath(); }
    static void SetPosition(CInstance* i, float x, float y) {
        // An unchanged position skips the call. With x = 5 and y = 7 already stored,
        // SetPosition(i, 5, 7) does nothing, while a change in either coordinate passes both on.
        // NaN compares unequal to everything, so it always goes through.
        if (x != i->x || y != i->y) i->SetPosition(x, y);
    }
};
