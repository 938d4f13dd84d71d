/*
 * Expands SEAM_RESULT for JS_ObjectToJson, with nullptr as the last argument.
 */
#include "runtime/data/ds_seams.h"

#include "runtime/core/seam.h"
#include "runtime/data/ds_registrars.h"


SEAM_RESULT(json_object*, JS_ObjectToJson, "JS_ObjectToJson", (const RValue*), nullptr)
