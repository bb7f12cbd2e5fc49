#pragma once

#include "engine/math/Color.h"

#include <cstdint>

namespace ZEPH
{
// A colour as a GUI vertex stores it: each channel clamped to 0..255 (the integer part of
// c x 255 + 0.5 inside), R | G << 8 | B << 16 | A << 24. Runs of one colour are common, so the
// last colour and its result are kept, per thread: the batching worker packs beside the main
// thread.
std::uint32_t packGUIColour(const Color& colour);
}
