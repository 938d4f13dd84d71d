// Folders that need the system: a fresh private folder for this run.
#pragma once

#include <string>

// Creates a new folder, readable only by this user, inside `parent` with a
// name that starts with `prefix` and ends in random letters. Returns its path
// (no trailing "/"), or "" when it cannot be created.
std::string Platform_MakeUniqueFolder(const std::string& parent, const char* prefix);
