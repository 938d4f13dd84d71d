/*
 * Fills one ArchiveContent from the JSON manifests of a content folder. Manifest_Load runs the
 * loaders in a fixed order over the same content. The file-local ones parse their manifest into a
 * JsonDocument, refuse unknown keys, then read values through small typed readers that throw
 * BuildError with the path of the faulty value. An overlay reuses the header and room loaders on
 * content that is already filled. The overloads taking function names wrap the plain ones in a
 * CodeNamesScope, which is how CodeIndex sees the list deep inside a loader.
 */
#include "tools/archive/manifest.h"
#include "tools/archive/json_document.h"
#include "tools/archive/code_names.h"

#include <json-c/json.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace archive {

namespace {

namespace fs = std::filesystem;

using Json = JsonDocument;

// Being noreturn, it can end a path that would otherwise owe a value, as in the digit lambda of
// Hex16.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw BuildError(where + ": " + what); }

// A misspelt optional key becomes an error here instead of silently leaving a default. A new key
// therefore has to be added both to the caller's set and to the code that reads it. A JSON null is
// not an object and is refused as well.
void CheckKeys(json_object* obj, const std::set<std::string>& allowed, const std::string& where) {
    if (!json_object_is_type(obj, json_type_object)) Fail(where, "expected an object");
    json_object_object_foreach(obj, key, value) {
        (void)value;
        if (!allowed.count(key)) Fail(where, std::string("unknown key \"") + key + "\"");
    }
}

// Both bounds are inclusive. Callers cast the result to narrower types and rely on lo and hi to
// make that lossless. A value written as 3.0 is a double to json-c and is refused.
int64_t Integer(json_object* v, const std::string& where, int64_t lo, int64_t hi) {
    if (!json_object_is_type(v, json_type_int)) Fail(where, "expected an integer");
    // A successful conversion does not reset errno, so an old value would look like a failure of
    // this one.
    errno = 0;
    int64_t n = json_object_get_int64(v);
    if (errno != 0 || n < lo || n > hi) Fail(where, "integer out of range");
    return n;
}

// A 64-bit word: an integer, or a text in decimal or 0x-hexadecimal.
uint64_t Word64(json_object* v, const std::string& where) {
    if (json_object_is_type(v, json_type_string)) {
        const char* s = json_object_get_string(v);
        char* end = nullptr;
        errno = 0;
        // Base 0 takes the radix from the prefix: "0x10" gives 16 and "10" gives 10.
        unsigned long long n = std::strtoull(s, &end, 0);
        // The tests catch, in order, overflow, a text without digits, and characters left after
        // the number. The minus sign needs its own test because strtoull accepts "-1" and wraps it
        // to the largest 64-bit value.
        if (errno != 0 || end == s || *end != '\0' || s[0] == '-') Fail(where, "expected a 64-bit number");
        return n;
    }
    // The integer form stops at INT64_MAX; words with the top bit set are written as text.
    return static_cast<uint64_t>(Integer(v, where, 0, INT64_MAX));
}

std::string Text(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_string)) Fail(where, "expected a text");
    // The length comes from json-c and not from a terminator, so a text with an embedded zero
    // character is kept whole.
    return std::string(json_object_get_string(v), static_cast<size_t>(json_object_get_string_len(v)));
}

// Integers are accepted too, so 60 and 60.0 read the same.
double Number(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_int) && !json_object_is_type(v, json_type_double))
        Fail(where, "expected a number");
    double d = json_object_get_double(v);
    // json-c can parse NaN and Infinity, which are not wanted in the content.
    if (!std::isfinite(d)) Fail(where, "expected a finite number");
    return d;
}

bool Bool(json_object* v, const std::string& where) {
    // json-c would convert other types to a boolean, so 1 or "true" has to be refused by type
    // first.
    if (!json_object_is_type(v, json_type_boolean)) Fail(where, "expected true or false");
    return json_object_get_boolean(v) != 0;
}

// Callers run this before asking for the length, because json-c's array functions expect a real
// array. An empty array passes.
json_object* Array(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_array)) Fail(where, "expected an array");
    return v;
}

// Bytes are stored in the order of the text, two digits each and in either case: "0A1b..." starts
// with 10, then 27. Dashes or braces make the length differ from 32 and are refused.
std::array<uint8_t, 16> Hex16(json_object* v, const std::string& where) {
    std::string s = Text(v, where);
    if (s.size() != 32) Fail(where, "expected 32 hexadecimal digits");
    std::array<uint8_t, 16> out{};
    for (size_t i = 0; i < 16; ++i) {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            Fail(where, "expected 32 hexadecimal digits");
        };
        // The first digit of a pair is the high half: "f3" gives 15 * 16 + 3 = 243.
        out[i] = static_cast<uint8_t>(digit(s[2 * i]) * 16 + digit(s[2 * i + 1]));
    }
    return out;
}

uint32_t U32(json_object* v, const std::string& where) { return static_cast<uint32_t>(Integer(v, where, 0, UINT32_MAX)); }

// Assigns only the fields whose keys are present and leaves the rest of h alone. That lets
// Manifest_LoadOverlay run it a second time over a loaded header, replacing just the keys the
// overlay gives.
void LoadGame(const std::string& path, HeaderContent& h) {
    Json json(path);
    json_object* root = json.Root();
    CheckKeys(root,
              {"release", "bytecode_version", "file_name", "config_name", "last_instance_id", "last_tile_id", "game_id",
               "guid", "game_name", "version", "window", "info_flags", "identifier", "display_name", "active_targets",
               "function_classifications", "steam_app_id", "debugger_port", "room_order", "game_speed", "usage_ping",
               "usage_id"},
              path);
    // Each key in the set above has a branch in this chain. A key added to the set alone would be
    // accepted and then ignored.
    json_object_object_foreach(root, key, v) {
        const std::string k = key;
        const std::string where = path + ": " + k;
        if (k == "release") h.releaseFlag = static_cast<uint8_t>(Integer(v, where, 0, 255));
        else if (k == "bytecode_version") h.bytecodeVersion = static_cast<uint8_t>(Integer(v, where, 0, 255));
        else if (k == "file_name") h.fileName = Text(v, where);
        else if (k == "config_name") h.configName = Text(v, where);
        else if (k == "last_instance_id") h.lastInstanceId = U32(v, where);
        else if (k == "last_tile_id") h.lastTileId = U32(v, where);
        else if (k == "game_id") h.gameId = U32(v, where);
        else if (k == "guid") h.guid = Hex16(v, where);
        else if (k == "game_name") h.gameName = Text(v, where);
        else if (k == "version") {
            Array(v, where);
            // The exact length is checked first, so the four fixed positions below exist; a null
            // among them is still refused by U32.
            if (json_object_array_length(v) != 4) Fail(where, "expected [major, minor, release, build]");
            h.versionMajor = U32(json_object_array_get_idx(v, 0), where);
            h.versionMinor = U32(json_object_array_get_idx(v, 1), where);
            h.versionRelease = U32(json_object_array_get_idx(v, 2), where);
            h.versionBuild = U32(json_object_array_get_idx(v, 3), where);
        } else if (k == "window") {
            Array(v, where);
            if (json_object_array_length(v) != 2) Fail(where, "expected [width, height]");
            h.windowWidth = U32(json_object_array_get_idx(v, 0), where);
            h.windowHeight = U32(json_object_array_get_idx(v, 1), where);
        } else if (k == "info_flags") h.infoFlags = U32(v, where);
        else if (k == "identifier") h.identifier = Hex16(v, where);
        else if (k == "display_name") h.displayName = Text(v, where);
        else if (k == "active_targets") h.activeTargets = Word64(v, where);
        else if (k == "function_classifications") h.functionClassifications = Word64(v, where);
        else if (k == "steam_app_id") h.steamAppId = U32(v, where);
        else if (k == "debugger_port") h.debuggerPort = U32(v, where);
        else if (k == "room_order") {
            Array(v, where);
            // Without the clear, an overlay's room order would be appended to the base order
            // instead of replacing it.
            h.roomOrder.clear();
            for (size_t i = 0; i < json_object_array_length(v); ++i)
                h.roomOrder.push_back(static_cast<int32_t>(Integer(json_object_array_get_idx(v, i), where, 0, INT32_MAX)));
        } else if (k == "game_speed") h.gameSpeed = static_cast<float>(Number(v, where));
        else if (k == "usage_ping") h.usagePing = U32(v, where);
        else if (k == "usage_id") h.usageId = Hex16(v, where);
    }
}

// Appends scripts in manifest order and, separately, the code indices of global_init. Either key
// may be absent. Codes may be numbers or function names, and names resolve only while a
// CodeNamesScope with a list is active.
void LoadScripts(const std::string& path, ArchiveContent& content) {
    Json json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"scripts", "global_init"}, path);
    json_object* list = nullptr;
    if (json_object_object_get_ex(root, "scripts", &list)) {
        Array(list, path + ": scripts");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            json_object* item = json_object_array_get_idx(list, i);
            const std::string where = path + ": scripts[" + std::to_string(i) + "]";
            // A null entry still takes a slot, which keeps later scripts at their positions: in
            // [a, null, b], b stays at 2.
            if (item == nullptr) {
                content.scripts.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "code"}, where);
            json_object *name = nullptr, *code = nullptr;
            if (!json_object_object_get_ex(item, "name", &name)) Fail(where, "missing \"name\"");
            if (!json_object_object_get_ex(item, "code", &code)) Fail(where, "missing \"code\"");
            ScriptContent s;
            s.name = Text(name, where + ".name");
            // The lower bound 0 keeps negative numbers out, so the cast to unsigned cannot change
            // the value.
            s.codeIndex = static_cast<uint32_t>(CodeIndex(code, where + ".code", 0));
            content.scripts.emplace_back(std::move(s));
        }
    }
    json_object* glob = nullptr;
    if (json_object_object_get_ex(root, "global_init", &glob)) {
        Array(glob, path + ": global_init");
        // Unlike the script list, this one allows no null entries: CodeIndex takes just an integer
        // or a name.
        for (size_t i = 0; i < json_object_array_length(glob); ++i)
            content.globalInitCodes.push_back(
                static_cast<int32_t>(CodeIndex(json_object_array_get_idx(glob, i), path + ": global_init", 0)));
    }
}

// Reads the packing settings, then appends the images, each either decoded from a PNG file or
// filled with one colour. Settings that are absent keep the values already in content.pack.
void LoadTextures(const std::string& path, const fs::path& dir, const std::string& imagesDir, ArchiveContent& content) {
    Json json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"page_size", "padding", "images"}, path);
    json_object* v = nullptr;
    if (json_object_object_get_ex(root, "page_size", &v))
        content.pack.pageSize = static_cast<uint32_t>(Integer(v, path + ": page_size", 1, 32768));
    if (json_object_object_get_ex(root, "padding", &v))
        content.pack.padding = static_cast<uint32_t>(Integer(v, path + ": padding", 0, 64));
    // Leaves only after the settings are read, so a manifest may set page size or padding without
    // listing images.
    if (!json_object_object_get_ex(root, "images", &v)) return;
    Array(v, path + ": images");
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        json_object* item = json_object_array_get_idx(v, i);
        const std::string where = path + ": images[" + std::to_string(i) + "]";
        CheckKeys(item, {"name", "file", "width", "height", "fill", "trim"}, where);
        PackedImageContent image;
        json_object* f = nullptr;
        if (!json_object_object_get_ex(item, "name", &f)) Fail(where, "missing \"name\"");
        image.name = Text(f, where + ".name");
        if (json_object_object_get_ex(item, "trim", &f)) image.trim = Bool(f, where + ".trim");
        json_object* file = nullptr;
        json_object* fill = nullptr;
        // The results are not tested: the pointer is null both for an absent key and for a JSON
        // null, and both count as not given.
        json_object_object_get_ex(item, "file", &file);
        json_object_object_get_ex(item, "fill", &fill);
        // The two sides are equal when both keys are given or neither is, and both cases are
        // refused.
        if ((file != nullptr) == (fill != nullptr)) Fail(where, "give either \"file\" or \"fill\"");
        if (file != nullptr) {
            fs::path p = Manifest_ImagePath(dir.string(), Text(file, where + ".file"), imagesDir);
            try {
                image.image = Png_Decode(File_ReadAll(p.string()), p.string());
            } catch (const BuildError& e) {
                // Rethrown with the entry's position in front, so the message names the manifest
                // entry as well as the image's own error.
                Fail(where, e.what());
            }
        } else {
            json_object *w = nullptr, *h = nullptr;
            if (!json_object_object_get_ex(item, "width", &w) || !json_object_object_get_ex(item, "height", &h))
                Fail(where, "a filled image needs \"width\" and \"height\"");
            Array(fill, where + ".fill");
            // Checked before the loop, which reads exactly four components; the 0 to 255 range
            // then makes each cast to a byte lossless.
            if (json_object_array_length(fill) != 4) Fail(where, "\"fill\" is [red, green, blue, alpha]");
            uint8_t rgba[4];
            for (size_t c = 0; c < 4; ++c)
                rgba[c] = static_cast<uint8_t>(Integer(json_object_array_get_idx(fill, c), where + ".fill", 0, 255));
            image.image = Image(static_cast<uint32_t>(Integer(w, where + ".width", 1, 65535)),
                                static_cast<uint32_t>(Integer(h, where + ".height", 1, 65535)));
            for (uint32_t y = 0; y < image.image.height; ++y)
                for (uint32_t x = 0; x < image.image.width; ++x) image.image.Set(x, y, rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        content.images.push_back(std::move(image));
    }
}

// shaders.json: {"shaders": [{"name", "type", "attributes", "glsl_es", "glsl",
// "hlsl"}, null, ...]}; each language is {"vertex": file, "fragment": file}
// with the files beside the manifest.
void LoadShaders(const std::string& path, const fs::path& dir, ArchiveContent& content) {
    Json json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"shaders"}, path);
    json_object* list = nullptr;
    if (!json_object_object_get_ex(root, "shaders", &list)) return;
    Array(list, path + ": shaders");
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* item = json_object_array_get_idx(list, i);
        const std::string where = path + ": shaders[" + std::to_string(i) + "]";
        // As with scripts, a null holds the slot so that later shaders keep their index.
        if (item == nullptr) {
            content.shaders.emplace_back();
            continue;
        }
        CheckKeys(item, {"name", "type", "attributes", "glsl_es", "glsl", "hlsl"}, where);
        ShaderContent shader;
        json_object* v = nullptr;
        if (!json_object_object_get_ex(item, "name", &v)) Fail(where, "missing \"name\"");
        shader.name = Text(v, where + ".name");
        if (json_object_object_get_ex(item, "type", &v))
            shader.type = static_cast<uint32_t>(Integer(v, where + ".type", 0, 0x7FFFFFFF));
        if (json_object_object_get_ex(item, "attributes", &v)) {
            Array(v, where + ".attributes");
            for (size_t a = 0; a < json_object_array_length(v); ++a)
                shader.attributes.push_back(Text(json_object_array_get_idx(v, a), where + ".attributes"));
        }
        // The order of both name arrays matters, because it decides the slot in shader.sources:
        // glsl_es uses 0 and 1, glsl 2 and 3, hlsl 4 and 5, vertex before fragment. The fragment
        // file of hlsl lands at 2 * 2 + 1 = 5.
        const char* languages[3] = {"glsl_es", "glsl", "hlsl"};
        for (int pair = 0; pair < 3; ++pair) {
            json_object* lang = nullptr;
            // Languages and stages are each optional; one that is left out keeps its source slots
            // as they were constructed.
            if (!json_object_object_get_ex(item, languages[pair], &lang)) continue;
            const std::string at = where + "." + languages[pair];
            CheckKeys(lang, {"vertex", "fragment"}, at);
            const char* stages[2] = {"vertex", "fragment"};
            for (int stage = 0; stage < 2; ++stage) {
                json_object* file = nullptr;
                if (!json_object_object_get_ex(lang, stages[stage], &file)) continue;
                // Shader files are looked up from the manifest's folder alone; the separate images
                // folder plays no part here.
                fs::path p = dir / Text(file, at + "." + stages[stage]);
                std::vector<uint8_t> bytes;
                try {
                    bytes = File_ReadAll(p.string());
                } catch (const BuildError& e) {
                    Fail(at, e.what());
                }
                shader.sources[static_cast<size_t>(pair * 2 + stage)] = std::string(bytes.begin(), bytes.end());
            }
        }
        content.shaders.emplace_back(std::move(shader));
    }
}

// fonts.json: {"fonts": [{"name", "file", "size", "bold", "italic", "first",
// "last", "charset", "antialias"}, null, ...]}; "file" is a TrueType file
// beside the manifest or an absolute path (a Debian font package's file).
void LoadFonts(const std::string& path, const fs::path& dir, ArchiveContent& content) {
    Json json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"fonts"}, path);
    json_object* list = nullptr;
    if (!json_object_object_get_ex(root, "fonts", &list)) return;
    Array(list, path + ": fonts");
    for (size_t i = 0; i < json_object_array_length(list); ++i) {
        json_object* item = json_object_array_get_idx(list, i);
        const std::string where = path + ": fonts[" + std::to_string(i) + "]";
        // This is the one place in the loop that adds a font slot directly. For real entries,
        // Font_Rasterise is handed the content itself.
        if (item == nullptr) {
            content.fonts.emplace_back();
            continue;
        }
        CheckKeys(item, {"name", "file", "size", "bold", "italic", "first", "last", "charset", "antialias"}, where);
        FontSource source;
        json_object* v = nullptr;
        if (!json_object_object_get_ex(item, "name", &v)) Fail(where, "missing \"name\"");
        source.name = Text(v, where + ".name");
        if (!json_object_object_get_ex(item, "file", &v)) Fail(where, "missing \"file\"");
        const fs::path file(Text(v, where + ".file"));
        source.file = (file.is_absolute() ? file : dir / file).string();
        // From here on the keys are optional and an absent one keeps the FontSource default. The
        // upper bounds match the casts: 0xFFFF fits the 16-bit first, and 255 and 254 fit a byte.
        if (json_object_object_get_ex(item, "size", &v)) source.size = static_cast<int32_t>(Integer(v, where + ".size", 1, 512));
        if (json_object_object_get_ex(item, "bold", &v)) source.bold = Bool(v, where + ".bold");
        if (json_object_object_get_ex(item, "italic", &v)) source.italic = Bool(v, where + ".italic");
        if (json_object_object_get_ex(item, "first", &v)) source.first = static_cast<uint16_t>(Integer(v, where + ".first", 0, 0xFFFF));
        if (json_object_object_get_ex(item, "last", &v)) source.last = static_cast<uint32_t>(Integer(v, where + ".last", 0, 0xFFFF));
        if (json_object_object_get_ex(item, "charset", &v)) source.charset = static_cast<uint8_t>(Integer(v, where + ".charset", 0, 255));
        if (json_object_object_get_ex(item, "antialias", &v)) source.antialias = static_cast<uint8_t>(Integer(v, where + ".antialias", 0, 254));
        try {
            Font_Rasterise(source, content);
        } catch (const BuildError& e) {
            // Errors from reading or drawing the font get the entry's position in front, for
            // example "fonts[2]".
            Fail(where, e.what());
        }
    }
}

}  // namespace

// Prefers the file beside the manifest. With "hero.png", folder "c" and images folder "i", the
// result is c/hero.png if that exists, else i/hero.png. The second path is returned without a
// check, so a file found in neither place fails when the caller reads it, under the images
// folder's name.
std::string Manifest_ImagePath(const std::string& contentDir, const std::string& file, const std::string& imagesDir) {
    const fs::path beside = fs::path(contentDir) / file;
    if (imagesDir.empty() || fs::exists(beside)) return beside.string();
    return (fs::path(imagesDir) / file).string();
}

// Function names in the manifests resolve against whatever CodeNamesScope is active; called on its
// own, without one, a name is an error. An absent optional manifest is skipped, leaving its part
// of the content at the defaults.
ArchiveContent Manifest_Load(const std::string& contentDir, const std::string& imagesDir) {
    ArchiveContent content;
    const fs::path dir(contentDir);
    const fs::path game = dir / "game.json";
    if (!fs::exists(game)) throw BuildError(game.string() + ": missing (the header manifest is required)");
    LoadGame(game.string(), content.header);
    const fs::path scripts = dir / "scripts.json";
    if (fs::exists(scripts)) LoadScripts(scripts.string(), content);
    const fs::path textures = dir / "textures.json";
    if (fs::exists(textures)) LoadTextures(textures.string(), dir, imagesDir, content);
    const fs::path shaders = dir / "shaders.json";
    if (fs::exists(shaders)) LoadShaders(shaders.string(), dir, content);
    const fs::path fonts = dir / "fonts.json";
    if (fs::exists(fonts)) LoadFonts(fonts.string(), dir, content);
    // Sprites before the tables: objects may name their sprites.
    Manifest_LoadSprites(contentDir, content, imagesDir);
    Manifest_LoadTables(contentDir, content);
    Manifest_LoadRooms(contentDir, content);
    const fs::path sounds = dir / "sounds.json";
    if (fs::exists(sounds)) Manifest_LoadSounds(sounds.string(), content);
    return content;
}

// Changes content in place, header first and then rooms. Either file may be absent, and an empty
// folder changes nothing.
void Manifest_LoadOverlay(const std::string& overlayDir, ArchiveContent& content) {
    const fs::path dir(overlayDir);
    if (!fs::is_directory(dir)) throw BuildError(overlayDir + ": not a folder");
    // The whole folder is checked before content is touched, so an overlay refused for a wrong
    // manifest leaves it unchanged. Files without the .json extension are ignored, and subfolders
    // are not searched.
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".json" && name != "game.json" && name != "rooms.json")
            throw BuildError(e.path().string() + ": an overlay holds only game.json and rooms.json");
    }
    const fs::path game = dir / "game.json";
    if (fs::exists(game)) LoadGame(game.string(), content.header);
    if (!fs::exists(dir / "rooms.json")) return;
    // The base rooms are moved aside because Manifest_LoadRooms works on the same content, and the
    // code below takes content.rooms as the overlay's rooms alone.
    RoomsContent base = content.rooms ? std::move(*content.rooms) : RoomsContent();
    Manifest_LoadRooms(overlayDir, content);
    // Appending keeps the base rooms at their positions: with three base rooms and two from the
    // overlay, the new ones become 3 and 4.
    base.insert(base.end(), std::make_move_iterator(content.rooms->begin()), std::make_move_iterator(content.rooms->end()));
    content.rooms = std::move(base);
}

// Needs a scope of its own, since the one made by Manifest_Load ended when that returned. Pass the
// same list as for the base content, or equal names could get different indices.
void Manifest_LoadOverlay(const std::string& overlayDir, const std::vector<std::string>& functionNames,
                          ArchiveContent& content) {
    CodeNamesScope scope(&functionNames);
    Manifest_LoadOverlay(overlayDir, content);
}

ArchiveContent Manifest_Load(const std::string& contentDir, const std::vector<std::string>& functionNames,
                             const std::string& imagesDir) {
    // The scope has to be a named variable: a temporary would end with this statement, before any
    // manifest is read. It lives until the load has returned or thrown, and then the previous list
    // is restored.
    CodeNamesScope scope(&functionNames);
    return Manifest_Load(contentDir, imagesDir);
}

}  // namespace archive
