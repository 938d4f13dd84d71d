// What the stand-ins of tests/graphics are given.
#pragma once

#include <string>

// The folder file names resolve in (empty: no file exists).
extern std::string g_testFileFolder;
