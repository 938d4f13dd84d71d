/*
 * Computes two small images pixel by pixel with integer arithmetic alone, so each run gives the
 * same bytes. The content test compares them with the decoded PNGs of the folder, so a changed
 * constant here needs those images written again.
 */
#include "first_room_images.h"

namespace firstroom {

archive::Image DrawBackdrop() {
    archive::Image image(32, 32);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            // The period 16 divides the width and height of 32, so the stripe continues across
            // both edges. The largest channel value is 110 + 93 + 14 = 217, which fits a byte.
            const bool stripe = ((x + y) % 16) < 3;
            const uint8_t r = static_cast<uint8_t>(30 + y * 2 + (stripe ? 14 : 0));
            const uint8_t g = static_cast<uint8_t>(40 + y + (stripe ? 14 : 0));
            const uint8_t b = static_cast<uint8_t>(110 + y * 3 + (stripe ? 14 : 0));
            image.Set(x, y, r, g, b, 255);
        }
    return image;
}

archive::Image DrawTiles() {
    archive::Image image(32, 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const uint32_t row = y / 4;
            // Odd brick rows move by half a brick: upright joints fall at x 7 and 15 in row 0, at
            // x 3 and 11 in row 1.
            const uint32_t shift = (row % 2) * 4;
            const bool mortar = y % 4 == 3 || (x + shift) % 8 == 7;
            if (mortar)
                image.Set(x, y, 200, 190, 170, 255);
            else
                image.Set(x, y, 160, 60, 40, 255);
        }
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const bool grass = y < 4 || (y == 4 && x % 3 == 0);
            // Scatters single pixels without a random source; x 2, y 5 gives 10 + 55 = 65 = 5 *
            // 13, a pebble.
            const bool pebble = (x * 5 + y * 11) % 13 == 0;
            if (grass)
                image.Set(16 + x, y, 60, 190, 70, 255);
            else if (pebble)
                image.Set(16 + x, y, 90, 60, 40, 255);
            else
                image.Set(16 + x, y, 120, 80, 50, 255);
        }
    return image;
}

}  // namespace firstroom
