// A number of the process's /proc/self/status, in bytes ("VmRSS", "VmHWM").
#pragma once

#include <cstddef>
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
