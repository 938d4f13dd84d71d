// String and conversion built-ins of the maths family, and the UTF-8 text helpers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/function_math.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/utf8.h"

namespace {

// Decodes the character at p into *cp and returns its byte count; 0 at the end
// of the text (the NUL, or a NUL inside a multi-byte character).
inline int NextChar(const char* text, int* cp) {
    // The bytes are read as unsigned so that values from 0x80 up stay positive in the tests,
    // shifts and masks below.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned b0 = p[0];
    if (b0 == 0) return 0;
    if (b0 < 0x80) {
        *cp = static_cast<int>(b0);
        return 1;
    }
    // Each further byte is read only after the one before it proved non-zero, so a character cut
    // short by the NUL never leads to a read past the terminator. Callers see such a cut character
    // as the end of the text.
    const unsigned b1 = p[1];
    if (b1 == 0) return 0;
    // Bit 0x20 of the lead byte tells a two-byte character (110xxxxx) from a three-byte one
    // (1110xxxx). For example C3 A9 gives (3 << 6) | 0x29 = 233.
    if ((b0 & 0x20) == 0) {
        *cp = static_cast<int>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
        return 2;
    }
    // The lead byte gives four bits and the two that follow give six each, so the result fits in
    // 16 bits. E2 82 AC gives 8192 + 128 + 44 = 8364, which is U+20AC.
    const unsigned b2 = p[2];
    if (b2 == 0) return 0;
    *cp = static_cast<int>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
    return 3;
}

// The position after at most n characters.
const char* SkipChars(const char* p, int n) {
    int cp;
    while (n > 0) {
        const int len = NextChar(p, &cp);
        // Stopping at the terminator makes a count beyond the text yield its end, so callers can
        // pass unchecked positions. A zero or negative n returns p itself.
        if (len == 0) break;
        p += len;
        --n;
    }
    return p;
}

inline const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }

inline const char* ArgText(const RValue* args, int index) { return OrEmpty(TKGetString(args, index)); }

// A memory-manager text block; NULL (after a runtime error) when it cannot be had.
char* NewText(size_t capacity) {
    // The allocator takes a 32-bit size, so the bound is tested before the cast; a larger size_t
    // would otherwise wrap to a small block. The capacity must already include room for the NUL.
    char* t = capacity < 0xFFFFFF00u ? static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(capacity))) : nullptr;
    if (t == nullptr) Error_Runtime("Out of memory allocating %zu bytes", capacity);
    return t;
}

// Growable text block on the memory manager.
struct TextBuilder {
    // The block belongs to the builder until Take hands it out. There is no destructor, so each
    // builder that has appended something must end with Take.
    char* text = nullptr;
    // Counts the bytes without the NUL, which is why the growth test adds one.
    size_t length = 0;
    size_t capacity = 0;
    // Set once an allocation fails; later appends then do nothing, so callers can append freely
    // and check just the result of Take.
    bool failed = false;

    void Append(const char* s, size_t n) {
        if (failed) return;
        if (length + n + 1 > capacity) {
            // Doubling keeps the number of reallocations low over many small appends. With
            // capacity 64 and length 60, adding 10 bytes needs 71, so the block grows to 128; a
            // piece too big for the doubled size gets exactly what it needs.
            size_t grown = capacity < 64 ? 64 : capacity * 2;
            if (grown < length + n + 1) grown = length + n + 1;
            char* block = grown < 0xFFFFFF00u ? static_cast<char*>(MEM_REALLOC(text, static_cast<uint32_t>(grown))) : nullptr;
            // The old block stays in text when the reallocation fails, and Take releases it.
            if (block == nullptr) {
                Error_Runtime("Out of memory allocating %zu bytes", grown);
                failed = true;
                return;
            }
            text = block;
            capacity = grown;
        }
        if (n != 0) std::memcpy(text + length, s, n);
        length += n;
        // The text is terminated after each append, so it is a valid C string at any moment
        // between calls.
        text[length] = '\0';
    }
    void Append(const char* s) {
        // A null piece counts as empty, which lets String_ReplaceText pass its old output and its
        // replacement unchecked.
        if (s != nullptr) Append(s, std::strlen(s));
    }
    // The finished text (an empty block when nothing was appended; NULL after a failure).
    char* Take() {
        if (failed) {
            MEM_FREE(text);
            text = nullptr;
        } else if (text == nullptr) {
            // Appending zero bytes still needs one for the NUL, so this allocates a block holding
            // an empty string. If that fails, text stays null and null is returned.
            Append("", 0);
        }
        char* t = text;
        // The caller now owns the block and must release it with MEM_FREE or pass it on, for
        // example to SetResultOwned.
        text = nullptr;
        length = capacity = 0;
        return t;
    }
};

// The result becomes a string value holding the memory-manager text (taken over).
void SetResultOwned(RValue& result, char* text) {
    // The old value is released before the new one is stored. The caller must not free or use the
    // text as its own afterwards.
    RValue_Free(&result);
    RValue_SetOwnedText(&result, text);
}

// Sets a string result, with null stored as the empty string. The old value is released first, so
// text must not point into it.
void SetResultText(RValue& result, const char* text) {
    RValue_Free(&result);
    RValue_SetNewString(&result, OrEmpty(text));
}

// Makes a string result from n bytes that need not be terminated, such as a slice in the middle of
// an argument. If no block can be had, the result is an empty string, so it is set on either path.
void SetResultBytes(RValue& result, const char* bytes, size_t n) {
    char* t = NewText(n + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    if (n != 0) std::memcpy(t, bytes, n);
    t[n] = '\0';
    SetResultOwned(result, t);
}

// Numeric results are stored as doubles, so the int counts and code points passed in here are kept
// exactly.
inline void SetResultNumber(RValue& result, double d) {
    RValue_Free(&result);
    RValue_SetNumber(&result, d);
}

// Lengths of a repeated or joined text beyond this are refused.
constexpr size_t kMaxTextBytes = 0x7FFFFFF0u;

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8 text helpers
// ---------------------------------------------------------------------------

int UTF8_StrCmp(const char* a, const char* b) {
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (;;) {
        int ca = 0, cb = 0;
        const int la = NextChar(a, &ca);
        const int lb = NextChar(b, &cb);
        // The end of a text counts as character 0, so a text that is a prefix of the other sorts
        // before it.
        if (la == 0) ca = 0;
        if (lb == 0) cb = 0;
        const int ma = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int mb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la == 0 || lb == 0 || ma != mb) return ca - cb;
        a += la;
        b += lb;
    }
}

// Compares at most n characters, not bytes, and unlike UTF8_StrCmp it respects case. A text that
// ends early counts as having character 0 there, so it differs from a longer one. With n of zero
// or less the answer is 0.
int UTF8_StrNCmp(const char* a, const char* b, int n) {
    a = OrEmpty(a);
    b = OrEmpty(b);
    for (int i = 0; i < n; ++i) {
        int ca = 0, cb = 0;
        const int la = NextChar(a, &ca);
        const int lb = NextChar(b, &cb);
        if (la == 0) ca = 0;
        if (lb == 0) cb = 0;
        if (ca != cb) return ca - cb;
        if (la == 0) return 0;  // both ended
        a += la;
        b += lb;
    }
    return 0;
}

namespace {
// The first match of needle (of needleChars characters) in text, with its
// 0-based character index; NULL when none. An empty needle matches at once.
const char* FindChars(const char* text, const char* needle, int needleChars, int* charIndex) {
    int first = 0;
    // The needle's first character is decoded once, so that most positions can be rejected by one
    // integer comparison before the full compare.
    const bool haveFirst = NextChar(needle, &first) != 0;
    int index = 0;
    int cp;
    for (const char* p = text;; ++index) {
        const int len = NextChar(p, &cp);
        // The end of the text is tested before any match, so an empty text yields null even for an
        // empty needle.
        if (len == 0) return nullptr;
        if ((!haveFirst || cp == first) && UTF8_StrNCmp(p, needle, needleChars) == 0) {
            if (charIndex != nullptr) *charIndex = index;
            return p;
        }
        // Moving by whole characters keeps index a character count and keeps a match from starting
        // inside a multi-byte character.
        p += len;
    }
}
}  // namespace

const char* UTF8_StrStr(const char* text, const char* needle) {
    if (text == nullptr) return nullptr;
    needle = OrEmpty(needle);
    return FindChars(text, needle, UTF8_Length(needle), nullptr);
}

// Takes the needle first and the text second, the reverse of UTF8_StrStr. Returns the 0-based
// character index, or -1 when there is no match or either text is null or empty.
int UTF8_IndexOf(const char* needle, const char* text) {
    if (needle == nullptr || text == nullptr || *needle == '\0' || *text == '\0') return -1;
    int index = -1;
    return FindChars(text, needle, UTF8_Length(needle), &index) != nullptr ? index : -1;
}

void UTF8_Substring(char** out, const char* text, int start, int count) {
    // The old text is released before the source is read, so text must not point into *out. After
    // a failed allocation *out is null.
    MEM_FREE(*out);
    *out = nullptr;
    text = OrEmpty(text);
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    // Start is a 0-based character position. Both ends stop at the terminator, so a start or count
    // beyond the text gives a shorter or empty result.
    const char* from = SkipChars(text, start);
    const char* to = SkipChars(from, count);
    const size_t n = static_cast<size_t>(to - from);
    char* t = NewText(n + 1);
    if (t == nullptr) {
        return;
    }
    if (n != 0) std::memcpy(t, from, n);
    t[n] = '\0';
    *out = t;
}

// Deletes count characters in place from a 1-based position. The text is left as it was when the
// position is outside it or the count is not positive.
void UTF8_DeleteChars(char** text, int position, int count) {
    if (text == nullptr || *text == nullptr) return;
    char* s = *text;
    const int n = UTF8_Length(s);
    const int i = position - 1;
    if (i < 0 || i >= n || count <= 0) return;
    // Comparing count with n - i first avoids overflow in i + count for a huge count. For "abcde"
    // with position 2 and count 3, i is 1 and e is 4, which leaves "ae".
    const int e = i + (count < n - i ? count : n - i);
    char* dst = const_cast<char*>(SkipChars(s, i));
    if (e >= n) {
        *dst = '\0';
        return;
    }
    // Re-encoding never grows a character, so the move stays inside the text.
    const char* src = SkipChars(dst, e - i);
    int cp;
    for (int len; (len = NextChar(src, &cp)) != 0;) {
        // The source moves on before the character is written back, because dst and src share one
        // buffer and dst trails behind.
        src += len;
        UTF8_EncodeAndAdvance(&dst, cp);
    }
    *dst = '\0';
}

// Replaces *s with a new block holding the old text followed by add. *s must be null or a
// memory-manager block, since it is freed here; it keeps its old value if the allocation fails.
void String_AppendTo(char** s, const char* add) {
    const char* old = OrEmpty(*s);
    const size_t la = std::strlen(old);
    const size_t lb = add != nullptr ? std::strlen(add) : 0;
    char* t = NewText(la + lb + 1);
    if (t == nullptr) {
        return;
    }
    std::memcpy(t, old, la);
    if (lb != 0) std::memcpy(t + la, add, lb);
    t[la + lb] = '\0';
    // Freed after both copies are made, so add may point into the old text.
    MEM_FREE(*s);
    *s = t;
}

void String_ReplaceText(char** out, const char* text, const char* find, const char* replacement, bool all) {
    // Null text leaves *out untouched, which differs from empty text: that still ends with a valid
    // block in *out.
    if (text == nullptr) return;
    TextBuilder b;
    // Whatever *out already holds comes first, so the replaced text is added to it; pass a null
    // *out to get the replaced text alone.
    b.Append(*out);
    const char* f = OrEmpty(find);
    const int findChars = UTF8_Length(f);
    const char* part = text;
    int cp;
    while (NextChar(part, &cp) != 0) {
        // An empty search text matches nothing here, so the text is copied unchanged. FindChars
        // itself would match at each position.
        const char* match = findChars == 0 ? nullptr : FindChars(part, f, findChars, nullptr);
        if (match == nullptr) {
            b.Append(part);
            break;
        }
        b.Append(part, static_cast<size_t>(match - part));
        b.Append(replacement);
        // The scan goes on in the source after the match, so replacement text is never searched
        // again. Replacing "aa" with "b" throughout "aaa" gives "ba".
        part = SkipChars(match, findChars);
        if (!all) {
            b.Append(part);
            break;
        }
    }
    // The old output is released last, because the inputs may point into it. If the builder
    // failed, *out becomes null.
    MEM_FREE(*out);
    *out = b.Take();
}

// Finds the last character equal to a or b and returns its position, or null if there is none. It
// compares decoded characters, so a byte inside a multi-byte character is not mistaken for a
// match.
const char* UTF8_FindLastOf2(const char* text, char a, char b) {
    if (text == nullptr) return nullptr;
    const char* last = nullptr;
    int cp;
    for (int len; (len = NextChar(text, &cp)) != 0; text += len) {
        if (cp == static_cast<unsigned char>(a) || cp == static_cast<unsigned char>(b)) last = text;
    }
    return last;
}

char* RValue_ToNewString(const RValue* value) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, const_cast<RValue*>(value));
    // The buffer is not freed here: its text passes to the caller, who releases it with MEM_FREE
    // as F_StringHashToNewline does.
    return tb.start;
}

// ---------------------------------------------------------------------------
// Case mapping
// ---------------------------------------------------------------------------

namespace {

// Upper-case characters first..last (every step-th) pair with the lower-case
// character at + delta.
struct CasePairs {
    uint16_t first;
    uint16_t last;
    int16_t delta;
    // A step of 2 serves ranges where upper and lower case alternate: in 0x0100..0x012E the even
    // offsets are upper case, each followed by its lower-case partner at delta 1.
    uint8_t step;
};

// The table serves both directions, so each row must hold for upper to lower and back. Gaps
// matter: 0x00D7 lies between two rows because it is a sign, not a letter, and must stay
// unchanged.
constexpr CasePairs kCasePairs[] = {
    {0x0041, 0x005A, 32, 1},   {0x00C0, 0x00D6, 32, 1},   {0x00D8, 0x00DE, 32, 1},   {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},    {0x0139, 0x0147, 1, 2},    {0x014A, 0x0176, 1, 2},    {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},    {0x0181, 0x0181, 210, 1},  {0x0182, 0x0184, 1, 2},    {0x0186, 0x0186, 206, 1},
    {0x0187, 0x0187, 1, 1},    {0x0189, 0x018A, 205, 1},  {0x018B, 0x018B, 1, 1},    {0x018E, 0x018E, 79, 1},
    {0x018F, 0x018F, 202, 1},  {0x0190, 0x0190, 203, 1},  {0x0191, 0x0191, 1, 1},    {0x0193, 0x0193, 205, 1},
    {0x0194, 0x0194, 207, 1},  {0x0196, 0x0196, 211, 1},  {0x0197, 0x0197, 209, 1},  {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 211, 1},  {0x019D, 0x019D, 213, 1},  {0x019F, 0x019F, 214, 1},  {0x01A0, 0x01A4, 1, 2},
    {0x01A7, 0x01A7, 1, 1},    {0x01A9, 0x01A9, 218, 1},  {0x01AC, 0x01AC, 1, 1},    {0x01AE, 0x01AE, 218, 1},
    {0x01AF, 0x01AF, 1, 1},    {0x01B1, 0x01B2, 217, 1},  {0x01B3, 0x01B5, 1, 2},    {0x01B7, 0x01B7, 219, 1},
    {0x01B8, 0x01B8, 1, 1},    {0x01BC, 0x01BC, 1, 1},    {0x01C4, 0x01C4, 2, 1},    {0x01C7, 0x01C7, 2, 1},
    {0x01CA, 0x01CA, 2, 1},    {0x01CD, 0x01DB, 1, 2},    {0x01DE, 0x01EE, 1, 2},    {0x01F1, 0x01F1, 2, 1},
    {0x01F4, 0x01F4, 1, 1},    {0x01F8, 0x021E, 1, 2},    {0x0222, 0x0232, 1, 2},    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},   {0x038C, 0x038C, 64, 1},   {0x038E, 0x038F, 63, 1},   {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},   {0x03D8, 0x03EE, 1, 2},    {0x0400, 0x040F, 80, 1},   {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},    {0x048A, 0x04BE, 1, 2},    {0x04C0, 0x04C0, 15, 1},   {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},    {0x0531, 0x0556, 48, 1},   {0x1E00, 0x1E94, 1, 2},    {0x1EA0, 0x1EFE, 1, 2},
    {0x2160, 0x216F, 16, 1},   {0x24B6, 0x24CF, 26, 1},   {0xFF21, 0xFF3A, 32, 1},
};

// One-way mappings: characters without a partner of their own.
struct CaseSingle {
    uint16_t from;
    uint16_t to;
};
constexpr CaseSingle kLowerOnly[] = {{0x0130, 0x0069}};
constexpr CaseSingle kUpperOnly[] = {{0x00B5, 0x039C}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x03C2, 0x03A3}};

}  // namespace

int Math_CharToLower(int codePoint) {
    // Just the low 16 bits are used, which matches the range of the 16-bit tables.
    const int c = codePoint & 0xFFFF;
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    for (const CasePairs& r : kCasePairs) {
        // The step test skips characters that are already lower case. 0x0101 is at offset 1 in a
        // step-2 row and stays as it is, while 0x0100 becomes 0x0101.
        if (c >= r.first && c <= r.last && (c - r.first) % r.step == 0) return c + r.delta;
    }
    for (const CaseSingle& s : kLowerOnly) {
        if (c == s.from) return s.to;
    }
    return c;
}

int Math_CharToUpper(int codePoint) {
    const int c = codePoint & 0xFFFF;
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    for (const CasePairs& r : kCasePairs) {
        // The row is shifted by delta to get its lower-case range, and the delta is then taken off
        // again. For 0x00FF the row 0x0178 with delta -121 gives lo = hi = 0x00FF, and the result
        // is 0x0178.
        const int lo = r.first + r.delta;
        const int hi = r.last + r.delta;
        if (c >= lo && c <= hi && (c - lo) % r.step == 0) return c - r.delta;
    }
    // These are reached just when no pair matches. 0x03C2 upper-cases to 0x03A3, whose own lower
    // case is 0x03C3, so the round trip does not return to the start.
    for (const CaseSingle& s : kUpperOnly) {
        if (c == s.from) return s.to;
    }
    return c;
}

// ---------------------------------------------------------------------------
// Built-ins
// ---------------------------------------------------------------------------

int ord_typed(const char* text) {
    // Returns the first character's code point, or 0 for null or empty text.
    int cp = 0;
    if (text == nullptr || NextChar(text, &cp) == 0) return 0;
    return cp;
}

void F_Real(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // A value that is already a number is assigned as it stands; other kinds go through the
    // conversion.
    if (args[0].kind == KIND_NUMBER) {
        RValue_Assign(&result, &args[0]);
        return;
    }
    SetResultNumber(result, RValue_ToReal(&args[0]));
}

void F_String(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    RValue_ToText(&tb, &args[0]);
    SetResultText(result, tb.start);
    // The buffer can be released only once the result has been set from it.
    TextBuffer_Free(&tb);
}

void F_Int64(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The argument is converted before result is released, so the order still holds if both are
    // the same value. F_Ptr follows the same order.
    const int64_t v = RValue_ToInt64(&args[0]);
    RValue_Free(&result);
    result.v64 = v;
    result.flags = 0;
    result.kind = KIND_INT64;
}

void F_Ptr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const intptr_t p = RValue_ToPtr(&args[0]);
    RValue_Free(&result);
    result.ptr = reinterpret_cast<void*>(p);
    result.flags = 0;
    result.kind = KIND_PTR;
}

void F_StringFormat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // A string is passed through unchanged, and the width and decimals are then not looked at.
    if (args[0].kind == KIND_STRING) {
        RValue_Assign(&result, &args[0]);
        return;
    }
    const int32_t tot = TKGetInt32(args, 1);
    const int32_t dec = TKGetInt32(args, 2);
    const double x = TKGetReal(args, 0);
    // Width tot + dec in 32-bit arithmetic; a negative width left-aligns and a
    // negative precision prints as if none were given. Both are bounded so the
    // text stays a sensible size; it is never cut.
    int64_t width = static_cast<int32_t>(static_cast<uint32_t>(tot) + static_cast<uint32_t>(dec));
    if (width > 4096) width = 4096;
    if (width < -4096) width = -4096;
    const int precision = dec > 1000 ? 1000 : dec;
    const int w = static_cast<int>(width);
    // The first call prints nowhere and returns the length needed, so the block fits exactly. For
    // 3.14159 with tot 5 and dec 2 the width is 7, the text is "   3.14", and 8 bytes are
    // allocated with the NUL.
    const int n = std::snprintf(nullptr, 0, "%*.*f", w, precision, x);
    if (n < 0) {
        SetResultText(result, "");
        return;
    }
    char* t = NewText(static_cast<size_t>(n) + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    std::snprintf(t, static_cast<size_t>(n) + 1, "%*.*f", w, precision, x);
    SetResultOwned(result, t);
}

void F_Chr(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t n = TKGetInt32(args, 0);
    // Room for the longest case, three encoded bytes and the NUL.
    char buf[4];
    // Negative numbers also land here and keep their low seven bits, so -1 gives character 127.
    // Zero gives an empty string.
    if (n < 128) {
        buf[0] = static_cast<char>(n & 0x7F);
        buf[1] = '\0';
    } else if (n < 2048) {
        // The upper five bits go into the lead byte and the lower six into the next one: 233
        // becomes C3 A9, the reverse of NextChar.
        buf[0] = static_cast<char>(0xC0 | (n >> 6));
        buf[1] = static_cast<char>(0x80 | (n & 0x3F));
        buf[2] = '\0';
    } else {
        const uint32_t c = static_cast<uint32_t>(n) & 0xFFFF;
        buf[0] = static_cast<char>(0xE0 | (c >> 12));
        buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (c & 0x3F));
        buf[3] = '\0';
    }
    SetResultText(result, buf);
}

void F_AnsiChar(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The byte is stored as it is, without UTF-8 encoding, so values from 128 up differ from what
    // F_Chr makes of them.
    const char buf[2] = {static_cast<char>(TKGetInt32(args, 0) & 0xFF), '\0'};
    SetResultText(result, buf);
}

void F_Ord(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultNumber(result, ord_typed(TKGetString(args, 0)));
}

void F_StringLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultNumber(result, UTF8_Length(TKGetString(args, 0)));
}

void F_StringByteLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetResultNumber(result, static_cast<double>(std::strlen(ArgText(args, 0))));
}

void F_StringPos(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = TKGetString(args, 0);
    const char* s = TKGetString(args, 1);
    // Turns the 0-based index into a 1-based position; the -1 for no match becomes 0.
    SetResultNumber(result, 1 + UTF8_IndexOf(sub, s));
}

void F_StringCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    int32_t index = TKGetInt32(args, 1);
    int32_t count = TKGetInt32(args, 2);
    // Positions are 1-based, and one below 1 is moved to 1 without shortening the count. "hello"
    // with index 2 and count 3 skips one character and gives "ell".
    if (index < 1) index = 1;
    if (count < 0) count = 0;
    const char* from = SkipChars(s, index - 1);
    const char* to = SkipChars(from, count);
    SetResultBytes(result, from, static_cast<size_t>(to - from));
}

void F_StringCharAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    int32_t index = TKGetInt32(args, 1);
    if (index < 1) index = 1;
    const char* at = SkipChars(s, index - 1);
    int cp;
    char buf[4];
    char* w = buf;
    // Nothing is written when the position is beyond the text, so the result is then an empty
    // string. A decoded character takes at most three bytes, which leaves room for the NUL.
    if (NextChar(at, &cp) != 0) UTF8_EncodeAndAdvance(&w, cp);
    *w = '\0';
    SetResultText(result, buf);
}

void F_StringOrdAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    int32_t index = TKGetInt32(args, 1);
    if (index < 1) index = 1;
    int cp;
    // A position beyond the text gives -1, whereas F_Ord gives 0 for an empty text.
    if (NextChar(SkipChars(s, index - 1), &cp) == 0) cp = -1;
    SetResultNumber(result, cp);
}

void F_StringByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    int32_t index = TKGetInt32(args, 1);
    const size_t len = std::strlen(s);
    if (len == 0) {
        SetResultNumber(result, 0);
        return;
    }
    // This index counts bytes, not characters, and is clamped to 1..len. The empty text was
    // handled above because it has no last byte to clamp to.
    size_t pos = index < 1 ? 1 : static_cast<size_t>(index);
    if (pos > len) pos = len;
    // The byte is returned as a signed value, so 0xC3 comes back as -61.
    SetResultNumber(result, static_cast<int8_t>(s[pos - 1]));
}

void F_StringSetByteAt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    const int32_t index = TKGetInt32(args, 1);
    const int32_t value = TKGetInt32(args, 2);
    const size_t len = std::strlen(s);
    char* t = NewText(len + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    // The change is made on a copy, so the argument's text stays as it was.
    std::memcpy(t, s, len + 1);
    // The test against 1 comes before the cast, since a negative index would become a huge size_t.
    // An index out of range is reported and the unchanged copy is returned.
    if (index >= 1 && static_cast<size_t>(index) <= len) {
        t[index - 1] = static_cast<char>(value & 0xFF);
    } else {
        Error_ReportRuntime("string_set_byte_at : index beyond end of string", false);
    }
    SetResultOwned(result, t);
}

void F_StringDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    const int32_t index = TKGetInt32(args, 1);
    const int32_t count = TKGetInt32(args, 2);
    const size_t len = std::strlen(s);
    char* t = NewText(len + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    std::memcpy(t, s, len + 1);
    // Works in place on the private copy. An invalid position or count leaves the copy unchanged,
    // so the result is then the full text.
    UTF8_DeleteChars(&t, index, count);
    SetResultOwned(result, t);
}

void F_StringInsert(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ArgText(args, 0);
    const char* s = ArgText(args, 1);
    int32_t index = TKGetInt32(args, 2);
    const int n = UTF8_Length(s);
    if (index < 1) index = 1;
    // Position n + 1 means after the last character; larger values are clamped to it and so
    // append.
    if (index > n + 1) index = n + 1;
    const size_t lsub = std::strlen(sub);
    char* t = NewText(std::strlen(s) + lsub + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    char* w = t;
    const char* r = s;
    int cp;
    for (int i = 1, len; (len = NextChar(r, &cp)) != 0; ++i) {
        // The inserted text goes in before the character at index: "X" at position 2 of "abc"
        // gives "aXbc".
        if (i == index) {
            std::memcpy(w, sub, lsub);
            w += lsub;
        }
        UTF8_EncodeAndAdvance(&w, cp);
        r += len;
    }
    // The loop ends after character n, so appending at n + 1 has to be done separately; this also
    // covers inserting into an empty text.
    if (index == n + 1) {
        std::memcpy(w, sub, lsub);
        w += lsub;
    }
    *w = '\0';
    SetResultOwned(result, t);
}

namespace {
void MapCase(RValue& result, const char* s, int (*map)(int)) {
    size_t size = 1;
    int cp;
    // The size is measured first because mapping can change a character's length: 0x0130 takes two
    // bytes and its lower case 0x69 takes one. The map must give the same answers in both passes.
    for (const char* r = s; int len = NextChar(r, &cp); r += len) size += UTF8_EncodedSize(map(cp));
    char* t = NewText(size);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    char* w = t;
    for (const char* r = s; int len = NextChar(r, &cp); r += len) UTF8_EncodeAndAdvance(&w, map(cp));
    *w = '\0';
    SetResultOwned(result, t);
}
}  // namespace

void F_StringLower(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MapCase(result, ArgText(args, 0), Math_CharToLower);
}

void F_StringUpper(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    MapCase(result, ArgText(args, 0), Math_CharToUpper);
}

void F_StringRepeat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* s = ArgText(args, 0);
    const int32_t count = TKGetInt32(args, 1);
    const size_t len = std::strlen(s);
    if (count <= 0 || len == 0) {
        SetResultText(result, "");
        return;
    }
    // Dividing the limit avoids the overflow that len * count could cause. The cast is valid
    // because count is known to be positive here.
    if (len > kMaxTextBytes / static_cast<size_t>(count)) {
        Error_Runtime("string_repeat :: result of %zu x %d bytes is too long", len, count);
        SetResultText(result, "");
        return;
    }
    const size_t total = len * static_cast<size_t>(count);
    char* t = NewText(total + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    for (int32_t i = 0; i < count; ++i) std::memcpy(t + len * static_cast<size_t>(i), s, len);
    t[total] = '\0';
    SetResultOwned(result, t);
}

namespace {
void FilterAscii(RValue& result, const char* s, bool letters, bool digits) {
    // The output is a subset of the input bytes, so the input's size is enough.
    char* t = NewText(std::strlen(s) + 1);
    if (t == nullptr) {
        SetResultText(result, "");
        return;
    }
    char* w = t;
    for (const char* r = s; *r != '\0'; ++r) {
        const char c = *r;
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool isDigit = c >= '0' && c <= '9';
        // Bytes of multi-byte UTF-8 characters are all 0x80 or above and match neither class, so
        // accented letters are dropped whole.
        if ((letters && isLetter) || (digits && isDigit)) *w++ = c;
    }
    *w = '\0';
    SetResultOwned(result, t);
}
}  // namespace

void F_StringLetters(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterAscii(result, ArgText(args, 0), true, false);
}

void F_StringDigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterAscii(result, ArgText(args, 0), false, true);
}

void F_StringLettersDigits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FilterAscii(result, ArgText(args, 0), true, true);
}

namespace {
void Replace(RValue& result, RValue* args, bool all) {
    const char* s = TKGetString(args, 0);
    const char* find = TKGetString(args, 1);
    const char* repl = TKGetString(args, 2);
    char* out = nullptr;
    String_ReplaceText(&out, s, find, repl, all);
    // Null means that the source text was null or memory ran out; both give an empty string.
    if (out == nullptr) {
        SetResultText(result, "");
        return;
    }
    SetResultOwned(result, out);
}
}  // namespace

void F_StringReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, false); }

void F_StringReplaceAll(RValue& result, CInstance*, CInstance*, int, RValue* args) { Replace(result, args, true); }

void F_StringCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* sub = ArgText(args, 0);
    const char* s = ArgText(args, 1);
    const int subChars = UTF8_Length(sub);
    int count = 0;
    int cp;
    for (const char* p = FindChars(s, sub, subChars, nullptr); p != nullptr;) {
        ++count;
        // The search resumes one character after the start of the match, so overlapping matches
        // count: "aa" occurs three times in "aaaa". An empty search text matches at each character
        // and gives the text's length in characters.
        p += NextChar(p, &cp);
        p = FindChars(p, sub, subChars, nullptr);
    }
    SetResultNumber(result, count);
}

void F_StringHashToNewline(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Set just when the argument is not a string and had to be converted; s then points into it,
    // so it must live until the copy is finished.
    char* own = nullptr;
    const char* s;
    if (args[0].Kind() == KIND_STRING) {
        s = OrEmpty(RValue_GetCString(&args[0]));
    } else {
        own = RValue_ToNewString(&args[0]);
        s = OrEmpty(own);
    }
    size_t size = 1;
    // Each '#' becomes two bytes, CR and LF, unless a backslash stands before it. The r == s test
    // keeps r[-1] from reading before the text. "a#b" needs 1 + 1 + 2 + 1 = 5 bytes.
    for (const char* r = s; *r != '\0'; ++r) size += (*r == '#' && (r == s || r[-1] != '\\')) ? 2 : 1;
    char* t = NewText(size);
    if (t == nullptr) {
        MEM_FREE(own);
        SetResultText(result, "");
        return;
    }
    char* w = t;
    for (const char* r = s; *r != '\0'; ++r) {
        // This must stay the same test as in the sizing loop, or the text would not fit its block.
        // An escaped '#' is copied together with its backslash.
        if (*r == '#' && (r == s || r[-1] != '\\')) {
            *w++ = '\r';
            *w++ = '\n';
        } else {
            *w++ = *r;
        }
    }
    *w = '\0';
    MEM_FREE(own);
    SetResultOwned(result, t);
}

