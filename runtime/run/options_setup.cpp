// The options' defaults before each chunk walk.
#include "runtime/core/variable_list.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"

// Sets the window, display and error options to fixed defaults, so options that a chunk does not
// reach hold known values.
void Option_Reset() {
    OptionFullScreen = false;
    OptionShowCursor = true;
    OptionScale = 100;
    OptionWindowColour = 0xFFFFFF;
    OptionChangeDisplayMode = false;
    OptionColourDepth = 0;
    OptionResolution = 0;
    OptionFrequency = 0;
    OptionAltEnterFullscreen = true;
    OptionFreezeWhenInactive = false;
    OptionErrorsAreFatal = false;
    UninitialisedVariableIsError = false;
    // Bits in neither mask, such as 23 to 25, keep the value they had.
    OptionStoredFlags = (OptionStoredFlags & ~OPTION_RESET_FALSE_BITS) | OPTION_RESET_TRUE_BITS;
    OptionStoredWord9 = 0;
    OptionStoredWord10 = 0;
    OptionStoredWord14 = true;
    ErrorDialogFlag = 1;
}
