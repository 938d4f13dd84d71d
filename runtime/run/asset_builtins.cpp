// The sound, script, path, timeline, object, room and asset members of the
// resource family: thin wrappers over the resource tables.
#include <cstdint>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/constants.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/shader.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"
#include "runtime/instance/path_table.h"
#include "runtime/run/resource_families.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/timeline.h"
#include "runtime/scriptobj/js_function.h"

namespace {

// Gives each handler the one signature that Function_Add takes. Script arguments arrive in args,
// and the answer is written into result; a handler that returns without writing leaves result as
// its caller set it.
#define BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
// The casts only quiet warnings about parameters a handler does not name. They change nothing, so
// the handler can still use any of them afterwards.
#define UNUSED_ARGS \
    (void)result;   \
    (void)self;     \
    (void)other;    \
    (void)argc;     \
    (void)args

void Text(RValue& result, const char* text) { RValue_AssignString(&result, text); }

// ---- sounds ----

// The legacy sound built-ins that change sounds do nothing under the new audio system.
bool LegacySounds() { return !OptionUseNewAudio; }

BUILTIN(F_SoundExists) {
    // The same index is looked up in one of two separate sound tables, chosen by the game option
    // at each call. A number that exists in one table says nothing about the other.
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    Truth(result, OptionUseNewAudio ? Audio_Exists(index) : Sound_Exists(index));
}
BUILTIN(F_SoundGetName) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    Text(result, OptionUseNewAudio ? Audio_GetSoundName(index) : Sound_GetName(index));
}
BUILTIN(F_SoundGetKind) {
    // Kind and preload are read from the legacy table whichever audio system is selected. A
    // missing sound answers -1 here, but false for preload.
    UNUSED_ARGS;
    const CSound* sound = Sound_Get(TKGetInt32(args, 0));
    Real(result, sound != nullptr ? sound->kind : -1);
}
BUILTIN(F_SoundGetPreload) {
    UNUSED_ARGS;
    const CSound* sound = Sound_Get(TKGetInt32(args, 0));
    Truth(result, sound != nullptr && sound->preload != 0);
}
BUILTIN(F_SoundDiscard) {
    UNUSED_ARGS;
    // Under the new audio system the handler leaves before it reads an argument or writes a
    // result. The other sound built-ins that change something open with the same test.
    if (!LegacySounds()) return;
    // Sound_Get doubles as the existence test, so an index without a sound is ignored without an
    // error.
    if (CSound* sound = Sound_Get(TKGetInt32(args, 0))) sound->Discard();
}
BUILTIN(F_SoundRestore) {
    UNUSED_ARGS;
    if (!LegacySounds()) return;
    if (CSound* sound = Sound_Get(TKGetInt32(args, 0))) sound->LoadIntoHardware();
}

// A sound file named by a script: the save area first, else the game's files;
// "" when the name may not be read.
void ResolveSoundFile(const char* name, char* path, int size) {
    // The buffer is made a valid empty string first, so a null name still leaves the callers
    // something they can pass on.
    path[0] = '\0';
    if (name == nullptr) return;
    // A file in the save area hides a game file of the same name, so a script can write its own
    // version of a sound and have that one loaded.
    if (LoadSave_SaveFileExists(name)) LoadSave_GetSaveFileName(path, size, name);
    else LoadSave_GetReadFileName(path, size, name);
}
// Both callers put a buffer of this size on the stack and pass the same constant as its length;
// keep the two tied together.
constexpr int kPathSize = 1024;

BUILTIN(F_SoundAdd) {
    UNUSED_ARGS;
    if (!LegacySounds()) return;
    char path[kPathSize];
    ResolveSoundFile(TKGetString(args, 0), path, kPathSize);
    // Whatever Sound_Add returns goes to the script unchanged. No check is made here that the
    // resolved path is non-empty, so an empty one reaches Sound_Add too.
    Real(result, Sound_Add(path, TKGetInt32(args, 1), TKGetBool(args, 2)));
}
BUILTIN(F_SoundReplace) {
    UNUSED_ARGS;
    if (!LegacySounds()) return;
    const int index = TKGetInt32(args, 0);
    // The index is checked before the file name is resolved, so a missing sound costs no file
    // lookup. It answers 0 without an error, while sound_delete reports one for the same case.
    if (!Sound_Exists(index)) {
        Real(result, 0);
        return;
    }
    char path[kPathSize];
    ResolveSoundFile(TKGetString(args, 1), path, kPathSize);
    Truth(result, Sound_Replace(index, path, TKGetInt32(args, 2), TKGetBool(args, 3)));
}
BUILTIN(F_SoundDelete) {
    UNUSED_ARGS;
    if (!LegacySounds()) return;
    const int index = TKGetInt32(args, 0);
    // Checking first separates two failures: a missing sound gives an error and 0, while a failed
    // deletion of an existing sound gives only a false result.
    if (!Sound_Exists(index)) {
        Error_ReportRuntime("Trying to delete non-existing sound.", false);
        Real(result, 0);
        return;
    }
    Truth(result, Sound_Delete(index));
}

// ---- scripts ----

constexpr int kScriptExecuteMaxArguments = 15;

BUILTIN(F_ScriptExists) {
    UNUSED_ARGS;
    Truth(result, Script_Exists(TKGetInt32(args, 0)));
}
BUILTIN(F_ScriptGetName) {
    UNUSED_ARGS;
    Text(result, Script_Name(TKGetInt32(args, 0)));
}
BUILTIN(F_ScriptGetText) {
    UNUSED_ARGS;
    // Script_Get is reached only for an index that Script_Exists accepts. A missing script and a
    // script without text both end as a null text, which is turned into an empty string below.
    const CScript* script = Script_Exists(TKGetInt32(args, 0)) ? Script_Get(TKGetInt32(args, 0)) : nullptr;
    const char* text = script != nullptr ? script->GetText() : nullptr;
    Text(result, text != nullptr ? text : "");
}

// Runs a script by index with copies of the remaining arguments, then moves its return value into
// result. In script-object mode a callable object may stand in place of the index; that path calls
// the object directly and skips the index check, the copying and the argument limit. It is
// registered with a count of -1, so argc has to be tested before args[0] is touched.
BUILTIN(F_ScriptExecute) {
    // A callable script object is called with the remaining arguments.
    if (ScriptObjectMode && argc >= 1 && args[0].Kind() == KIND_OBJECT && args[0].obj != nullptr &&
        JS_HasCallProperty(args[0].obj)) {
        // Argument 0 is the callee itself, so the callee's own arguments start at args + 1 and
        // number argc - 1. The return value goes straight into result.
        JS_Call(JS_SelfObject(self), &result, &args[0], argc - 1, args + 1);
        return;
    }
    // With no arguments the index becomes -1, which takes the call to the error below instead of
    // reading args[0].
    const int index = argc >= 1 ? TKGetInt32(args, 0) : -1;
    if (!Script_Exists(index)) {
        Error_ReportRuntime("Trying to execute non-existing script.", false);
        return;
    }
    int count = argc - 1;
    // Extra arguments are dropped silently. With argc 20, 19 follow the index, 15 are passed on
    // and the last 4 are lost. The limit must match the size of the local array.
    if (count > kScriptExecuteMaxArguments) count = kScriptExecuteMaxArguments;
    RValue local[kScriptExecuteMaxArguments];
    for (int i = 0; i < count; ++i) {
        // Each slot gets a known state before the assign writes to it. Slots from count upward are
        // never set, so the loops here and at the end must stop at count.
        RValue_SetUndefined(&local[i]);
        RValue_Assign(&local[i], &args[i + 1]);
    }
    RValue scriptResult;
    RValue_SetUndefined(&scriptResult);
    // The list only points at the local array, so the array must stay alive and unfreed until
    // Script_Run has returned.
    ScriptArgs list = {count, local};
    // Cleared before the run so that a flag found set afterwards comes from this script and not
    // from something earlier.
    RuntimeErrorRaised = false;
    Script_Run(index, self, other, count, &scriptResult, &list);
    // The error is reported once the script has returned, and the flag is then cleared so that
    // code running later does not see it again. Execution carries on: the result is still handed
    // over and the copies are still freed.
    if (RuntimeErrorRaised) {
        Error_ReportRuntime(LastErrorText != nullptr ? LastErrorText->text : nullptr, false);
        RuntimeErrorRaised = false;
    }
    // The old value of result is released before it is overwritten. The temporary is freed only
    // after the assign has read it, so the order of these three calls matters.
    RValue_Free(&result);
    RValue_Assign(&result, &scriptResult);
    RValue_Free(&scriptResult);
    // Every copy made above is released here. A return added between the copying and this loop
    // would have to free them as well.
    for (int i = 0; i < count; ++i) RValue_Free(&local[i]);
}

// ---- paths ----

CPath* PathArg(const RValue* args) {
    // Takes the index from the first element it is given, so a caller can pass args + 1 to look up
    // a path held in argument 1, as path_append does. The existence check comes first so that
    // Path_Get sees only valid indices, and null means there is no such path.
    const int index = TKGetInt32(args, 0);
    return Path_Exists(index) ? Path_Get(index) : nullptr;
}

// The query rows: the value of an existing path, else -1.
template <typename Get>
void PathQuery(RValue& result, const RValue* args, Get get) {
    // The getter runs only on an existing path. As -1 is also a possible coordinate or speed, a
    // script can't tell a missing path from a real -1 by the result alone and has path_exists for
    // that.
    const CPath* path = PathArg(args);
    Real(result, path != nullptr ? get(*path) : -1.0);
}

BUILTIN(F_PathExists) {
    UNUSED_ARGS;
    Truth(result, Path_Exists(TKGetInt32(args, 0)));
}
BUILTIN(F_PathGetName) {
    UNUSED_ARGS;
    Text(result, Path_Name(TKGetInt32(args, 0)));
}
BUILTIN(F_PathGetLength) {
    UNUSED_ARGS;
    PathQuery(result, args, [](const CPath& p) { return double(p.GetLength()); });
}
BUILTIN(F_PathGetTime) {
    UNUSED_ARGS;
    // Argument 1 scales the time of the path. The factor is applied inside the getter, so a
    // missing path still answers plain -1 and not -1 times the factor.
    const double factor = TKGetReal(args, 1);
    PathQuery(result, args, [factor](const CPath& p) { return double(p.GetTime()) * factor; });
}
BUILTIN(F_PathGetKind) {
    UNUSED_ARGS;
    PathQuery(result, args, [](const CPath& p) { return double(p.GetKind()); });
}
BUILTIN(F_PathGetClosed) {
    UNUSED_ARGS;
    // Closed is a yes or no answer, so a missing path gives false here and not the -1 of the
    // numeric queries.
    const CPath* path = PathArg(args);
    Truth(result, path != nullptr && path->GetClosed());
}
BUILTIN(F_PathGetPrecision) {
    UNUSED_ARGS;
    PathQuery(result, args, [](const CPath& p) { return double(p.GetPrecision()); });
}
BUILTIN(F_PathGetNumber) {
    UNUSED_ARGS;
    PathQuery(result, args, [](const CPath& p) { return double(p.GetNumber()); });
}
BUILTIN(F_PathGetPointX) {
    UNUSED_ARGS;
    // The point number is passed on as given, with no range check here; GetPoint decides what a
    // number outside the path yields. The same holds for the y and speed queries.
    const int n = TKGetInt32(args, 1);
    PathQuery(result, args, [n](const CPath& p) { return double(p.GetPoint(n).x); });
}
BUILTIN(F_PathGetPointY) {
    UNUSED_ARGS;
    const int n = TKGetInt32(args, 1);
    PathQuery(result, args, [n](const CPath& p) { return double(p.GetPoint(n).y); });
}
BUILTIN(F_PathGetPointSpeed) {
    UNUSED_ARGS;
    const int n = TKGetInt32(args, 1);
    PathQuery(result, args, [n](const CPath& p) { return double(p.GetPoint(n).speed); });
}
BUILTIN(F_PathGetX) {
    UNUSED_ARGS;
    // Unlike the point queries, this takes a fractional position along the path and not a point
    // number, hence the float.
    const float at = TKGetFloat(args, 1);
    PathQuery(result, args, [at](const CPath& p) { return double(p.GetX(at)); });
}
BUILTIN(F_PathGetY) {
    UNUSED_ARGS;
    const float at = TKGetFloat(args, 1);
    PathQuery(result, args, [at](const CPath& p) { return double(p.GetY(at)); });
}
BUILTIN(F_PathGetSpeed) {
    UNUSED_ARGS;
    const float at = TKGetFloat(args, 1);
    PathQuery(result, args, [at](const CPath& p) { return double(p.GetSpeed(at)); });
}
BUILTIN(F_PathSetKind) {
    UNUSED_ARGS;
    // The setters and editing calls on a single path share this form: a missing path is skipped
    // without an error, and result is not written.
    if (CPath* path = PathArg(args)) path->SetKind(TKGetInt32(args, 1));
}
BUILTIN(F_PathSetClosed) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->SetClosed(TKGetBool(args, 1));
}
BUILTIN(F_PathSetPrecision) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->SetPrecision(TKGetInt32(args, 1));
}
BUILTIN(F_PathAdd) {
    UNUSED_ARGS;
    Real(result, Path_Add());
}
BUILTIN(F_PathDuplicate) {
    UNUSED_ARGS;
    const int source = TKGetInt32(args, 0);
    // A missing source is reported and answers 0. Since 0 may also be a usable path index, the
    // error is what marks the failure.
    if (!Path_Exists(source)) {
        Error_ReportRuntime("Trying to duplicate non-existing path.", false);
        Real(result, 0);
        return;
    }
    Real(result, Path_Duplicate(source));
}
BUILTIN(F_PathAssign) {
    UNUSED_ARGS;
    // Both indices go straight to Path_Assign, and its return value alone decides whether the
    // error is raised. Nothing is written to result in either case.
    if (!Path_Assign(TKGetInt32(args, 0), TKGetInt32(args, 1))) Error_ReportRuntime("Error assigning a path.", false);
}
BUILTIN(F_PathAppend) {
    UNUSED_ARGS;
    CPath* target = PathArg(args);
    // The target is checked before the source, so when both are missing only the message about the
    // target appears.
    if (target == nullptr) {
        Error_ReportRuntime("Appending to non-existing path.", false);
        return;
    }
    // Shifting the array by one makes PathArg read argument 1.
    const CPath* source = PathArg(args + 1);
    if (source == nullptr) {
        Error_ReportRuntime("Appending a non-existing path.", false);
        return;
    }
    target->Append(source);
}
BUILTIN(F_PathDelete) {
    UNUSED_ARGS;
    // Path_Delete reports through its return value whether it removed anything, so no separate
    // existence check is made; a false return is treated as a missing path.
    if (Path_Delete(TKGetInt32(args, 0))) {
        Real(result, 1);
        return;
    }
    Error_ReportRuntime("Trying to delete non-existing path.", false);
    Real(result, 0);
}
BUILTIN(F_PathAddPoint) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->AddPoint(TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3));
}
BUILTIN(F_PathInsertPoint) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args))
        path->InsertPoint(TKGetInt32(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4));
}
BUILTIN(F_PathChangePoint) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args))
        path->ChangePoint(TKGetInt32(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4));
}
BUILTIN(F_PathDeletePoint) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->DeletePoint(TKGetInt32(args, 1));
}
BUILTIN(F_PathClearPoints) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Clear();
}
BUILTIN(F_PathReverse) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Reverse();
}
BUILTIN(F_PathMirror) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Mirror();
}
BUILTIN(F_PathFlip) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Flip();
}
BUILTIN(F_PathRotate) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Rotate(TKGetFloat(args, 1));
}
BUILTIN(F_PathRescale) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Rescale(TKGetFloat(args, 1), TKGetFloat(args, 2));
}
BUILTIN(F_PathShift) {
    UNUSED_ARGS;
    if (CPath* path = PathArg(args)) path->Shift(TKGetFloat(args, 1), TKGetFloat(args, 2));
}

// ---- timelines ----

CTimeLine* TimeLineArg(const RValue* args) {
    // Works as PathArg does for paths: the index is verified before the table lookup, and null
    // stands for a missing timeline.
    const int index = TKGetInt32(args, 0);
    return TimeLine_Exists(index) ? TimeLine_Get(index) : nullptr;
}

BUILTIN(F_TimeLineExists) {
    UNUSED_ARGS;
    Truth(result, TimeLine_Exists(TKGetInt32(args, 0)));
}
BUILTIN(F_TimeLineGetName) {
    UNUSED_ARGS;
    Text(result, TimeLine_Name(TKGetInt32(args, 0)));
}
BUILTIN(F_TimeLineAdd) {
    UNUSED_ARGS;
    Real(result, TimeLine_Add());
}
BUILTIN(F_TimeLineDelete) {
    UNUSED_ARGS;
    // Follows path_delete: the return value of the table call decides between 1 and an error with
    // 0.
    if (TimeLine_Delete(TKGetInt32(args, 0))) {
        Real(result, 1);
        return;
    }
    Error_ReportRuntime("Trying to delete non-existing timeline.", false);
    Real(result, 0);
}
BUILTIN(F_TimeLineMomentClear) {
    UNUSED_ARGS;
    if (CTimeLine* timeline = TimeLineArg(args)) timeline->ClearMoment(TKGetInt32(args, 1));
}
BUILTIN(F_TimeLineClear) {
    UNUSED_ARGS;
    if (CTimeLine* timeline = TimeLineArg(args)) timeline->Clear();
}
BUILTIN(F_TimeLineMomentAdd) {
    UNUSED_ARGS;
    // The name stays registered so that scripts using it still resolve, but the call only writes a
    // console line and changes no timeline.
    DebugConsole->Output("timeline_moment_add :: deprecated function\n");
}
BUILTIN(F_TimeLineMomentAddScript) {
    UNUSED_ARGS;
    CTimeLine* timeline = TimeLineArg(args);
    if (timeline == nullptr) return;
    const int step = TKGetInt32(args, 1);
    const int script = TKGetInt32(args, 2);
    // A step that already has a moment gets its script replaced; adding again would give two
    // moments for one step. FindMoment answers a position, so 0 is a hit and only a negative value
    // means not found.
    if (timeline->FindMoment(step) >= 0) timeline->SetMomentScript(step, script);
    else timeline->AddMomentScript(step, script);
}
BUILTIN(F_TimeLineSize) {
    UNUSED_ARGS;
    const CTimeLine* timeline = TimeLineArg(args);
    // An empty timeline answers 0 and a missing one -1, so the two can be told apart.
    Real(result, timeline != nullptr ? timeline->GetMomentCount() : -1);
}
BUILTIN(F_TimeLineMaxMoment) {
    UNUSED_ARGS;
    const CTimeLine* timeline = TimeLineArg(args);
    if (timeline == nullptr) {
        Real(result, -1);
        return;
    }
    const int count = timeline->GetMomentCount();
    // The last moment is taken as the latest, which relies on the moments being kept in ascending
    // order of step. With moments at 10, 30 and 60 the count is 3 and the time at position 2 gives
    // 60. An empty timeline gives 0, the same as one whose only moment is at step 0.
    Real(result, count > 0 ? timeline->GetMomentTime(count - 1) : 0);
}

// ---- objects ----

CObjectZD* ObjectArg(const RValue* args) { return ObjectMap_Find(TKGetInt32(args, 0)); }

// The caller supplies the answer for a missing object: -1 for sprite, depth, mask and parent, and
// 0 for the yes or no questions.
template <typename Get>
void ObjectQuery(RValue& result, const RValue* args, double missing, Get get) {
    const CObjectZD* object = ObjectArg(args);
    Real(result, object != nullptr ? get(*object) : missing);
}

// Changes one bit of the flags word and leaves the others alone. With flags 0101 and flag 0010, a
// true argument gives 0111 and a false one gives 0101 again.
void SetObjectFlag(const RValue* args, uint32_t flag) {
    CObjectZD* object = ObjectArg(args);
    if (object == nullptr) return;
    if (TKGetBool(args, 1)) object->flags |= flag;
    else object->flags &= ~flag;
}

BUILTIN(F_ObjectExists) {
    UNUSED_ARGS;
    Truth(result, ObjectArg(args) != nullptr);
}
BUILTIN(F_ObjectGetName) {
    UNUSED_ARGS;
    Text(result, ObjectMap_Name(TKGetInt32(args, 0)));
}
BUILTIN(F_ObjectGetSprite) {
    UNUSED_ARGS;
    ObjectQuery(result, args, -1, [](const CObjectZD& o) { return double(o.sprite); });
}
BUILTIN(F_ObjectGetDepth) {
    UNUSED_ARGS;
    ObjectQuery(result, args, -1, [](const CObjectZD& o) { return double(o.depth); });
}
BUILTIN(F_ObjectGetMask) {
    UNUSED_ARGS;
    ObjectQuery(result, args, -1, [](const CObjectZD& o) { return double(o.mask); });
}
BUILTIN(F_ObjectGetParent) {
    UNUSED_ARGS;
    // The value -1 is also what object_set_parent stores for no parent, so a missing object and an
    // object without a parent look alike here.
    ObjectQuery(result, args, -1, [](const CObjectZD& o) { return double(o.parent); });
}
BUILTIN(F_ObjectGetSolid) {
    UNUSED_ARGS;
    ObjectQuery(result, args, 0, [](const CObjectZD& o) { return (o.flags & OBJECT_FLAG_SOLID) != 0 ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetVisible) {
    UNUSED_ARGS;
    ObjectQuery(result, args, 0, [](const CObjectZD& o) { return (o.flags & OBJECT_FLAG_VISIBLE) != 0 ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetPersistent) {
    UNUSED_ARGS;
    ObjectQuery(result, args, 0,
                [](const CObjectZD& o) { return (o.flags & OBJECT_FLAG_PERSISTENT) != 0 ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectGetPhysics) {
    UNUSED_ARGS;
    ObjectQuery(result, args, 0, [](const CObjectZD& o) { return o.usesPhysics != 0 ? 1.0 : 0.0; });
}
BUILTIN(F_ObjectIsAncestor) {
    UNUSED_ARGS;
    const CObjectZD* object = ObjectArg(args);
    // The second index is not checked for existence; HasAncestor is simply asked about that
    // number.
    Truth(result, object != nullptr && object->HasAncestor(TKGetInt32(args, 1)));
}
BUILTIN(F_ObjectSetSprite) {
    UNUSED_ARGS;
    // The new index is stored as given, without checking that such a sprite exists. The mask
    // setter does the same.
    if (CObjectZD* object = ObjectArg(args)) object->sprite = TKGetInt32(args, 1);
}
BUILTIN(F_ObjectSetMask) {
    UNUSED_ARGS;
    if (CObjectZD* object = ObjectArg(args)) object->mask = TKGetInt32(args, 1);
}
BUILTIN(F_ObjectSetDepth) {
    UNUSED_ARGS;
    if (CObjectZD* object = ObjectArg(args)) object->depth = TKGetInt32(args, 1);
}
BUILTIN(F_ObjectSetSolid) {
    UNUSED_ARGS;
    SetObjectFlag(args, OBJECT_FLAG_SOLID);
}
BUILTIN(F_ObjectSetVisible) {
    UNUSED_ARGS;
    SetObjectFlag(args, OBJECT_FLAG_VISIBLE);
}
BUILTIN(F_ObjectSetPersistent) {
    UNUSED_ARGS;
    SetObjectFlag(args, OBJECT_FLAG_PERSISTENT);
}
BUILTIN(F_ObjectSetCollisions) {
    UNUSED_ARGS;
    SetObjectFlag(args, OBJECT_FLAG_COLLISIONS);
}
BUILTIN(F_ObjectSetParent) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    const int parent = TKGetInt32(args, 1);
    CObjectZD* object = ObjectMap_Find(index);
    // Making an object its own parent is ignored without an error, as is a missing object. The
    // cycle check further down handles only longer loops.
    if (index == parent || object == nullptr) return;
    // Any negative parent means none and is stored as -1, so other negative numbers never reach
    // the object.
    if (parent < 0) {
        object->SetParent(-1);
        return;
    }
    CObjectZD* parentObject = ObjectMap_Find(parent);
    if (parentObject == nullptr) {
        Error_ReportRuntime("Setting a non-existing parent.", false);
        return;
    }
    // Refuses a parent that already descends from this object. If B has parent A, then setting B
    // as the parent of A finds A among the ancestors of B and stops. A loop would leave a walk up
    // the parent chain without an end.
    if (parentObject->HasAncestor(index)) {
        Error_ReportRuntime("Creating a cycle in the parent relation.", false);
        return;
    }
    object->SetParent(parent);
    // The rebuild comes after the new parent is stored, so that the lists are made from the
    // changed relation.
    ObjectLists_Build();
}
BUILTIN(F_ObjectAdd) {
    UNUSED_ARGS;
    Real(result, Object_Add());
}
BUILTIN(F_ObjectDelete) {
    UNUSED_ARGS;
    const int index = TKGetInt32(args, 0);
    // The lookup comes first so that a missing object gets its own error. When Object_Delete fails
    // on an existing object, the script only sees false.
    if (ObjectMap_Find(index) == nullptr) {
        Error_ReportRuntime("Trying to delete non-existing object.", false);
        Real(result, 0);
        return;
    }
    Truth(result, Object_Delete(index));
}
BUILTIN(F_ObjectEventClear) {
    UNUSED_ARGS;
    const CObjectZD* object = ObjectArg(args);
    if (object != nullptr && object->HasEvent(TKGetInt32(args, 1), TKGetInt32(args, 2))) ObjectLists_Build();
}
BUILTIN(F_ObjectEventAdd) {
    UNUSED_ARGS;
    DebugConsole->Output("object_event_add :: deprecated function\n");
}

// ---- rooms ----

CRoom* RoomArg(const RValue* args) { return Room_Get(TKGetInt32(args, 0)); }

// A view slot (argument 1) of an existing room; NULL outside 0 to 7.
CRoomView* ViewArg(const RValue* args) {
    // Room and slot are both tested before the array is indexed, so one null result covers a
    // missing room and a bad slot. The pointer leads to the room's own view, and writes through it
    // change the room.
    CRoom* room = RoomArg(args);
    const int slot = TKGetInt32(args, 1);
    if (room == nullptr || slot < 0 || slot >= ROOM_VIEW_COUNT) return nullptr;
    return room->views[slot];
}

// Replaces a text owned by a room. The copy is made before the old text is freed, so the call
// still works when text points into the old string. The field must hold null or memory that
// MEM_FREE may release.
void ReplaceText(char** field, const char* text) {
    char* copy = String_Copy(text);
    MEM_FREE(*field);
    *field = copy;
}

BUILTIN(F_RoomExists) {
    UNUSED_ARGS;
    Truth(result, Room_Exists(TKGetInt32(args, 0)));
}
BUILTIN(F_RoomGetName) {
    UNUSED_ARGS;
    Text(result, Room_Name(TKGetInt32(args, 0)));
}
BUILTIN(F_RoomSetWidth) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) room->width = TKGetInt32(args, 1);
}
BUILTIN(F_RoomSetHeight) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) room->height = TKGetInt32(args, 1);
}
BUILTIN(F_RoomSetCaption) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) ReplaceText(&room->caption, TKGetString(args, 1));
}
BUILTIN(F_RoomSetPersistent) {
    UNUSED_ARGS;
    // Booleans are stored as 1 or 0 in the room's integer fields, here and in the setters below.
    if (CRoom* room = RoomArg(args)) room->persistent = TKGetBool(args, 1) ? 1 : 0;
}
BUILTIN(F_RoomSetCode) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) ReplaceText(&room->creationCodeText, TKGetString(args, 1));
}
BUILTIN(F_RoomSetBackgroundColour) {
    UNUSED_ARGS;
    CRoom* room = RoomArg(args);
    if (room == nullptr) return;
    // The colour is read as unsigned so that all 32 bits can be used. Argument 2 decides
    // separately whether it is shown, so a colour can be stored while switched off.
    room->colour = TKGetUint32(args, 1);
    room->showColour = TKGetBool(args, 2) ? 1 : 0;
}
BUILTIN(F_RoomSetBackground) {
    UNUSED_ARGS;
    CRoom* room = RoomArg(args);
    const int slot = TKGetInt32(args, 1);
    // The slot is checked before the array is indexed. A bad slot or a missing room leaves
    // everything unchanged, without an error.
    if (room == nullptr || slot < 0 || slot >= ROOM_BACKGROUND_COUNT) return;
    CRoomBackground* b = room->backgrounds[slot];
    b->visible = TKGetBool(args, 2) ? 1 : 0;
    b->foreground = TKGetBool(args, 3) ? 1 : 0;
    b->index = TKGetInt32(args, 4);
    b->x = TKGetFloat(args, 5);
    b->y = TKGetFloat(args, 6);
    b->htiled = TKGetBool(args, 7) ? 1 : 0;
    b->vtiled = TKGetBool(args, 8) ? 1 : 0;
    b->hspeed = TKGetFloat(args, 9);
    b->vspeed = TKGetFloat(args, 10);
    b->alpha = TKGetFloat(args, 11);
    // The call has no scale arguments, so any earlier scale of this slot is reset to 1.
    b->xscale = 1.0f;
    b->yscale = 1.0f;
}
// Fills a whole view slot from arguments 2 to 15. The view rectangle is read as floats, while the
// port, borders and speeds are whole numbers. The camera of the slot is left as it was.
BUILTIN(F_RoomSetView) {
    UNUSED_ARGS;
    CRoomView* v = ViewArg(args);
    if (v == nullptr) return;
    v->visible = TKGetBool(args, 2) ? 1 : 0;
    v->xview = TKGetFloat(args, 3);
    v->yview = TKGetFloat(args, 4);
    v->wview = TKGetFloat(args, 5);
    v->hview = TKGetFloat(args, 6);
    v->xport = TKGetInt32(args, 7);
    v->yport = TKGetInt32(args, 8);
    v->wport = TKGetInt32(args, 9);
    v->hport = TKGetInt32(args, 10);
    v->hborder = TKGetInt32(args, 11);
    v->vborder = TKGetInt32(args, 12);
    v->hspeed = TKGetInt32(args, 13);
    v->vspeed = TKGetInt32(args, 14);
    v->object = TKGetInt32(args, 15);
}
BUILTIN(F_RoomSetViewport) {
    UNUSED_ARGS;
    CRoomView* v = ViewArg(args);
    if (v == nullptr) return;
    v->visible = TKGetBool(args, 2) ? 1 : 0;
    // The port starts at argument 3 here, but at argument 7 in room_set_view, because this call
    // carries no view rectangle.
    v->xport = TKGetInt32(args, 3);
    v->yport = TKGetInt32(args, 4);
    v->wport = TKGetInt32(args, 5);
    v->hport = TKGetInt32(args, 6);
}
BUILTIN(F_RoomGetViewport) {
    UNUSED_ARGS;
    // The script gets an array of five numbers in every case; a missing room or a bad slot leaves
    // them all 0. Their order is that of arguments 2 to 6 of room_set_viewport, so the values can
    // be passed back as they are.
    double values[5] = {0, 0, 0, 0, 0};
    if (const CRoomView* v = ViewArg(args)) {
        values[0] = v->visible != 0 ? 1 : 0;
        values[1] = v->xport;
        values[2] = v->yport;
        values[3] = v->wport;
        values[4] = v->hport;
    }
    CreateArray(&result, 5, values);
}
BUILTIN(F_RoomSetViewEnabled) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) room->viewsEnabled = TKGetBool(args, 1) ? 1 : 0;
}
BUILTIN(F_RoomGetCamera) {
    UNUSED_ARGS;
    const CRoomView* v = ViewArg(args);
    // A missing room and a slot out of range both answer -1.
    Real(result, v != nullptr ? v->cameraId : -1);
}
BUILTIN(F_RoomSetCamera) {
    UNUSED_ARGS;
    if (CRoomView* v = ViewArg(args)) v->cameraId = TKGetInt32(args, 2);
}
BUILTIN(F_RoomAdd) {
    UNUSED_ARGS;
    Real(result, Room_Add());
}
BUILTIN(F_RoomDuplicate) {
    UNUSED_ARGS;
    // No existence check is made here, unlike in path_duplicate; the answer is whatever
    // Room_Duplicate returns for the index.
    Real(result, Room_Duplicate(TKGetInt32(args, 0)));
}
BUILTIN(F_RoomAssign) {
    UNUSED_ARGS;
    if (!Room_Assign(TKGetInt32(args, 0), TKGetInt32(args, 1))) Error_ReportRuntime("Error assigning a room.", false);
}
BUILTIN(F_RoomInstanceAdd) {
    UNUSED_ARGS;
    CRoom* room = RoomArg(args);
    if (room == nullptr) {
        Real(result, -1);
        return;
    }
    // Arguments 1 and 2 are read as floats and argument 3 as a whole number. The value returned by
    // AddInstanceRecord becomes the script's handle to the new record.
    Real(result, room->AddInstanceRecord(TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetInt32(args, 3)));
}
BUILTIN(F_RoomInstanceClear) {
    UNUSED_ARGS;
    CRoom* room = RoomArg(args);
    if (room == nullptr) return;
    // The freed list is replaced at once by an empty one, so the room is not left holding a
    // released pointer and later additions have a list to go into.
    RoomRecordList_Free(room->instanceRecords);
    room->instanceRecords = RoomInstanceList_Create(0, false);
}

// room_tile_add and room_tile_add_ext: the tile record with the given scales and colour.
void AddTile(RValue& result, const RValue* args, float xscale, float yscale, uint32_t colour) {
    // Both built-ins share the layout of arguments 0 to 8; only scales and colour differ and are
    // passed in. A missing room answers -1 quietly, while a missing background also raises an
    // error.
    CRoom* room = RoomArg(args);
    if (room == nullptr) {
        Real(result, -1);
        return;
    }
    const int background = TKGetInt32(args, 1);
    if (!Background_Exists(background)) {
        Error_ReportRuntime("Background does not exist.", false);
        Real(result, -1);
        return;
    }
    Real(result, room->AddTileRecord(background, TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4),
                                       TKGetInt32(args, 5), TKGetInt32(args, 6), TKGetInt32(args, 7),
                                       TKGetInt32(args, 8), xscale, yscale, colour));
}
BUILTIN(F_RoomTileAdd) {
    UNUSED_ARGS;
    // Unscaled, with white and full alpha, which is what room_tile_add_ext gives for scales of 1
    // and an alpha of 1.
    AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}
BUILTIN(F_RoomTileAddExt) {
    UNUSED_ARGS;
    double alpha = TKGetReal(args, 11);
    // The clamp must come before the conversion. A negative double has no defined conversion to an
    // unsigned integer, and an alpha of 2.0 would give 510, whose top bit is lost in the shift and
    // leaves 0xFE.
    if (alpha < 0.0) alpha = 0.0;
    if (alpha > 1.0) alpha = 1.0;
    // Alpha goes into the top byte over white, and the fraction is cut off. For 0.5 the product is
    // 127.5, which becomes 127 or 0x7F, so the colour is 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0) << 24) | 0xFFFFFFu;
    AddTile(result, args, TKGetFloat(args, 9), TKGetFloat(args, 10), colour);
}
BUILTIN(F_RoomTileClear) {
    UNUSED_ARGS;
    if (CRoom* room = RoomArg(args)) room->ClearTileRecords();
}

// ---- assets ----

BUILTIN(F_AssetGetIndex) {
    UNUSED_ARGS;
    Code_Constant_FindAsset(TKGetString(args, 0), &result);
}

// Asset kinds.
constexpr int kAssetObject = 0;
// These numbers are returned to scripts by asset_get_type, so changing one changes what existing
// scripts compare against.
constexpr int kAssetSprite = 1;
constexpr int kAssetSound = 2;
constexpr int kAssetRoom = 3;
constexpr int kAssetBackground = 4;
constexpr int kAssetPath = 5;
constexpr int kAssetScript = 6;
constexpr int kAssetFont = 7;
constexpr int kAssetTimeLine = 8;
// The numbering skips 9, and no lookup below returns it. Keep the value at 10 instead of closing
// the gap.
constexpr int kAssetShader = 10;

BUILTIN(F_AssetGetType) {
    UNUSED_ARGS;
    // The answer for not found is written first, so the null check and a search without a match
    // can both simply end.
    Real(result, -1);
    const char* name = TKGetString(args, 0);
    if (name == nullptr) return;
    using Lookup = int (*)(const char*);
    // The order of the rows decides when two kinds share a name: an object is found before a
    // sprite, and a sprite before a sound. Legacy and new audio have a row each with the same
    // kind, so a sound is found in either table whatever the audio option says. A new kind needs a
    // row here as well as a constant.
    static const struct {
        Lookup find;
        int kind;
    } kLookups[] = {
        {Object_FindByName, kAssetObject},   {Sprite_FindByName, kAssetSprite},      {Sound_Find, kAssetSound},
        {Audio_Find, kAssetSound},           {Background_FindByName, kAssetBackground}, {Path_FindByName, kAssetPath},
        {Font_FindByName, kAssetFont},       {TimeLine_FindByName, kAssetTimeLine},  {Script_FindByName, kAssetScript},
        {Room_FindByName, kAssetRoom},       {Shader_Find, kAssetShader},
    };
    for (const auto& lookup : kLookups) {
        // Index 0 is a valid asset, so only a negative answer means the name is unknown in that
        // table.
        if (lookup.find(name) >= 0) {
            Real(result, lookup.kind);
            return;
        }
    }
}

}  // namespace

// Each row ties a script name to a handler and the number of arguments. The handlers read args by
// position without looking at argc, so the number must cover the highest position read:
// sound_replace reads up to argument 3 and is registered with 4.
void InitSoundFunctions() {
    Function_Add("sound_name", F_SoundGetName, 1);
    Function_Add("sound_exists", F_SoundExists, 1);
    Function_Add("sound_get_name", F_SoundGetName, 1);
    Function_Add("sound_get_kind", F_SoundGetKind, 1);
    Function_Add("sound_get_preload", F_SoundGetPreload, 1);
    Function_Add("sound_discard", F_SoundDiscard, 1);
    Function_Add("sound_restore", F_SoundRestore, 1);
    Function_Add("sound_add", F_SoundAdd, 3);
    Function_Add("sound_replace", F_SoundReplace, 4);
    Function_Add("sound_delete", F_SoundDelete, 1);
    Function_Add("audio_delete", F_SoundDelete, 1);
}

void InitScriptFunctions() {
    Function_Add("script_name", F_ScriptGetName, 1);
    Function_Add("script_exists", F_ScriptExists, 1);
    Function_Add("script_get_name", F_ScriptGetName, 1);
    Function_Add("script_get_text", F_ScriptGetText, 1);
    // The -1 marks a variable number of arguments, which is why this handler, unlike the others
    // here, inspects argc itself.
    Function_Add("script_execute", F_ScriptExecute, -1);
}

void InitPathFunctions() {
    // The short name and path_get_name share one handler. The other families keep a short alias in
    // the same way.
    Function_Add("path_name", F_PathGetName, 1);
    Function_Add("path_exists", F_PathExists, 1);
    Function_Add("path_get_name", F_PathGetName, 1);
    Function_Add("path_get_length", F_PathGetLength, 1);
    Function_Add("path_get_time", F_PathGetTime, 2);
    Function_Add("path_get_kind", F_PathGetKind, 1);
    Function_Add("path_get_closed", F_PathGetClosed, 1);
    Function_Add("path_get_precision", F_PathGetPrecision, 1);
    Function_Add("path_get_number", F_PathGetNumber, 1);
    Function_Add("path_get_point_x", F_PathGetPointX, 2);
    Function_Add("path_get_point_y", F_PathGetPointY, 2);
    Function_Add("path_get_point_speed", F_PathGetPointSpeed, 2);
    Function_Add("path_get_x", F_PathGetX, 2);
    Function_Add("path_get_y", F_PathGetY, 2);
    Function_Add("path_get_speed", F_PathGetSpeed, 2);
    Function_Add("path_set_kind", F_PathSetKind, 2);
    Function_Add("path_set_closed", F_PathSetClosed, 2);
    Function_Add("path_set_precision", F_PathSetPrecision, 2);
    Function_Add("path_add", F_PathAdd, 0);
    Function_Add("path_duplicate", F_PathDuplicate, 1);
    Function_Add("path_assign", F_PathAssign, 2);
    Function_Add("path_append", F_PathAppend, 2);
    Function_Add("path_delete", F_PathDelete, 1);
    Function_Add("path_add_point", F_PathAddPoint, 4);
    Function_Add("path_insert_point", F_PathInsertPoint, 5);
    Function_Add("path_change_point", F_PathChangePoint, 5);
    Function_Add("path_delete_point", F_PathDeletePoint, 2);
    Function_Add("path_clear_points", F_PathClearPoints, 1);
    Function_Add("path_reverse", F_PathReverse, 1);
    Function_Add("path_mirror", F_PathMirror, 1);
    Function_Add("path_flip", F_PathFlip, 1);
    Function_Add("path_rotate", F_PathRotate, 2);
    Function_Add("path_rescale", F_PathRescale, 3);
    Function_Add("path_shift", F_PathShift, 3);
}

void InitTimeLineFunctions() {
    Function_Add("timeline_name", F_TimeLineGetName, 1);
    Function_Add("timeline_exists", F_TimeLineExists, 1);
    Function_Add("timeline_get_name", F_TimeLineGetName, 1);
    Function_Add("timeline_add", F_TimeLineAdd, 0);
    Function_Add("timeline_delete", F_TimeLineDelete, 1);
    Function_Add("timeline_moment_clear", F_TimeLineMomentClear, 2);
    Function_Add("timeline_clear", F_TimeLineClear, 1);
    Function_Add("timeline_moment_add", F_TimeLineMomentAdd, 3);
    Function_Add("timeline_moment_add_script", F_TimeLineMomentAddScript, 3);
    Function_Add("timeline_size", F_TimeLineSize, 1);
    Function_Add("timeline_max_moment", F_TimeLineMaxMoment, 1);
}

void InitObjectFunctions() {
    Function_Add("object_name", F_ObjectGetName, 1);
    Function_Add("object_exists", F_ObjectExists, 1);
    Function_Add("object_get_name", F_ObjectGetName, 1);
    Function_Add("object_get_sprite", F_ObjectGetSprite, 1);
    Function_Add("object_get_solid", F_ObjectGetSolid, 1);
    Function_Add("object_get_visible", F_ObjectGetVisible, 1);
    // The flag is read once, at registration, so it must already have its final value when this
    // runs. With layers, scripts have no object depth functions at all.
    if (!ArchiveHasLayers) {
        Function_Add("object_get_depth", F_ObjectGetDepth, 1);
        Function_Add("object_set_depth", F_ObjectSetDepth, 2);
    }
    Function_Add("object_get_persistent", F_ObjectGetPersistent, 1);
    Function_Add("object_get_mask", F_ObjectGetMask, 1);
    Function_Add("object_get_parent", F_ObjectGetParent, 1);
    Function_Add("object_get_physics", F_ObjectGetPhysics, 1);
    Function_Add("object_is_ancestor", F_ObjectIsAncestor, 2);
    Function_Add("object_set_sprite", F_ObjectSetSprite, 2);
    Function_Add("object_set_solid", F_ObjectSetSolid, 2);
    Function_Add("object_set_visible", F_ObjectSetVisible, 2);
    Function_Add("object_set_persistent", F_ObjectSetPersistent, 2);
    Function_Add("object_set_mask", F_ObjectSetMask, 2);
    Function_Add("object_set_parent", F_ObjectSetParent, 2);
    Function_Add("object_set_collisions", F_ObjectSetCollisions, 2);
    Function_Add("object_add", F_ObjectAdd, 0);
    Function_Add("object_delete", F_ObjectDelete, 1);
    Function_Add("object_event_clear", F_ObjectEventClear, 3);
    Function_Add("object_event_add", F_ObjectEventAdd, 4);
}

void InitRoomFunctions() {
    Function_Add("room_name", F_RoomGetName, 1);
    Function_Add("room_exists", F_RoomExists, 1);
    Function_Add("room_get_name", F_RoomGetName, 1);
    Function_Add("room_set_width", F_RoomSetWidth, 2);
    Function_Add("room_set_height", F_RoomSetHeight, 2);
    Function_Add("room_set_caption", F_RoomSetCaption, 2);
    Function_Add("room_set_persistent", F_RoomSetPersistent, 2);
    Function_Add("room_set_code", F_RoomSetCode, 2);
    Function_Add("room_set_background_color", F_RoomSetBackgroundColour, 3);
    Function_Add("room_set_background_colour", F_RoomSetBackgroundColour, 3);
    Function_Add("room_set_background", F_RoomSetBackground, 12);
    // The two sets exclude each other: without layers a script gets the full view setter, with
    // layers the viewport pair and, further down, the camera pair. As with the objects, the flag
    // has to be settled before this call.
    if (!ArchiveHasLayers) {
        Function_Add("room_set_view", F_RoomSetView, 16);
    } else {
        Function_Add("room_set_viewport", F_RoomSetViewport, 7);
        Function_Add("room_get_viewport", F_RoomGetViewport, 2);
    }
    Function_Add("room_set_view_enabled", F_RoomSetViewEnabled, 2);
    Function_Add("room_add", F_RoomAdd, 0);
    Function_Add("room_duplicate", F_RoomDuplicate, 1);
    Function_Add("room_assign", F_RoomAssign, 2);
    Function_Add("room_instance_add", F_RoomInstanceAdd, 4);
    Function_Add("room_instance_clear", F_RoomInstanceClear, 1);
    Function_Add("room_tile_add", F_RoomTileAdd, 9);
    Function_Add("room_tile_add_ext", F_RoomTileAddExt, 12);
    Function_Add("room_tile_clear", F_RoomTileClear, 1);
    if (ArchiveHasLayers) {
        Function_Add("room_get_camera", F_RoomGetCamera, 2);
        Function_Add("room_set_camera", F_RoomSetCamera, 3);
    }
}

void InitAssetFunctions() {
    Function_Add("asset_get_index", F_AssetGetIndex, 1);
    Function_Add("asset_get_type", F_AssetGetType, 1);
}
