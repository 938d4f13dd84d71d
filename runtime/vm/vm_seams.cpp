/*
 * Routes Debug_EvaluateCondition through a seam that carries the result 1.0.
 */
#include "runtime/core/seam.h"
#include "runtime/vm/vm_services.h"

SEAM_RESULT(double, Debug_EvaluateCondition, "Debug_EvaluateCondition", (const void*, uint32_t), 1.0)
