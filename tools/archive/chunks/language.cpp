// LANG: language tables; language.json.
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

// Writes the language tables as string references and loads the same structure from JSON. Entry
// names are shared by all languages, and each language holds one text per entry, matched purely by
// position. Both the loader and the writer check that the counts agree. The writer dereferences
// the languages table without a test, so it must be set before the chunk is written.
void WriteChunk_LANG(const PreparedContent& prepared, ArchiveLayout& layout) {
    const LanguagesContent& l = *prepared.content->tables.languages;
    ByteWriter& out = layout.Out();
    out.U32(0);
    out.U32(static_cast<uint32_t>(l.languages.size()));
    out.U32(static_cast<uint32_t>(l.entryNames.size()));
    for (const std::string& name : l.entryNames) layout.StringRef(name);
    for (const LanguageContent& language : l.languages) {
        // No text count is written per language, so a reader can only go by the entry count above.
        // One text too few or too many would shift every string that follows.
        if (language.texts.size() != l.entryNames.size())
            throw BuildError("LANG: language '" + language.name + "' has " + std::to_string(language.texts.size()) +
                             " texts for " + std::to_string(l.entryNames.size()) + " entries");
        layout.StringRef(language.name);
        layout.StringRef(language.secondText);
        for (const std::string& text : language.texts) layout.StringRef(text);
    }
}

// language.json: {"entries": [name, ...], "languages": [{"name", "second",
// "texts": [one per entry]}, ...]}.
void Manifest_LoadLanguages(const std::string& path, ArchiveContent& content) {
    using namespace tablejson;
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"entries", "languages"}, path);
    // Filled locally and moved into the content at the end, once the whole file has been read.
    LanguagesContent l;
    // Entries are read before languages, whatever their order in the file, because the count check
    // below needs the full list.
    if (json_object* list = Member(root, "entries")) {
        List(list, path + ": entries");
        for (size_t i = 0; i < json_object_array_length(list); ++i)
            l.entryNames.push_back(Text(json_object_array_get_idx(list, i), Item(path + ": entries", i)));
    }
    if (json_object* list = Member(root, "languages")) {
        List(list, path + ": languages");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": languages", i);
            json_object* item = json_object_array_get_idx(list, i);
            CheckKeys(item, {"name", "second", "texts"}, where);
            LanguageContent language;
            language.name = Text(Required(item, "name", where), where + ".name");
            if (json_object* v = Member(item, "second")) language.secondText = Text(v, where + ".second");
            if (json_object* texts = Member(item, "texts")) {
                List(texts, where + ".texts");
                for (size_t t = 0; t < json_object_array_length(texts); ++t)
                    language.texts.push_back(Text(json_object_array_get_idx(texts, t), Item(where + ".texts", t)));
            }
            // A language without "texts" arrives here with an empty list and passes only if there
            // are no entries either. With three entries, two texts fail.
            if (language.texts.size() != l.entryNames.size())
                Fail(where, "expected one text per entry (" + std::to_string(l.entryNames.size()) + ")");
            l.languages.push_back(std::move(language));
        }
    }
    content.tables.languages = std::move(l);
}

}  // namespace archive
