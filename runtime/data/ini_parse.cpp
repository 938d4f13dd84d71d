/*
 * Splits ini text into sections and keys with one cursor that only moves forward, and hands them
 * to the caller's sink in text order. Ini_ParseText looks for the first header, then calls ReadKey
 * repeatedly and uses its result to report a key, open the next section, carry on or stop. Plain
 * names and values are passed as slices of the input, while escaped values go through a decode
 * buffer. Ini_EscapeValue is the writing counterpart of ReadEscapedValue, so a change to the
 * escapes in one needs the same change in the other.
 */
#include "runtime/data/ini_parse.h"

#include <cstring>
#include <string>

namespace {

// Comments count as blanks: they are skipped with their line end.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#' || c == ';'; }

// Works on offsets into a text that needs no terminator. At() does no bounds check, so AtEnd() has
// to be tested before it.
struct Parser {
    const char* text;
    size_t length;
    size_t cursor = 0;
    // Counted only so that ReadKey can tell whether skipping blanks after "=" left the line.
    int line = 0;

    bool AtEnd() const { return cursor >= length; }
    char At() const { return text[cursor]; }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(At())) {
            const char c = At();
            if (c == '#' || c == ';') {
                while (!AtEnd() && At() != '\r' && At() != '\n') ++cursor;
                if (!AtEnd() && At() == '\r') ++cursor;
                if (!AtEnd() && At() == '\n') ++cursor;
                ++line;
            } else {
                if (c == '\n') ++line;
                ++cursor;
            }
        }
    }

    // A section header; false (parsing ends) without "[" or "]" before the end.
    bool ReadSection(size_t* start, size_t* end) {
        // Jumps over leading comments first, so the "[" in "; [old]" is not taken for a header.
        SkipBlanks();
        while (!AtEnd() && At() != '[') ++cursor;
        if (AtEnd()) return false;
        *start = ++cursor;
        while (!AtEnd() && At() != ']') ++cursor;
        if (AtEnd()) return false;
        *end = cursor++;
        return true;
    }

    // None means a header or the end of the text was reached. Dropped means a name had no value on
    // its own line, and parsing goes on behind it.
    enum class KeyResult { Key, EscapedKey, None, Dropped };
    std::string decoded{};  // the value of an EscapedKey

    // A value holding line breaks is written as "..."\ with its backslashes,
    // quotes and line breaks escaped (Ini_EscapeValue); every other line keeps
    // the plain reading. On such a line the value is decoded into `decoded`
    // and the cursor moves to the line end.
    bool ReadEscapedValue() {
        size_t end = cursor + 1;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        if (end < cursor + 3 || text[end - 1] != '\\' || text[end - 2] != '"') return false;
        decoded.clear();
        for (size_t i = cursor + 1; i < end - 2; ++i) {
            char c = text[i];
            if (c == '\\' && i + 1 < end - 2) {
                const char e = text[i + 1];
                // The extra step of i consumes the escaped character. An unknown escape such as \t
                // keeps both its backslash and its letter.
                if (e == '\\' || e == '"') c = e, ++i;
                else if (e == 'n') c = '\n', ++i;
                else if (e == 'r') c = '\r', ++i;
            }
            decoded += c;
        }
        cursor = end;
        return true;
    }

    KeyResult ReadKey(size_t* name, size_t* nameEnd, size_t* value, size_t* valueEnd) {
        SkipBlanks();
        if (AtEnd() || At() == '[') return KeyResult::None;
        const size_t start = cursor;
        while (!AtEnd() && At() != '=') ++cursor;
        if (AtEnd()) return KeyResult::None;
        size_t end = cursor;
        while (end > start && IsBlank(text[end - 1])) --end;
        *name = start;
        *nameEnd = end;
        ++cursor;  // past "="
        const int lineBefore = line;
        SkipBlanks();
        // For "a=" followed by the line "b=2", the skip stops at "b" with the line count raised:
        // "a" is dropped and "b" is read next.
        if (line != lineBefore) return KeyResult::Dropped;
        *value = *valueEnd = cursor;
        // "a=" as the very end of the text is still a key, with an empty value.
        if (AtEnd()) return KeyResult::Key;
        const char quote = At();
        if (quote == '"' && ReadEscapedValue()) {
            *value = *valueEnd = 0;
            return KeyResult::EscapedKey;
        }
        // Inside quotes "#", ";" and outer spaces belong to the value. A missing closing quote
        // ends it at the line end, and text after a closing quote is ignored.
        if (quote == '"' || quote == '\'') {
            *value = ++cursor;
            while (!AtEnd() && At() != quote && At() != '\r' && At() != '\n') ++cursor;
            *valueEnd = cursor;
            if (!AtEnd() && At() == quote) {
                while (!AtEnd() && At() != '\r' && At() != '\n') ++cursor;
            }
            return KeyResult::Key;
        }
        while (!AtEnd() && At() != '\r' && At() != '\n' && At() != '#' && At() != ';') ++cursor;
        // Cuts the blanks before a line end or comment: "x = 5  ; note" gives "5".
        size_t last = cursor;
        while (last > *value && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
        *valueEnd = last;
        return KeyResult::Key;
    }
};

}  // namespace

// The sink gets a Section call before its first Key call. Its pointers are not terminated, and a
// decoded value is overwritten by the next escaped one, so the sink must copy what it keeps.
void Ini_ParseText(const char* text, size_t length, IniParseSink& sink) {
    if (text == nullptr) return;
    Parser p{text, length};
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        p.cursor = 3;
    size_t start = 0, end = 0;
    if (!p.ReadSection(&start, &end)) return;
    sink.Section(text + start, end - start);
    while (!p.AtEnd()) {
        size_t name = 0, nameEnd = 0, value = 0, valueEnd = 0;
        const Parser::KeyResult result = p.ReadKey(&name, &nameEnd, &value, &valueEnd);
        if (result == Parser::KeyResult::Key) {
            sink.Key(text + name, nameEnd - name, text + value, valueEnd - value);
        } else if (result == Parser::KeyResult::EscapedKey) {
            sink.Key(text + name, nameEnd - name, p.decoded.data(), p.decoded.size());
        } else if (result == Parser::KeyResult::None) {
            if (p.AtEnd() || p.At() != '[') break;
            if (!p.ReadSection(&start, &end)) break;
            sink.Section(text + start, end - start);
        }
    }
}

bool Ini_ValueNeedsEscape(const char* value) {
    return value != nullptr && std::strpbrk(value, "\r\n") != nullptr;
}

// Gives only the inner text: the caller adds the outer quotes and the final backslash. The value
// must not be null.
std::string Ini_EscapeValue(const char* value) {
    std::string out;
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += *p;
        }
    }
    return out;
}
