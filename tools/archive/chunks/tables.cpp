// Which of OPTN, LANG, BGND, PATH, TMLN and OBJT an archive holds, and their manifests.
#include <filesystem>

#include "tools/archive/archive_builder.h"

namespace archive {

void Manifest_LoadOptions(const std::string& path, ArchiveContent& content);
void Manifest_LoadLanguages(const std::string& path, ArchiveContent& content);
void Manifest_LoadBackgrounds(const std::string& path, ArchiveContent& content);
void Manifest_LoadPaths(const std::string& path, ArchiveContent& content);
void Manifest_LoadTimelines(const std::string& path, ArchiveContent& content);
void Manifest_LoadObjects(const std::string& path, ArchiveContent& content);

// Lists the same ids as TableChunk_Present; a new table chunk has to be added to both.
bool TableChunk_Is(const std::string& id) {
    return id == "OPTN" || id == "LANG" || id == "BGND" || id == "PATH" || id == "TMLN" || id == "OBJT";
}

// Asks whether the member is set, not whether it holds anything. An id outside the six also gives
// false, so TableChunk_Is is needed to tell an unknown id from an absent chunk.
bool TableChunk_Present(const std::string& id, const TableChunksContent& tables) {
    if (id == "OPTN") return tables.options.has_value();
    if (id == "LANG") return tables.languages.has_value();
    if (id == "BGND") return tables.backgrounds.has_value();
    if (id == "PATH") return tables.paths.has_value();
    if (id == "TMLN") return tables.timelines.has_value();
    if (id == "OBJT") return tables.objects.has_value();
    return false;
}

void Manifest_LoadTables(const std::string& contentDir, ArchiveContent& content) {
    namespace fs = std::filesystem;
    const fs::path dir(contentDir);
    struct File {
        const char* name;
        void (*load)(const std::string& path, ArchiveContent& content);
    };
    // The files are loaded in this order. The loaders share one signature, so a further manifest
    // needs only its declaration above and an entry here.
    static const File files[] = {
        {"options.json", Manifest_LoadOptions},     {"language.json", Manifest_LoadLanguages},
        {"backgrounds.json", Manifest_LoadBackgrounds}, {"paths.json", Manifest_LoadPaths},         {"timelines.json", Manifest_LoadTimelines},
        {"objects.json", Manifest_LoadObjects},
    };
    for (const File& f : files) {
        const fs::path p = dir / f.name;
        // Each file is optional: a missing one is skipped without an error and its loader does not
        // run. An exception from a loader is not caught here, so it ends the loop and the later
        // files stay unread.
        if (fs::exists(p)) f.load(p.string(), content);
    }
}

}  // namespace archive
