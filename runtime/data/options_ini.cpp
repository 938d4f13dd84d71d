/*
 * Reads an ini text into a list of sections and answers lookups from it. Load reads the whole file
 * and passes it to Parse, where Ini_ParseText reports each section and key to an OptionsSink that
 * appends them to sections_. Lookups go through FindKey, which searches from the back.
 */
#include "runtime/data/options_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/data/ini_parse.h"

namespace {

class OptionsSink : public IniParseSink {
public:
    explicit OptionsSink(std::vector<OptionsIni::Section>& sections) : sections_(sections) {}
    void Section(const char* name, size_t length) override { sections_.push_back({std::string(name, length), {}}); }
    void Key(const char* name, size_t nameLength, const char* value, size_t valueLength) override {
        // A key joins the section reported last, so a Section call must come before the first Key:
        // back() needs a non-empty list.
        sections_.back().keys.push_back({std::string(name, nameLength), std::string(value, valueLength)});
    }

private:
    std::vector<OptionsIni::Section>& sections_;
};

}  // namespace

OptionsIni OptionsIni::FromText(const std::string& text) {
    OptionsIni ini;
    ini.Parse(text);
    return ini;
}

bool OptionsIni::Load(const char* path) {
    // Cleared before the file is opened, so a failed load leaves no earlier options behind.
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
    OptionsSink sink(sections_);
    Ini_ParseText(text.data(), text.size(), sink);
}

bool OptionsIni::HasSection(const char* section) const {
    if (section == nullptr) return false;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
        if (it->name == section) return true;
    return false;
}

// Only the last section of a name is searched; equal names are not merged. With [A] x=1 followed
// by [A] y=2, x in A gives null. The pointer is valid until the next Load.
const char* OptionsIni::FindKey(const char* section, const char* key) const {
    if (section == nullptr || key == nullptr) return nullptr;
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->name != section) continue;
        for (auto k = it->keys.rbegin(); k != it->keys.rend(); ++k)
            if (k->name == key) return k->value.c_str();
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
    // atoi reads "12abc" as 12 and "abc" as 0; the default does not replace an unreadable value.
    return value != nullptr ? std::atoi(value) : defaultValue;
}
