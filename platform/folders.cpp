#include "platform/folders.h"

#include <stdlib.h>

#include <vector>

std::string Platform_MakeUniqueFolder(const std::string& parent, const char* prefix) {
    std::string pattern = parent;
    while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
    pattern += "/";
    pattern += prefix;
    pattern += "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    return std::string(buffer.data());
}
