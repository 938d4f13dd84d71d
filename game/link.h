// The compiled game's side of the link record.
#pragma once

#include "runtime/run/link_record.h"

namespace game {
// Fills the record with the game's archive, name tables, compiled functions
// and call-stack head; nothing else.
void GetCompiledGameLink(GameLinkRecord* record);
}  // namespace game
