/*
 * Computes MD5 and SHA-1 hex texts, converts Base64 and opens URLs for scripts. Three templates
 * cover the input forms (text as stored, text as UTF-16, file contents) and work with either Md5
 * or Sha1, because both wrappers offer the same Feed and Hex. A digest starts in the wrapper's
 * constructor, takes its input through Feed and ends with a single Hex. Text answers leave through
 * SetText, while the URL openers share OpenUrl and answer a number.
 */
#include "runtime/data/os_links.h"
#include "runtime/data/digest_builtins.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/utf8.h"
#include "runtime/data/base64.h"
#include "runtime/data/digest.h"
#include "runtime/data/load_save.h"

namespace {

// The parameter list leaves the argument count unnamed, so a body that must check it, such as
// F_UrlOpen, writes out its own list.
#define ARGS RValue& result, CInstance*, CInstance*, int, RValue* a

// Callers pass temporaries or buffers they release right afterwards, so the result must end up
// with its own string and not a pointer to theirs.
void SetText(RValue& result, const char* text) {
    RValue_SetNewString(&result, text);
    result.flags = 0;
}

// The text's UTF-16 form, little-endian units (pairs above the basic plane).
std::vector<uint8_t> Utf16Bytes(const char* text) {
    std::vector<uint8_t> bytes;
    const char* p = text;
    while (*p != '\0') {
        int c = UTF8_DecodeAndAdvance(&p);
        auto unit = [&](int u) {
            bytes.push_back(static_cast<uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<uint8_t>((u >> 8) & 0xFF));
        };
        // A code point above 0xFFFF needs two units. For U+1F600 the subtraction leaves 0xF600,
        // whose upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00, so the bytes
        // are 3D D8 00 DE.
        if (c > 0xFFFF) {
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

struct Md5 {
    MD5Context c;
    Md5() { MD5Init(&c); }
    void Feed(const uint8_t* p, uint32_t n) { MD5Update(&c, p, n); }
    // Finishes the context before reading it, so call it once, after the last Feed.
    std::string Hex() {
        MD5Final(&c);
        char out[33];
        MD5_HexText(&c, out);
        return out;
    }
};

// Same shape as Md5, which is what lets the digest templates take either one.
struct Sha1 {
    SHA1Context c;
    Sha1() { SHA1Reset(&c); }
    void Feed(const uint8_t* p, uint32_t n) { SHA1Input(&c, p, n); }
    std::string Hex() {
        SHA1Result(&c);
        char out[41];
        SHA1_HexText(&c, out);
        return out;
    }
};

// The digest of a file in the save area, else on the read path, fed in blocks
// of 2048 bytes; "" when it is in neither.
template <typename Digest>
std::string FileDigest(const char* name) {
    char path[2048];
    // The save area is asked first, so a saved file hides one of the same name on the read path.
    // The name is resolved by the same area that reported the file.
    if (LoadSave_SaveFileExists(name)) LoadSave_GetSaveFileName(path, sizeof(path), name);
    else if (LoadSave_ReadFileExists(name)) LoadSave_GetReadFileName(path, sizeof(path), name);
    else return "";
    std::FILE* file = std::fopen(path, "rb");
    // A file that cannot be opened answers "" like a missing one. An empty file still gives a
    // full-length digest, that of zero bytes, so the two can be told apart.
    if (file == nullptr) return "";
    Digest digest;
    uint8_t block[2048];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof(block), file)) > 0) digest.Feed(block, static_cast<uint32_t>(n));
    std::fclose(file);
    return digest.Hex();
}

template <typename Digest>
std::string TextDigest(const char* text) {
    Digest digest;
    digest.Feed(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
    return digest.Hex();
}

template <typename Digest>
std::string UnicodeDigest(const char* text) {
    const std::vector<uint8_t> bytes = Utf16Bytes(text);
    Digest digest;
    // An empty vector may hand out a null pointer, so nothing is fed and the digest is that of an
    // empty message.
    if (!bytes.empty()) digest.Feed(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return digest.Hex();
}

void F_Md5StringUtf8(ARGS) { SetText(result, TextDigest<Md5>(TKGetString(a, 0)).c_str()); }
void F_Md5StringUnicode(ARGS) { SetText(result, UnicodeDigest<Md5>(TKGetString(a, 0)).c_str()); }
void F_Md5File(ARGS) { SetText(result, FileDigest<Md5>(TKGetString(a, 0)).c_str()); }
void F_Sha1StringUtf8(ARGS) { SetText(result, TextDigest<Sha1>(TKGetString(a, 0)).c_str()); }
void F_Sha1StringUnicode(ARGS) { SetText(result, UnicodeDigest<Sha1>(TKGetString(a, 0)).c_str()); }
void F_Sha1File(ARGS) { SetText(result, FileDigest<Sha1>(TKGetString(a, 0)).c_str()); }

void F_Base64Encode(ARGS) {
    const char* text = TKGetString(a, 0);
    const size_t length = std::strlen(text);
    // Four characters stand for three bytes, rounded up to whole groups, plus the ending zero. For
    // 10 bytes the first formula gives 13 + 4 = 17, just enough for 16 characters and the zero.
    // The larger of the two sizes is taken.
    const size_t room = std::max<size_t>(length * 4 / 3 + 4, static_cast<size_t>(Base64_EncodedRoom(static_cast<int64_t>(length))));
    auto* out = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(room)));
    Base64Encode(reinterpret_cast<const uint8_t*>(text), static_cast<int32_t>(length), out);
    SetText(result, out);
    MEM_FREE(out);
}

void F_Base64Decode(ARGS) {
    const char* text = TKGetString(a, 0);
    // Four characters give at most three bytes, and the spare bytes of the cleared buffer keep a
    // zero after them: "QUJD" gets 3 + 4 = 7 bytes of room for "ABC". Since the result is made
    // from a zero-terminated text, decoded data ends at its first zero byte.
    const size_t room = std::strlen(text) * 3 / 4 + 4;
    auto* out = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(room)));
    Base64Decode(text, static_cast<int32_t>(room), out, true);
    SetText(result, reinterpret_cast<const char*>(out));
    MEM_FREE(out);
}

// url_open with the first argument (the others are not used).
double OpenUrl(const char* text) {
    const char* colon = std::strchr(text, ':');
    // Without a colon the text has no scheme, and a colon in second place is taken as a drive
    // letter, as in "C:/page.html". Both are looked up as files, in the same order as in
    // FileDigest.
    if (colon == nullptr || colon == text + 1) {
        char path[1024];
        path[0] = '\0';
        if (LoadSave_SaveFileExists(text)) {
            LoadSave_GetSaveFileName(path, sizeof(path), text);
        } else if (LoadSave_ReadFileExists(text)) {
            LoadSave_GetReadFileName(path, sizeof(path), text);
        } else {
            Error_ReportRuntime(
                "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or "
                "included file.",
                false);
            return 0.0;
        }
        if (path[0] != '\0') {
            char url[1024];
            std::snprintf(url, sizeof(url), "file:/%s", path);
            return OS_OpenURL(url);
        }
    }
    // Only the bare "file:/" is refused here; the opener takes http, https and mailto alone.
    const char bare[] = "file:/";
    bool isBareFile = true;
    // sizeof counts the ending zero, so the whole text must match: "FILE:/" is refused, while
    // "file:/a" differs at index 6 and goes on to the opener. A shorter text differs at its own
    // ending zero, which stops the loop before it reads beyond the text.
    for (size_t i = 0; i < sizeof(bare); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != bare[i]) {
            isBareFile = false;
            break;
        }
    }
    if (isBareFile) {
        Error_ReportRuntime("file URI protocol not support.", false);
        return 0.0;
    }
    return OS_OpenURL(text);
}

void F_UrlOpenExt(ARGS) {
    // Set first so that the early return on a wrong argument type leaves a defined 0.
    RValue_SetNumber(&result, 0.0);
    if (a[0].Kind() != KIND_STRING) {
        Error_ReportRuntime("Illegal argument type", false);
        return;
    }
    RValue_SetNumber(&result, OpenUrl(TKGetString(a, 0)));
}

void F_UrlGetDomain(RValue& result, CInstance*, CInstance*, int, RValue*) { SetText(result, "localhost"); }

// Registers one body under a second name too when a twin is given, so both names behave alike.
void Add(const char* name, BuiltinFunction fn, int argc, const char* twin = nullptr) {
    Function_Add(name, fn, argc);
    if (twin != nullptr) Function_Add(twin, fn, argc);
}

void F_UrlOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* a) {
    RValue_SetNumber(&result, 0.0);
    if (argc != 1) {
        Error_ReportRuntime("Illegal argument count", false);
        return;
    }
    if (a[0].Kind() != KIND_STRING) {
        Error_ReportRuntime("Illegal argument type", false);
        return;
    }
    RValue_SetNumber(&result, OpenUrl(TKGetString(a, 0)));
}

}  // namespace

void VumoFunctions_AddDigestAndURL() {
    Add("md5_string_utf8", F_Md5StringUtf8, 1);
    Add("md5_string_unicode", F_Md5StringUnicode, 1);
    Add("md5_file", F_Md5File, 1);
    Add("sha1_string_utf8", F_Sha1StringUtf8, 1);
    Add("sha1_string_unicode", F_Sha1StringUnicode, 1);
    Add("sha1_file", F_Sha1File, 1);
    Add("base64_encode", F_Base64Encode, 1);
    Add("base64_decode", F_Base64Decode, 1);
    Add("url_open", F_UrlOpen, 1, "Vumo_OpenURL");
    Add("url_open_ext", F_UrlOpenExt, 2, "Vumo_OpenURL_ext");
    Add("url_open_full", F_UrlOpenExt, 3, "Vumo_OpenURL_full");
    Add("url_get_domain", F_UrlGetDomain, 1);
}
