#include "tools/archive/resource_header.h"

#include <filesystem>
#include <set>

#include "tools/archive/archive_builder.h"
#include "tools/archive/json_document.h"

namespace archive {

namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* space;     // the C++ namespace
    const char* manifest;  // file in the content folder
    const char* list;      // the member holding the resources in index order
};

constexpr Kind kKinds[] = {
    {"obj", "objects.json", "objects"},   {"spr", "sprites.json", "sprites"}, {"snd", "sounds.json", "sounds"},
    {"rm", "rooms.json", "rooms"},        {"fnt", "fonts.json", "fonts"},     {"pth", "paths.json", "paths"},
    {"scr", "scripts.json", "scripts"},   {"shd", "shaders.json", "shaders"}, {"bg", "backgrounds.json", "backgrounds"},
    {"tl", "timelines.json", "timelines"},
};

bool Identifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

std::string ResourceHeader_Write(const std::string& contentDir) {
    std::string out =
        "// Written by build-archive --header from the content manifests; do not edit.\n"
        "// Every resource's index by name.\n#pragma once\n\n";
    for (const Kind& kind : kKinds) {
        out += "namespace " + std::string(kind.space) + " {\n";
        const fs::path path = fs::path(contentDir) / kind.manifest;
        if (fs::exists(path)) {
            JsonDocument json(path.string());
            json_object* list = nullptr;
            if (json_object_object_get_ex(json.Root(), kind.list, &list)) {
                if (!json_object_is_type(list, json_type_array))
                    throw BuildError(path.string() + ": " + kind.list + ": expected a list");
                std::set<std::string> seen;
                for (size_t i = 0; i < json_object_array_length(list); ++i) {
                    json_object* item = json_object_array_get_idx(list, i);
                    json_object* name = nullptr;
                    if (item == nullptr || !json_object_object_get_ex(item, "name", &name)) continue;
                    if (!json_object_is_type(name, json_type_string)) continue;
                    const std::string text = json_object_get_string(name);
                    const std::string where = path.string() + ": " + kind.list + "[" + std::to_string(i) + "]";
                    if (!Identifier(text)) throw BuildError(where + ": \"" + text + "\" is not a name code can use");
                    if (!seen.insert(text).second) throw BuildError(where + ": \"" + text + "\" stands twice");
                    out += "inline constexpr int " + text + " = " + std::to_string(i) + ";\n";
                }
            }
        }
        out += "}  // namespace " + std::string(kind.space) + "\n\n";
    }
    return out;
}

}  // namespace archive
