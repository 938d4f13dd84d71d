// Argument getters: convert one argument of a built-in to the C type it needs.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

double TKGetReal(const RValue* args, int index);
float TKGetFloat(const RValue* args, int index);
int32_t TKGetInt32(const RValue* args, int index);
uint32_t TKGetUint32(const RValue* args, int index);
int64_t TKGetInt64(const RValue* args, int index);
bool TKGetBool(const RValue* args, int index);
int32_t TKGetPtrOrInt(const RValue* args, int index);
const char* TKGetString(const RValue* args, int index);
