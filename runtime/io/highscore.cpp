/*
 * Keeps a table of names and scores in memory, loads it from and saves it to a small binary file,
 * and exposes it to scripts. Highscore_Init fills the table and must come before Highscore_Load,
 * which overwrites only the entries it can read. Highscore_Add inserts by score and sets the
 * changed flag, which Highscore_SaveOnExit consults before writing. Names are heap copies owned by
 * their entries, so code that replaces or moves an entry has to keep each pointer with one owner.
 */
#include "runtime/io/highscore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/graphics_seams.h"
#include "runtime/graphics/text.h"
#include "runtime/io/io_state.h"
#include "runtime/core/run_globals.h"

// An entry's name may be null, which means unnamed; its score still counts. Insertion relies on
// the scores running from highest to lowest.
HighscoreTable Highscores;

namespace {

constexpr const char* kFileName = "hiscore.dat";
// Limit applied when reading: a larger stored length is taken as damage and ends the load.
constexpr uint32_t kMaxNameLength = 256;

// The shared texts of the highscore form; only the default name is used here.
std::string CaptionText = "Top Ten Players";
std::string DefaultName = "<nobody>";
std::string EscapeText = "press <Escape> to close";

// Settings of the form, read and kept.
struct {
    int background = -1;
    bool border = true;
    uint32_t newColour = 0x0000FF;
    uint32_t otherColour = 0x000000;
    std::string font = "Times New Roman";
    int fontSize = 10;
    int fontStyle = 0;
} FormSettings;

// Returns a terminated block of length + 1 bytes that the caller owns and must release with
// MEM_FREE. The source needs no terminator, which lets names be copied straight out of the file
// buffer.
char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    if (length > 0) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Takes ownership of the new name and frees the old one, so pass a fresh CopyText result or null,
// never a pointer another entry still holds.
void SetName(HighscoreEntry& e, char* name) {
    MEM_FREE(e.name);
    e.name = name;
}

// Writes the lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Inverse of PutU32. It reads four bytes without a bounds check, so the caller must have made sure
// they exist; building the value bytewise also avoids alignment demands.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Each entry gets its own copy of the default name in force now; a later highscore_set_strings
// does not rename entries already filled.
void Highscore_ClearAll() {
    for (HighscoreEntry& e : Highscores.entries) {
        SetName(e, CopyText(DefaultName.data(), DefaultName.size()));
        e.score = 0;
    }
}

void Highscore_Init() {
    Highscore_ClearAll();
    // Freshly filled defaults do not count as a change, so a run without new scores writes no
    // file.
    Highscores.changed = false;
    Highscores.lastAdded = 0;
}

const char* Highscore_DefaultName() { return DefaultName.c_str(); }

// Walks past scores that are equal or higher, so a tie goes below the older entry: adding 40 to
// 50, 40, 40, 10 stops at index 3 and moves the 10 down.
void Highscore_Add(const char* name, int score) {
    int at = 0;
    while (at < HIGHSCORE_ENTRIES && Highscores.entries[at].score >= score) ++at;
    // A score that does not beat the last entry is dropped, leaving lastAdded and the changed flag
    // as they were.
    if (at == HIGHSCORE_ENTRIES) return;
    Highscores.lastAdded = at;
    // Only the last name is freed, because its entry falls off the table. The shift then copies
    // name pointers down one place.
    MEM_FREE(Highscores.entries[HIGHSCORE_ENTRIES - 1].name);
    for (int i = HIGHSCORE_ENTRIES - 1; i > at; --i) Highscores.entries[i] = Highscores.entries[i - 1];
    const char* text = name != nullptr ? name : "";
    // Plain assignment, not SetName: the old pointer here now belongs to the entry below (or was
    // freed above when this is the last entry), so freeing it would be wrong.
    Highscores.entries[at].name = CopyText(text, std::strlen(text));
    Highscores.entries[at].score = score;
    Highscores.changed = true;
}

int Highscore_GetScore(int position) {
    if (position < 1 || position > HIGHSCORE_ENTRIES) return 0;
    return Highscores.entries[position - 1].score;
}

// Positions count from 1. The pointer still belongs to the table, so copy the text if it must
// outlive a change to the entry. Null means either an outside position or an unnamed entry.
const char* Highscore_GetName(int position) {
    if (position < 1 || position > HIGHSCORE_ENTRIES) return nullptr;
    return Highscores.entries[position - 1].name;
}

// Layout: the tag HISC, the total size, then per entry the name length, the name padded to four
// bytes, and the score. "Bob" with score 5 takes 12 bytes: length 3, the letters plus one 0xF0,
// then 5.
std::vector<uint8_t> Highscore_Serialise() {
    std::vector<uint8_t> out = {'H', 'I', 'S', 'C'};
    // Reserves the size field, which is filled in at offset 4 once the total is known.
    PutU32(out, 0);
    for (const HighscoreEntry& e : Highscores.entries) {
        // An entry without a name keeps its score: length 0, then the score (the reader's form).
        const uint32_t length = e.name != nullptr ? static_cast<uint32_t>(std::strlen(e.name)) : 0;
        PutU32(out, length);
        if (length > 0) out.insert(out.end(), e.name, e.name + length);
        while (out.size() % 4 != 0) out.push_back(0xF0);
        PutU32(out, static_cast<uint32_t>(e.score));
    }
    const uint32_t size = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

// A bad tag, or a stored size larger than the data, leaves the table alone. After that, entries
// are replaced one by one, so a damaged record ends the loop with earlier entries loaded and later
// ones keeping their previous contents.
void Highscore_Deserialise(const uint8_t* data, int size) {
    if (data == nullptr || size < 8 || std::memcmp(data, "HISC", 4) != 0) return;
    if (GetU32(data + 4) > static_cast<uint32_t>(size)) return;
    size_t at = 8;
    const size_t end = static_cast<size_t>(size);
    for (HighscoreEntry& e : Highscores.entries) {
        if (at + 4 > end) break;
        const uint32_t length = GetU32(data + at);
        if (length > kMaxNameLength) break;
        // Rounds up to the writer's padding: 0 stays 0, 5 becomes 8 and 8 stays 8.
        const size_t padded = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);
        // A record cut short by the end of the file is not read.
        if (at + 4 + padded + 4 > end) break;
        SetName(e, length == 0 ? nullptr : CopyText(reinterpret_cast<const char*>(data + at + 4), length));
        at += 4 + padded;
        // The cast back to signed restores negative scores, which were stored as their unsigned
        // bit pattern.
        e.score = static_cast<int32_t>(GetU32(data + at));
        at += 4;
    }
    Highscores.changed = false;
}

void Highscore_Load() {
    char path[1024];
    path[0] = '\0';
    LoadSave_GetSaveFileName(path, sizeof(path), kFileName);
    int size = 0;
    uint8_t* data = LoadSave_ReadWholeFile(path, &size);
    // Without file data the table keeps what it held before the call.
    if (data == nullptr) return;
    Highscore_Deserialise(data, size);
    // The buffer can go now because Highscore_Deserialise copied every name it kept.
    MEM_FREE(data);
}

void Highscore_SaveOnExit() {
    if (!Highscores.changed) return;
    const std::vector<uint8_t> bytes = Highscore_Serialise();
    LoadSave_WriteFile(kFileName, bytes.data(), static_cast<int>(bytes.size()));
    Highscores.changed = false;
}

// ---- built-ins ----

namespace {

void F_HighscoreShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    IO_Clear();
}

void F_HighscoreSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FormSettings.background = TKGetInt32(args, 0);
}

void F_HighscoreSetBorder(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FormSettings.border = TKGetBool(args, 0);
}

void F_HighscoreSetFont(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    // A std::string must not be assigned a null pointer, so a missing string is stored as empty.
    FormSettings.font = name != nullptr ? name : "";
    FormSettings.fontSize = TKGetInt32(args, 1);
    FormSettings.fontStyle = TKGetInt32(args, 2);
}

void F_HighscoreSetStrings(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* caption = TKGetString(args, 0);
    const char* name = TKGetString(args, 1);
    const char* escape = TKGetString(args, 2);
    CaptionText = caption != nullptr ? caption : "";
    DefaultName = name != nullptr ? name : "";
    EscapeText = escape != nullptr ? escape : "";
}

void F_HighscoreSetColors(RValue&, CInstance*, CInstance*, int, RValue* args) {
    FormSettings.background = TKGetInt32(args, 0);
    FormSettings.newColour = TKGetUint32(args, 1);
    FormSettings.otherColour = TKGetUint32(args, 2);
}

// Sets the same form fields as the separate setters, except fontStyle, which keeps its earlier
// value.
void F_HighscoreShowExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    (void)TKGetInt32(args, 0);
    FormSettings.background = TKGetInt32(args, 1);
    FormSettings.border = TKGetBool(args, 2);
    FormSettings.newColour = TKGetUint32(args, 3);
    FormSettings.otherColour = TKGetUint32(args, 4);
    const char* font = TKGetString(args, 5);
    FormSettings.font = font != nullptr ? font : "";
    FormSettings.fontSize = TKGetInt32(args, 6);
    IO_Clear();
}

void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { Highscore_ClearAll(); }

void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = TKGetString(args, 0);
    Highscore_Add(name, TKGetInt32(args, 1));
}

void F_HighscoreAddCurrent(RValue&, CInstance*, CInstance*, int, RValue*) {
    // The entry gets the literal name DEFAULT, not the configurable default name, and the score
    // comes from the global Score.
    Highscore_Add("DEFAULT", Score);
    IO_Clear();
}

void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Highscore_GetScore(TKGetInt32(args, 0)));
}

void F_HighscoreName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Highscore_GetName(TKGetInt32(args, 0));
    // Outside positions and unnamed entries both reach the script as an empty string.
    RValue_AssignString(&result, name != nullptr ? name : "");
}

void F_DrawHighscore(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double x1 = TKGetReal(args, 0), y1 = TKGetReal(args, 1);
    const double x2 = TKGetReal(args, 2), y2 = TKGetReal(args, 3);
    // Whole-pixel row height, cut toward zero: y1 = 20 and y2 = 255 give 23.5, so rows start at
    // 20, 43, 66 and so on.
    const double step = std::trunc((y2 - y1) / 10.0);
    double y = y1;
    for (int position = 1; position <= HIGHSCORE_ENTRIES; ++position, y += step) {
        const char* name = Highscore_GetName(position);
        GR_Text_Draw(static_cast<float>(x1), static_cast<float>(y), name != nullptr ? name : "", -1, -1);
        char score[32];
        std::snprintf(score, sizeof(score), "%d", Highscore_GetScore(position));
        // The measured width right-aligns the score against x2: with x2 = 300 and a width of 24,
        // drawing starts at 276.
        const int width = GR_Text_Width(score, -1, -1);
        GR_Text_Draw(static_cast<float>(x2 - width), static_cast<float>(y), score, -1, -1);
    }
}

}  // namespace

void InitHighscoreFunctions() {
    Function_Add("highscore_show", F_HighscoreShow, 1);
    Function_Add("highscore_set_background", F_HighscoreSetBackground, 1);
    Function_Add("highscore_set_border", F_HighscoreSetBorder, 1);
    Function_Add("highscore_set_font", F_HighscoreSetFont, 3);
    Function_Add("highscore_set_strings", F_HighscoreSetStrings, 3);
    Function_Add("highscore_set_colors", F_HighscoreSetColors, 3);
    Function_Add("highscore_show_ext", F_HighscoreShowExt, 7);
    Function_Add("highscore_clear", F_HighscoreClear, 0);
    Function_Add("highscore_add", F_HighscoreAdd, 2);
    Function_Add("highscore_add_current", F_HighscoreAddCurrent, 0);
    Function_Add("highscore_value", F_HighscoreValue, 1);
    Function_Add("highscore_name", F_HighscoreName, 1);
    Function_Add("draw_highscore", F_DrawHighscore, 4);
}
