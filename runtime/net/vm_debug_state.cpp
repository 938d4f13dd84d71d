// The debugger's state writers and ds edits.
#include "runtime/net/vm_debug_state.h"

#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include "runtime/core/collector.h"
#include "runtime/core/console.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/object_base.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/net/debug_link.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/view.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/vm/vm_exec.h"

namespace {

// Written in place of the argument count when the call stack is not wanted or no code is running.
constexpr uint32_t kMissingState = 0xFFFFFFFFu;
// The most elements one window carries, and also the largest container that a negative start sends
// whole.
constexpr int WINDOW = 50;

// Accepts null, so lookup results can be passed in unchecked. A value that is set to undefined
// still counts as set.
bool IsSet(const RValue* v) { return v != nullptr && (v->kind & KIND_MASK) != KIND_UNSET; }

// Writes a counted list: the count word first, filled in after the items.
template <class Fn>
void CountedList(IBuffer* reply, bool flag, Fn items) {
    // The place of the count word is remembered because the number of entries is known only after
    // they are written. When flag is false the zero stays and is the whole list. The callback must
    // return exactly the number of entries it wrote, or the reader loses its place.
    const int32_t at = reply->position;
    Debug_WriteU32(reply, 0);
    if (!flag) return;
    const uint32_t n = items();
    Debug_PatchU32(reply, at, n);
}

// Widened to 64 bits so that the field has the same size whatever the pointer size of the
// platform.
uint64_t Identity(const void* p) {
    // The address as the IDE sees it: an identity it hands back.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

// Writes the kind word and then a payload whose size depends on the kind. Kinds without a case
// below send the kind word alone, so a reader must know them as having no payload.
void Debug_WriteValue(IBuffer* reply, const RValue* value) {
    Debug_WriteU32(reply, value->kind);
    // The mask drops the top four bits for the choice of payload only; the kind word sent above
    // keeps them.
    switch (value->kind & 0x0FFFFFFF) {
        case KIND_NUMBER:
        case KIND_BOOL:
            Debug_WriteF64(reply, value->val);
            break;
        case KIND_STRING:
            Debug_WriteString(reply, RValue_GetCString(value));
            break;
        // Contents are not followed here, which also keeps a value that contains itself from
        // recursing. The reader gets an address, which Debug_IsLiveObject or Debug_FindLiveArray
        // can check when it comes back.
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_OBJECT:
            Debug_WriteU64(reply, Identity(value->ptr));
            break;
        case KIND_INT32:
            Debug_WriteS32(reply, value->v32);
            break;
        case KIND_INT64:
            Debug_WriteU64(reply, static_cast<uint64_t>(value->v64));
            break;
        default:
            break;
    }
}

// Picks which elements of a container one reply carries. With total 120, start 0 gives n = 50 and
// start 100 gives n = 20. Start -1 gives n = 0 for that total, so the reader learns only the size,
// but n = 30 for a total of 30. Callers index with start + i, which is why a negative start has to
// be changed in place.
int32_t Debug_WriteWindow(IBuffer* reply, int32_t total, int32_t* start) {
    Debug_WriteU32(reply, static_cast<uint32_t>(total));
    int32_t n;
    if (*start >= 0) {
        n = total - *start;
        if (n > WINDOW) n = WINDOW;
    } else {
        *start = 0;
        n = total <= WINDOW ? total : 0;
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    return n;
}

// Unset slots are left out, so every entry carries its own id: slot 3 with base 200000 goes out as
// 200003. A null object gives an empty list.
void Debug_WriteSlots(IBuffer* reply, TKObjectBase* object, bool flag, int32_t base) {
    CountedList(reply, flag && object != nullptr, [&]() -> uint32_t {
        uint32_t count = 0;
        if (object->slots == nullptr) return 0;
        for (int32_t i = 0; i < object->slotCapacity; ++i) {
            if (!IsSet(&object->slots[i])) continue;
            Debug_WriteS32(reply, base + i);
            Debug_WriteValue(reply, &object->slots[i]);
            ++count;
        }
        return count;
    });
}

void Debug_WriteNamedSlots(IBuffer* reply, TKObjectBase* object, bool flag, int32_t base) {
    // An instance's variables: its slot array, then the id-keyed entries of
    // its variable list (keyed by 100000 + slot already).
    CountedList(reply, flag && object != nullptr, [&]() -> uint32_t {
        uint32_t count = 0;
        if (object->slots != nullptr) {
            for (int32_t i = 0; i < object->slotCapacity; ++i) {
                if (!IsSet(&object->slots[i])) continue;
                Debug_WriteS32(reply, base + i);
                Debug_WriteValue(reply, &object->slots[i]);
                ++count;
            }
        }
        if (object->properties != nullptr) {
            object->properties->ForEach([&](const VariableListNode* node) {
                // The record has room only for an int32 id, so entries under other kinds of key
                // are left out. String-keyed ones are sent by Debug_WriteObject.
                if (node->key.Kind() != KIND_NUMBER || !IsSet(&node->value)) return;
                Debug_WriteS32(reply, static_cast<int32_t>(node->key.val));
                Debug_WriteValue(reply, &node->value);
                ++count;
            });
        }
        return count;
    });
}

// Global ids are plain slot numbers with no base added. The loop goes over the ids and not over
// the object's own array, and IsSet also drops the ids for which FindSlot returns null.
void Debug_WriteGlobals(IBuffer* reply, bool flag) {
    CountedList(reply, flag && GlobalObject != nullptr, [&]() -> uint32_t {
        uint32_t count = 0;
        for (int32_t i = 0; i < GlobalVariableCount; ++i) {
            RValue* v = TKObjectBase::FindSlot(GlobalObject, i);
            if (!IsSet(v)) continue;
            Debug_WriteS32(reply, i);
            Debug_WriteValue(reply, v);
            ++count;
        }
        return count;
    });
}

// Unlike the slot writers, this sends names in place of ids, and reads each value through
// JS_GetOwnProperty by that name instead of straight from the slot.
void Debug_WriteObject(IBuffer* reply, TKObjectBase* object, bool flag) {
    CountedList(reply, flag && object != nullptr, [&]() -> uint32_t {
        uint32_t count = 0;
        auto write = [&](const char* name) {
            RValue v;
            // Marked unset first, so that a lookup that stores nothing can be told apart. Such a
            // name is then sent with undefined, because each name in the reply must be followed by
            // a value.
            RValue_SetUnset(&v);
            JS_GetOwnProperty(object, &v, name);
            if (!IsSet(&v)) RValue_SetUndefined(&v);
            Debug_WriteString(reply, name);
            Debug_WriteValue(reply, &v);
            ++count;
        };
        if (object->slots != nullptr) {
            // The slot number is also the index into the name table, so the loop stops at the
            // shorter of the two. A set slot without a name cannot be sent, as the record begins
            // with the name.
            for (int32_t i = 0; i < object->slotCapacity && i < InstanceVariableNames.count; ++i)
                if (IsSet(&object->slots[i]) && InstanceVariableNames.items[i] != nullptr)
                    write(InstanceVariableNames.items[i]);
        }
        if (object->properties != nullptr) {
            object->properties->ForEach([&](const VariableListNode* node) {
                if (node->key.Kind() == KIND_STRING) write(RValue_GetCString(&node->key));
            });
        }
        return count;
    });
}

// Writes one instance as a fixed run of fields without tags. The order and width of each write are
// the format itself: a field added, moved or widened here shifts everything the reader takes after
// it. The instance must not be null.
void Debug_WriteInstanceBuiltins(IBuffer* reply, CInstance* inst) {
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->id));
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->object_index));
    for (float f : std::initializer_list<float>{inst->x, inst->y, inst->direction, inst->friction, inst->gravity,
                                                inst->gravity_direction, inst->hspeed, inst->vspeed, inst->speed,
                                                inst->xprevious, inst->yprevious})
        Debug_WriteF32(reply, f);
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->sprite_index));
    Debug_WriteF32(reply, inst->image_alpha);
    Debug_WriteF32(reply, inst->image_angle);
    Debug_WriteU32(reply, inst->image_blend);
    Debug_WriteF32(reply, inst->image_index);
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->GetImageNumber()));
    Debug_WriteF32(reply, inst->image_speed);
    Debug_WriteF32(reply, inst->image_xscale);
    Debug_WriteF32(reply, inst->image_yscale);
    for (int i = 0; i < 12; ++i) Debug_WriteU32(reply, static_cast<uint32_t>(inst->GetAlarm(i)));
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->path_index));
    Debug_WriteF32(reply, inst->path_position);
    Debug_WriteF32(reply, inst->path_positionprevious);
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->path_endaction));
    Debug_WriteF32(reply, inst->path_scale);
    Debug_WriteF32(reply, inst->path_speed);
    Debug_WriteF32(reply, inst->path_orientation);
    Debug_WriteF32(reply, inst->xstart);
    Debug_WriteF32(reply, inst->ystart);
    Debug_WriteU32(reply, inst->persistent);
    Debug_WriteF32(reply, inst->depth);
    Debug_WriteU32(reply, inst->visible);
    Debug_WriteS32(reply, inst->mask_index);
    Debug_WriteU32(reply, inst->solid);
    // The box is cached and may be stale after the instance has moved. It is brought up to date
    // before the four edges are read, so this writer can change the instance's cached state.
    if (inst->boxDirty) inst->ComputeBoundingBox(true);
    Debug_WriteS32(reply, inst->bbox_top);
    Debug_WriteS32(reply, inst->bbox_bottom);
    Debug_WriteS32(reply, inst->bbox_left);
    Debug_WriteS32(reply, inst->bbox_right);
    // Size and origin are sent already scaled: a sprite 32 wide with image_xscale 2 goes out as
    // 64. A negative scale gives negative numbers.
    CSprite* sprite = Sprite_Get(inst->sprite_index);
    if (sprite != nullptr) {
        Debug_WriteF32(reply, static_cast<float>(sprite->width * inst->image_xscale));
        Debug_WriteF32(reply, static_cast<float>(sprite->height * inst->image_yscale));
        Debug_WriteF32(reply, static_cast<float>(sprite->xOrigin * inst->image_xscale));
        Debug_WriteF32(reply, static_cast<float>(sprite->yOrigin * inst->image_yscale));
    } else {
        // Four zeros keep the later fields in place when there is no sprite.
        for (int i = 0; i < 4; ++i) Debug_WriteF32(reply, 0.0f);
    }
    // Physics: through the built-in variables' getters (18 places, zeros without a body).
    static const struct {
        const char* name;
        // Chooses the form in the reply: a float when true, a whole number in a u32 when false.
        bool real;
    } physics[18] = {{"phy_active", false},         {"phy_fixed_rotation", false}, {"phy_rotation", true},
                     {"phy_linear_velocity_x", true}, {"phy_linear_velocity_y", true}, {"phy_speed_x", true},
                     {"phy_speed_y", true},         {"phy_position_x", true},      {"phy_position_y", true},
                     {"phy_angular_velocity", true}, {"phy_bullet", false},        {"phy_com_x", true},
                     {"phy_com_y", true},           {"phy_dynamic", false},        {"phy_kinematic", false},
                     {"phy_inertia", true},         {"phy_mass", true},            {"phy_sleeping", false}};
    // Every entry writes one 4-byte field whatever happens. The value stays 0 if the instance has
    // no body, the name is unknown, the variable has no getter or the getter reports failure.
    for (const auto& p : physics) {
        double v = 0.0;
        if (inst->physics != nullptr && BuiltinVariableNameMap != nullptr) {
            const int at = BuiltinVariableNameMap->FindIndex(p.name);
            if (at >= 0) {
                const int index = BuiltinVariableNameMap->entries[at].value;
                RValue out;
                RValue_SetUndefined(&out);
                if (index >= 0 && index < BuiltinVariableCount && BuiltinVariables[index].getter != nullptr &&
                    BuiltinVariables[index].getter(inst, ARRAY_INDEX_NONE, &out))
                    v = RValue_ToReal(&out);
                // Freed whether or not the getter succeeded, since it may have stored something
                // before it failed.
                RValue_Free(&out);
            }
        }
        // The whole-number form goes through int64 first, because converting a negative double
        // straight to an unsigned type is undefined. By this route -1.0 becomes 0xFFFFFFFF.
        if (p.real) Debug_WriteF32(reply, static_cast<float>(v));
        else Debug_WriteU32(reply, static_cast<uint32_t>(static_cast<int64_t>(v)));
    }
    Debug_WriteU32(reply, static_cast<uint32_t>(inst->timeline_index));
    Debug_WriteU32(reply, inst->timeline_running);
    Debug_WriteF32(reply, inst->timeline_speed);
    Debug_WriteF32(reply, inst->timeline_position);
    Debug_WriteU32(reply, inst->timeline_loop);
    Debug_WriteNamedSlots(reply, inst, true, VARIABLE_ID_USER_BASE);
}

// Walks the current room's active list in its linked order and sends two words for each instance.
// Without a room the list is empty.
void Debug_WriteInstanceList(IBuffer* reply, bool flag) {
    CountedList(reply, flag, [&]() -> uint32_t {
        uint32_t count = 0;
        if (CurrentRoom == nullptr) return 0;
        for (CInstance* inst = CurrentRoom->active.first; inst != nullptr; inst = inst->next) {
            Debug_WriteU32(reply, static_cast<uint32_t>(inst->id));
            Debug_WriteU32(reply, static_cast<uint32_t>(inst->object_index));
            ++count;
        }
        return count;
    });
}

namespace {
// Frames are linked by distance from the top end of the VM stack, not by pointer. With stackSize
// 1000, distance 40 gives stackBase + 960; a negative distance means there is no such place and
// gives null.
const uint8_t* FromTop(const VMExec* vm, int64_t distance) {
    return distance < 0 ? nullptr : vm->stackBase + vm->stackSize - distance;
}
}  // namespace

// Writes the arguments of the call now running, then one record for each caller, innermost first.
// Each record holds the code address, position, self and other ids, arguments and locals.
void Debug_WriteCallStack(IBuffer* reply, VMExec* run, bool flag) {
    if (!flag || run == nullptr) return Debug_WriteU32(reply, kMissingState);
    // The count is taken as 0 unless there is an array to read, so the loop below never touches a
    // null pointer.
    const int32_t argc = ArgumentCount > 0 && ArgumentArray != nullptr ? ArgumentCount : 0;
    Debug_WriteU32(reply, static_cast<uint32_t>(argc));
    for (int32_t i = 0; i < argc; ++i) Debug_WriteValue(reply, &ArgumentArray[i]);
    CountedList(reply, true, [&]() -> uint32_t {
        uint32_t count = 0;
        const auto* frame = reinterpret_cast<const VMCallFrame*>(run->framePosition);
        // Three things end the walk: the call depth is used up, a link is missing, or a frame has
        // no calling code.
        for (int32_t depth = run->callDepth; depth > 0 && frame != nullptr && frame->callerCode != nullptr; --depth) {
            Debug_WriteU64(reply, Identity(frame->callerCode->code));
            Debug_WriteU32(reply, static_cast<uint32_t>(frame->callerPc));
            Debug_WriteU32(reply, frame->callerSelf != nullptr ? static_cast<uint32_t>(frame->callerSelf->id) : 0);
            Debug_WriteU32(reply, frame->callerOther != nullptr ? static_cast<uint32_t>(frame->callerOther->id) : 0);
            // A caller's arguments lie either in the VM stack, given as a distance from its top,
            // or elsewhere, marked by a negative distance and given by a plain pointer.
            const RValue* args = frame->callerArgumentArray >= 0
                                     ? reinterpret_cast<const RValue*>(FromTop(run, frame->callerArgumentArray))
                                     : frame->callerArgumentArrayOutside;
            const int32_t n = args != nullptr && frame->callerArgumentCount > 0 ? frame->callerArgumentCount : 0;
            Debug_WriteU32(reply, static_cast<uint32_t>(n));
            for (int32_t i = 0; i < n; ++i) Debug_WriteValue(reply, &args[i]);
            // A counted list inside a counted list: each keeps the place of its own count word, so
            // the two do not disturb each other. The id base is the one Debug_WriteFullState uses
            // for the running code's locals.
            Debug_WriteSlots(reply, frame->callerLocals, true, 200000);
            ++count;
            // The caller's own frame comes next. A negative distance turns into null here and ends
            // the loop.
            frame = reinterpret_cast<const VMCallFrame*>(FromTop(run, frame->callerFrame));
        }
        return count;
    });
}

// A single zero word means the state was not asked for. Otherwise the leading word is followed by
// the GPU states and then by colour, alpha and the 3D switch, one word each.
void Debug_WriteRenderState(IBuffer* reply, bool flag) {
    if (!flag) return Debug_WriteU32(reply, 0);
    Debug_WriteU32(reply, 38);
    g_GPUState.WriteRenderStates(reply);
    Debug_WriteU32(reply, DrawState.colour);
    Debug_WriteU32(reply, DrawState.alpha);
    Debug_WriteU32(reply, Mode3DEnabled ? 1 : 0);
}

// The bits mean the same as in Debug_WriteFullState: 8 for globals, 1 for instances, so 9 asks for
// both. The container counts are sent in any case.
void Debug_WriteGlobalState(IBuffer* reply, int32_t flags) {
    Debug_WriteGlobals(reply, (flags & 8) != 0);
    Debug_WriteDsCounts(reply);
    Debug_WriteInstanceList(reply, (flags & 1) != 0);
}

// Sends the whole picture in a fixed order. The bits are 1 instances, 2 render state, 4 surfaces,
// 8 globals, 16 locals, 32 the running instance, 64 the call stack; 40 asks for the globals and
// the running instance.
void Debug_WriteFullState(IBuffer* reply, int32_t flags) {
    VMExec* run = CurrentVM;
    if (run == nullptr) {
        // An all-ones address says that no code is running. The rest of the code section is then
        // left out, not filled with zeros, so the reader must go straight on to the globals.
        Debug_WriteU64(reply, ~0ull);
    } else {
        Debug_WriteU64(reply, Identity(run->codeWords));
        Debug_WriteU32(reply, static_cast<uint32_t>(run->currentInstruction));
        Debug_WriteU32(reply, run->self != nullptr ? static_cast<uint32_t>(run->self->id) : 0);
        Debug_WriteU32(reply, run->other != nullptr ? static_cast<uint32_t>(run->other->id) : 0);
        Debug_WriteSlots(reply, run->locals, (flags & 16) != 0, 200000);
        if ((flags & 32) != 0 && run->self != nullptr) {
            // A presence word, needed because the long record that follows has no count of its
            // own.
            Debug_WriteU32(reply, 1);
            Debug_WriteInstanceBuiltins(reply, run->self);
        } else {
            Debug_WriteU32(reply, 0);
        }
        Debug_WriteCallStack(reply, run, (flags & 64) != 0);
    }
    // From here on the sections are written whether or not code is running.
    Debug_WriteGlobals(reply, (flags & 8) != 0);
    Debug_WriteConsoleOutput(reply);
    Debug_WriteDsCounts(reply);
    Debug_WriteInstanceList(reply, (flags & 1) != 0);
    Debug_WriteRenderState(reply, (flags & 2) != 0);
    Debug_WriteSurfaces(reply, (flags & 4) != 0);
    Debug_WritePendingString(reply);
}

// ---- Addresses handed back by the IDE ----

bool Debug_IsLiveObject(const void* address) {
    // Without this test a null address would match any null entry in the table.
    if (address == nullptr) return false;
    // The address is only compared, never followed, so a stale one from the IDE does no harm here.
    for (int32_t i = 0; i < ScriptObjectTable.length; ++i)
        if (ScriptObjectTable.items[i] == address) return true;
    return false;
}

namespace {

// Looks for the array among the values reachable from one value (nested
// arrays followed once each).
bool Reaches(const RValue* v, const void* target, std::unordered_set<const void*>& seen, RefArray** found) {
    // Only arrays are followed. An object held as a value is not entered from here;
    // Debug_FindLiveArray searches the script objects on its own account.
    if (v == nullptr || v->Kind() != KIND_ARRAY || v->arr == nullptr) return false;
    RefArray* a = v->arr;
    if (a == target) {
        *found = a;
        return true;
    }
    // An array that contains itself would recurse forever without this. One shared by several
    // holders is also searched just once.
    if (!seen.insert(a).second) return false;
    for (int32_t r = 0; r < a->rowCount; ++r)
        for (int32_t c = 0; a->rows != nullptr && c < a->rows[r].length; ++c)
            if (Reaches(&a->rows[r].items[c], target, seen, found)) return true;
    return false;
}

// Accepts null, so that table entries and locals can be passed in unchecked.
bool ObjectReaches(TKObjectBase* o, const void* target, std::unordered_set<const void*>& seen, RefArray** found) {
    if (o == nullptr) return false;
    if (o->slots != nullptr) {
        for (int32_t i = 0; i < o->slotCapacity; ++i)
            if (Reaches(&o->slots[i], target, seen, found)) return true;
    }
    // Uses First and Next instead of ForEach so that the search can stop at the first hit.
    if (o->properties != nullptr)
        for (VariableListNode* node = o->properties->First(); node != nullptr; node = o->properties->Next(node))
            if (Reaches(&node->value, target, seen, found)) return true;
    return false;
}

}  // namespace

// Turns an address from the IDE into an array pointer by searching for it from the game's own
// variables. The target is only compared, and the pointer returned is the one met during the walk,
// so an address no longer in use gives null.
RefArray* Debug_FindLiveArray(uint64_t address) {
    const void* target = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
    if (target == nullptr) return nullptr;
    // Shared by all the searches below: an array already looked through without success need not
    // be entered again from another holder.
    std::unordered_set<const void*> seen;
    RefArray* found = nullptr;
    // Globals, the store objects (instances and script objects), the running
    // code's locals and arguments.
    if (ObjectReaches(GlobalObject, target, seen, &found)) return found;
    for (int32_t i = 0; i < ScriptObjectTable.length; ++i)
        if (ObjectReaches(ScriptObjectTable.items[i], target, seen, &found)) return found;
    // Code that is waiting for inner code to finish still has live locals, so the parents are
    // searched as well.
    for (VMExec* vm = CurrentVM; vm != nullptr; vm = vm->parent)
        if (ObjectReaches(vm->locals, target, seen, &found)) return found;
    for (int32_t i = 0; ArgumentArray != nullptr && i < ArgumentCount; ++i)
        if (Reaches(&ArgumentArray[i], target, seen, &found)) return found;
    return nullptr;
}
