// A stand-in for the async request counter, and the live ds maps the dialog
// answers are delivered in, copied as texts and numbers by key in id order.
#pragma once

#include <map>
#include <string>
#include <vector>

struct DialogMap {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
};
std::vector<DialogMap>& DialogMaps();
// Destroys every live ds map.
void ClearDialogMaps();
// The counter the next request takes.
int& NextRequestId();
