// The battle stage select's rules, run with the screen (obj_lpgeStageSelect)
// as self: the stage list read from the active cartridge, one player's turn
// on the sampled input, the match start and the resources it frees.
#pragma once

#include "game/kit/kit.h"

namespace game::stagesel {

// Number of stage boxes and of players.
inline constexpr int kBoxes = 10;
inline constexpr int kPlayers = 4;

// Reads the stage names and preview pictures of the active cartridge into
// `stage`, `stagePreviews` and `stageCount`. A name that is not a bare file
// name of the cartridge's levels folder leaves its slot empty.
void ReadStages();
// Whether box n holds a stage that can be played.
bool Usable(const Value& n);
// One player's turn, on the input scr_get_keys left on self: joining and
// leaving, the pointer, the hover state and the Accept press.
void PlayerTurn(int p);
// Hands the match to the play room; false (nothing changed) when the chosen
// box holds no stage.
bool StartMatch();
// The prompt pulse of the join prompts.
void Pulse();
// Frees the particle system, its type and the loaded preview pictures.
void FreeResources();

}  // namespace game::stagesel
