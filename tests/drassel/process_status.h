// A number of the process's /proc/self/status, in bytes ("VmRSS", "VmHWM");
// the C heap in use of the main thread's arena.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace drassel {

inline double StatusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) * 1024;
    return -1;
}

// The bytes in use in the main thread's arena of the C heap (the first of
// malloc_info's heaps: its size less its free chunks), where the game and the
// runtime allocate; the GL driver's threads allocate in arenas of their own.
// -1 when the report cannot be read.
inline double MainArenaInUse() {
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    if (out == nullptr) return -1;
    const bool told = malloc_info(0, out) == 0;
    std::fclose(out);
    const std::string report(text != nullptr ? text : "", length);
    std::free(text);
    const size_t start = report.find("<heap nr=\"0\">"), end = report.find("</heap>", start);
    if (!told || start == std::string::npos || end == std::string::npos) return -1;
    const auto size = [&](const char* tag) {
        const size_t at = report.find(tag, start);
        if (at == std::string::npos || at > end) return -1.0;
        const size_t value = report.find("size=\"", at);
        return value < end ? std::atof(report.c_str() + value + 6) : -1.0;
    };
    const double current = size("<system type=\"current\""), fast = size("<total type=\"fast\""),
                 rest = size("<total type=\"rest\"");
    if (current < 0 || fast < 0 || rest < 0) return -1;
    return current - fast - rest;
}

// The least-squares slope of the values over their positions 0, 1, 2, ...
inline double Slope(const std::vector<double>& values) {
    const size_t n = values.size();
    if (n < 2) return 0;
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) mx += static_cast<double>(i), my += values[i];
    mx /= static_cast<double>(n), my /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = static_cast<double>(i) - mx;
        sxy += dx * (values[i] - my), sxx += dx * dx;
    }
    return sxy / sxx;
}

}  // namespace drassel
