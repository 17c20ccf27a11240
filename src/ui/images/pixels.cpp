#include "ui/images/pixels.h"

namespace zv {

void straightRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2], a = rgba[4 * i + 3];
        bgra[4 * i] = uint8_t((a * b + 127) / 255);
        bgra[4 * i + 1] = uint8_t((a * g + 127) / 255);
        bgra[4 * i + 2] = uint8_t((a * r + 127) / 255);
        bgra[4 * i + 3] = uint8_t(a);
    }
}

}  // namespace zv
