// LANG written by the builder and read back.
#include <gtest/gtest.h>

#include "runtime/core/archive_view.h"
#include "runtime/run/language.h"
#include "tables_test_support.h"

namespace test_language_roundtrip {

using namespace archive;

namespace {
// Language tables are built into an archive, read back and compared through the global
// LanguageTable, whose strings point into the fixture's bytes instead of being copied. The fixture
// needs nothing beyond its base, which supplies the content, the build and the read.
class LanguageRoundTrip : public TablesArchiveTest {};
}  // namespace

TEST_F(LanguageRoundTrip, LanguagesAndEntries) {
    ArchiveContent c = Content();
    LanguagesContent l;
    l.entryNames = {"greeting", "farewell", "empty"};
    l.languages.push_back({"English", "en", {"Hello", "Goodbye", ""}});
    // Texts belong to entry names by position, so each language lists them in the same order. The
    // escapes are the two UTF-8 bytes of one letter.
    l.languages.push_back({"Deutsch", "de", {"Hallo", "Tsch\xC3\xBCss", "leer"}});
    c.tables.languages = l;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    ASSERT_EQ(LanguageTable.languageCount, 2);
    ASSERT_EQ(LanguageTable.entryCount, 3);
    EXPECT_EQ(LanguageTable.currentLanguage, 0);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(LanguageTable.entryNames[i], l.entryNames[size_t(i)].c_str());
    for (int k = 0; k < 2; ++k) {
        const LanguageRecord& r = LanguageTable.languages[k];
        EXPECT_STREQ(r.name, l.languages[size_t(k)].name.c_str());
        EXPECT_STREQ(r.secondText, l.languages[size_t(k)].secondText.c_str());
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(r.texts[i], l.languages[size_t(k)].texts[size_t(i)].c_str());
        // The texts point into the archive.
        EXPECT_GE(reinterpret_cast<const uint8_t*>(r.name), bytes.data());
        EXPECT_LT(reinterpret_cast<const uint8_t*>(r.name), bytes.data() + bytes.size());
    }
}

TEST_F(LanguageRoundTrip, NoLanguagesOrNoEntriesGiveNoTables) {
    // Variant 2 fills in neither list. All three must give the same empty state, with -1 as the
    // current language, since a table needs both languages and entries.
    for (int variant = 0; variant < 3; ++variant) {
        ArchiveContent c = Content();
        LanguagesContent l;
        if (variant == 0) l.languages.push_back({"Only", "o", {}});          // one language, no entries
        if (variant == 1) l.entryNames = {"a", "b"};                        // entries, no language
        c.tables.languages = l;
        ASSERT_TRUE(BuildAndRead(c)) << variant;
        EXPECT_EQ(LanguageTable.languageCount, 0) << variant;
        EXPECT_EQ(LanguageTable.entryCount, 0) << variant;
        EXPECT_EQ(LanguageTable.currentLanguage, -1) << variant;
        EXPECT_EQ(LanguageTable.languages, nullptr) << variant;
    }
}

TEST_F(LanguageRoundTrip, DamagedTablesAreRefused) {
    ArchiveContent c = Content();
    LanguagesContent l;
    l.entryNames = {"a"};
    l.languages.push_back({"L", "l", {"x"}});
    c.tables.languages = l;
    const std::vector<uint8_t> good = BuildArchive(c);
    bytes = good;
    // The offset stays valid throughout the loop, because each case starts from a copy of the same
    // archive.
    const uint32_t lang = FindChunk("LANG") + 8;
    struct Case {
        const char* what;
        // Counted in 32-bit words from the start of the chunk's data. With one entry and one
        // language, word 3 is the entry's name, 4 the language's name, 5 its second text and 6 its
        // only translation.
        uint32_t word;
        uint32_t value;
    };
    const Case cases[] = {
        {"language count past the chunk", 1, 2},
        {"entry count past the chunk", 2, 5},
        {"huge counts", 2, 0x7FFFFFFF},
        {"entry name outside the archive", 3, 0xFFFFFF00u},
        {"language name outside the archive", 4, 0x7FFFFFFFu},
        {"text outside the archive", 6, 3},
    };
    for (const Case& k : cases) {
        bytes = good;
        // Word 6, for example, lies at byte 24 of the data.
        Archive_PutU32(&bytes[lang + 4 * k.word], k.value);
        EXPECT_FALSE(Read()) << k.what;
        EXPECT_NE(std::string(Archive_DamageText()).find("LANG"), std::string::npos) << k.what << ": " << Archive_DamageText();
        // A refused table must not stay half filled.
        EXPECT_EQ(LanguageTable.languageCount, 0) << k.what;
    }
}

}  // namespace test_language_roundtrip
