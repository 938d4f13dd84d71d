// What the runtime asks the operating system: its kind and version, the
// user's language and region, the display's DPI, the network, processors and
// memory, the video adapters (the machine's identity and opening URLs are in
// data/os_links.h). Main thread only; no state is kept.
#pragma once

#include "runtime/data/os_links.h"

// 0: the platform value the game expects (os_windows).
double OS_GetType();
// Kernel major x 65536 + minor; -1 when nothing can be read.
double OS_GetVersion();
// The language code of the user's locale, "--" when it has none we know.
const char* OS_GetLanguage();
// The user's country code (ISO 3166) as an owned text (MEM_FREE); "" when
// the locale names none.
char* OS_GetRegion();
double Display_GetDpiX();
double Display_GetDpiY();
// The back-buffer size.
double Display_GetGUIWidth();
double Display_GetGUIHeight();
bool OS_IsNetworkConnected();
void OS_GetProcessorCounts(int* cores, int* logical);
// The usage report's hardware fields as an owned text (MEM_FREE).
char* OS_GetHardwareInfo();
// A new ds_map describing the video adapters; its index.
int OS_GetVideoAdapterInfo();
void OS_LockOrientation();

// The table lookups behind OS_GetLanguage and OS_GetRegion.
// The language code of a primary language id (first match), "--" for none.
const char* OS_LanguageFromPrimary(int primary);
// The language code of a locale name such as "de_DE.UTF-8", through its
// primary language id; "--" when unknown.
const char* OS_LanguageFromLocale(const char* locale);
// The territory of a locale name ("DE" of "de_DE.UTF-8"), "" when none.
void OS_RegionFromLocale(const char* locale, char* out, int size);
