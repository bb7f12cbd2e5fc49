/*
 * Checks the three steps that turn a picture into an item mesh: sampling it into cells, building
 * rectangles and outline edges from the cells, and writing those as quads. A slow cell-by-cell
 * helper works out the expected edges and coverage independently, and most tests pass their
 * geometry through it before looking at details. Pictures are written as packed ARGB numbers, and
 * the steps share no state, so a result depends on its input alone. Random pictures come from
 * fixed seeds, which makes a failure repeatable.
 */
#include "client/objectrender/model/PictureGeometry.h"

#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <random>
#include <tuple>
#include <vector>

namespace
{
using QUADRON::PictureCells;
using QUADRON::PictureEdge;
using QUADRON::PictureGeometry;
using QUADRON::PictureRect;

// A picture of packed ARGB pixels, row by row, stored as 8-bit BGRA.
std::unique_ptr<ZEPH::Image> picture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& argb)
{
    // On a little-endian machine 0xFFC81E28 lies in memory as 28 1E C8 FF, which is BGRA order, so
    // the numbers can be copied as they are. The copy takes its length from the vector, which
    // therefore must not hold more than width x height pixels.
    auto image = std::make_unique<ZEPH::Image>(nullptr, width, height, 1, ZEPH::PF_BGRA8_UNORM);
    std::memcpy(image->getData(), argb.data(), argb.size() * 4);
    return image;
}

PictureCells cellsOf(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& argb)
{
    // White multiplies by one, so the cells keep the exact colours of the picture.
    return QUADRON::samplePicture(*picture(width, height, argb), ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

using EdgeKey = std::tuple<int, int, int, int, std::uint32_t>;

// What the picture's geometry must be, found cell by cell: every opaque cell's side that faces a
// transparent cell or the border is an edge walked with the cell's colour, and the rectangles
// cover the opaque cells exactly once, each cell similar to its rectangle's row.
void expectGeometryOfCells(const PictureCells& cells, const PictureGeometry& geometry)
{
    // Outside the picture counts as transparent, which gives border cells their outer edges. The
    // range tests come first so that at() is never asked for a cell that does not exist.
    const auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cells.width && y < cells.height && PictureCells::isOpaque(cells.at(x, y));
    };
    // A multiset ignores the order in which edges were built but still notices one that was built
    // twice.
    std::multiset<EdgeKey> expected;
    for (int y = 0; y < cells.height; ++y)
        for (int x = 0; x < cells.width; ++x)
        {
            if (!opaque(x, y))
                continue;
            const std::uint32_t c = cells.at(x, y);
            // With y running down, the four sides go round the cell clockwise: up the left, right
            // along the top, down the right, back along the bottom. Cell (3, 5) gives 3,6 to 3,5,
            // then 3,5 to 4,5, then 4,5 to 4,6, then 4,6 to 3,6. The direction decides which way a
            // side faces. Edges stay one cell long; neighbours in a line are not joined.
            if (!opaque(x - 1, y))
                expected.insert({x, y + 1, x, y, c});
            if (!opaque(x + 1, y))
                expected.insert({x + 1, y, x + 1, y + 1, c});
            if (!opaque(x, y - 1))
                expected.insert({x, y, x + 1, y, c});
            if (!opaque(x, y + 1))
                expected.insert({x + 1, y + 1, x, y + 1, c});
        }
    std::multiset<EdgeKey> built;
    for (const PictureEdge& e : geometry.edges)
        built.insert({e.x0, e.y0, e.x1, e.y1, e.color});
    EXPECT_EQ(built, expected);

    // One counter per cell: a gap leaves 0 and an overlap gives 2, so both show up against the
    // expected 1.
    std::vector<int> cover(cells.argb.size(), 0);
    for (const PictureRect& r : geometry.rectangles)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
            {
                // Stops before the counter is written out of range. A fatal failure leaves only
                // this helper; the calling test goes on.
                ASSERT_TRUE(x < cells.width && y < cells.height) << x << ", " << y;
                ++cover[std::size_t(y) * cells.width + x];
            }
    for (int y = 0; y < cells.height; ++y)
        for (int x = 0; x < cells.width; ++x)
            EXPECT_EQ(cover[std::size_t(y) * cells.width + x], opaque(x, y) ? 1 : 0) << "cell " << x << ", " << y;
}

std::vector<QUADRON::ItemMeshVertex> quadsOf(const PictureGeometry& geometry, const PictureCells& cells)
{
    // Room for 4096 quads of four corners each. A picture that needs more fails on the complete
    // flag instead of being checked in part.
    std::vector<QUADRON::ItemMeshVertex> quads(4096 * 4);
    bool complete = false;
    const std::uint32_t count =
        QUADRON::writePictureQuads(geometry, cells.width, cells.height, quads.data(), 4096, complete);
    EXPECT_TRUE(complete);
    quads.resize(std::size_t(count) * 4);
    return quads;
}

TEST(PictureGeometry, OnePixelMakesOneRectangleAndFourEdgesFacingOutwards)
{
    std::vector<std::uint32_t> pixels(16 * 16, 0);
    pixels[5 * 16 + 3] = 0xFFC81E28u;
    const PictureCells cells = cellsOf(16, 16, pixels);
    const PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
    expectGeometryOfCells(cells, geometry);
    ASSERT_EQ(geometry.rectangles.size(), 1u);
    EXPECT_EQ(geometry.rectangles[0], (PictureRect{3, 5, 1, 1, 0xFFC81E28u}));
    ASSERT_EQ(geometry.edges.size(), 4u);

    const std::vector<QUADRON::ItemMeshVertex> quads = quadsOf(geometry, cells);
    ASSERT_EQ(quads.size(), 6u * 4);
    // One cell is 1/16 of the model's width, and the plate is one cell thick, so its faces lie
    // 1/32 in front of and behind the middle.
    const float g = 1.0f / 16.0f;
    const float t = g / 2.0f;
    // Front and back: both with the front normal, the uv of the one cell.
    for (int quad = 0; quad < 2; ++quad)
        for (int corner = 0; corner < 4; ++corner)
        {
            const QUADRON::ItemMeshVertex& v = quads[quad * 4 + corner];
            EXPECT_EQ(v.normal[2], 1.0f);
            EXPECT_FLOAT_EQ(v.position[2], quad == 0 ? t : -t);
            // Exact comparison works because multiples of 1/16 have exact float values.
            EXPECT_TRUE(v.uv[0] == 3 * g || v.uv[0] == 4 * g);
            EXPECT_TRUE(v.uv[1] == 5 * g || v.uv[1] == 6 * g);
            EXPECT_TRUE(v.position[0] == 3 * g - 0.5f || v.position[0] == 4 * g - 0.5f);
            // Red lowest, as the item vertex reads it.
            EXPECT_EQ(v.colour, 0xFF281EC8u);
        }
    // Each side: its normal, and its corners on the cell's side.
    struct Side
    {
        float normal[3];
        float x0, y0, x1, y1;
    };
    // The edges count in cells with y down, the normals in model space with y up, so the top side
    // at y = 5 faces +1.
    const Side sides[] = {{{-1, 0, 0}, 3, 6, 3, 5}, {{1, 0, 0}, 4, 5, 4, 6}, {{0, 1, 0}, 3, 5, 4, 5},
                          {{0, -1, 0}, 4, 6, 3, 6}};
    for (const Side& side : sides)
    {
        SCOPED_TRACE(testing::Message() << side.normal[0] << " " << side.normal[1]);
        const auto found = std::find_if(geometry.edges.begin(), geometry.edges.end(), [&](const PictureEdge& e) {
            return e.x0 == side.x0 && e.y0 == side.y0 && e.x1 == side.x1 && e.y1 == side.y1;
        });
        ASSERT_NE(found, geometry.edges.end());
        // The rectangle's front and back come first, then one quad per edge in the order of the
        // edge list: edge 0 starts at vertex 8.
        const QUADRON::ItemMeshVertex* quad = &quads[(2 + (found - geometry.edges.begin())) * 4];
        for (int corner = 0; corner < 4; ++corner)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(quad[corner].normal[axis], side.normal[axis]);
        // Corner 0 is the edge's end at the front, corner 1 the same point at the back, and corner
        // 2 is the edge's start. For the left side, 3,6 to 3,5, corner 0 lies at x = 3/16 - 0.5 =
        // -0.3125 and y = 1 - 5/16 = 0.6875.
        EXPECT_FLOAT_EQ(quad[0].position[0], side.x1 * g - 0.5f);
        EXPECT_FLOAT_EQ(quad[0].position[1], 1.0f - side.y1 * g);
        EXPECT_FLOAT_EQ(quad[2].position[0], side.x0 * g - 0.5f);
        EXPECT_FLOAT_EQ(quad[2].position[1], 1.0f - side.y0 * g);
        EXPECT_FLOAT_EQ(quad[0].position[2], t);
        EXPECT_FLOAT_EQ(quad[1].position[2], -t);
    }
}

TEST(PictureGeometry, ALargePictureIsSampledEverySecondPixel)
{
    std::vector<std::uint32_t> pixels(64 * 64);
    std::mt19937 random(64);
    for (std::uint32_t& pixel : pixels)
        pixel = (random() & 1) != 0 ? 0xFF000000u | (random() & 0xFFFFFFu) : 0u;
    const PictureCells cells = cellsOf(64, 64, pixels);
    ASSERT_EQ(cells.width, 32);
    ASSERT_EQ(cells.height, 32);
    // Cell (x, y) is pixel (2x, 2y) unchanged: the pixels between are skipped, not averaged in.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(cells.at(x, y), pixels[std::size_t(2 * y) * 64 + 2 * x]) << x << ", " << y;
    expectGeometryOfCells(cells, QUADRON::buildPictureGeometry(cells));
    // The colour multiplies red, green and blue, not alpha.
    const PictureCells dimmed =
        QUADRON::samplePicture(*picture(2, 1, {0x80FF4020u, 0u}), ZEPH::Color(0.5f, 0.25f, 2.0f, 0.0f));
    // Red 255 x 0.5 = 127.5 rounds up to 0x80, green 64 x 0.25 = 0x10, blue 32 x 2 = 0x40; alpha
    // stays 0x80 although the colour's alpha is 0.
    EXPECT_EQ(dimmed.at(0, 0), 0x80801040u);
    // A script's NaN channel counts as none.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting NaN to an integer is undefined in C++, so the channel has to become 0 before
    // that.
    const PictureCells unlit = QUADRON::samplePicture(*picture(2, 1, {0x80FF4020u, 0u}), ZEPH::Color(nan, 1.0f, nan));
    EXPECT_EQ(unlit.at(0, 0), 0x80004000u);
}

TEST(PictureGeometry, OpaqueFromAlpha17AndRunsJoinOnlySimilarColours)
{
    struct Case
    {
        const char* name;
        std::uint32_t left;
        std::uint32_t right;
        std::size_t rectangles;
    };
    // The joins fit a comparison of the packed numbers, not of separate channels. A distance of 20
    // joins, while 40 in blue or 256 (one step of green) does not. The last pair differs in both
    // green and blue, yet 0x1122FF and 0x112300 are only 1 apart and join.
    const Case cases[] = {
        {"alpha 16 is transparent", 0x10FF0000u, 0xFFFF0000u, 1},
        {"alpha 17 is opaque", 0x11FF0000u, 0x11FF0000u, 1},
        {"blue by 20", 0xFF102030u, 0xFF102044u, 1},
        {"blue by 40", 0xFF102030u, 0xFF102058u, 2},
        {"red by 1", 0xFF102030u, 0xFF112030u, 2},
        {"green by 1", 0xFF102030u, 0xFF102130u, 2},
        {"alpha by 1", 0xFF102030u, 0xFE102030u, 2},
        {"through the overlapping windows", 0xFF1122FFu, 0xFF112300u, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PictureCells cells = cellsOf(2, 1, {c.left, c.right});
        const PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
        expectGeometryOfCells(cells, geometry);
        EXPECT_EQ(geometry.rectangles.size(), c.rectangles);
    }
    const PictureCells faint = cellsOf(2, 1, {0x10FF0000u, 0x11FF0000u});
    EXPECT_FALSE(PictureCells::isOpaque(faint.at(0, 0)));
    EXPECT_TRUE(PictureCells::isOpaque(faint.at(1, 0)));
}

TEST(PictureGeometry, RunsOfOneLengthAndColourStackIntoOneRectangle)
{
    // A 3 x 3 block of one colour beside a column of another, a hole below.
    const std::uint32_t a = 0xFF3366FFu;
    const std::uint32_t b = 0xFFFF0000u;
    const PictureCells cells = cellsOf(4, 4, {a, a, a, b, a, a, a, b, a, a, a, b, 0, a, 0, 0});
    const PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
    expectGeometryOfCells(cells, geometry);
    // Vectors are compared, so the order counts as well. The lone cell at (1, 3) stays apart
    // because its run is one cell long and the runs above it are three.
    EXPECT_EQ(geometry.rectangles,
              (std::vector<PictureRect>{{0, 0, 3, 3, a}, {1, 3, 1, 1, a}, {3, 0, 1, 3, b}}));
}

TEST(PictureGeometry, RandomPicturesAreCoveredAndClosed)
{
    std::mt19937 random(20261230);
    for (int round = 0; round < 40; ++round)
    {
        const std::uint32_t width = 1 + random() % 40;
        const std::uint32_t height = 1 + random() % 40;
        // Few colours, so that runs form; some near one another.
        const std::uint32_t palette[] = {0u, 0x08FFFFFFu, 0xFF204060u, 0xFF204070u, 0xFF80A0C0u, 0xC0204060u};
        std::vector<std::uint32_t> pixels(std::size_t(width) * height);
        for (std::uint32_t& pixel : pixels)
            pixel = palette[random() % 6];
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << width << " x " << height);
        const PictureCells cells = cellsOf(std::int32_t(width), std::int32_t(height), pixels);
        const PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
        expectGeometryOfCells(cells, geometry);
        for (const QUADRON::ItemMeshVertex& v : quadsOf(geometry, cells))
        {
            // A picture that is not square must fit the same box: x centred on 0, y rising from 0.
            EXPECT_GE(v.position[0], -0.5f);
            EXPECT_LE(v.position[0], 0.5f);
            EXPECT_GE(v.position[1], 0.0f);
            EXPECT_LE(v.position[1], 1.0f);
        }
    }
}

TEST(PictureGeometry, QuadsStopAtTheFirstWithoutRoomAndUnreadablePicturesGiveNoCells)
{
    std::vector<std::uint32_t> pixels(16 * 16, 0);
    pixels[0] = 0xFFFFFFFFu;
    const PictureCells cells = cellsOf(16, 16, pixels);
    const PictureGeometry geometry = QUADRON::buildPictureGeometry(cells);
    std::vector<QUADRON::ItemMeshVertex> quads(4 * 4);
    bool complete = true;
    // The geometry needs 6 quads, and the rectangle comes first as a pair. With room for one the
    // pair does not fit, and the edges after it are not tried although a single one would.
    EXPECT_EQ(QUADRON::writePictureQuads(geometry, 16, 16, quads.data(), 1, complete), 0u);
    EXPECT_FALSE(complete);
    // Room for 4 takes the pair and two of the four edges.
    EXPECT_EQ(QUADRON::writePictureQuads(geometry, 16, 16, quads.data(), 4, complete), 4u);
    EXPECT_FALSE(complete);

    const ZEPH::Image empty(nullptr, 0, 0, 1, ZEPH::PF_BGRA8_UNORM);
    EXPECT_TRUE(QUADRON::samplePicture(empty, ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)).argb.empty());
    EXPECT_TRUE(QUADRON::buildPictureGeometry(PictureCells{}).rectangles.empty());
}
}
