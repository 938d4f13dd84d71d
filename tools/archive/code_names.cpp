/*
 * Turns function names in manifests into code indices, the index being the name's position in a
 * sorted list. CodeNames_ReadFile loads and checks the list, a CodeNamesScope installs it in two
 * shared globals while it lives, and CodeIndex searches it there. The scope keeps only a pointer,
 * so the list must outlive it, and nested scopes must end in reverse order.
 */
#include "tools/archive/code_names.h"

#include <algorithm>
#include <cerrno>

#include "tools/archive/archive_builder.h"
#include "tools/archive/png_io.h"

namespace archive {

namespace {
const std::vector<std::string>* g_names = nullptr;
bool g_lenient = false;
}  // namespace

std::vector<std::string> CodeNames_ReadFile(const std::string& path) {
    const std::vector<uint8_t> bytes = File_ReadAll(path);
    std::vector<std::string> names;
    std::string line;
    for (uint8_t b : bytes) {
        // A CR LF pair ends the line twice; the second, empty line is dropped.
        if (b == '\n' || b == '\r') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
    if (!line.empty()) names.push_back(line);
    // CodeIndex's binary search needs this byte order. In the list "a", "b", "c" the name "c"
    // gives 2.
    if (!std::is_sorted(names.begin(), names.end())) throw BuildError(path + ": the function names are not sorted");
    return names;
}

CodeNamesScope::CodeNamesScope(const std::vector<std::string>* names, bool lenient)
    : savedNames_(g_names), savedLenient_(g_lenient) {
    g_names = names;
    g_lenient = lenient;
}

CodeNamesScope::~CodeNamesScope() {
    g_names = savedNames_;
    g_lenient = savedLenient_;
}

int64_t CodeIndex(json_object* v, const std::string& where, int64_t lo) {
    if (json_object_is_type(v, json_type_string)) {
        const std::string name = json_object_get_string(v);
        // Tested before the list, so a lenient read needs no list.
        if (g_lenient) return 0;
        if (g_names == nullptr)
            throw BuildError(where + ": names the function \"" + name + "\" but no function list was given");
        auto it = std::lower_bound(g_names->begin(), g_names->end(), name);
        if (it == g_names->end() || *it != name)
            throw BuildError(where + ": names the function \"" + name + "\", which the game's code lacks");
        return it - g_names->begin();
    }
    if (!json_object_is_type(v, json_type_int)) throw BuildError(where + ": expected an integer or a function name");
    errno = 0;
    const int64_t n = json_object_get_int64(v);
    if (errno != 0 || n < lo || n > INT32_MAX) throw BuildError(where + ": integer out of range");
    return n;
}

}  // namespace archive
