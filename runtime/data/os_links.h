// The machine's identity and opening URLs: what data and io ask the
// operating system beyond files.
#pragma once

// The machine id in GUID form as an owned text (MEM_FREE); "NOT SUPPORTED"
// when it cannot be read.
void OS_GetMachineGuid(char** out);
// 0 when the browser was started, 1 after a failure (reported).
double OS_OpenURL(const char* url);

// What starts the browser for a checked URL (xdg-open by default); tests
// replace it. Null restores the default; the previous one is answered.
using URLLauncher = bool (*)(const char* url);
URLLauncher OS_SetURLLauncher(URLLauncher launcher);
// A URL with "\" turned into "/" and each "//" not after ":" collapsed.
void OS_NormaliseURL(const char* url, char* out, int size);
// Whether a URL names a scheme that is opened: http, https or mailto.
bool OS_IsOpenableURL(const char* url);
