/*
 * Parses INI text into an ordered list of sections with their keys, and answers lookups from it.
 * Parse drives a small cursor-based Parser: it reads one section header, then keys until the next
 * "[" or the end. Duplicates are all stored, and lookups search from the back, so the last one
 * wins.
 */
#include "runtime/run/options_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The comment signs count as blank so that SkipBlanks stops on them and can pass over the whole
// comment.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ';'; }

// Holds the text by reference, so the string must outlive the parser.
struct Parser {
    const std::string& text;
    size_t cursor = 0;
    int line = 0;

    bool AtEnd() const { return cursor >= text.size(); }
    char At() const { return text[cursor]; }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(At())) {
            const char c = At();
            if (c == '#' || c == ';') {
                while (!AtEnd() && At() != '\r' && At() != '\n') ++cursor;
                if (!AtEnd() && At() == '\r') ++cursor;
                if (!AtEnd() && At() == '\n') ++cursor;
                // A comment and its line end, "\r\n" included, count as one line. ReadKey compares
                // this count to see whether a value is on its key's line.
                ++line;
            } else {
                if (c == '\n') ++line;
                ++cursor;
            }
        }
    }

    // A section header; false (parsing ends) without "[" or "]" before the end.
    bool ReadSection(std::string* name) {
        SkipBlanks();
        while (!AtEnd() && At() != '[') ++cursor;
        if (AtEnd()) return false;
        const size_t start = ++cursor;
        while (!AtEnd() && At() != ']') ++cursor;
        if (AtEnd()) return false;
        *name = text.substr(start, cursor - start);
        ++cursor;
        return true;
    }

    enum class KeyResult { Key, None, Dropped };

    // Key fills the name and value; None means a new section or the end was reached; Dropped means
    // a key without a value on its line, which the caller passes over.
    KeyResult ReadKey(OptionsIni::Key* key) {
        SkipBlanks();
        if (AtEnd() || At() == '[') return KeyResult::None;
        const size_t start = cursor;
        while (!AtEnd() && At() != '=') ++cursor;
        if (AtEnd()) return KeyResult::None;
        size_t end = cursor;
        while (end > start && IsBlank(text[end - 1])) --end;
        key->name = text.substr(start, end - start);
        ++cursor;  // past "="
        const int lineBefore = line;
        SkipBlanks();
        // In "a=" followed by a line "b=1", skipping blanks moves to the next line, so a is
        // dropped and the cursor stands at b. An "a=" that ends the text is kept with an empty
        // value.
        if (line != lineBefore) return KeyResult::Dropped;
        key->value.clear();
        if (AtEnd()) return KeyResult::Key;
        const char quote = At();
        if (quote == '"' || quote == '\'') {
            const size_t valueStart = ++cursor;
            while (!AtEnd() && At() != quote && At() != '\r' && At() != '\n') ++cursor;
            key->value = text.substr(valueStart, cursor - valueStart);
            // Whatever follows the closing quote on the line is ignored. Inside quotes the comment
            // signs are plain text: "x;y" keeps its semicolon. Without a closing quote the value
            // runs to the line end.
            if (!AtEnd() && At() == quote) {
                while (!AtEnd() && At() != '\r' && At() != '\n') ++cursor;
            }
            return KeyResult::Key;
        }
        const size_t valueStart = cursor;
        while (!AtEnd() && At() != '\r' && At() != '\n' && At() != '#' && At() != ';') ++cursor;
        // Trims the gap before a comment: from a = 1 2 ; note the value is "1 2".
        size_t valueEnd = cursor;
        while (valueEnd > valueStart && (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t')) --valueEnd;
        key->value = text.substr(valueStart, valueEnd - valueStart);
        return KeyResult::Key;
    }
};

}  // namespace

OptionsIni OptionsIni::FromText(const std::string& text) {
    OptionsIni ini;
    ini.Parse(text);
    return ini;
}

bool OptionsIni::Load(const char* path) {
    // Emptied first, so a file that cannot be opened leaves no sections from an earlier load.
    sections_.clear();
    if (path == nullptr) return false;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
    std::fclose(f);
    Parse(text);
    return true;
}

void OptionsIni::Parse(const std::string& text) {
    sections_.clear();
    Parser p{text};
    // Steps over a UTF-8 byte order mark. The casts matter where char is signed, since the byte
    // 0xEF would then compare as a negative number.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        p.cursor = 3;
    std::string name;
    if (!p.ReadSection(&name)) return;
    sections_.push_back({name, {}});
    while (!p.AtEnd()) {
        Key key;
        const Parser::KeyResult result = p.ReadKey(&key);
        // Dropped matches neither branch, and the loop goes on with the cursor already past the
        // "=".
        if (result == Parser::KeyResult::Key) {
            sections_.back().keys.push_back(std::move(key));
        } else if (result == Parser::KeyResult::None) {
            if (p.AtEnd() || p.At() != '[') break;
            if (!p.ReadSection(&name)) break;
            sections_.push_back({name, {}});
        }
    }
}

bool OptionsIni::HasSection(const char* section) const {
    if (section == nullptr) return false;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
        if (it->name == section) return true;
    return false;
}

// The pointer belongs to the stored value and lasts until the sections are next replaced.
const char* OptionsIni::FindKey(const char* section, const char* key) const {
    if (section == nullptr || key == nullptr) return nullptr;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->name != section) continue;
        for (auto k = it->keys.rbegin(); k != it->keys.rend(); ++k)
            if (k->name == key) return k->value.c_str();
        // Only the last section of that name is searched; a key found just in an earlier one of
        // the same name counts as missing.
        return nullptr;
    }
    return nullptr;
}

std::string OptionsIni::ReadString(const char* section, const char* key, const char* defaultValue) const {
    const char* value = FindKey(section, key);
    if (value != nullptr) return value;
    return defaultValue != nullptr ? defaultValue : "";
}

int OptionsIni::ReadInt(const char* section, const char* key, int defaultValue) const {
    const char* value = FindKey(section, key);
    // The default stands in for a missing key only: a value that does not start with a number
    // gives 0.
    return value != nullptr ? std::atoi(value) : defaultValue;
}
