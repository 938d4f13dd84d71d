// The background_* members of the resource family (InitResourceFunctions
// registers them, some only at compatibility level 800 and above, others only
// below it).
#pragma once

#include "runtime/core/functions.h"

void F_BackgroundExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetName(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetWidth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetHeight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetTransparent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetSmooth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundGetPreload(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundSetAlphaFromBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 3 arguments (preload true) or 4 (the last a preload bool).
void F_BackgroundCreateColour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 5 arguments (preload true) or 6.
void F_BackgroundCreateGradient(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 3 arguments (preload true) or 4.
void F_BackgroundAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 4 arguments (preload true) or 5.
void F_BackgroundReplace(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 6 arguments (remove background, smooth) or 7 (transparent, smooth, preload).
void F_BackgroundCreateFromScreen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// 7 arguments (preload true) or 8.
void F_BackgroundCreateFromSurface(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundAddBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundReplaceBackground(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundAddAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundReplaceAlpha(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundDuplicate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundAssign(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundSave(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// background_prefetch and background_flush.
void F_BackgroundPrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// background_prefetch_multi and background_flush_multi.
void F_BackgroundPrefetchMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
