// The game's option values that the runtime reads: window and cursor
// behaviour, the display mode set at start, error handling, the collision mode,
// the audio engine, and the named constants; runtime/run/options reads them
// from the OPTN chunk.
#pragma once

#include <cstdint>

// Options read by the start-up, the run loop, the window and the error reports.
extern bool OptionFullScreen;          // forced false by "-inawindow"
extern bool OptionUseNewAudio;         // SOND, AGRP and AUDO go to the newer engine
extern bool OptionShowCursor;
extern int OptionScale;
extern int OptionWindowColour;
extern bool OptionChangeDisplayMode;   // set the display mode from the three codes
extern int OptionColourDepth;          // 1: 16 bits, 2: 32 bits, other: keep
extern int OptionResolution;           // 1: 320x240 ... 6: 1600x1200, other: keep
extern int OptionFrequency;            // 1: 60 Hz ... 5: 120 Hz, other: keep
extern bool OptionAltEnterFullscreen;
extern bool OptionFreezeWhenInactive;
extern bool OptionErrorsAreFatal;
// With the collision tree mode: keep the classic mode's bounding-box rounding.
extern bool CollisionRoundBoxes;
// From the option constants "VersionMajor" and "VersionMinor".
extern int GameVersionMajor;
extern int GameVersionMinor;
// From "@@DrawColour": the draw colour the game start restores (new room layout).
extern uint32_t OptionDrawColour;

// The constants of the chunk other than "@@SleepMargin" and "@@DrawColour":
// owned copies of names and value texts, in chunk order.
struct OptionConstantsType {
    int count;
    char** names;
    char** values;
};
extern OptionConstantsType OptionConstants;
