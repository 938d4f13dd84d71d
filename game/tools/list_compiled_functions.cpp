// list-compiled-functions FILE: writes the game's compiled-function names in
// table order (sorted), one per line, for the archive builder.
#include <cstdio>
#include <string>

#include "game/kit/kit.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: list-compiled-functions FILE\n");
        return 2;
    }
    std::string text;
    for (const ScriptTableEntry& e : kit::CompiledFunctions()) text += std::string(e.name) + "\n";
    // The names go to a temporary file beside the target, and the rename puts it in place only
    // when complete; a failed write leaves an existing list untouched.
    const std::string temp = std::string(argv[1]) + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        if (f != nullptr) std::fclose(f);
        std::fprintf(stderr, "list-compiled-functions: cannot write %s\n", temp.c_str());
        return 1;
    }
    // Buffered text may reach the disk only at fclose, so its result counts as part of the write.
    if (std::fclose(f) != 0 || std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "list-compiled-functions: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
