// Starting other programs and opening documents: always from an argument
// vector, never through a shell.
#pragma once

#include <string>
#include <vector>

// Opens a file: a program is started with the parameters, a document is
// handed to the desktop's opener, a URL (http, https, mailto only) to the
// browser. folder (may be empty) is the working folder. True when started.
bool IO_ExecuteShell(const char* file, const char* parameters, const char* folder);
// Starts the program with the arguments in the folder; with wait, pumps the
// window messages every 50 ms until it ends. True when it was started.
bool IO_ExecuteProgram(const char* program, const char* arguments, const char* folder, bool wait);
// Splits an argument text into words: blanks separate, double quotes group,
// a backslash before a double quote keeps the quote.
std::vector<std::string> IO_SplitArguments(const char* text);
