/*
 * Turns the LANG chunk into the global LanguageTable. After three header words come the entry
 * names, then for each language its name, a second text and one text per entry. The whole size is
 * checked before anything is allocated, and a bad text later frees everything built so far.
 */
#include "runtime/run/language.h"

#include "runtime/core/archive_view.h"
#include "runtime/core/memory_manager.h"

LanguageTableType LanguageTable = {0, 0, nullptr, nullptr, -1};

namespace {

constexpr uint32_t kHeaderWords = 3;

bool ReadText(const uint8_t* word, const char** out) {
    return Archive_Text(Archive_U32(word), out, "LANG");
}

bool Fail() {
    Language_Free();
    return false;
}

}  // namespace

// Also works on a half-built table: the records are allocated cleared, so a language not reached
// yet has null texts.
void Language_Free() {
    for (int i = 0; i < LanguageTable.languageCount; ++i) MEM_FREE(LanguageTable.languages[i].texts);
    MEM_FREE(LanguageTable.languages);
    MEM_FREE(LanguageTable.entryNames);
    LanguageTable = {0, 0, nullptr, nullptr, -1};
}

bool Language_Load(uint8_t* data, uint32_t length, uint8_t*) {
    Language_Free();
    if (length < kHeaderWords * 4) {
        Archive_ReportDamage("LANG: chunk of %u bytes is shorter than its counts", length);
        return false;
    }
    const int32_t languages = Archive_I32(data + 4);
    const int32_t entries = Archive_I32(data + 8);
    // Without languages or entries the load succeeds and the table stays empty.
    if (languages < 1 || entries < 1) return true;

    // Counted in 64 bits so that large counts cannot wrap: 2 languages of 3 entries need 3 + 3 + 2
    // * 5 = 16 words, 64 bytes.
    const uint64_t words = kHeaderWords + uint64_t(entries) + uint64_t(languages) * (2 + uint64_t(entries));
    if (words * 4 > length) {
        Archive_ReportDamage("LANG: %d languages of %d entries run past the chunk's %u bytes", languages, entries, length);
        return false;
    }
    const uint32_t e = static_cast<uint32_t>(entries);
    const uint32_t l = static_cast<uint32_t>(languages);
    LanguageTable.entryNames = static_cast<const char**>(MEM_ALLOC_CLEAR(e * static_cast<uint32_t>(sizeof(char*))));
    LanguageTable.languages =
        static_cast<LanguageRecord*>(MEM_ALLOC_CLEAR(l * static_cast<uint32_t>(sizeof(LanguageRecord))));
    // Set before any text is read, because Language_Free uses the count to find what to free.
    LanguageTable.languageCount = languages;
    LanguageTable.entryCount = entries;
    LanguageTable.currentLanguage = 0;

    const uint8_t* p = data + kHeaderWords * 4;
    for (uint32_t i = 0; i < e; ++i, p += 4)
        if (!ReadText(p, &LanguageTable.entryNames[i])) return Fail();
    for (uint32_t k = 0; k < l; ++k) {
        LanguageRecord& record = LanguageTable.languages[k];
        record.texts = static_cast<const char**>(MEM_ALLOC_CLEAR(e * static_cast<uint32_t>(sizeof(char*))));
        if (!ReadText(p, &record.name) || !ReadText(p + 4, &record.secondText)) return Fail();
        p += 8;
        for (uint32_t i = 0; i < e; ++i, p += 4)
            if (!ReadText(p, &record.texts[i])) return Fail();
    }
    return true;
}
