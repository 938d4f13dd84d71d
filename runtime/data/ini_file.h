// Ini files held in memory: sections of keys with text values, read from the
// save area (else the game folder) and written to the save area on flush.
#pragma once

#include <cstdint>

#include "runtime/core/functions.h"

struct IniKey {
    IniKey* next;
    char* name;   // own copy
    char* value;  // own copy
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    char* name;  // own copy
};

class IniFile {
public:
    // An empty ini without a file name.
    IniFile();
    // Copies the name and parses the file (the load flag changes nothing).
    IniFile(const char* fileName, bool load);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses a copy of the text.
    void OpenFromString(const char* text);
    // Reads the file when no text is present; false when there is nothing to parse.
    bool Parse();

    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    const char* ReadString(const char* section, const char* key, const char* defaultValue) const;
    int ReadInt(const char* section, const char* key, int defaultValue) const;
    // False when the section or key name is null. Section "SYSTEM_COMMAND"
    // with key "INI_FILE_FLUSH" and value "NOW" flushes at once.
    bool WriteKey(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // A new text (memory manager) of the whole ini; written to the file when
    // changed and named.
    char* Flush();
    int FlushSize() const;

    char* fileName = nullptr;
    int length = 0;
    IniSection* sections = nullptr;
    char* text = nullptr;
    bool dirty = false;

private:
    IniSection* AddSection(const char* name, size_t nameLength);
    static IniKey* AddKey(IniSection* section, const char* name, size_t nameLength, const char* value,
                          size_t valueLength);
    friend class IniFileSink;
};

// The ini the built-ins work on; NULL when none is open.
extern IniFile* OpenIniFile;

// The calls of compiled game code.
void ini_open_typed(const char* name);
double ini_read_real_typed(const char* section, const char* key, double defaultValue);
void ini_write_real_typed(const char* section, const char* key, double value);
// Flushes and destroys the open ini (shutdown and tests).
void Ini_CloseOpen();
// An open-file dialog; a memory-manager UTF-8 path, or NULL when cancelled.
char* ChooseGameFileDialog();

void F_IniOpenFromString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniOpen(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniClose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniReadString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniReadReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniWriteString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniWriteReal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniKeyExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniSectionExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniKeyDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IniSectionDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
