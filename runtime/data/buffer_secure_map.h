// Secure map files: a ds_map's JSON text in Base64 behind a tag made from the
// machine id, in a save-area file or a buffer.
#pragma once

// The 80 lower-case hex characters of this machine's tag and a zero byte; the caller frees it.
char* DsMapSecure_MakeTag();
// True when the 80 characters equal a freshly made tag.
bool DsMapSecure_CheckTag(const char* text);
