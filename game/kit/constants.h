// The runtime's named constants that the game's code passes to built-ins and
// compares with what they give: colours, text alignment, mouse buttons, keys,
// gamepad inputs, particle shapes, os_type values, the alarm event type and
// the id of no instance.
#pragma once

namespace game {

// Colours, 0xBBGGRR.
inline constexpr int kBlack = 0x000000;
inline constexpr int kRed = 0x0000FF;
inline constexpr int kLime = 0x00FF00;
inline constexpr int kYellow = 0x00FFFF;
inline constexpr int kOrange = 0x40A0FF;
inline constexpr int kDkGrey = 0x404040;
inline constexpr int kGrey = 0x808080;
inline constexpr int kWhite = 0xFFFFFF;

// Text alignment.
inline constexpr int fa_left = 0, fa_center = 1;
inline constexpr int fa_top = 0, fa_middle = 1;

// Mouse buttons.
inline constexpr int mb_left = 1;

// Keys.
inline constexpr int vk_anykey = 1, vk_backspace = 8, vk_enter = 13, vk_shift = 16, vk_control = 17, vk_escape = 27;
inline constexpr int vk_left = 37, vk_right = 39, vk_delete = 46;

// Gamepad buttons and axes.
inline constexpr int gp_face1 = 32769, gp_face2 = 32770, gp_face3 = 32771, gp_face4 = 32772;
inline constexpr int gp_shoulderl = 32773, gp_shoulderr = 32774, gp_shoulderlb = 32775, gp_shoulderrb = 32776;
inline constexpr int gp_start = 32778;
inline constexpr int gp_padu = 32781, gp_padd = 32782, gp_padl = 32783, gp_padr = 32784;
inline constexpr int gp_axislh = 32785, gp_axislv = 32786, gp_axisrh = 32787, gp_axisrv = 32788;

// Particle types and systems.
inline constexpr int kPtShapePixel = 0;
inline constexpr int kPsShapeLine = 3;
inline constexpr int kPsDistrLinear = 0;

// Values of os_type.
inline constexpr int kOsPs4 = 14, kOsXboxOne = 15, kOsPs3 = 16;

// The alarm events' type (event_perform).
inline constexpr int kEvAlarm = 2;

// The instance id of no instance.
inline constexpr double kNoone = -4;

}  // namespace game
