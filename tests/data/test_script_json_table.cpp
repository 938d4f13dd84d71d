// The JSON writer reaches a script object's JSON form through the table of
// runtime/data/ds_seams.h: its default entry is the script-object runtime's,
// an installed table answers for object values, and NULL restores the default.
#include <gtest/gtest.h>

#include <json-c/json.h>

#include "runtime/core/rvalue.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/json.h"
#include "runtime/scriptobj/js_json.h"

namespace test_script_json_table {

namespace {

const RValue* Asked = nullptr;
int Calls = 0;

json_object* AnswerForObject(const RValue* value) {
    Asked = value;
    ++Calls;
    return json_object_new_string("from the table");
}

const ScriptJsonServices Recorder = {AnswerForObject};

TEST(ScriptJsonTable, ObjectValuesAreConvertedByTheInstalledTable) {
    EXPECT_EQ(ScriptJson->JS_ObjectToJson, &JS_ObjectToJson);

    TKObjectBase* marker = reinterpret_cast<TKObjectBase*>(&Calls);
    RValue object{};
    object.obj = marker;
    object.kind = KIND_OBJECT;
    RValue number{};
    number.val = 2.5;
    number.kind = KIND_NUMBER;

    Calls = 0;
    const ScriptJsonServices* previous = ScriptJsonServices_Install(&Recorder);
    json_object* json = DsMapToJson(&object);
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(json_object_get_string(json), "from the table");
    json_object_put(json);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Asked, &object);

    json = DsMapToJson(&number);
    ASSERT_NE(json, nullptr);
    EXPECT_DOUBLE_EQ(json_object_get_double(json), 2.5);
    json_object_put(json);
    EXPECT_EQ(Calls, 1) << "only object values reach the table";

    EXPECT_EQ(ScriptJsonServices_Install(nullptr), &Recorder);
    EXPECT_EQ(ScriptJson, previous);
    EXPECT_EQ(ScriptJson->JS_ObjectToJson, &JS_ObjectToJson);
}

}  // namespace

}  // namespace test_script_json_table
