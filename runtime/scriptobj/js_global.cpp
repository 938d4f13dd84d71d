/*
 * Builds what scripts can see at start-up: the global object's values and functions, an object of
 * built-ins, and an object of resource indices. Function.prototype must exist first, because the
 * native function objects created here take it as their prototype; JS_InitStandardObjects keeps
 * that order. Scope links lead from GlobalScope to BuiltinsObject and end there. One name test
 * splits the built-in variables: those that pass get accessors on BuiltinsObject, the others on
 * each instance given to CInstance_AddBuiltinAccessors. JS_InitGlobalObject uses GlobalObject
 * unchecked and leaves the null test to its caller.
 */
#include "runtime/scriptobj/js_global.h"

#include <cstring>
#include <limits>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/constants.h"
#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/shader.h"
#include "runtime/graphics/background_table.h"
#include "runtime/instance/path_table.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/timeline.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_date.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_json.h"
#include "runtime/scriptobj/js_math.h"
#include "runtime/scriptobj/js_number.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/scriptobj/js_object_ctor.h"
#include "runtime/scriptobj/js_regexp.h"
#include "runtime/scriptobj/js_string.h"

// Both pointers stay null until JS_InitGlobalObject has run, which JS_InitStandardObjects skips
// when there is no GlobalObject.
TKObjectBase* GlobalScope = nullptr;
TKObjectBase* BuiltinsObject = nullptr;
// constinit has both values built at compile time, so they are complete before any dynamic
// initialiser can read them.
constinit RValue JS_GlobalUndefined = {{0.0}, 0, KIND_UNDEFINED};
constinit RValue JS_GlobalInfinity = {{std::numeric_limits<double>::infinity()}, 0, KIND_NUMBER};

namespace {

constexpr uint32_t kEnumerableOnly = JS_ATTR_ENUMERABLE;

// The built-in variables that belong to the game as a whole, in table order.
constexpr const char* kGlobalBuiltinVariableNames[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load", "background_alpha",
    "background_blend", "background_color", "background_colour", "background_foreground", "background_height",
    "background_hspeed", "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width", "background_x",
    "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
    "caption_lives", "caption_score", "current_day", "current_hour", "current_minute", "current_month",
    "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite", "debug_mode",
    "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number", "event_object",
    "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name", "game_save_id",
    "zindral_version", "health", "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar",
    "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton", "mouse_x", "mouse_y",
    "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null", "program_directory",
    "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent", "room_speed", "room_width",
    "score", "secure_mode", "show_health", "show_lives", "show_score", "temp_directory", "transition_color",
    "transition_kind", "transition_steps", "undefined", "view_angle", "view_current", "view_enabled",
    "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object", "view_surface_id", "view_camera",
    "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview", "view_xport", "view_xview",
    "view_yport", "view_yview",
};

// Adds a native function object of "length" 0 under name, attribute bits 6.
void AddGlobalFunction(TKObjectBase* holder, const char* name, BuiltinFunction entry) {
    JS_AddMethod(holder, name, entry, 0);
}

// Reads the function table as it stands now; an entry registered after this call gets no property.
// The table's argCount becomes the "length" of the function object.
void AddBuiltinFunctions(TKObjectBase* holder) {
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionEntry& entry = FunctionTable[i];
        RValue function;
        // Gives the local a defined kind before JS_NewNativeFunction receives it, so the callee
        // never meets stack garbage.
        RValue_SetUndefined(&function);
        TKObjectBase::AddObject(holder, entry.name, JS_NewNativeFunction(&function, entry.fn, entry.argCount),
                                kEnumerableOnly);
    }
}

void AddBuiltinConstants(TKObjectBase* holder) {
    for (int i = 0; i < ConstantTable.count; ++i) {
        const char* name = ConstantTable.names[i];
        // The name "global" is left to the self-reference that JS_InitGlobalObject stores on the
        // global object. Testing for null first also keeps strcmp from reading an entry without a
        // name.
        if (name == nullptr || std::strcmp(name, "global") == 0) continue;
        TKObjectBase::AddValue(holder, name, &ConstantTable.values[i], kEnumerableOnly);
    }
}

// Stores accessor pairs, not copies of the values. CInstance_AddBuiltinAccessors applies the same
// test the other way round, so a named variable goes to exactly one of the two places: "room" goes
// here, a name outside the list goes on the instances.
void AddGlobalBuiltinVariables(TKObjectBase* holder) {
    for (int i = 0; i < BuiltinVariableCount; ++i) {
        const BuiltinVariableEntry& variable = BuiltinVariables[i];
        if (variable.name == nullptr || !Variable_BuiltIn_IsGlobal(variable.name)) continue;
        TKObjectBase::AddObject(holder, variable.name, JS_NewBuiltinVarAccessor(variable.getter, variable.setter),
                                kEnumerableOnly);
    }
}

// One resource kind: every existing index under its name.
template <typename Exists, typename Name>
void AddResources(TKObjectBase* holder, int count, Exists exists, Name name) {
    // The number stored is the resource's own index, not a running count of hits: with count 3 and
    // index 1 absent, the two names get 0 and 2.
    for (int i = 0; i < count; ++i) {
        if (!exists(i)) continue;
        const char* text = name(i);
        // A name function may return null even for an index that exists; the replacement ensures
        // that AddReal gets a real string.
        TKObjectBase::AddReal(holder, text != nullptr ? text : "", static_cast<double>(i), kEnumerableOnly);
    }
}

}  // namespace

// Decides where a variable's accessor is placed. A new game-wide variable therefore needs an entry
// in the name list as well as in BuiltinVariables, or it is treated as per-instance.
bool Variable_BuiltIn_IsGlobal(const char* name) {
    if (name == nullptr) return false;
    // A linear scan, so the list needs no sorting. Spelling variants such as "background_color"
    // and "background_colour" each need their own entry.
    for (const char* global : kGlobalBuiltinVariableNames)
        if (std::strcmp(name, global) == 0) return true;
    return false;
}

// Needs GlobalObject set and JS_InitFunctionObject done. It fills the existing object in place, so
// pointers already held to GlobalObject stay valid.
void JS_InitGlobalObject() {
    TKObjectBase* global = GlobalObject;
    GlobalScope = global;
    RValue_SetUndefined(&JS_GlobalUndefined);
    // Attribute bits 0 leave these three values without the enumerable bit that "zd" and "global"
    // receive further down.
    TKObjectBase::AddValue(global, "undefined", &JS_GlobalUndefined, 0);
    TKObjectBase::AddValue(global, "NaN", &JS_GlobalNaN, 0);
    TKObjectBase::AddValue(global, "Infinity", &JS_GlobalInfinity, 0);

    AddGlobalFunction(global, "isNaN", JS_Global_isNaN);
    AddGlobalFunction(global, "isFinite", JS_Global_isFinite);
    AddGlobalFunction(global, "parseInt", JS_Global_parseInt);
    AddGlobalFunction(global, "parseFloat", JS_Global_parseFloat);
    // These four names resolve to function objects, but calling one raises the ReferenceError of
    // JS_Unimplemented.
    AddGlobalFunction(global, "decodeURI", JS_Unimplemented);
    AddGlobalFunction(global, "decodeURIComponent", JS_Unimplemented);
    AddGlobalFunction(global, "encodeURI", JS_Unimplemented);
    AddGlobalFunction(global, "encodeURIComponent", JS_Unimplemented);

    // The global object is not created by JS_NewObject here, so its prototype, class, extensible
    // flag, lookup hook and two internal methods are set by hand.
    global->prototype = JS_ObjectPrototype;
    global->className = "Object";
    global->flags |= OBJECT_FLAG_EXTENSIBLE;
    global->getOwnPropertyHook = JS_DefaultGetOwnProperty;
    // The address is kept as a bare pointer, so code that fetches it must cast it back to the
    // exact signature of JS_DefaultDelete before calling. The same holds for the next entry.
    TKObjectBase::AddPtr(global, "[[Delete]]", reinterpret_cast<void*>(JS_DefaultDelete), 0);
    TKObjectBase::AddPtr(global, "[[DefineOwnProperty]]", reinterpret_cast<void*>(JS_DefaultDefineOwnProperty), 0);

    RValue builtins;
    RValue_SetUndefined(&builtins);
    JS_NewObject(&builtins);
    BuiltinsObject = builtins.obj;
    AddBuiltinFunctions(BuiltinsObject);
    AddBuiltinConstants(BuiltinsObject);
    AddGlobalBuiltinVariables(BuiltinsObject);

    TKObjectBase::AddObject(global, "zd", BuiltinsObject, kEnumerableOnly);
    // The global object now refers to itself, so code that walks object graphs meets a cycle here.
    TKObjectBase::AddObject(global, "global", global, kEnumerableOnly);

    // A walk along the scope links goes from the global object to the built-ins, and the null link
    // stops it there.
    GlobalScope->scopeLink = BuiltinsObject;
    BuiltinsObject->scopeLink = nullptr;
}

void JS_InitStandardObjects() {
    // Everything binds onto the global object; a chunk walk without one (no
    // variable preparation ran) has nothing to set up.
    if (GlobalObject == nullptr) return;
    // Has to come first: JS_FunctionPrototype is null until this has run, and the next step
    // already creates native function objects.
    JS_InitFunctionObject();
    JS_InitGlobalObject();
    JS_InitObjectObject();
    JS_InitArrayObject();
    JS_InitStringObject();
    JS_InitMathObject();
    JS_InitBooleanObject();
    JS_InitErrorObjects();
    JS_InitNumberObject();
    JS_InitDateObject();
    JS_InitRegExpObject();
    JS_InitJSONObject();
}

// Counts and names are read once, so the object does not follow resources that are added or
// renamed later. All eleven kinds share one holder and each numbers from 0, so object 0 and sprite
// 0 both store 0 and the value alone does not tell the kind.
void JS_InitResourceObject() {
    if (GlobalObject == nullptr) return;
    RValue resources;
    RValue_SetUndefined(&resources);
    JS_NewObject(&resources);
    TKObjectBase* holder = resources.obj;
    AddResources(holder, Object_Count(), Object_Exists, Object_Name);
    AddResources(holder, Sprite_Count(), Sprite_Exists, Sprite_GetName);
    AddResources(holder, Sound_GetCount(), Sound_Exists, Sound_GetName);
    AddResources(holder, Audio_GetCount(), Audio_Exists, Audio_GetName);
    AddResources(holder, Background_Count(), Background_Exists, Background_Name);
    AddResources(holder, Path_Count(), Path_Exists, Path_Name);
    AddResources(holder, Font_Count(), Font_Exists, Font_Name);
    AddResources(holder, TimeLine_Count(), TimeLine_Exists, TimeLine_Name);
    AddResources(holder, Script_Count(), Script_Exists, Script_Name);
    AddResources(holder, Room_Count(), Room_Exists, Room_Name);
    // Shaders are reached through their record, so the lambda adapts it to the name interface. A
    // null record gives a null name, which AddResources handles.
    AddResources(holder, ShaderCount, Shader_Exists, [](int i) -> const char* {
        const Shader* shader = Shader_Get(i);
        return shader != nullptr ? shader->name : nullptr;
    });
    TKObjectBase::AddObject(GlobalObject, "resource", holder, kEnumerableOnly);
}

// Creates new accessor objects for every instance, so the cost grows with the number of instances
// as well as variables. Game-wide names are left out because BuiltinsObject already carries them.
void CInstance_AddBuiltinAccessors(CInstance* instance) {
    if (BuiltinVariableCount == 0) return;
    for (int i = 0; i < BuiltinVariableCount; ++i) {
        const BuiltinVariableEntry& variable = BuiltinVariables[i];
        if (variable.name == nullptr || Variable_BuiltIn_IsGlobal(variable.name)) continue;
        TKObjectBase::AddObject(instance, variable.name, JS_NewBuiltinVarAccessor(variable.getter, variable.setter),
                                kEnumerableOnly);
    }
}
