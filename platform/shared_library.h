// Native shared libraries loaded at run time.
#pragma once

#include <string>

// A handle, or null with the reason in *error.
void* Library_Open(const char* path, std::string* error);
void* Library_Symbol(void* library, const char* name);
void Library_Close(void* library);
// The last failure's system error number (0 when none is known).
int Library_LastErrorCode();
