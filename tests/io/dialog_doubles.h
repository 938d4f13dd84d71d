// Stand-ins for the async request counter and the ds maps the dialog answers
// are delivered in: each map made is kept as texts and numbers by key.
#pragma once

#include <map>
#include <string>
#include <vector>

struct DialogMap {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
};
std::vector<DialogMap>& DialogMaps();
// The counter the next request takes.
int& NextRequestId();
