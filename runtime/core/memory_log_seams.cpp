/*
 * Sets up the VM_GetCallChain seam with 0 as its int value.
 */
#include "runtime/core/memory_log.h"
#include "runtime/core/seam.h"

SEAM_RESULT(int, VM_GetCallChain, "VM_GetCallChain", (const char**, int*, int), 0)
