// A script object's JSON form as the JSON writer of runtime/data calls it.
#include "runtime/data/ds_seams.h"

#include "runtime/core/owned_table.h"
#include "runtime/scriptobj/js_json.h"

namespace {

const ScriptJsonServices ScriptObjectJson = {
    &::JS_ObjectToJson,
};

}  // namespace

const ScriptJsonServices* ScriptJson = &ScriptObjectJson;

const ScriptJsonServices* ScriptJsonServices_Install(const ScriptJsonServices* services) {
    return OwnedTable_Install(ScriptJson, services, ScriptObjectJson);
}
