// The open-file dialog: zenity run with an argument vector (never a shell).
#pragma once

#include <string>

// Shows the dialog with the title and one filter ("name | patterns"); true
// with the chosen path, false when it was cancelled or no dialog could be shown.
bool Platform_OpenFileDialog(const char* title, const char* filter, std::string* chosen);
