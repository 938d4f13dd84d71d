/*
 * Gathers the images named by two JSON manifests into one list, sprites first and textures after
 * them. A manifest that does not exist adds nothing, while one that cannot be parsed throws. Each
 * parsed tree lives only as long as its block, so names and file names are copied into the results
 * before it is released.
 */
#include "tools/art/art_manifest.h"

#include <json-c/json.h>

#include <filesystem>
#include <stdexcept>

namespace art {

namespace {

// The result is borrowed from o and must not be released. A missing key and an explicit JSON null
// both give nullptr.
json_object* Member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// Owns the parsed tree, so it is also released when a bad entry throws midway. Everything obtained
// through Member dies with it.
struct Doc {
    explicit Doc(const std::string& path) : root(json_object_from_file(path.c_str())) {
        if (root == nullptr) throw std::runtime_error(path + ": not readable JSON");
    }
    ~Doc() { json_object_put(root); }
    json_object* root;
};

}  // namespace

std::vector<ManifestImage> ReadManifestImages(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<ManifestImage> out;
    const fs::path sprites = fs::path(contentDir) / "sprites.json";
    if (fs::exists(sprites)) {
        Doc doc(sprites.string());
        json_object* list = Member(doc.root, "sprites");
        const size_t n = list ? json_object_array_length(list) : 0;
        for (size_t i = 0; i < n; ++i) {
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) continue;
            json_object* strip = Member(item, "strip");
            if (strip == nullptr) continue;
            ManifestImage m;
            // The index is the position in the whole list, skipped entries included: if only
            // sprites 0 and 2 have strips, the results carry 0 and 2.
            m.index = static_cast<int>(i);
            m.name = json_object_get_string(Member(item, "name"));
            json_object* file = Member(strip, "file");
            json_object* frames = Member(strip, "frames");
            // A sprite may lack a strip, but a strip that is present must give both members.
            if (file == nullptr || frames == nullptr) throw std::runtime_error(sprites.string() + ": " + m.name + ": strip without file or frames");
            m.file = json_object_get_string(file);
            m.frames = json_object_get_int(frames);
            // The origin is optional and is read as an x, y pair; without it both stay 0.
            if (json_object* o = Member(item, "origin")) {
                m.xOrigin = json_object_get_int(json_object_array_get_idx(o, 0));
                m.yOrigin = json_object_get_int(json_object_array_get_idx(o, 1));
            }
            out.push_back(m);
        }
    }
    const fs::path textures = fs::path(contentDir) / "textures.json";
    if (fs::exists(textures)) {
        Doc doc(textures.string());
        json_object* list = Member(doc.root, "images");
        const size_t n = list ? json_object_array_length(list) : 0;
        for (size_t i = 0; i < n; ++i) {
            json_object* item = json_object_array_get_idx(list, i);
            json_object* file = Member(item, "file");
            // Entries without a file are passed over. The others keep the default index of -1 and
            // a single frame.
            if (file == nullptr) continue;
            ManifestImage m;
            m.name = json_object_get_string(Member(item, "name"));
            m.file = json_object_get_string(file);
            out.push_back(m);
        }
    }
    return out;
}

}  // namespace art
