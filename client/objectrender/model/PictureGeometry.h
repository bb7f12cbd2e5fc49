#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ZEPH
{
class Image;
}

namespace QUADRON
{
// The cells of an item picture: at most 32 x 32 samples of its pixels, row by row, each the
// pixel's colour (ARGB, red, green and blue multiplied by a colour) when its alpha is 17 or more,
// else 0.
struct PictureCells
{
    static constexpr std::int32_t MaxSide = 32;
    static constexpr std::uint32_t OpaqueAlpha = 17;

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at(std::int32_t x, std::int32_t y) const { return argb[std::size_t(y) * width + x]; }
    static bool isOpaque(std::uint32_t argb) { return argb != 0; }
};

// A horizontal run of similar opaque cells.
struct ItemStripe
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t length = 0;
    std::uint32_t color = 0;
};

// A rectangle of cells (x, y, width, height), or a cell edge from corner (x0, y0) to (x1, y1),
// its direction giving the side it faces.
struct PictureRect
{
    std::int32_t x, y, width, height;
    std::uint32_t color;
    bool operator==(const PictureRect&) const = default;
};
struct PictureEdge
{
    std::int32_t x0, y0, x1, y1;
    std::uint32_t color;
    bool operator==(const PictureEdge&) const = default;
};

struct PictureGeometry
{
    std::vector<PictureRect> rectangles;
    std::vector<PictureEdge> edges;
};

// Samples the picture into cells; empty (logged) for an image whose pixels cannot be read.
PictureCells samplePicture(const ZEPH::Image& image, const ZEPH::Color& colour);
// Colours whose three overlapping 16-bit windows (alpha-red, red-green, green-blue), each read
// as a signed number, differ by less than 32.
bool similarItemColours(std::uint32_t a, std::uint32_t b);
// The rectangles that cover the opaque cells (runs merged across, then down) and the edges
// between opaque and transparent cells, with the picture's border.
PictureGeometry buildPictureGeometry(const PictureCells& cells);

// Item mesh vertex, 36 bytes:
//   0  float x 3  position
//   12 float x 3  normal
//   24 uint32     colour, red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
//   28 float x 2  u, v
// Writes the quads of the geometry (two for a rectangle, its front and back, one for an edge)
// into quads, room for capacity quads, the picture spanning x -0.5..0.5, y 0..1 and one cell's
// width in z. Answers the quads written; it stops at the first that has no room.
struct ItemMeshVertex
{
    float position[3];
    float normal[3];
    std::uint32_t colour;
    float uv[2];
};
static_assert(sizeof(ItemMeshVertex) == 36);
std::uint32_t writePictureQuads(const PictureGeometry& geometry, std::int32_t width, std::int32_t height,
                                ItemMeshVertex* quads, std::uint32_t capacity, bool& complete);
}
