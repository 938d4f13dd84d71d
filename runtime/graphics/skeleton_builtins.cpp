// The skeleton members of the 'Graphic' family: thin wrappers over the
// calling instance's skeleton state and over a skeleton sprite's data.
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_tables.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/skeleton/skel_ds.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"

namespace {

using Args = RValue*;

// Binds script function names to skeleton operations. Each wrapper reads its arguments by
// position, finds its target through State, SpriteArg, ListTarget or an instance id, makes the
// call and leaves the outcome in r. Many wrappers store -1 first, so that value stands on an early
// return, and the drawing and listing ones leave it in place even after success. The table at the
// end pairs names with wrappers and argument counts, and RegisterSkeletonBuiltins hands its rows
// to the function registry.
void Str(RValue& r, const char* text) { RValue_SetNewString(&r, text != nullptr ? text : ""); }

// Accepts a null self, so a non-null state also proves that self may be dereferenced. A null
// result means the caller has no skeleton.
CSkeletonInstance* State(CInstance* self) { return self != nullptr ? self->SkeletonAnimation() : nullptr; }

// Gives null for an unknown id, for a sprite that is not a skeleton and for a skeleton sprite that
// is not valid, so the drawing wrappers need one test only.
CSkeletonSprite* SpriteArg(Args args, int index) {
    const int32_t id = TKGetInt32(args, index);
    if (!Sprite_Exists(id)) return nullptr;
    CSkeletonSprite* s = Sprite_Skeleton(Sprite_Get(id));
    return s != nullptr && s->IsValid() ? s : nullptr;
}

void F_AnimationSet(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const char* name = TKGetString(args, 0);
    CSkeletonInstance* s = State(self);
    if (s == nullptr) {
        Real(r, 0);
        return;
    }
    // The back end restarts its frame count at 0 on success, and image_index has to restart with
    // it, or the next pose would jump ahead. With an unknown name both stay, and the result is
    // still 1.
    if (s->SetAnimation(name)) self->image_index = 0.0f;
    Real(r, 1);
}

void F_AnimationSetExt(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* name = TKGetString(args, 0);
    const int32_t track = TKGetInt32(args, 1);
    CSkeletonInstance* s = State(self);
    if (s == nullptr) return;
    // Only track 0 follows image_index, so starting an animation on a higher track must not rewind
    // the instance.
    if (s->SetAnimationExt(name, track) && track == 0) self->image_index = 0.0f;
    Real(r, 1);
}

// skeleton_animation_get and skeleton_animation_get_ext: the track only with one argument.
void F_AnimationGet(RValue& r, CInstance* self, CInstance*, int argc, Args args) {
    // One wrapper serves both names; the table registers it once with no argument and once with
    // one, and argc tells them apart.
    const int32_t track = argc == 1 ? TKGetInt32(args, 0) : 0;
    CSkeletonInstance* s = State(self);
    Str(r, s != nullptr ? s->GetAnimation(track) : "");
}

void F_AnimationMix(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* from = TKGetString(args, 0);
    const char* to = TKGetString(args, 1);
    const float duration = TKGetFloat(args, 2);
    if (CSkeletonInstance* s = State(self)) {
        // A name that is not found leaves the mix table as it was; the result 1 says only that the
        // instance has a skeleton.
        s->SetMix(from, to, duration);
        Real(r, 1);
    }
}

void F_AnimationClear(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const int32_t track = TKGetInt32(args, 0);
    // The back end ignores a track outside its list, and the result is 0 in every case.
    if (CSkeletonInstance* s = State(self)) s->ClearTrack(track);
    Real(r, 0);
}

void F_AnimationGetDuration(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const char* name = TKGetString(args, 0);
    CSkeletonInstance* s = State(self);
    // In seconds, as the back end multiplies the same duration by the frame rate to get frames. An
    // unknown name gives 0 with a console warning, a missing skeleton gives 0 silently.
    Real(r, s != nullptr ? s->GetDuration(name) : 0.0);
}

void F_AnimationGetFrames(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const char* name = TKGetString(args, 0);
    CSkeletonInstance* s = State(self);
    Real(r, s != nullptr ? s->GetFrames(name) : 0);
}

void F_AnimationGetFrame(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const int32_t track = TKGetInt32(args, 0);
    CSkeletonInstance* s = State(self);
    // Derived from the track's time rather than from image_index, so it also works for tracks
    // above 0.
    Real(r, s != nullptr ? s->GetFrame(track) : 0);
}

void F_AnimationSetFrame(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const int32_t track = TKGetInt32(args, 0);
    const int32_t frame = TKGetInt32(args, 1);
    // Moves the track's time only; image_index keeps its value.
    if (CSkeletonInstance* s = State(self)) s->SetFrame(track, frame);
    Real(r, 0);
}

void F_SkinSet(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* name = TKGetString(args, 0);
    if (CSkeletonInstance* s = State(self)) {
        // An unknown skin name changes nothing, yet the result is 1.
        s->SetSkin(name);
        Real(r, 1);
    }
}

void F_SkinGet(RValue& r, CInstance* self, CInstance*, int, Args) {
    CSkeletonInstance* s = State(self);
    Str(r, s != nullptr ? s->GetSkin() : "");
}

void F_AttachmentSet(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* slot = TKGetString(args, 0);
    CSkeletonInstance* s = State(self);
    if (s == nullptr) return;
    // Stays null when the second argument is a number that names no sprite; SetAttachment then
    // empties the slot.
    const char* name = nullptr;
    // The second argument is either an attachment name or a sprite id. Testing the kind first
    // keeps a string from being read as an id.
    if (args[1].Kind() == KIND_STRING) {
        name = TKGetString(args, 1);
    } else {
        const int32_t sprite = TKGetInt32(args, 1);
        if (Sprite_Exists(sprite)) {
            CSprite* sp = Sprite_Get(sprite);
            name = sp->name != nullptr ? sp->name : "";
            const int slotIndex = s->data->FindSlot(slot != nullptr ? slot : "");
            // The sprite becomes an attachment under its own name, using frame 0 and unit scale.
            // For a known slot a later call finds it again instead of creating another. Skins are
            // searched first, so a skin attachment of that name wins.
            if (s->FindAttachment(slotIndex, name) == nullptr)
                s->CreateAttachment(name, sp, 0, static_cast<float>(sp->xOrigin), static_cast<float>(sp->yOrigin), 1.0f,
                                    1.0f, 0.0f);
        }
    }
    s->SetAttachment(slot, name, true);
    Real(r, 1);
}

void F_AttachmentGet(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const char* slot = TKGetString(args, 0);
    CSkeletonInstance* s = State(self);
    Str(r, s != nullptr ? s->GetAttachment(slot) : "");
}

void F_AttachmentCreate(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* name = TKGetString(args, 0);
    const int32_t sprite = TKGetInt32(args, 1);
    const int32_t frame = TKGetInt32(args, 2);
    const float xo = TKGetFloat(args, 3), yo = TKGetFloat(args, 4);
    const float xs = TKGetFloat(args, 5), ys = TKGetFloat(args, 6), angle = TKGetFloat(args, 7);
    CSkeletonInstance* s = State(self);
    // A negative frame is refused here, while one past the end wraps in CreateAttachment: frame 7
    // of a three-frame sprite uses frame 1.
    if (s == nullptr || !Sprite_Exists(sprite) || frame < 0) return;
    if (s->CreateAttachment(name, Sprite_Get(sprite), frame, xo, yo, xs, ys, angle)) Real(r, 1);
}

void F_CollisionDrawSet(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const bool flag = TKGetBool(args, 0);
    if (CSkeletonInstance* s = State(self)) {
        // Read when the instance's sprite is drawn by DrawForInstance; the other drawing paths do
        // not look at it.
        s->drawCollision = flag;
        Real(r, 1);
    }
}

// The member pointer is a template argument, so each of the four bone operations becomes a plain
// function of the type the table stores. Results: -1 without a skeleton, 0 for an unknown bone or
// map, 1 on success.
template <bool (CSkeletonInstance::*Op)(const char*, int)>
void F_Bone(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    const char* bone = TKGetString(args, 0);
    const int32_t map = TKGetInt32(args, 1);
    if (CSkeletonInstance* s = State(self)) Real(r, (s->*Op)(bone, map) ? 1 : 0);
}

void F_GetMinMax(RValue& r, CInstance* self, CInstance*, int, Args) {
    // Stays all zero without a skeleton or without bounding polygons. Otherwise the order is left,
    // top, right, bottom.
    double values[4] = {0, 0, 0, 0};
    float a = 0, b = 0, c = 0, d = 0;
    CSkeletonInstance* s = State(self);
    if (s != nullptr && s->GetMinMax(&a, &b, &c, &d)) {
        values[0] = a;
        values[1] = b;
        values[2] = c;
        values[3] = d;
    }
    CreateArray(&r, 4, values);
}

void F_GetNumBounds(RValue& r, CInstance* self, CInstance*, int, Args) {
    CSkeletonInstance* s = State(self);
    // Counts the polygons of the last bounds update; nothing is posed here.
    Real(r, s != nullptr ? s->GetNumBounds() : 0);
}

// Builds one row: point count, attachment name, then x and y of each point. A triangle gives 3,
// its name and six coordinates, eight elements in all. An index out of range gives just 0 and an
// empty name.
void F_GetBounds(RValue& r, CInstance* self, CInstance*, int, Args args) {
    const int32_t index = TKGetInt32(args, 0);
    CSkeletonInstance* s = State(self);
    const char* name = "";
    int count = 0;
    std::vector<float> points;
    if (s == nullptr || !s->GetBounds(index, &name, &count, &points)) {
        name = "";
        count = 0;
        points.clear();
    }
    // The old value has to be released before the fields are overwritten with the new array, or
    // its reference would be lost.
    RValue_Free(&r);
    r.arr = RefArray_Create(&r);
    r.flags = 0;
    r.kind = KIND_ARRAY;
    if (r.arr == nullptr) return;
    // Last element first, so the row grows once.
    for (int i = static_cast<int>(points.size()) - 1; i >= 0; --i) {
        RValue v;
        RValue_SetNumber(&v, points[static_cast<size_t>(i)]);
        // Elements 0 and 1 are kept for the count and the name, so coordinate i goes to i + 2.
        RefArray_SetValue(&r, &v, i + 2);
    }
    RValue v;
    // Gives v a defined kind before it is handed on; a fresh local holds no meaningful value.
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, name);
    RefArray_SetValue(&r, &v, 1);
    // v held a string, so it is released before being reused for a number.
    RValue_Free(&v);
    RValue_SetNumber(&v, count);
    RefArray_SetValue(&r, &v, 0);
}

void F_DrawSkeleton(RValue& r, CInstance* self, CInstance*, int, Args args) {
    Real(r, -1);
    CSkeletonSprite* sp = SpriteArg(args, 0);
    const char* anim = TKGetString(args, 1);
    const char* skin = TKGetString(args, 2);
    const int32_t frame = TKGetInt32(args, 3);
    const float x = TKGetFloat(args, 4), y = TKGetFloat(args, 5), xs = TKGetFloat(args, 6), ys = TKGetFloat(args, 7);
    const float angle = TKGetFloat(args, 8);
    const uint32_t colour = static_cast<uint32_t>(TKGetInt32(args, 9));
    const float alpha = TKGetFloat(args, 10);
    // Passing self lets the sprite pose the caller's own state when it uses the same data; the
    // animation and skin named here then remain set on that instance. Otherwise a temporary state
    // is drawn.
    if (sp != nullptr) sp->Draw(anim, skin, frame, x, y, xs, ys, angle, colour, alpha, self);
}

void F_DrawSkeletonTime(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    CSkeletonSprite* sp = SpriteArg(args, 0);
    const char* anim = TKGetString(args, 1);
    const char* skin = TKGetString(args, 2);
    const float time = TKGetFloat(args, 3);
    const float x = TKGetFloat(args, 4), y = TKGetFloat(args, 5), xs = TKGetFloat(args, 6), ys = TKGetFloat(args, 7);
    const float angle = TKGetFloat(args, 8);
    const uint32_t colour = static_cast<uint32_t>(TKGetInt32(args, 9));
    const float alpha = TKGetFloat(args, 10);
    // No instance is passed: DrawTime turns the time into a frame and takes the state from the
    // instance being drawn, not from the caller.
    if (sp != nullptr) sp->DrawTime(anim, skin, time, x, y, xs, ys, angle, colour, alpha);
}

void F_DrawSkeletonCollision(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    CSkeletonSprite* sp = SpriteArg(args, 0);
    const char* anim = TKGetString(args, 1);
    const int32_t frame = TKGetInt32(args, 2);
    const float x = TKGetFloat(args, 3), y = TKGetFloat(args, 4), xs = TKGetFloat(args, 5), ys = TKGetFloat(args, 6);
    const float angle = TKGetFloat(args, 7);
    const uint32_t colour = static_cast<uint32_t>(TKGetInt32(args, 8));
    // There is no skin or alpha argument, since only the outlines of the box and polygons are
    // drawn.
    if (sp != nullptr) sp->DrawCollision(anim, frame, x, y, xs, ys, angle, colour);
}

void F_DrawSkeletonInstance(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    const int32_t id = TKGetInt32(args, 0);
    const char* anim = TKGetString(args, 1);
    const char* skin = TKGetString(args, 2);
    const int32_t frame = TKGetInt32(args, 3);
    const float x = TKGetFloat(args, 4), y = TKGetFloat(args, 5), xs = TKGetFloat(args, 6), ys = TKGetFloat(args, 7);
    const float angle = TKGetFloat(args, 8);
    const uint32_t colour = static_cast<uint32_t>(TKGetInt32(args, 9));
    const float alpha = TKGetFloat(args, 10);
    // The state of another instance is drawn at the position given in the arguments, not at that
    // instance's own place.
    CInstance* inst = Instance_Find(id);
    if (inst == nullptr) {
        DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    CSkeletonInstance* state = inst->SkeletonAnimation();
    if (state == nullptr) {
        DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    // The instance's current sprite supplies the drawing code. If that sprite is no skeleton,
    // nothing is drawn and nothing is reported.
    CSkeletonSprite* sp = Sprite_Exists(inst->sprite_index) ? Sprite_Skeleton(Sprite_Get(inst->sprite_index)) : nullptr;
    if (sp == nullptr) return;
    sp->DrawInstance(state, anim, skin, frame, x, y, xs, ys, angle, colour, alpha);
}

// The sprite and list checks of the listing members; null after a report.
CSkeletonSprite* ListTarget(Args args, const char* notSkeleton) {
    const int32_t sprite = TKGetInt32(args, 0);
    const int32_t list = TKGetInt32(args, 1);
    CSkeletonSprite* sp = Sprite_Exists(sprite) ? Sprite_Skeleton(Sprite_Get(sprite)) : nullptr;
    // The sprite is checked before the list, so with both wrong only the sprite is reported. The
    // text comes from the caller, so the message carries its function name.
    if (sp == nullptr) {
        Error_ReportRuntime(notSkeleton, false);
        return nullptr;
    }
    // Checked before any listing starts, so the sprite methods begin with an existing list.
    if (!SkeletonDs_ListExists(list)) {
        Error_ReportRuntime(DS_BAD_INDEX_MESSAGE, false);
        return nullptr;
    }
    return sp;
}

void F_AnimationList(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    // Names are added to the list the script supplies; it is not cleared first.
    if (CSkeletonSprite* sp = ListTarget(args, "skeleton_animation_list: Sprite is not a Skeleton"))
        sp->ListAnimations(TKGetInt32(args, 1));
}

void F_SkinList(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    if (CSkeletonSprite* sp = ListTarget(args, "skeleton_skin_list: Sprite is not a Skeleton"))
        sp->ListSkins(TKGetInt32(args, 1));
}

void F_SlotData(RValue& r, CInstance*, CInstance*, int, Args args) {
    Real(r, -1);
    // Adds one map per slot, where the two listings above add plain texts.
    if (CSkeletonSprite* sp = ListTarget(args, "skeleton_slot_map: Sprite is not a Skeleton"))
        sp->ListSlots(TKGetInt32(args, 1));
}

// The number in each row is the argument count handed to Function_Add. Where one wrapper stands
// behind two names, as for F_AnimationGet, that count is what separates them.
const BuiltinEntry kSkeletonBuiltins[] = {
    {"skeleton_animation_set", F_AnimationSet, 1},
    {"skeleton_animation_set_ext", F_AnimationSetExt, 2},
    {"skeleton_animation_get", F_AnimationGet, 0},
    {"skeleton_animation_get_ext", F_AnimationGet, 1},
    {"skeleton_animation_mix", F_AnimationMix, 3},
    {"skeleton_animation_clear", F_AnimationClear, 1},
    {"skeleton_animation_get_duration", F_AnimationGetDuration, 1},
    {"skeleton_animation_get_frames", F_AnimationGetFrames, 1},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2},
    {"skeleton_skin_set", F_SkinSet, 2},
    {"skeleton_skin_get", F_SkinGet, 2},
    {"skeleton_attachment_set", F_AttachmentSet, 2},
    {"skeleton_attachment_get", F_AttachmentGet, 2},
    {"skeleton_attachment_create", F_AttachmentCreate, 8},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1},
    {"skeleton_bone_data_get", F_Bone<&CSkeletonInstance::GetBoneData>, 2},
    {"skeleton_bone_data_set", F_Bone<&CSkeletonInstance::SetBoneData>, 2},
    {"skeleton_bone_state_get", F_Bone<&CSkeletonInstance::GetBoneState>, 2},
    {"skeleton_bone_state_set", F_Bone<&CSkeletonInstance::SetBoneState>, 2},
    {"skeleton_get_minmax", F_GetMinMax, 0},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0},
    {"skeleton_get_bounds", F_GetBounds, 1},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11},
    {"skeleton_animation_list", F_AnimationList, 2},
    {"skeleton_skin_list", F_SkinList, 2},
    {"skeleton_slot_data", F_SlotData, 2},
};

}  // namespace

void RegisterSkeletonBuiltins() {
    for (const BuiltinEntry& e : kSkeletonBuiltins) Function_Add(e.name, e.fn, e.args);
}
