/*
 * Keeps INI text in memory as linked lists of sections and their keys, and serves the script
 * built-ins that read and change it. Text from a file or a string goes through Ini_ParseText,
 * which reports to a sink that fills the lists; Flush turns the lists back into text and writes
 * the file if something changed. The built-ins share one open ini, so an open must come before
 * reads and changes, and a close ends it. Changes stay in memory until a flush or close.
 */
#include "runtime/data/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "platform/file_dialog.h"
#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/file_results.h"
#include "runtime/data/ini_parse.h"
#include "runtime/data/load_save.h"

// The one ini the built-ins work on, owned here; NULL while none is open. Opening another flushes
// and deletes it first.
IniFile* OpenIniFile = nullptr;

namespace {

// Exact, case-sensitive match. NULL equals nothing, not even another NULL, so a lookup with a NULL
// name finds nothing.
bool Same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// Doesn't unlink the key: the caller must take it out of its list first, as DeleteKey and
// FreeSection do.
void FreeKey(IniKey* key) {
    MEM_FREE(key->name);
    MEM_FREE(key->value);
    MEM_FREE(key);
}

void FreeSection(IniSection* section) {
    while (section->keys != nullptr) {
        IniKey* key = section->keys;
        section->keys = key->next;
        FreeKey(key);
    }
    MEM_FREE(section->name);
    MEM_FREE(section);
}

}  // namespace

// Pushes what the parser finds onto the front of the lists.
class IniFileSink : public IniParseSink {
public:
    explicit IniFileSink(IniFile& ini) : ini_(ini) {}
    void Section(const char* name, size_t length) override { current_ = ini_.AddSection(name, length); }
    void Key(const char* name, size_t nameLength, const char* value, size_t valueLength) override {
        // A key met before any section header has no section to belong to and is dropped.
        if (current_ != nullptr) IniFile::AddKey(current_, name, nameLength, value, valueLength);
    }

private:
    IniFile& ini_;
    // The section opened last, which receives the keys that follow. It stays NULL until the first
    // header.
    IniSection* current_ = nullptr;
};

IniFile::IniFile() = default;

// The result of Parse is not kept: a file that can't be read gives an empty ini that still has its
// name, so later writes can create the file. The load flag has no effect.
IniFile::IniFile(const char* name, bool /*load*/) {
    fileName = name != nullptr ? String_Copy(name) : nullptr;
    Parse();
}

// Frees without writing. Whoever deletes an ini with changes must call Flush first, as
// Ini_CloseOpen and F_IniClose do.
IniFile::~IniFile() {
    while (sections != nullptr) {
        IniSection* section = sections;
        sections = section->next;
        FreeSection(section);
    }
    MEM_FREE(fileName);
    MEM_FREE(text);
}

// Adds at the front without looking for an existing name. A repeated header therefore makes a
// second section, and lookups, which start at the front, find the one added last.
IniSection* IniFile::AddSection(const char* name, size_t nameLength) {
    auto* section = static_cast<IniSection*>(MEM_ALLOC(sizeof(IniSection)));
    section->name = LoadSave_CopyRange(name, nameLength);
    section->keys = nullptr;
    section->next = sections;
    sections = section;
    return section;
}

// Also adds at the front with no duplicate check: after a=1 and then a=2 in one section, FindKey
// returns the key holding 2. Both name and value are copies owned by the key.
IniKey* IniFile::AddKey(IniSection* section, const char* name, size_t nameLength, const char* value,
                        size_t valueLength) {
    auto* key = static_cast<IniKey*>(MEM_ALLOC(sizeof(IniKey)));
    key->name = LoadSave_CopyRange(name, nameLength);
    key->value = LoadSave_CopyRange(value, valueLength);
    key->next = section->keys;
    section->keys = key;
    return key;
}

// Takes a copy of the source because Parse frees text when it is done. No file name is set here,
// so an ini made only from a string is not written to disk by Flush.
void IniFile::OpenFromString(const char* source) {
    MEM_FREE(text);
    length = source != nullptr ? static_cast<int>(std::strlen(source)) : 0;
    text = LoadSave_CopyRange(source != nullptr ? source : "", static_cast<size_t>(length));
    Parse();
}

// Uses text when OpenFromString has set it, otherwise loads the named file. Returns false only
// when there is nothing to parse. Found sections are added to those already in the lists.
bool IniFile::Parse() {
    if (text == nullptr) {
        if (fileName == nullptr) return false;
        int size = 0;
        // A copy in the save area takes precedence over the file that LoadSave_ReadFile finds.
        uint8_t* block = LoadSave_SaveFileExists(fileName) ? LoadSave_ReadSaveFile(fileName, &size)
                                                            : LoadSave_ReadFile(fileName, &size);
        if (block == nullptr) return false;
        text = reinterpret_cast<char*>(block);
        length = size;
    }
    IniFileSink sink(*this);
    Ini_ParseText(text, static_cast<size_t>(length), sink);
    // The lists hold their own copies, so the source text can go. Clearing the pointer also keeps
    // the destructor from freeing it again.
    MEM_FREE(text);
    text = nullptr;
    length = 0;
    return true;
}

IniSection* IniFile::FindSection(const char* section) const {
    if (section == nullptr) return nullptr;
    for (IniSection* s = sections; s != nullptr; s = s->next)
        if (Same(s->name, section)) return s;
    return nullptr;
}

// Searches just the first section of that name; keys in another section with the same name are not
// seen.
IniKey* IniFile::FindKey(const char* section, const char* key) const {
    if (key == nullptr) return nullptr;
    IniSection* s = FindSection(section);
    if (s == nullptr) return nullptr;
    for (IniKey* k = s->keys; k != nullptr; k = k->next)
        if (Same(k->name, key)) return k;
    return nullptr;
}

// Returns the key's own text, not a copy. The pointer is good until that key is written again,
// deleted or freed with the ini.
const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) const {
    const IniKey* k = FindKey(section, key);
    return k != nullptr ? k->value : defaultValue;
}

// The default stands in for a missing key, not for a bad number: a value of "abc" gives 0, and
// "12px" gives 12.
int IniFile::ReadInt(const char* section, const char* key, int defaultValue) const {
    const IniKey* k = FindKey(section, key);
    return k != nullptr ? std::atoi(k->value) : defaultValue;
}

bool IniFile::WriteKey(const char* section, const char* key, const char* value) {
    // Set before the flush command below is handled, because Flush writes the file only when dirty
    // is set.
    dirty = true;
    // A reserved section name that acts as a command: writing NOW to INI_FILE_FLUSH saves the file
    // at once. Nothing under this name is stored, whatever the key.
    if (Same(section, "SYSTEM_COMMAND")) {
        if (Same(key, "INI_FILE_FLUSH") && Same(value, "NOW")) MEM_FREE(Flush());
        return true;
    }
    if (section == nullptr || key == nullptr) return false;
    IniKey* k = FindKey(section, key);
    if (k == nullptr) {
        IniSection* s = FindSection(section);
        if (s == nullptr) s = AddSection(section, std::strlen(section));
        // Created with an empty value, so that new and existing keys both pass through the same
        // replacement below.
        k = AddKey(s, key, std::strlen(key), "", 0);
    }
    MEM_FREE(k->value);
    k->value = String_Copy(value != nullptr ? value : "");
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (s == nullptr || key == nullptr) return false;
    // Walking the address of each link lets the first key be removed like any other, without a
    // special case. One match is removed per call; an older duplicate then becomes the one FindKey
    // returns.
    for (IniKey** link = &s->keys; *link != nullptr; link = &(*link)->next) {
        if (Same((*link)->name, key)) {
            IniKey* k = *link;
            *link = k->next;
            FreeKey(k);
            dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    if (section == nullptr) return false;
    for (IniSection** link = &sections; *link != nullptr; link = &(*link)->next) {
        if (Same((*link)->name, section)) {
            IniSection* s = *link;
            *link = s->next;
            FreeSection(s);
            // Set only when something was removed, so deleting a missing section causes no file
            // write.
            dirty = true;
            return true;
        }
    }
    return false;
}

// Must count exactly what Flush writes, since Flush copies without checking room. Section "a" with
// k="v" takes 1+4 for the header and 1+5+1 for the key, 12 bytes in all; Flush adds one for the
// terminator. Change both together.
int IniFile::FlushSize() const {
    size_t size = 0;
    for (const IniSection* s = sections; s != nullptr; s = s->next) {
        size += std::strlen(s->name) + 4;  // "[", "]", "\r\n"
        for (const IniKey* k = s->keys; k != nullptr; k = k->next) {
            size += std::strlen(k->name) + 5;  // "=", two quotes, "\r\n"
            if (Ini_ValueNeedsEscape(k->value)) size += Ini_EscapeValue(k->value).size() + 1;  // and "\\"
            else size += std::strlen(k->value);
        }
    }
    return static_cast<int>(size);
}

// Returns the whole text in a new block that the caller frees with MEM_FREE, whether or not a file
// was written. Sections and keys come out in list order, newest first, so parsed text is written
// back in reverse.
char* IniFile::Flush() {
    const int size = FlushSize();
    auto* out = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(size + 1)));
    char* p = out;
    auto put = [&p](const char* s) {
        const size_t n = std::strlen(s);
        std::memcpy(p, s, n);
        p += n;
    };
    for (const IniSection* s = sections; s != nullptr; s = s->next) {
        put("[");
        put(s->name);
        put("]\r\n");
        for (const IniKey* k = s->keys; k != nullptr; k = k->next) {
            put(k->name);
            put("=\"");
            if (Ini_ValueNeedsEscape(k->value)) {
                put(Ini_EscapeValue(k->value).c_str());
                // An escaped value is marked by a backslash after its closing quote; this is the
                // extra byte FlushSize adds.
                put("\"\\\r\n");
            } else {
                put(k->value);
                put("\"\r\n");
            }
        }
    }
    *p = '\0';
    // An unchanged ini, or one without a file name, only yields its text.
    if (dirty && fileName != nullptr) {
        if (!LoadSave_WriteFile(fileName, out, size))
            DebugConsole->Output("Error! could not write ini file '%s'\n", fileName);
        dirty = false;
    }
    return out;
}

// ---- the open ini of the built-ins ----

void Ini_CloseOpen() {
    if (OpenIniFile == nullptr) return;
    MEM_FREE(OpenIniFile->Flush());
    delete OpenIniFile;
    OpenIniFile = nullptr;
}

// An empty or NULL name leaves the current ini open. Otherwise the old one is flushed before the
// new one loads, so reopening the same file sees the changes just made.
void ini_open_typed(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    Ini_CloseOpen();
    OpenIniFile = new IniFile(name, true);
}

namespace {

bool ReadableIni() {
    if (OpenIniFile != nullptr) return true;
    Error_ReportRuntime("Trying to read from undefined INI file", false);
    return false;
}

bool ChangeableIni() {
    if (OpenIniFile != nullptr) return true;
    Error_ReportRuntime("Trying to change undefined INI file", false);
    return false;
}

void WriteReal(const char* section, const char* key, double value) {
    // Room enough for any double: the largest has 309 digits before the point, and with sign,
    // point and six decimals takes 317 characters.
    char text[512];
    // Keeps six decimals: 0.1234567 is stored as 0.123457, and 0.0000001 as 0.000000.
    std::snprintf(text, sizeof(text), "%f", value);
    OpenIniFile->WriteKey(section, key, text);
}

}  // namespace

// Gives the default both when no ini is open, after reporting the error, and when the key is
// missing. A value that is present but not numeric reads as 0.
double ini_read_real_typed(const char* section, const char* key, double defaultValue) {
    if (!ReadableIni()) return defaultValue;
    const IniKey* k = OpenIniFile->FindKey(section, key);
    return k != nullptr ? std::strtod(k->value, nullptr) : defaultValue;
}

void ini_write_real_typed(const char* section, const char* key, double value) {
    if (ChangeableIni()) WriteReal(section, key, value);
}

void F_IniOpenFromString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* source = TKGetString(args, 0);
    Ini_CloseOpen();
    OpenIniFile = new IniFile();
    OpenIniFile->OpenFromString(source != nullptr ? source : "");
}

void F_IniOpen(RValue&, CInstance*, CInstance*, int, RValue* args) { ini_open_typed(TKGetString(args, 0)); }

void F_IniClose(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (OpenIniFile == nullptr) {
        File_SetResultText(result, "");
        return;
    }
    // One Flush both saves the changes and supplies the result, the full ini text. The block is
    // handed to the result, so it isn't freed here.
    File_SetResultOwned(result, OpenIniFile->Flush());
    delete OpenIniFile;
    OpenIniFile = nullptr;
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    // With no ini open the result is left as it came in; the default is not used.
    if (!ReadableIni()) return;
    const IniKey* k = OpenIniFile->FindKey(section, key);
    if (k != nullptr) {
        File_SetResultText(result, k->value);
        return;
    }
    TextBuffer tb;
    TextBuffer_Init(&tb, 256);
    // The default is converted to text only when the key is missing, so a script may pass a number
    // as well as a string.
    RValue_ToText(&tb, &args[2]);
    File_SetResultText(result, TextBuffer_Text(&tb));
    TextBuffer_Free(&tb);
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    const double defaultValue = TKGetReal(args, 2);
    File_SetResultReal(result, ini_read_real_typed(section, key, defaultValue));
}

void F_IniWriteString(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    const char* value = TKGetString(args, 2);
    if (ChangeableIni()) OpenIniFile->WriteKey(section, key, value);
}

void F_IniWriteReal(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    const double value = TKGetReal(args, 2);
    ini_write_real_typed(section, key, value);
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    if (ReadableIni()) File_SetResultReal(result, OpenIniFile->FindKey(section, key) != nullptr ? 1.0 : 0.0);
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    if (ReadableIni()) File_SetResultReal(result, OpenIniFile->FindSection(section) != nullptr ? 1.0 : 0.0);
}

void F_IniKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    const char* key = TKGetString(args, 1);
    if (ChangeableIni()) OpenIniFile->DeleteKey(section, key);
}

void F_IniSectionDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* section = TKGetString(args, 0);
    if (ChangeableIni()) OpenIniFile->DeleteSection(section);
}

// ---- the game file chosen at start-up ----

char* ChooseGameFileDialog() {
    std::string chosen;
    if (!Platform_OpenFileDialog("", "All Files (*.*) | *", &chosen)) return nullptr;
    // Copied because the local string ends with this function. The caller owns the copy; NULL
    // means that no file was chosen.
    return String_Copy(chosen.c_str());
}
