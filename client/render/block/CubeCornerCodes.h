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

    // work(coordinate) gives the codes the first time a coordinate is asked.
    template <typename Work>
    const Codes& of(int axis, float coordinate, const Work& work)
    {
        const auto bits = std::bit_cast<std::uint32_t>(coordinate);
        Entry& entry = m_axes[std::size_t(axis)][(bits * 0x9E3779B1u) >> (32 - kWayBits)];
        if (!entry.filled || entry.bits != bits)
        {
            entry.codes = work(coordinate);
            entry.bits = bits;
            entry.filled = true;
        }
        return entry.codes;
    }

private:
    static constexpr int kWayBits = 5;
    struct Entry
    {
        std::uint32_t bits = 0;
        bool filled = false;
        Codes codes{};
    };
    std::array<std::array<Entry, std::size_t(1) << kWayBits>, 3> m_axes{};
};
}
