/*
 * Defines the option globals with the values they hold until other code sets them.
 */
#include "runtime/core/option_values.h"

bool OptionFullScreen = false;
bool OptionUseNewAudio = false;
int OptionScale = 100;
int OptionWindowColour = 0xFFFFFF;
bool OptionChangeDisplayMode = false;
int OptionColourDepth = 0;
int OptionResolution = 0;
int OptionFrequency = 0;
bool OptionFreezeWhenInactive = false;
bool OptionErrorsAreFatal = false;
bool CollisionRoundBoxes = false;
int GameVersionMajor = 0;
int GameVersionMinor = 0;
uint32_t OptionDrawColour = 0xFFFFFFFFu;
bool OptionShowCursor = true;
bool OptionAltEnterFullscreen = true;

// A count of 0 goes with null arrays, so a loop bounded by count touches neither.
OptionConstantsType OptionConstants = {0, nullptr, nullptr};
