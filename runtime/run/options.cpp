/*
 * Reads the OPTN chunk into the option globals. Option_Load picks one of two layouts from the sign
 * of the first word; each loader copies its fixed words, then passes the name and value pairs to
 * ReadConstantBlock. Globals are written as the words are read, so a load that returns false can
 * leave some options already changed. The two number conversions at the end serve the constants'
 * values.
 */
#include "runtime/run/options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_list.h"
#include "runtime/io/window_state.h"
#include "runtime/instance/instance.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/run_seams.h"

// Texture interpolation at game start: no flag of the options chunk sets it.
bool OptionInterpolatePixels = false;

// Starts with the bits that a reset turns on, so the flags match their reset state before any
// chunk is read.
uint32_t OptionStoredFlags = OPTION_RESET_TRUE_BITS;
int32_t OptionStoredWord9 = 0;
int32_t OptionStoredWord10 = 0;
const uint8_t* OptionStoredPointer = nullptr;
bool OptionStoredWord14 = true;

namespace {

// The last fixed word of either layout is the number of constants: word 15 here, word 35 in the
// old layout.
constexpr uint32_t kNewLayoutWords = 16;  // words before the constant pairs
constexpr uint32_t kOldLayoutWords = 36;
constexpr int32_t kNewLayoutVersion = 2;
// Eight bytes a pair: no chunk inside a 32-bit archive holds more.
constexpr uint32_t kMaxConstants = 0x20000000u;

// Old-layout words and the stored bit each one carries.
struct OldStoredWord {
    uint32_t word;
    uint32_t bit;
};
// The pair {6, 5} means that a non-zero word 6 sets bit 5. Bits 23, 24 and 25 are missing here
// because LoadOldLayout sets them by itself.
constexpr OldStoredWord kOldStoredWords[] = {
    {1, 1},   {3, 3},   {6, 5},   {7, 6},   {13, 8},  {16, 10}, {17, 11}, {18, 12},
    {19, 13}, {20, 14}, {23, 16}, {27, 17}, {29, 18}, {31, 20},
};

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// A null name on the left matches nothing, so a constant without a name is kept as an ordinary
// one.
bool Equals(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

void SetStoredBit(uint32_t bit, bool on) {
    if (on) OptionStoredFlags |= 1u << bit;
    else OptionStoredFlags &= ~(1u << bit);
}

// Word 13 of the newer layout: an archive offset kept as a pointer.
bool ReadStoredPointer(uint32_t offset, const uint8_t* base) {
    if (offset == 0) {
        OptionStoredPointer = nullptr;
        return true;
    }
    // Only the first byte is checked to lie inside the archive; the length of what follows is not
    // known here.
    if (!Archive_RangeOk(offset, 1)) {
        Archive_ReportDamage("OPTN: offset %u lies outside the archive (%u bytes)", offset, ArchiveSize);
        return false;
    }
    OptionStoredPointer = base + offset;
    return true;
}

// The constant pairs: the two "@@" constants act at once, the others are kept.
bool ReadConstants(const uint8_t* pairs, uint32_t count) {
    Option_FreeConstants();
    if (count > kMaxConstants) {
        Archive_ReportDamage("OPTN: %u constants are more than an archive can hold", count);
        return false;
    }
    // One block holds both arrays, names first and values from index count on, so a single free
    // releases them. The extra byte keeps the size above zero when there are no constants.
    const char** names =
        static_cast<const char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count * 2 * sizeof(const char*) + 1)));
    const char** values = names + count;
    int kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!Archive_Text(Archive_U32(pairs + 8 * i), &names[i], "OPTN constant name") ||
            !Archive_Text(Archive_U32(pairs + 8 * i + 4), &values[i], "OPTN constant value")) {
            // The texts themselves are not freed: only the temporary block of pointers belongs to
            // this function.
            MEM_FREE(names);
            return false;
        }
        if (Equals(names[i], "@@SleepMargin")) {
            SleepMarginMs = Option_Atoi(TextOrEmpty(values[i]));
        } else if (Equals(names[i], "@@DrawColour")) {
            OptionDrawColour = Option_StrToU32(TextOrEmpty(values[i]));
            GR_SetDrawColour(OptionDrawColour);
        } else {
            ++kept;
        }
    }
    if (kept > 0) {
        OptionConstants.names = static_cast<char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(kept) * sizeof(char*)));
        OptionConstants.values = static_cast<char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(kept) * sizeof(char*)));
    }
    int next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Must skip the same names as the first pass, or next would run past the arrays sized by
        // kept.
        if (Equals(names[i], "@@SleepMargin") || Equals(names[i], "@@DrawColour")) continue;
        const char* value = TextOrEmpty(values[i]);
        // Copies, because Option_FreeConstants frees each name and value.
        OptionConstants.names[next] = String_Copy(TextOrEmpty(names[i]));
        OptionConstants.values[next] = String_Copy(value);
        ++next;
        // The version constants also stay in the list, unlike the "@@" ones.
        if (Equals(names[i], "VersionMajor")) GameVersionMajor = Option_Atoi(value);
        else if (Equals(names[i], "VersionMinor")) GameVersionMinor = Option_Atoi(value);
    }
    OptionConstants.count = next;
    MEM_FREE(names);
    return true;
}

// The constant pairs after `words` fixed words, checked against the chunk.
bool ReadConstantBlock(const uint8_t* data, uint32_t length, uint32_t words) {
    const uint32_t count = Archive_U32(data + (words - 1) * 4);
    // In 64 bits, so a huge count cannot wrap and pass the test. Three constants in the newer
    // layout need 16 * 4 + 3 * 8 = 88 bytes.
    const uint64_t needed = uint64_t(words) * 4 + uint64_t(count) * 8;
    if (needed > length) {
        Archive_ReportDamage("OPTN: %u constants run past the chunk's %u bytes", count, length);
        return false;
    }
    return ReadConstants(data + words * 4, count);
}

bool LoadNewLayout(const uint8_t* data, uint32_t length, const uint8_t* base) {
    if (length < kNewLayoutWords * 4) {
        Archive_ReportDamage("OPTN: chunk of %u bytes is shorter than its fixed words", length);
        return false;
    }
    auto word = [&](uint32_t n) { return Archive_U32(data + n * 4); };
    const uint32_t flags = word(2);
    OptionFullScreen = (flags & OPTION_BIT_FULLSCREEN) != 0;
    OptionUseNewAudio = (flags & OPTION_BIT_NEW_AUDIO) != 0;
    OptionShowCursor = (flags & OPTION_BIT_SHOW_CURSOR) != 0;
    OptionChangeDisplayMode = (flags & OPTION_BIT_CHANGE_DISPLAY) != 0;
    OptionAltEnterFullscreen = (flags & OPTION_BIT_ALT_ENTER) != 0;
    OptionFreezeWhenInactive = (flags & OPTION_BIT_FREEZE) != 0;
    OptionErrorsAreFatal = (flags & OPTION_BIT_ERRORS_FATAL) != 0;
    UninitialisedVariableIsError = (flags & OPTION_BIT_UNSET_ERRORS) != 0;
    CollisionTreeMode = (flags & OPTION_BIT_COLLISION_TREE) != 0;
    CollisionRoundBoxes = (flags & OPTION_BIT_ROUND_BOXES) != 0;
    uint32_t stored = OPTION_STORED_BITS;
    // Below bytecode version 5 bit 23 is left out of the mask, so it keeps its earlier value
    // whatever the chunk holds.
    if (ArchiveHeader.bytecodeVersion < 5) stored &= ~OPTION_BIT_23;
    // Replaces just the bits in the mask: the old value supplies those outside it, the chunk those
    // inside.
    OptionStoredFlags = (OptionStoredFlags & ~stored) | (flags & stored);

    OptionScale = static_cast<int32_t>(word(4));
    OptionWindowColour = static_cast<int32_t>(word(5));
    // The colour is passed to the window at once, without waiting for the rest of the chunk to
    // prove good.
    Window_SetColour(OptionWindowColour);
    OptionColourDepth = static_cast<int32_t>(word(6));
    OptionResolution = static_cast<int32_t>(word(7));
    OptionFrequency = static_cast<int32_t>(word(8));
    OptionStoredWord9 = static_cast<int32_t>(word(9));
    OptionStoredWord10 = static_cast<int32_t>(word(10));
    if (!ReadStoredPointer(word(13), base)) return false;
    OptionStoredWord14 = word(14) != 0;
    return ReadConstantBlock(data, length, kNewLayoutWords);
}

bool LoadOldLayout(const uint8_t* data, uint32_t length, const uint8_t* base) {
    if (length < kOldLayoutWords * 4) {
        Archive_ReportDamage("OPTN: chunk of %u bytes is shorter than its fixed words", length);
        return false;
    }
    auto word = [&](uint32_t n) { return Archive_U32(data + n * 4); };
    auto flag = [&](uint32_t n) { return word(n) != 0; };
    OptionFullScreen = flag(0);
    OptionUseNewAudio = flag(2);
    OptionShowCursor = flag(4);
    OptionScale = static_cast<int32_t>(word(5));
    OptionWindowColour = static_cast<int32_t>(word(8));
    Window_SetColour(OptionWindowColour);
    OptionChangeDisplayMode = flag(9);
    OptionColourDepth = static_cast<int32_t>(word(10));
    OptionResolution = static_cast<int32_t>(word(11));
    OptionFrequency = static_cast<int32_t>(word(12));
    OptionStoredWord9 = static_cast<int32_t>(word(14));
    OptionAltEnterFullscreen = flag(15);
    OptionStoredWord10 = static_cast<int32_t>(word(21));
    OptionFreezeWhenInactive = flag(22);
    // The old layout has no words for bits 24 and 25, so they are cleared instead of keeping an
    // earlier value.
    SetStoredBit(24, false);
    SetStoredBit(25, false);
    for (const OldStoredWord& w : kOldStoredWords) SetStoredBit(w.bit, flag(w.word));
    if (!ReadStoredPointer(word(26), base)) return false;
    OptionStoredWord14 = flag(28);
    OptionErrorsAreFatal = flag(32);
    UninitialisedVariableIsError = flag(33);
    // The same version rule as in the newer layout: an older archive leaves bit 23 alone.
    if (ArchiveHeader.bytecodeVersion >= 5) SetStoredBit(23, flag(34));
    return ReadConstantBlock(data, length, kOldLayoutWords);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The old layout begins with the full-screen flag, so a negative first word marks the newer one,
// whose second word is the version. The words -1, 2 lead to LoadNewLayout; 0 or 1 leads to
// LoadOldLayout.
bool Option_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    if (length < 4) {
        Archive_ReportDamage("OPTN: chunk of %u bytes has no first word", length);
        return false;
    }
    bool ok;
    if (Archive_I32(data) < 0) {
        if (length < 8) {
            Archive_ReportDamage("OPTN: chunk of %u bytes has no layout version", length);
            return false;
        }
        if (Archive_I32(data + 4) != kNewLayoutVersion) {
            Archive_ReportDamage("OPTN: layout version %d is not %d", Archive_I32(data + 4), kNewLayoutVersion);
            return false;
        }
        ok = LoadNewLayout(data, length, base);
    } else {
        ok = LoadOldLayout(data, length, base);
    }
    // Comes after both loaders because each of them sets OptionFullScreen from the chunk; the
    // command line's switch has to win.
    if (InAWindowSwitch) OptionFullScreen = false;
    return ok;
}

void Option_FreeConstants() {
    for (int i = 0; i < OptionConstants.count; ++i) {
        MEM_FREE(OptionConstants.names[i]);
        MEM_FREE(OptionConstants.values[i]);
    }
    MEM_FREE(OptionConstants.names);
    MEM_FREE(OptionConstants.values);
    // With the count at zero and the pointers null, a second call has no old strings to free
    // again.
    OptionConstants = {0, nullptr, nullptr};
}

// Skips blanks, takes one optional sign and reads digits up to the first other character. Text
// without digits gives 0. The text must not be null.
int Option_Atoi(const char* text) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Lets 2147483648 through, one more than INT_MAX, because with a minus sign it is exactly
        // INT_MIN. Stopping at the first larger value also keeps the 64-bit sum from overflowing
        // on long digit strings.
        if (value > int64_t(INT_MAX) + 1) {
            overflow = true;
            break;
        }
    }
    if (negative) {
        if (overflow || -value < INT_MIN) return INT_MIN;
        return static_cast<int>(-value);
    }
    if (overflow || value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

uint32_t Option_StrToU32(const char* text) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // strtoull would itself accept more blanks and a second sign, so "+-5" and "- 5" are turned
    // into 0 before it is called.
    if (*p == '+' || *p == '-' || IsBlank(*p)) return 0;
    // strtoull sets errno on a range error but does not clear it on success, so an old ERANGE
    // would otherwise look like a new one.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(p, &end, 0);
    if (end == p) return 0;
    if (errno == ERANGE || value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const uint32_t v = static_cast<uint32_t>(value);
    // Negation wraps in 32 bits: "-1" gives 0xFFFFFFFF and "-2" gives 0xFFFFFFFE. The clamp above
    // looks at the size before the sign.
    return negative ? 0u - v : v;
}
