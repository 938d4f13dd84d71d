// Code indices in manifests: a number, or the name of a compiled function
// that the build's sorted function list turns into its index.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

// The sorted compiled-function names, one per line ("" lines skipped).
// Throws BuildError when the file cannot be read.
std::vector<std::string> CodeNames_ReadFile(const std::string& path);

// While it lives, manifests resolve function names against `names` (sorted);
// with nullptr a name is an error, with `lenient` every name reads as 0.
class CodeNamesScope {
public:
    explicit CodeNamesScope(const std::vector<std::string>* names, bool lenient = false);
    ~CodeNamesScope();
    CodeNamesScope(const CodeNamesScope&) = delete;
    CodeNamesScope& operator=(const CodeNamesScope&) = delete;

private:
    const std::vector<std::string>* savedNames_;
    bool savedLenient_;
};

// A code index: an integer from lo up, or a function name (see above).
// Throws BuildError naming `where` and the unknown function.
int64_t CodeIndex(json_object* v, const std::string& where, int64_t lo);

}  // namespace archive
