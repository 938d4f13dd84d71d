// Reading ds maps and lists from the skeleton tests (kept apart from the
// instance headers).
#pragma once

#include <string>

// The number under a key; NaN when the map or key is missing.
double DsRead_Number(int map, const char* key);
// The text under a key; "<missing>" when absent, "<not text>" for another kind.
std::string DsRead_Text(int map, const char* key);
bool DsRead_MapExists(int map);
int DsRead_ListSize(int list);
// The element as text, or the map id it holds as a number.
std::string DsRead_ListText(int list, int position);
double DsRead_ListNumber(int list, int position);
