// A number of the process's /proc/self/status, in bytes ("VmRSS", "VmHWM").
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace drassel {

inline double StatusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) * 1024;
    return -1;
}

}  // namespace drassel
