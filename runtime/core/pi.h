// Pi in single precision, as the engine's angles use it: held in a double, or a float.
#pragma once

inline constexpr double kPi = 3.1415927410125732;
inline constexpr float kPiF = 3.1415927f;
