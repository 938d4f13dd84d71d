#include "store.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/file_replace.h"

namespace standin {

namespace {

bool KeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool Unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

std::string Escape(const std::string& in) {
    std::string out;
    for (char c : in) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}
}  // namespace

bool ReadRecord(const fs::path& file, Record& out, std::string& why, uintmax_t limit) {
    out.clear();
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) {
        why = "missing";
        return false;
    }
    const uintmax_t size = fs::file_size(file, error);
    if (error || size > limit) {
        why = "too large";
        return false;
    }
    std::string text;
    if (!ReadFile(file, text)) {
        why = "unreadable";
        return false;
    }
    return ForEachLine(text, [&](int line, const std::string& row) {
        const size_t equals = row.find('=');
        if (equals == std::string::npos || equals == 0) {
            why = "line " + std::to_string(line) + " is not key=value";
            return false;
        }
        const std::string key = row.substr(0, equals);
        for (char c : key) {
            if (!KeyChar(c)) {
                why = "line " + std::to_string(line) + " has a bad key";
                return false;
            }
        }
        std::string value;
        if (!Unescape(row.substr(equals + 1), value)) {
            why = "line " + std::to_string(line) + " has a bad escape";
            return false;
        }
        out.emplace_back(key, value);
        return true;
    });
}

bool WriteRecord(const fs::path& file, const Record& record) {
    std::string text;
    for (const auto& [key, value] : record) text += key + "=" + Escape(value) + "\n";
    return ReplaceFile(file, text);
}

bool ReplaceFile(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return WriteFile(file, text.data(), text.size());
}

const std::string* Find(const Record& record, const char* key) {
    for (const auto& pair : record)
        if (pair.first == key) return &pair.second;
    return nullptr;
}

bool ParseU64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

bool ParseI64(const std::string& text, int64_t& out) {
    const bool negative = !text.empty() && text[0] == '-';
    uint64_t magnitude = 0;
    if (!ParseU64(negative ? text.substr(1) : text, magnitude)) return false;
    if (negative ? magnitude > 9223372036854775808ull : magnitude > 9223372036854775807ull) return false;
    out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool ParseU32(const std::string& text, uint32_t& out) {
    uint64_t value = 0;
    if (!ParseU64(text, value) || value > UINT32_MAX) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ParseI32(const std::string& text, int32_t& out) {
    int64_t value = 0;
    if (!ParseI64(text, value) || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == '\n' || c == '\r') return false;
    return true;
}

bool SafeRelative(const std::string& name, std::string& out) {
    out.clear();
    std::string text = name;
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.empty() || text[0] == '/' || text.size() > 1024) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part.empty() || !IsPlainName(part)) return false;
        if (!out.empty()) out += '/';
        out += part;
        start = end + 1;
    }
    return !out.empty();
}

bool InsideWithoutLinks(const fs::path& base, const fs::path& path) {
    const fs::path b = base.lexically_normal();
    const fs::path p = path.lexically_normal();
    const fs::path relative = p.lexically_relative(b);
    if (relative.empty() || relative.is_absolute()) return false;
    fs::path walked = b;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
        if (part == ".") continue;
        walked /= part;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(walked, error))) return false;
    }
    return true;
}

bool MakeFoldersWithoutLinks(const fs::path& base, const fs::path& folder) {
    const fs::path b = base.lexically_normal();
    const fs::path relative = folder.lexically_normal().lexically_relative(b);
    if (relative.empty() || relative.is_absolute()) return false;
    fs::path walked = b;
    for (const fs::path& part : relative) {
        if (part == "..") return false;
        if (part == "." || part.empty()) continue;
        walked /= part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(walked, error);
        if (fs::is_symlink(status)) return false;
        if (!fs::exists(status)) {
            if (!fs::create_directory(walked, error) || error) return false;
        } else if (!fs::is_directory(status)) {
            return false;
        }
    }
    return true;
}

bool MeasureCopy(const fs::path& from, uint64_t maxEntries, uint64_t maxBytes, CopySize& size) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (fs::is_regular_file(status)) {
        const uintmax_t bytes = fs::file_size(from, error);
        size.entries += 1;
        size.bytes += error ? 0 : bytes;
        return size.entries <= maxEntries && size.bytes <= maxBytes;
    }
    if (!fs::is_directory(status)) return true;
    // Folders are walked without recursion, so depth costs no stack.
    std::vector<fs::path> folders{from};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            const fs::file_status s = entry.symlink_status(error);
            if (fs::is_directory(s)) {
                folders.push_back(entry.path());
            } else if (fs::is_regular_file(s)) {
                const uintmax_t bytes = entry.file_size(error);
                size.bytes += error ? 0 : bytes;
            } else {
                continue;
            }
            size.entries += 1;
            if (size.entries > maxEntries || size.bytes > maxBytes) return false;
        }
    }
    return true;
}

bool CopyFolder(const fs::path& from, const fs::path& to, uint64_t* bytes) {
    std::error_code error;
    fs::create_directories(to, error);
    if (error) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        const fs::file_status status = entry.symlink_status(error);
        const fs::path target = to / entry.path().filename();
        if (fs::is_symlink(status)) {
            Warn("link %s not copied\n", entry.path().string().c_str());
        } else if (fs::is_directory(status)) {
            if (!CopyFolder(entry.path(), target, bytes)) return false;
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
            if (error) return false;
            if (bytes != nullptr) *bytes += fs::file_size(target, error);
        }
    }
    return !error;
}

uint64_t SizeOf(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_regular_file(status)) return fs::file_size(path, error);
    if (!fs::is_directory(status)) return 0;
    uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) total += SizeOf(entry.path());
    return total;
}

bool ReadFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const fs::path& file, const void* data, size_t size) { return FileReplace_Write(file, data, size); }

}  // namespace standin
