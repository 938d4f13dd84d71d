// Stand-ins for what the service built-ins call in other subsystems, with the
// values they answer and a record of what they were handed.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ServiceDoubles {};
ServiceDoubles& Services();
void ResetServiceDoubles();
