// Pixel formats between decoders and the drawing layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Straight RGBA bytes to premultiplied BGRA bytes, pixelCount pixels:
// each colour becomes (a × c + 127) / 255 in integer arithmetic.
void straightRgbaToPremultipliedBgra(const uint8_t* rgba, uint8_t* bgra, size_t pixelCount);

}  // namespace zv
