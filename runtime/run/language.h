// The language tables of the LANG chunk: entry names and, per language, one
// text per entry. Every text points into the archive.
#pragma once

#include <cstdint>

struct LanguageRecord {
    const char* name;
    const char* secondText;
    const char** texts;  // one per entry
};

struct LanguageTableType {
    int languageCount;
    int entryCount;
    const char** entryNames;
    LanguageRecord* languages;
    int currentLanguage;  // -1 without tables
};
extern LanguageTableType LanguageTable;

// The LANG reader. False (after a damage report) when the tables or a text do
// not fit in the chunk and the archive.
bool Language_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Frees the tables: no languages, current language -1.
void Language_Free();
