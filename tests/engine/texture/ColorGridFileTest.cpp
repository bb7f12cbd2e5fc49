/*
 * Pins the byte layout that ColorGridFile writes and how it reads damaged input. Two leading bytes
 * are followed by the columns and the rows as little-endian 16-bit values, then a mask with one
 * bit a cell, a 16-bit count of colour bytes, and three bytes for each marked cell. Cells equal to
 * the default colour leave their bit clear and store nothing, so encoding and decoding must be
 * given the same default to round-trip.
 */
#include "engine/texture/ColorGridFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
const Color kWhite(1, 1, 1, 1);
const Color kRed(1, 0, 0, 1);

std::vector<std::uint8_t> encoded(const ColorGrid& grid, const Color& defaultColor)
{
    std::string bytes;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(ColorGridFile::encode(grid, defaultColor, bytes));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

ColorGrid decoded(const std::vector<std::uint8_t>& bytes, const Color& defaultColor)
{
    return ColorGridFile::decode(bytes.data(), bytes.size(), defaultColor);
}
}

TEST(ColorGridFile, ATwoByTwoGridWritesItsGoldenBytesAndReadsBack)
{
    const ColorGrid grid = {{kWhite, kRed}, {kWhite, kWhite}};
    // Cells are numbered row by row from the lowest bit: the red one is cell 1, hence mask 0x02,
    // then 3 colour bytes.
    const std::vector<std::uint8_t> golden = {0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x03, 0x00, 0xFF, 0x00, 0x00};
    EXPECT_EQ(encoded(grid, kWhite), golden);
    EXPECT_EQ(decoded(golden, kWhite), grid);
}

// The mask takes cells / 8 + 1 bytes. Nine cells need 2, with cell 8 in bit 0 of the second; eight
// cells also take 2, and the second stays zero.
TEST(ColorGridFile, NineCellsTakeTwoMaskBytesAndEightTakeAnEmptyLastOne)
{
    ColorGrid nine(3, std::vector<Color>(3, kWhite));
    nine[0][0] = kRed;
    nine[2][2] = Color(0, 0, 1, 1);
    const std::vector<std::uint8_t> bytes = encoded(nine, kWhite);
    const std::vector<std::uint8_t> golden = {0x01, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x01, 0x06, 0x00,
                                              0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(bytes, golden);
    EXPECT_EQ(decoded(bytes, kWhite), nine);

    const ColorGrid eight(2, std::vector<Color>(4, kRed));
    const std::vector<std::uint8_t> full = encoded(eight, kWhite);
    ASSERT_EQ(full.size(), 6u + 2u + 2u + 24u);
    EXPECT_EQ(full[6], 0xFF);
    EXPECT_EQ(full[7], 0x00);
}

// 0.5 * 255 = 127.5 is cut to 127, 2.0 is clamped to 255 and -1.0 to 0. The file holds no alpha,
// so the cell's own 1.0 is lost and the default's 0.5 comes back.
TEST(ColorGridFile, ChannelsAreTruncatedClampedAndTheDefaultSuppliesAlpha)
{
    const Color defaultColor(0, 0, 0, 0.5f);
    const ColorGrid grid = {{Color(0.5f, 2.0f, -1.0f, 1.0f)}};
    const std::vector<std::uint8_t> bytes = encoded(grid, defaultColor);
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[9], 127);
    EXPECT_EQ(bytes[10], 255);
    EXPECT_EQ(bytes[11], 0);
    const ColorGrid back = decoded(bytes, defaultColor);
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].size(), 1u);
    EXPECT_EQ(back[0][0], Color(127 / 255.0f, 1.0f, 0.0f, 0.5f));
}

TEST(ColorGridFile, AShorterRowReadsItsMissingCellsAsTheDefault)
{
    const ColorGrid ragged = {{kRed, kRed, kRed}, {kRed}};
    const ColorGrid filled = {{kRed, kRed, kRed}, {kRed, kWhite, kWhite}};
    EXPECT_EQ(decoded(encoded(ragged, kWhite), kWhite), filled);
}

TEST(ColorGridFile, GridsBeyondTheSignedSixteenBitColourCountAreRefused)
{
    std::string bytes;
    const ColorGrid fits(1, std::vector<Color>(ColorGridFile::MaxColoredCells, kRed));
    ASSERT_TRUE(ColorGridFile::encode(fits, kWhite, bytes));
    // One row of 10922 red cells has 10922 / 8 + 1 = 1366 mask bytes after the 6 of the header, so
    // the count sits at 1372. It holds 32766; one more cell would make 32769, past the signed
    // limit of 32767.
    const std::size_t countAt = 6 + fits[0].size() / 8 + 1;
    EXPECT_EQ(std::uint8_t(bytes[countAt]) | std::uint8_t(bytes[countAt + 1]) << 8, 10922 * 3);

    const ColorGrid tooMany(1, std::vector<Color>(ColorGridFile::MaxColoredCells + 1, kRed));
    EXPECT_FALSE(ColorGridFile::encode(tooMany, kWhite, bytes));
    EXPECT_TRUE(bytes.empty());
    // No cell is coloured here, so the refusal comes from the width alone, one past 32767.
    const ColorGrid tooWide(1, std::vector<Color>(32768, kWhite));
    EXPECT_FALSE(ColorGridFile::encode(tooWide, kWhite, bytes));
}

TEST(ColorGridFile, BrokenFilesGiveTheEmptyGrid)
{
    const std::vector<std::uint8_t> golden = {0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x03, 0x00, 0xFF, 0x00, 0x00};
    // Every proper prefix is tried, including the one that lacks just the last colour byte.
    for (std::size_t length = 0; length < golden.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(golden.begin(), golden.begin() + std::ptrdiff_t(length));
        EXPECT_TRUE(decoded(cut, kWhite).empty());
    }
    // Sizes are read as signed: FE FF is -2 and 00 80 is -32768. The huge size would need a mask
    // of about 134 MB from a nine-byte file. A zero side is no error and gives one empty row
    // instead of no rows.
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t rows;
    } cases[] = {
        {"negative columns", {0x01, 0x00, 0xFE, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00}, 0},
        {"negative rows", {0x01, 0x00, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00}, 0},
        {"huge size, short file", {0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00, 0x00}, 0},
        {"no columns", {0x01, 0x00, 0x00, 0x00, 0x05, 0x00}, 1},
        {"no rows", {0x01, 0x00, 0x05, 0x00, 0x00, 0x00}, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const ColorGrid grid = decoded(test.bytes, kWhite);
        EXPECT_EQ(grid.size(), test.rows);
        if (!grid.empty())
        {
            EXPECT_TRUE(grid[0].empty());
        }
    }
}

// The count of 4 covers one whole colour, 10 20 30, and leaves the single byte 40, too few for the
// second marked cell.
TEST(ColorGridFile, ASetBitWithoutColourBytesDropsTheRestOfItsMaskByte)
{
    // Three cells, all marked, but colour for one only: the other two keep the default.
    const std::vector<std::uint8_t> bytes = {0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07, 0x04, 0x00, 0x10, 0x20, 0x30, 0x40};
    const ColorGrid grid = decoded(bytes, kWhite);
    const ColorGrid expected = {{Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1), kWhite, kWhite}};
    EXPECT_EQ(grid, expected);
}
