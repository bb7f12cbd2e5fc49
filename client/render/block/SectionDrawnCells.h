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
    // For a plain cube (an opaque full cube of no block group that renderable neighbours do not
    // cull), whose face is drawn exactly when its neighbour does not hide it, that draws: the
    // faces drawn, as RenderBlock face flags; for any other cell kNotPlain. Coordinates 0..15
    // within the section. Found for whole rows by fill: every drawn cube of a build asks.
    static constexpr std::uint32_t kNotPlain = ~0u;
    std::uint32_t plainCubeFaces(int x, int y, int z) const
    {
        const std::uint8_t faces = m_plainCubeFaces[std::size_t((y * 16 + z) * 16 + x)];
        return faces == kNotPlainByte ? kNotPlain : faces;
    }

private:
    enum Kind : std::uint8_t
    {
        Renderable = 1,
        Cube = 2,
        HidesFaces = 4,
        PlainCube = 8,
        Unknown = 0x80,
    };
    static constexpr std::uint32_t kKnownIds = 256;
    std::uint8_t kindOf(std::uint32_t id, BlockConfigMemo& memo);
    // The face bytes of row (y, z) from the hiding rows, for the cells of the mask.
    void fillPlainCubeFaces(int y, int z, std::uint32_t plainCubes);
    static constexpr std::uint8_t kNotPlainByte = 0xFF;

    std::array<std::uint8_t, kKnownIds> m_kinds{};
    std::uint32_t hidingAt(int y, int z) const { return m_hiding[std::size_t((y + 1) * 18 + z + 1)]; }

    // Bit x + 1 of a row is its cell x, -1..16, border included.
    std::array<std::uint32_t, 18 * 18> m_hiding{};
    std::array<std::uint16_t, 256> m_rows{};
    // Byte x of row (y, z) at (y * 16 + z) * 16 + x: a drawn plain cube's faces, else kNotPlainByte.
    std::array<std::uint8_t, 256 * 16> m_plainCubeFaces{};
};
}
