// The game's options from the OPTN chunk: window and cursor behaviour, the
// display mode set at start, error handling, the collision mode, the audio
// engine, and the named constants the chunk carries.
#pragma once

#include <cstdint>

#include "runtime/core/option_values.h"

// Flags and words the chunk carries that nothing acts on; bit n of the flag
// word is the newer layout's bit n.
extern uint32_t OptionStoredFlags;
extern int32_t OptionStoredWord9;
extern int32_t OptionStoredWord10;
extern const uint8_t* OptionStoredPointer;   // word 13, into the archive
extern bool OptionStoredWord14;

// Bits of the newer layout's flag word.
constexpr uint32_t OPTION_BIT_FULLSCREEN = 1u << 0;
constexpr uint32_t OPTION_BIT_NEW_AUDIO = 1u << 2;
constexpr uint32_t OPTION_BIT_SHOW_CURSOR = 1u << 4;
constexpr uint32_t OPTION_BIT_CHANGE_DISPLAY = 1u << 7;
constexpr uint32_t OPTION_BIT_ALT_ENTER = 1u << 9;
constexpr uint32_t OPTION_BIT_FREEZE = 1u << 15;
constexpr uint32_t OPTION_BIT_ERRORS_FATAL = 1u << 21;
constexpr uint32_t OPTION_BIT_UNSET_ERRORS = 1u << 22;
constexpr uint32_t OPTION_BIT_23 = 1u << 23;
constexpr uint32_t OPTION_BIT_COLLISION_TREE = 1u << 26;
constexpr uint32_t OPTION_BIT_ROUND_BOXES = 1u << 27;
// Stored bits, and those the reset sets false, sets true, and leaves alone.
constexpr uint32_t OPTION_STORED_BITS = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << 8) | (0x1Fu << 10) |
                                        (1u << 16) | (1u << 17) | (1u << 18) | (1u << 20) | (7u << 23);
constexpr uint32_t OPTION_RESET_FALSE_BITS = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << 8) | (1u << 17) |
                                             (1u << 20);
constexpr uint32_t OPTION_RESET_TRUE_BITS = (0x1Fu << 10) | (1u << 16) | (1u << 18);

// The defaults before the chunk walk; also sets ErrorDialogFlag to 1.
void Option_Reset();
// The OPTN reader: false for a newer-layout chunk whose layout version is not
// 2, and (after a damage report) for a chunk or text that does not fit.
bool Option_Load(uint8_t* data, uint32_t length, uint8_t* base);
// Frees the option constants (count 0).
void Option_FreeConstants();

// The C library's conversions as the game's platform gives them: a decimal
// integer clamped to the int range, and an unsigned 32-bit number in base 0
// (decimal, "0x" hexadecimal or "0" octal) clamped to 0xFFFFFFFF.
int Option_Atoi(const char* text);
uint32_t Option_StrToU32(const char* text);
