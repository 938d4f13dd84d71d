// What the runtime asks the operating system: its kind and version, the
// user's language and region, the display's DPI, the network, the machine's
// identity, processors and memory, the video adapters, and opening URLs.
// Main thread only; no state is kept.
#pragma once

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
// The machine id in GUID form as an owned text (MEM_FREE); "NOT SUPPORTED"
// when it cannot be read.
void OS_GetMachineGuid(char** out);
void OS_GetProcessorCounts(int* cores, int* logical);
// The usage report's hardware fields as an owned text (MEM_FREE).
char* OS_GetHardwareInfo();
// A new ds_map describing the video adapters; its index.
int OS_GetVideoAdapterInfo();
// 0 when the browser was started, 1 after a failure (reported).
double OS_OpenURL(const char* url);
void OS_LockOrientation();

// What starts the browser for a checked URL (xdg-open by default); tests
// replace it. Null restores the default; the previous one is answered.
using URLLauncher = bool (*)(const char* url);
URLLauncher OS_SetURLLauncher(URLLauncher launcher);

// The table lookups behind OS_GetLanguage and OS_GetRegion.
// The language code of a primary language id (first match), "--" for none.
const char* OS_LanguageFromPrimary(int primary);
// The language code of a locale name such as "de_DE.UTF-8", through its
// primary language id; "--" when unknown.
const char* OS_LanguageFromLocale(const char* locale);
// The territory of a locale name ("DE" of "de_DE.UTF-8"), "" when none.
void OS_RegionFromLocale(const char* locale, char* out, int size);
// A URL with "\" turned into "/" and each "//" not after ":" collapsed.
void OS_NormaliseURL(const char* url, char* out, int size);
// Whether a URL names a scheme that is opened: http, https or mailto.
bool OS_IsOpenableURL(const char* url);
