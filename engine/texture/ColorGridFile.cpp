// Colour grid file, little-endian:
//
//   offset  bytes  field
//   0       2      version: 1 (written; ignored when read)
//   2       2      columns (cells a row), signed
//   4       2      rows, signed
//   6       n + 1  cell mask, n = columns x rows / 8 (integer division): one bit a cell in row-major
//                  order, the lowest bit of each byte first; a set bit means the cell has its own
//                  colour; unused bits of the last byte are 0
//   7 + n   2      colour byte count m, unsigned
//   9 + n   m      the colours of the set cells in cell order, 3 bytes each: red, green, blue,
//                  each a channel x 255 truncated
//
// The default colour of the clear bits and the alpha of every cell are not stored: the reader
// supplies them. A set bit that finds fewer than 3 colour bytes left drops the rest of its mask
// byte (those bits place no cell) and the walk goes on with the next mask byte.

#include "engine/texture/ColorGridFile.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr std::uint16_t kColorGridVersion = 1;
constexpr std::size_t kMaxGridSide = 0x7FFF;

std::uint8_t colorGridChannel(float channel)
{
    return static_cast<std::uint8_t>(std::clamp(channel * 255.0f, 0.0f, 255.0f));
}

void putColorGridInt16(std::string& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

std::uint16_t colorGridInt16At(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>(data[0] | (data[1] << 8));
}
}

bool ColorGridFile::encode(const ColorGrid& grid, const Color& defaultColor, std::string& bytes)
{
    bytes.clear();
    const std::size_t columns = grid.empty() ? 0 : grid.front().size();
    const std::size_t rows = grid.size();
    if (columns > kMaxGridSide || rows > kMaxGridSide)
        return false;
    const std::size_t cells = columns * rows;
    std::string mask(cells / 8 + 1, '\0');
    std::string colors;
    for (std::size_t cell = 0; cell < cells; ++cell)
    {
        const std::vector<Color>& row = grid[cell / columns];
        const std::size_t column = cell % columns;
        const Color color = column < row.size() ? row[column] : defaultColor;
        if (color == defaultColor)
            continue;
        if (colors.size() / 3 >= MaxColoredCells)
            return false;
        mask[cell / 8] = static_cast<char>(mask[cell / 8] | (1 << (cell % 8)));
        colors.push_back(static_cast<char>(colorGridChannel(color.r)));
        colors.push_back(static_cast<char>(colorGridChannel(color.g)));
        colors.push_back(static_cast<char>(colorGridChannel(color.b)));
    }
    putColorGridInt16(bytes, kColorGridVersion);
    putColorGridInt16(bytes, static_cast<std::uint16_t>(columns));
    putColorGridInt16(bytes, static_cast<std::uint16_t>(rows));
    bytes += mask;
    putColorGridInt16(bytes, static_cast<std::uint16_t>(colors.size()));
    bytes += colors;
    return true;
}

ColorGrid ColorGridFile::decode(const std::uint8_t* data, std::size_t size, const Color& defaultColor)
{
    if (data == nullptr || size < 6)
        return {};
    const auto columns = static_cast<std::int16_t>(colorGridInt16At(data + 2));
    const auto rows = static_cast<std::int16_t>(colorGridInt16At(data + 4));
    if (columns == 0 || rows == 0)
        return ColorGrid(1);
    if (columns < 0 || rows < 0)
        return {};
    const std::size_t cells = std::size_t(columns) * std::size_t(rows);
    const std::size_t maskBytes = cells / 8 + 1;
    // Everything is checked against the file before the grid is made.
    if (size < 6 + maskBytes + 2)
        return {};
    const std::uint8_t* mask = data + 6;
    const std::size_t colorBytes = colorGridInt16At(mask + maskBytes);
    if (size < 6 + maskBytes + 2 + colorBytes)
        return {};
    const std::uint8_t* colors = mask + maskBytes + 2;

    ColorGrid grid(std::size_t(rows), std::vector<Color>(std::size_t(columns), defaultColor));
    std::size_t cell = 0;
    std::size_t colorAt = 0;
    for (std::size_t byte = 0; byte < maskBytes && cell < cells; ++byte)
    {
        for (int bit = 0; bit < 8 && cell < cells; ++bit)
        {
            Color& target = grid[cell / std::size_t(columns)][cell % std::size_t(columns)];
            if ((mask[byte] & (1 << bit)) == 0)
            {
                target = defaultColor;
                ++cell;
                continue;
            }
            if (colorBytes - colorAt < 3)
                break;
            target = Color(colors[colorAt] / 255.0f, colors[colorAt + 1] / 255.0f, colors[colorAt + 2] / 255.0f,
                           defaultColor.a);
            colorAt += 3;
            ++cell;
        }
    }
    return grid;
}
}
