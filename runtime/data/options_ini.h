// The reader of "options.ini": sections of keys with text values, parsed by
// the rules of the runtime's ini files. Read-only; lookups are byte for byte
// and case-sensitive, and of two equal names the later one in the file wins.
#pragma once

#include <string>
#include <vector>

class OptionsIni {
public:
    // Parses a text (a leading UTF-8 byte-order mark is skipped).
    static OptionsIni FromText(const std::string& text);
    // Reads and parses a file; false when it cannot be read.
    bool Load(const char* path);

    bool HasSection(const char* section) const;
    // The value text of a key; NULL when the section or key is missing.
    const char* FindKey(const char* section, const char* key) const;
    std::string ReadString(const char* section, const char* key, const char* defaultValue) const;
    // The value read with atoi; the default when the key is missing.
    int ReadInt(const char* section, const char* key, int defaultValue) const;

    struct Key {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;  // in file order
    };
    const std::vector<Section>& Sections() const { return sections_; }

private:
    void Parse(const std::string& text);
    std::vector<Section> sections_;  // in file order
};
