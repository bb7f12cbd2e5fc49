#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The position codes of a cube's corners along one axis (on its minimum, one block along,
// widened below, widened above): a function of the cube's coordinate on that axis alone, kept
// by its bits, since a section's cubes share sixteen coordinates an axis.
class CubeCornerCodes
{
public:
    using Codes = std::array<std::uint16_t, 4>;
    struct Axis
    {
        Codes codes{};
        // The codes less the minimum's, one word: equal shapes, equal differences.
        std::uint64_t shape = 0;
    };

    // work(coordinate) gives the codes the first time a coordinate is asked.
    template <typename Work>
    const Axis& of(int axis, float coordinate, const Work& work)
    {
        const auto bits = std::bit_cast<std::uint32_t>(coordinate);
        Entry& entry = m_axes[std::size_t(axis)][(bits * 0x9E3779B1u) >> (32 - kWayBits)];
        if (!entry.filled || entry.bits != bits)
        {
            entry.axis = {work(coordinate), 0};
            for (std::size_t edge = 1; edge < 4; ++edge)
                entry.axis.shape |= shapeField(entry.axis.codes[edge] - entry.axis.codes[0]) << (edge - 1) * 21;
            entry.bits = bits;
            entry.filled = true;
        }
        return entry.axis;
    }

private:
    static constexpr int kWayBits = 5;
    // A difference of two codes (-65535..65535) in 21 bits.
    static std::uint64_t shapeField(std::int32_t difference) { return std::uint64_t(difference + (1 << 20)); }
    struct Entry
    {
        std::uint32_t bits = 0;
        bool filled = false;
        Axis axis;
    };
    std::array<std::array<Entry, std::size_t(1) << kWayBits>, 3> m_axes{};
};
}
