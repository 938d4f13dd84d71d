// Unpacking zip archives into folders of the save area.
#pragma once

#include "runtime/core/functions.h"

// Unpacks every entry of the archive at a resolved path into the resolved
// folder; the first nameCount names ("folder/entry") are stored nameStride
// bytes apart in names. Answers the number of entries, 0 when the archive
// does not open.
int Command_Unzip(const char* archivePath, const char* folder, int nameCount, int nameStride, char* names);

void F_ZipUnzip(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
