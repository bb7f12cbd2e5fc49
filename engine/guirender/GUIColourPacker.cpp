/*
 * Packs a float colour into one 32-bit word with red in the lowest byte, and answers a repeat of
 * the thread's previous colour by comparing four floats instead of packing again.
 */
#include "engine/guirender/GUIColourPacker.h"

namespace ZEPH
{
namespace
{
std::uint32_t packedChannel(float c)
{
    if (c >= 1.0f)
        return 255u;
    // Written negated so that a not-a-number channel gives 0 here and never reaches the cast.
    if (!(c > 0.0f))
        return 0u;
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

struct LastPackedColour
{
    Color colour;
    std::uint32_t packed = 0;
    bool valid = false;
};

thread_local LastPackedColour t_lastPacked;
}

std::uint32_t packGUIColour(const Color& colour)
{
    LastPackedColour& last = t_lastPacked;
    if (last.valid && last.colour.r == colour.r && last.colour.g == colour.g && last.colour.b == colour.b &&
        last.colour.a == colour.a)
        return last.packed;
    last.colour = colour;
    last.packed = packedChannel(colour.r) | packedChannel(colour.g) << 8 | packedChannel(colour.b) << 16 |
                  packedChannel(colour.a) << 24;
    last.valid = true;
    return last.packed;
}
}
