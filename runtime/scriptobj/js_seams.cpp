#include "runtime/scriptobj/js_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/scriptobj/js_array.h"
#include "runtime/scriptobj/js_default_value.h"

int JS_Object_DefaultValue(TKObjectBase*, RValue*, int) {
    Seam_NotAvailable("JS_Object_DefaultValue");
    return 1;
}

SEAM_VOID(JS_Array_Put, "JS_Array_Put", (TKObjectBase*, RValue*, const char*))
