#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
class BlockConfigMemo;
class SectionCells;

// Which of a section's cells can draw anything, as one row of x bits for each (y, z), found for
// the whole section at once from its copy's ids: a cell draws nothing when it is not renderable,
// or when it is a cube and each of its six neighbours hides every face toward it (a face is never
// drawn against a neighbour that culls adjacency or is a renderable opaque full cube). A section
// build skips those cells before it looks at their configurations; most of a section is buried
// or air.
class SectionDrawnCells
{
public:
    void fill(const SectionCells& cells, BlockConfigMemo& memo);
    // Bit x (0..15) set for a cell of the row that may draw; y and z 0..15 within the section.
    std::uint16_t row(int y, int z) const { return m_rows[std::size_t(y * 16 + z)]; }

private:
    enum Kind : std::uint8_t
    {
        Renderable = 1,
        Cube = 2,
        HidesFaces = 4,
        Unknown = 0x80,
    };
    static constexpr std::uint32_t kKnownIds = 256;
    std::uint8_t kindOf(std::uint32_t id, BlockConfigMemo& memo);

    std::array<std::uint8_t, kKnownIds> m_kinds{};
    std::array<std::uint16_t, 256> m_rows{};
};
}
