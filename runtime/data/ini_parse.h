// The parser of ini texts shared by the script ini files and "options.ini":
// sections in "[...]" headers, keys "name = value" with quoted or plain
// values, "#" and ";" comments.
#pragma once

#include <cstddef>
#include <string>

class IniParseSink {
public:
    virtual ~IniParseSink() = default;
    // A section header; later keys belong to it.
    virtual void Section(const char* name, size_t length) = 0;
    // A key of the current section.
    virtual void Key(const char* name, size_t nameLength, const char* value, size_t valueLength) = 0;
};

// Parses the text (a leading UTF-8 byte-order mark is skipped). Everything
// before the first header is ignored; a header without its "]" ends the parse.
void Ini_ParseText(const char* text, size_t length, IniParseSink& sink);

// A value with a carriage return or line feed cannot stand on one plain
// line: it is written as "<escaped>"\ (backslash, quote, CR and LF escaped
// with a backslash), which the parser decodes back to the same value.
bool Ini_ValueNeedsEscape(const char* value);
std::string Ini_EscapeValue(const char* value);
