#include "runtime/run/function_misc.h"

#include "runtime/net/dll.h"

#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/callstack.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/io/clipboard.h"
#include "runtime/io/date_builtins.h"
#include "runtime/io/window_builtins.h"
#include "runtime/run/archive.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace {

// What a variable name names on one store.
struct StoreVariableRef {
    enum Kind { None, BuiltIn, Game, Named } kind = None;
    int id = -1;
    VariableListNode* node = nullptr;
};

StoreVariableRef LookUp(TKObjectBase* store, const char* name, bool add) {
    StoreVariableRef ref;
    if (name == nullptr) return ref;
    int id = Variable_BuiltIn_Find(name);
    if (id >= 0) {
        ref.kind = StoreVariableRef::BuiltIn;
        ref.id = id;
        return ref;
    }
    const int slot = add ? Code_Variable_FindOrAddForObject(store, name) : Code_Variable_FindForObject(store, name);
    if (slot >= 0) {
        ref.kind = StoreVariableRef::Game;
        ref.id = slot + VARIABLE_ID_USER_BASE;
        return ref;
    }
    if (store != nullptr && store->properties != nullptr) {
        ref.node = store->properties->FindByName(name);
        if (ref.node != nullptr) ref.kind = StoreVariableRef::Named;
    }
    return ref;
}

bool IsInstanceBuiltIn(int id) { return id < BuiltinInstanceVariableCount; }

// A game variable's cell holds a value other than unset.
bool GameVariableIsSet(const TKObjectBase* store, int id) {
    const RValue* cell = store != nullptr ? TKObjectBase::FindSlot(store, id - VARIABLE_ID_USER_BASE) : nullptr;
    return cell != nullptr && cell->Kind() != KIND_UNSET;
}

bool ExistsOnStore(TKObjectBase* store, const char* name) {
    const StoreVariableRef ref = LookUp(store, name, false);
    switch (ref.kind) {
        case StoreVariableRef::BuiltIn: return true;
        case StoreVariableRef::Game:
            if (GameVariableIsSet(store, ref.id)) return true;
            break;
        default: break;
    }
    return store != nullptr && store->properties != nullptr && name != nullptr &&
           store->properties->FindByName(name) != nullptr;
}

void SetBoolResult(RValue& result, bool value) {
    RValue_Free(&result);
    result.val = value ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}

void UnsetToUndefined(RValue& result) {
    if (result.Kind() == KIND_UNSET) RValue_SetUndefined(&result);
}

// ---- events ----

void F_EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*) { Event_Inherited(self, other); }

void F_EventPerform(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    PerformEvent_Instance(self, other, TKGetInt32(args, 0), TKGetInt32(args, 1));
}

void F_EventUser(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    PerformEvent_Instance(self, other, 7, TKGetInt32(args, 0) + 10);
}

void F_EventPerformObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    PerformEvent_Filtered(self, other, TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2));
}

// ---- debug output ----

void F_ShowDebugMessage(RValue&, CInstance*, CInstance*, int, RValue* args) { ShowDebugMessage(&args[0]); }

void F_ShowDebugOverlay(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (TKGetBool(args, 0)) DebugOverlayMask |= 2;
    else DebugOverlayMask &= ~2;
}

bool DebugTagsWanted() { return ArchiveHasLayers && ArchiveHeader.releaseFlag == 0; }

void F_DebugEvent(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = TKGetString(args, 0);
    if (text == nullptr) return;
    if (MemoryLogActive) MemoryManager_LogEvent(text);
    if (std::strncmp(text, "DumpMemory", 6) == 0) MemoryManager::PrintTotalUsed();
    if (DebugTagsWanted()) Debug_AddTag(1, "%s", text);
}

// ---- alarms ----

void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const int n = TKGetInt32(args, 0);
    const int steps = TKGetInt32(args, 1);
    if (self != nullptr) self->SetAlarm(n, steps);
}

void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const int n = TKGetInt32(args, 0);
    RValue_SetNumber(&result, self != nullptr ? self->GetAlarm(n) : -1);
}

// ---- variables by name ----

void F_VariableGlobalExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBoolResult(result, false);
    const char* name = TKGetString(args, 0);
    if (name == nullptr) return;
    SetBoolResult(result, ExistsOnStore(GlobalObject, name));
}

void F_VariableGlobalGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    RValue_Free(&result);
    RValue_SetUndefined(&result);
    if (name == nullptr) return;
    const StoreVariableRef ref = LookUp(GlobalObject, name, false);
    switch (ref.kind) {
        case StoreVariableRef::BuiltIn:
            if (!IsInstanceBuiltIn(ref.id)) Variable_GetValue(nullptr, ref.id, ARRAY_INDEX_NONE, &result);
            break;
        case StoreVariableRef::Game: Variable_GetGlobal(ref.id, ARRAY_INDEX_NONE, &result); break;
        case StoreVariableRef::Named: RValue_Assign(&result, &ref.node->value); break;
        case StoreVariableRef::None: break;
    }
    UnsetToUndefined(result);
}

void F_VariableGlobalSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    if (name == nullptr) return;
    const StoreVariableRef ref = LookUp(GlobalObject, name, true);
    if (ref.kind == StoreVariableRef::BuiltIn) {
        if (!IsInstanceBuiltIn(ref.id)) Variable_SetValue(nullptr, ref.id, ARRAY_INDEX_NONE, &args[1]);
    } else if (ref.kind == StoreVariableRef::Game) {
        Variable_SetGlobal(ref.id, ARRAY_INDEX_NONE, &args[1]);
    }
}

void F_VariableInstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetBoolResult(result, false);
    const int target = TKGetInt32(args, 0);
    const char* name = TKGetString(args, 1);
    if (name == nullptr) return;
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        if (instance->marked || instance->deactivated) continue;
        if (Variable_ExistsOnInstance(instance, name)) {
            SetBoolResult(result, true);
            return;
        }
    }
}

void F_VariableInstanceGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = TKGetInt32(args, 0);
    const char* name = TKGetString(args, 1);
    RValue_Free(&result);
    RValue_SetUnset(&result);
    CInstance* instance = Instance_Find(id);
    if (instance != nullptr && name != nullptr) {
        const StoreVariableRef ref = LookUp(instance, name, false);
        if (ref.kind == StoreVariableRef::BuiltIn || ref.kind == StoreVariableRef::Game)
            Variable_GetValue(instance, ref.id, ARRAY_INDEX_NONE, &result);
        else if (ref.kind == StoreVariableRef::Named)
            RValue_Assign(&result, &ref.node->value);
    }
    UnsetToUndefined(result);
}

void F_VariableInstanceSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int id = TKGetInt32(args, 0);
    const char* name = TKGetString(args, 1);
    CInstance* instance = Instance_Find(id);
    if (instance == nullptr || name == nullptr) return;
    const StoreVariableRef ref = LookUp(instance, name, true);
    if (ref.kind == StoreVariableRef::BuiltIn || ref.kind == StoreVariableRef::Game) {
        Variable_SetValue(instance, ref.id, ARRAY_INDEX_NONE, &args[2]);
    } else if (ref.kind == StoreVariableRef::Named) {
        RValue_Free(&ref.node->value);
        RValue_Assign(&ref.node->value, &args[2]);
    }
}

void AppendName(RValue& result, int* count, const char* name) {
    RValue* item = RValue_GetArrayElementForWrite(&result, *count);
    RValue_AssignString(item, name != nullptr ? name : "");
    ++*count;
}

void F_VariableInstanceGetNames(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = TKGetInt32(args, 0);
    RValue_Free(&result);
    result.arr = RefArray_Create(&result);
    result.flags = 0;
    result.kind = KIND_ARRAY;
    CInstance* instance = Instance_Find(id);
    if (instance == nullptr) return;
    int count = 0;
    CVariableList* list = instance->properties;
    // Named nodes first, then the id-keyed values, each in storage order.
    if (list != nullptr) {
        list->ForEach([&](const VariableListNode* n) {
            if (n->key.Kind() == KIND_STRING && n->value.Kind() != KIND_UNSET)
                AppendName(result, &count, RValue_GetCString(&n->key));
        });
    }
    if (instance->slots != nullptr) {
        for (int s = 0; s < instance->slotCapacity; ++s)
            if (instance->slots[s].Kind() != KIND_UNSET)
                AppendName(result, &count, Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, s + VARIABLE_ID_USER_BASE));
    } else if (list != nullptr) {
        list->ForEach([&](VariableListNode* n) {
            if (n->key.Kind() != KIND_STRING && n->value.Kind() != KIND_UNSET)
                AppendName(result, &count,
                           Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, RValue_ToInt32(&n->key)));
        });
    }
}

// ---- game speed ----

void F_GameSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double value = TKGetReal(args, 0);
    const int type = TKGetInt32(args, 1);
    if (value < 0.0) {
        Error_ShowMessage("game_set_speed() - game time can't run backwards", false);
        return;
    }
    if (value == 0.0) FrameRateTimer.SetFps(0.0);
    else if (type == 0) FrameRateTimer.SetFps(value);
    else if (type == 1) FrameRateTimer.SetFps(1000000.0 / value);
}

void F_GameGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int type = TKGetInt32(args, 0);
    const double target = FrameRateTimer.targetFps;
    if (!(target > 0.0)) RValue_SetNumber(&result, 0.0);
    else RValue_SetNumber(&result, type == 0 ? target : 1000000.0 / target);
}

}  // namespace

void ShowDebugMessage(RValue* value) {
    if (value->Kind() == KIND_STRING) {
        const char* text = RValue_GetCString(value);
        if (text == nullptr) text = "";
        OutputConsole->Output("%s\n", text);
        if (DebugTagsWanted()) Debug_AddTag(1, "%s", text);
        return;
    }
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, value);
    const char* text = TextBuffer_Text(&tb);
    OutputConsole->Output("%s\n", text != nullptr ? text : "");
    if (DebugTagsWanted()) Debug_AddTag(1, "%s", text != nullptr ? text : "");
    TextBuffer_Free(&tb);
}

bool Variable_ExistsOnInstance(CInstance* instance, const char* name) { return ExistsOnStore(instance, name); }

void Function_Misc_Init() {
    Function_Add("event_inherited", F_EventInherited, 0);
    Function_Add("event_perform", F_EventPerform, 2);
    Function_Add("event_user", F_EventUser, 1);
    Function_Add("event_perform_object", F_EventPerformObject, 3);
    DLL_AddFunctions();
    Function_Add("window_handle", F_WindowHandle, 0);
    Function_Add("window_device", F_WindowDevice, 0);
    Function_Add("show_debug_message", F_ShowDebugMessage, 1);
    Function_Add("show_debug_overlay", F_ShowDebugOverlay, 1);
    Function_Add("debug_event", F_DebugEvent, 1);
    Function_Add("debug_get_callstack", F_DebugGetCallstack, 0);
    Function_Add("set_program_priority", F_SetProgramPriority, 1);
    Function_Add("set_application_title", F_SetApplicationTitle, 1);
    Function_Add("alarm_set", F_AlarmSet, 2);
    Function_Add("alarm_get", F_AlarmGet, 1);
    Function_Add("variable_global_exists", F_VariableGlobalExists, 1);
    Function_Add("variable_global_get", F_VariableGlobalGet, 1);
    Function_Add("variable_global_set", F_VariableGlobalSet, 2);
    Function_Add("variable_instance_exists", F_VariableInstanceExists, 2);
    Function_Add("variable_instance_get", F_VariableInstanceGet, 2);
    Function_Add("variable_instance_set", F_VariableInstanceSet, 3);
    Function_Add("variable_instance_get_names", F_VariableInstanceGetNames, 1);
    Function_Add("clipboard_has_text", F_ClipboardHasText, 0);
    Function_Add("clipboard_set_text", F_ClipboardSetText, 1);
    Function_Add("clipboard_get_text", F_ClipboardGetText, 0);
    InitDateFunctions();
    Function_Add("game_set_speed", F_GameSetSpeed, 2);
    Function_Add("game_get_speed", F_GameGetSpeed, 2);
}
