/*
 * Turns answers from the platform layer into the values the runtime hands on: numbers, short
 * codes, owned texts and a map. Language lookup runs from the locale name through a lower-cased
 * language part, an alias and a table row to a numeric id, and back from that id to the code of
 * its first row. The two report builders read the display list and assemble their output piece by
 * piece. Nothing here keeps state between calls, so a changed locale or display shows up in the
 * next answer.
 */
#include "runtime/io/os_queries.h"

#include <cctype>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/render/device.h"

namespace {

// Several rows may share one id: 0x2e stands for both "dsb" and "hsb". Lookup by id stops at the
// earlier row, so the order of the table is part of the result.
struct LanguageRow {
    int primary;
    const char* code;
};

// Primary language ids and their codes; the first match wins.
constexpr LanguageRow kLanguages[] = {
    {0x36, "af"},  {0x1c, "sq"},  {0x84, "gsw"}, {0x5e, "am"},  {0x01, "ar"},  {0x2b, "hy"},  {0x4d, "as"},
    {0x2c, "az"},  {0x6d, "ba"},  {0x2d, "eu"},  {0x23, "be"},  {0x45, "bn"},  {0x7e, "br"},  {0x02, "bg"},
    {0x92, "ku"},  {0x5c, "chr"}, {0x03, "ca"},  {0x04, "zh"},  {0x83, "co"},  {0x1a, "hr"},  {0x05, "cs"},
    {0x06, "da"},  {0x8c, "prs"}, {0x65, "dv"},  {0x13, "nl"},  {0x09, "en"},  {0x25, "et"},  {0x38, "fo"},
    {0x64, "fil"}, {0x0b, "fi"},  {0x0c, "fr"},  {0x62, "fy"},  {0x56, "gl"},  {0x37, "ka"},  {0x07, "de"},
    {0x08, "el"},  {0x6f, "kl"},  {0x47, "gu"},  {0x68, "ha"},  {0x75, "haw"}, {0x0d, "he"},  {0x39, "hi"},
    {0x0e, "hu"},  {0x0f, "is"},  {0x70, "ig"},  {0x21, "id"},  {0x5d, "iu"},  {0x3c, "ga"},  {0x34, "xh"},
    {0x35, "zu"},  {0x10, "it"},  {0x11, "ja"},  {0x4b, "kn"},  {0x3f, "kk"},  {0x53, "kh"},  {0x86, "qut"},
    {0x87, "rw"},  {0x57, "kok"}, {0x12, "ko"},  {0x40, "ky"},  {0x54, "lo"},  {0x26, "lv"},  {0x27, "lt"},
    {0x2e, "dsb"}, {0x6e, "lb"},  {0x2f, "mk"},  {0x3e, "ms"},  {0x4c, "ml"},  {0x3a, "mt"},  {0x81, "mi"},
    {0x7a, "arn"}, {0x4e, "mr"},  {0x7c, "moh"}, {0x50, "mn"},  {0x61, "ne"},  {0x14, "no"},  {0x82, "oc"},
    {0x48, "or"},  {0x63, "ps"},  {0x15, "pl"},  {0x16, "pt"},  {0x67, "ff"},  {0x46, "pa"},  {0x6b, "quz"},
    {0x18, "ro"},  {0x17, "rm"},  {0x19, "ru"},  {0x85, "sah"}, {0x3b, "smn"}, {0x4f, "sa"},  {0x6c, "nso"},
    {0x32, "tn"},  {0x5b, "si"},  {0x1b, "sk"},  {0x24, "sl"},  {0x0a, "es"},  {0x41, "sw"},  {0x1d, "sv"},
    {0x5a, "syr"}, {0x28, "tg"},  {0x5f, "tzm"}, {0x49, "ta"},  {0x44, "tt"},  {0x4a, "te"},  {0x1e, "th"},
    {0x51, "bo"},  {0x73, "ti"},  {0x1f, "tr"},  {0x42, "tk"},  {0x22, "uk"},  {0x2e, "hsb"}, {0x20, "ur"},
    {0x80, "ug"},  {0x43, "uz"},  {0x03, "ca"},  {0x2a, "vi"},  {0x52, "cy"},  {0x88, "wo"},  {0x78, "ii"},
    {0x6a, "yo"},
};
// Pins the row count, so a row dropped or added by accident stops the build. It does not check the
// order.
static_assert(sizeof(kLanguages) / sizeof(kLanguages[0]) == 120);

// Locale language codes whose primary language the table knows by another code.
struct LanguageAlias {
    const char* locale;
    const char* code;
};
// The code on the right must be one that kLanguages holds, or the lookup ends at "--". For example
// "nb" becomes "no", which finds id 0x14 and returns "no".
constexpr LanguageAlias kAliases[] = {{"nb", "no"}, {"nn", "no"}, {"km", "kh"}};

// The language part of a locale name: letters before "_", ".", "@".
std::string LocaleLanguage(const char* locale) {
    std::string lang;
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char above 127 can have. "de_DE.UTF-8" stops at the underscore and gives "de"; an
    // empty name gives an empty string.
    for (const char* p = locale; *p != '\0' && *p != '_' && *p != '.' && *p != '@'; ++p)
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return lang;
}

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string AppendF(std::string text, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string AppendF(std::string text, const char* format, ...) {
    // Bounds what one call can add to 1023 characters, and vsnprintf cuts anything longer. The
    // text already gathered is not limited by it.
    char piece[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    return text + piece;
}

}  // namespace

double OS_GetType() { return 0.0; }

// Packs two numbers into one real: kernel 6.8 gives 6 x 65536 + 8 = 393224. Versions compare in
// the right order as long as the minor number stays below 65536.
double OS_GetVersion() {
    int major = 0, minor = 0;
    if (!System_GetKernelVersion(&major, &minor)) return -1.0;
    return static_cast<double>(major) * 65536.0 + static_cast<double>(minor);
}

// The result points at a string literal in the table, so it stays valid for the whole run and must
// not be freed.
const char* OS_LanguageFromPrimary(int primary) {
    for (const LanguageRow& row : kLanguages)
        if (row.primary == primary) return row.code;
    return "--";
}

const char* OS_LanguageFromLocale(const char* locale) {
    if (locale == nullptr) return "--";
    std::string lang = LocaleLanguage(locale);
    // The loop goes on after a match, which is harmless while no replacement code is itself listed
    // as a locale to replace.
    for (const LanguageAlias& a : kAliases)
        if (lang == a.locale) lang = a.code;
    // Goes through the id instead of returning the matched row's code, so languages sharing an id
    // get one answer: "hsb" finds 0x2e, whose first row gives "dsb".
    for (const LanguageRow& row : kLanguages)
        if (lang == row.code) return OS_LanguageFromPrimary(row.primary);
    return "--";
}

// The temporary locale name lives until the end of this statement, and the returned pointer refers
// to a literal, not into that name.
const char* OS_GetLanguage() { return OS_LanguageFromLocale(System_GetLocaleName().c_str()); }

void OS_RegionFromLocale(const char* locale, char* out, int size) {
    if (size <= 0) return;
    // Ends the buffer before the early returns, so a null locale or one without an underscore
    // leaves "". With a size of zero or less the buffer is not touched.
    out[0] = '\0';
    if (locale == nullptr) return;
    const char* underscore = std::strchr(locale, '_');
    if (underscore == nullptr) return;
    int n = 0;
    // Stops one short of size to keep room for the terminator. "de_DE.UTF-8" gives "DE", and a
    // size of 2 would cut that to "D".
    for (const char* p = underscore + 1; *p != '\0' && *p != '.' && *p != '@' && n < size - 1; ++p)
        out[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    out[n] = '\0';
}

char* OS_GetRegion() {
    char region[16];
    OS_RegionFromLocale(System_GetLocaleName().c_str(), region, sizeof(region));
    return String_Copy(region);
}

double Display_GetDpiX() {
    float x = 0, y = 0;
    // 96 stands in when the DPI cannot be read, so callers get a usable divisor instead of the
    // zero preset.
    return System_GetDisplayDpi(&x, &y) ? static_cast<double>(x) : 96.0;
}

double Display_GetDpiY() {
    float x = 0, y = 0;
    return System_GetDisplayDpi(&x, &y) ? static_cast<double>(y) : 96.0;
}

double Display_GetGUIWidth() { return static_cast<double>(BackBufferWidth); }
double Display_GetGUIHeight() { return static_cast<double>(BackBufferHeight); }

bool OS_IsNetworkConnected() { return System_IsNetworkConnected(); }

// On failure both counts are set to zero, whatever the query may have written before failing. Both
// pointers must be valid.
void OS_GetProcessorCounts(int* cores, int* logical) {
    if (!System_GetProcessorCounts(cores, logical)) {
        *cores = 0;
        *logical = 0;
    }
}

// Builds a run of "name" : "value" fields with a comma after each, the last included, and no
// enclosing braces. It is a fragment to be placed inside a larger text.
char* OS_GetHardwareInfo() {
    std::string text;
    text = AppendF(text, "\"cpu\" : \"%s\",", System_GetProcessorBrand().c_str());
    int cores = 0, logical = 0;
    OS_GetProcessorCounts(&cores, &logical);
    text = AppendF(text, "\"cpuN\" : \"%d,%d\",", cores, logical);
    text = AppendF(text, "\"w64\" : \"%s\",", System_Is64Bit() ? "64" : "32");
    // The result of the memory query is not looked at, so these zeros are what gets reported for
    // anything it leaves unwritten.
    uint64_t available = 0;
    int load = 0;
    System_GetMemoryStatus(&available, &load);
    text = AppendF(text, "\"phyM\" : \"0x%016" PRIx64 "\",", available);
    text = AppendF(text, "\"ldM\" : \"%d\",", load);
    std::string list;
    // Walks the displays from the highest index down. A 1920 by 1080 display at 60 Hz and 32 bits
    // becomes (1920,1080,60,32,'description',0x00000000,), with the comma before the closing
    // bracket.
    for (int i = DisplayModeListCount - 1; i >= 0; --i) {
        const DisplayModeList& d = DisplayModeLists[i];
        list += "(";
        list = AppendF(list, "%d,%d,", d.desktopWidth, d.desktopHeight);
        list = AppendF(list, "%d,%d,", d.desktopRefresh, d.desktopBits);
        list = AppendF(list, "'%s',", d.description);
        // The video memory of a display is not known on this platform.
        list = AppendF(list, "0x%08x,", 0u);
        list += ")";
    }
    text = AppendF(text, "\"mon\" : \"%d,%s\",", DisplayModeListCount, list.c_str());
    return String_Copy(text.c_str());
}

int OS_GetVideoAdapterInfo() {
    // Per adapter: name, device name, the driver version's two halves and the
    // device identifier. The graphics layer exposes no driver version or
    // device identifier, so those are zero.
    std::vector<std::string> keys;
    std::vector<DsMapEntry> entries;
    const int count = DisplayModeListCount;
    keys.reserve(static_cast<size_t>(count) * 5);
    for (int i = 0; i < count; ++i) {
        // The order of these five forms must match the offsets k to k + 4 used below when the
        // entries are filled.
        for (const char* form : {"video_adapter_%d_name", "video_adapter_%d_device_name",
                                 "video_adapter_%d_driver_version_high", "video_adapter_%d_driver_version_low",
                                 "video_adapter_%d_device_identifier"}) {
            char key[64];
            std::snprintf(key, sizeof(key), form, i);
            keys.emplace_back(key);
        }
    }
    static const char kZeroGuid[] = "{00000000-0000-0000-0000-000000000000}";
    // Runs after the key list is complete because the entries borrow c_str() pointers from it.
    // Adding a key later could move the strings and leave those pointers dangling.
    for (int i = 0; i < count; ++i) {
        const DisplayModeList& d = DisplayModeLists[i];
        // Five keys per adapter: adapter 1 starts at index 5, which holds "video_adapter_1_name".
        const size_t k = static_cast<size_t>(i) * 5;
        entries.push_back({keys[k].c_str(), 0.0, d.description});
        entries.push_back({keys[k + 1].c_str(), 0.0, d.deviceName});
        entries.push_back({keys[k + 2].c_str(), 0.0, nullptr});
        entries.push_back({keys[k + 3].c_str(), 0.0, nullptr});
        entries.push_back({keys[k + 4].c_str(), 0.0, kZeroGuid});
    }
    return CreateDsMap(static_cast<int>(entries.size()), entries.data());
}

void OS_LockOrientation() {}
