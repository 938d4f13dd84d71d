// The state of a played level as text: the global variables, then every
// instance of the room (active and deactivated) by id, with its object, its
// position, its main built-in variables and its own variables in slot order.
// Two runs that dump alike ended in the same state; a line that differs shows
// where they parted.
#pragma once

#include <string>

namespace statedump {

// Writes the dump to path; false (with why) when the file cannot be written.
bool Write(const std::string& path, long frame, std::string* why);

}  // namespace statedump
