// Objects from parsed JSON; kept apart from the literal makers so that they
// link without the JSON reader.
#include <json-c/json.h>

#include "runtime/core/object_base.h"
#include "runtime/scriptobj/js_json.h"
#include "runtime/scriptobj/js_literal.h"
#include "runtime/scriptobj/js_object.h"

void JS_ObjectFromJson(RValue* out, json_object* json) {
    RValue_Free(out);
    RValue_SetUndefined(out);
    JS_NewObject(out);
    TKObjectBase* obj = out->obj;
    if (json == nullptr || json_object_get_type(json) != json_type_object) return;
    json_object_object_foreach(json, key, member) {
        RValue name;
        RValue_SetUndefined(&name);
        RValue_SetNewString(&name, key);
        name.flags = 0;
        RValue converted;
        RValue_SetUndefined(&converted);
        JS_ValueFromJson(member, &converted);
        TKObjectBase::AddValue(obj, RValue_GetCString(&name), &converted, JS_ATTR_ALL);
        RValue_Free(&name);
        RValue_Free(&converted);
    }
}
