#pragma once

#include "engine/math/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZEPH
{
// A grid of colours, row by row; every row counts as long as the first.
using ColorGrid = std::vector<std::vector<Color>>;

// The compact file of a colour grid: a bit mask of the cells that differ from a default colour,
// and the colours of those cells. The layout is described in ColorGridFile.cpp.
class ColorGridFile
{
public:
    // The colour bytes are counted in 16 bits, 3 a coloured cell; readers of the format take
    // that count as signed, so it stays below 0x8000.
    static constexpr std::size_t MaxColoredCells = 0x7FFF / 3;

    // False, and bytes left empty, for a grid the format cannot hold: more than MaxColoredCells
    // coloured cells, or more than 32767 rows or columns. Cells missing from a row shorter than
    // the first are written as the default colour.
    static bool encode(const ColorGrid& grid, const Color& defaultColor, std::string& bytes);
    // The grid of a file. Columns or rows 0 give one empty row; a negative size or a file cut
    // short gives the empty grid. Cells take the default colour's alpha.
    static ColorGrid decode(const std::uint8_t* data, std::size_t size, const Color& defaultColor);
};
}
