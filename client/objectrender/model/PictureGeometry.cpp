/*
 * Turns a picture into a thin slab of quads in three stages: the image is sampled into a grid of
 * cells, the cells are merged into rectangles and outline edges, and these are written out as
 * vertices. Each stage works from the result of the one before, and no state is kept between
 * calls. A cell value of 0 stands for transparent throughout. An unreadable image gives an empty
 * grid, which in turn gives empty geometry.
 */
#include "client/objectrender/model/PictureGeometry.h"

#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"

#include <cstring>

namespace QUADRON
{
namespace
{
// Keeps the low 16 bits and reads them as signed: 0x7FFF is 32767, 0x8000 is -32768 and 0xFFFF is
// -1.
std::int32_t signed16(std::uint32_t value)
{
    return std::int16_t(std::uint16_t(value & 0xFFFFu));
}

// ARGB to the vertex order: red and blue change places.
std::uint32_t itemVertexColour(std::uint32_t argb)
{
    // Alpha and green stay in place: 0xFF112233 becomes 0xFF332211.
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// Appends quads to a buffer owned by the caller. quad() does not check the capacity itself, so
// hasRoom has to be asked first.
class QuadWriter
{
public:
    QuadWriter(ItemMeshVertex* quads, std::uint32_t capacity) : m_quads(quads), m_nCapacity(capacity) {}

    bool hasRoom(std::uint32_t quads) const { return m_nCount + quads <= m_nCapacity; }
    // Corners as (x, y, z, u, v).
    void quad(const float (&corners)[4][5], const float (&normal)[3], std::uint32_t argb)
    {
        // Four vertices to a quad, so quad 3 starts at vertex 12.
        ItemMeshVertex* vertex = m_quads + std::size_t(m_nCount) * 4;
        for (const auto& corner : corners)
        {
            *vertex = ItemMeshVertex{{corner[0], corner[1], corner[2]},
                                     {normal[0], normal[1], normal[2]},
                                     itemVertexColour(argb),
                                     {corner[3], corner[4]}};
            ++vertex;
        }
        ++m_nCount;
    }
    std::uint32_t count() const { return m_nCount; }

private:
    ItemMeshVertex* m_quads;
    std::uint32_t m_nCapacity;
    std::uint32_t m_nCount = 0;
};
}

// Takes one pixel for each cell, without averaging its neighbours.
PictureCells samplePicture(const ZEPH::Image& image, const ZEPH::Color& colour)
{
    PictureCells cells;
    const std::uint32_t width = image.getWidth();
    const std::uint32_t height = image.getHeight();
    const ZEPH::PixelFormat format = image.getFormat();
    const std::uint32_t pixelBytes = ZEPH::PixelUtil::getNumElemBytes(format);
    // Widened first, so that the product of a large width and height does not wrap at 32 bits and
    // slip under the size check.
    const std::uint64_t bytes = std::uint64_t(width) * height * pixelBytes;
    // Compressed formats have no single pixel to address. The comparison with the image size keeps
    // the reads in the loop below inside the data.
    if (width == 0 || height == 0 || image.getData() == nullptr || ZEPH::PixelUtil::isCompressed(format) ||
        pixelBytes == 0 || bytes > image.getSize())
    {
        ZEPH_LOG_ERROR("PictureModel: the picture's pixels (%u x %u, format %d) cannot be read", width, height,
                       std::int32_t(format));
        return cells;
    }
    // A side of 16 gives 16 cells with step 1, and 64 gives 32 cells with step 2. The last pixel
    // read, (cells - 1) * step, stays below the size: 62 of 64 in the second case.
    const auto side = [](std::uint32_t size, std::uint32_t& step) {
        step = size <= std::uint32_t(PictureCells::MaxSide) ? 1 : size / PictureCells::MaxSide;
        return std::int32_t(size <= std::uint32_t(PictureCells::MaxSide) ? size : PictureCells::MaxSide);
    };
    std::uint32_t stepX = 1;
    std::uint32_t stepY = 1;
    cells.width = side(width, stepX);
    cells.height = side(height, stepY);
    // Starts out all transparent, so the loop writes only the cells it keeps.
    cells.argb.assign(std::size_t(cells.width) * cells.height, 0);
    const std::uint8_t* data = image.getData();
    for (std::int32_t y = 0; y < cells.height; ++y)
        for (std::int32_t x = 0; x < cells.width; ++x)
        {
            // In a 64 x 64 picture, cell (3, 2) reads pixel 2 * 2 * 64 + 3 * 2 = 262.
            const std::uint64_t pixel = std::uint64_t(y) * stepY * width + std::uint64_t(x) * stepX;
            std::uint8_t bgra[4];
            ZEPH::PixelUtil::bulkConvert(data + pixel * pixelBytes, format, bgra, ZEPH::PF_BGRA8_UNORM, 1);
            // A kept cell has at least 17 in its top byte, so even opaque black is not 0 and
            // cannot be taken for a transparent cell. The test uses the picture's alpha alone;
            // colour.a plays no part.
            if (bgra[3] < PictureCells::OpaqueAlpha)
                continue;
            const std::uint32_t red = ZEPH::Color::channelToByte(bgra[2] / 255.0f * colour.r);
            const std::uint32_t green = ZEPH::Color::channelToByte(bgra[1] / 255.0f * colour.g);
            const std::uint32_t blue = ZEPH::Color::channelToByte(bgra[0] / 255.0f * colour.b);
            cells.argb[std::size_t(y) * cells.width + x] =
                (std::uint32_t(bgra[3]) << 24) | (red << 16) | (green << 8) | blue;
        }
    return cells;
}

// Each window's upper channel weighs 256 times its lower one. 0xFF102030 and 0xFF102040 differ by
// 16 in the last window and are similar; 0xFF102030 and 0xFF102130 differ by 256 there and are
// not.
bool similarItemColours(std::uint32_t a, std::uint32_t b)
{
    for (const int shift : {16, 8, 0})
    {
        const std::int32_t difference = signed16(a >> shift) - signed16(b >> shift);
        if (difference <= -32 || difference >= 32)
            return false;
    }
    return true;
}

// Works in three passes: runs along the rows, runs joined downwards, then edges.
PictureGeometry buildPictureGeometry(const PictureCells& cells)
{
    PictureGeometry geometry;
    const std::int32_t sw = cells.width;
    const std::int32_t sh = cells.height;
    // at() does no range check, so the grid has to hold exactly width * height cells.
    if (sw <= 0 || sh <= 0 || cells.argb.size() != std::size_t(sw) * sh)
        return geometry;

    // Runs across each row, keyed (x, y): ordered by column, then row.
    std::map<std::pair<std::int32_t, std::int32_t>, ItemStripe> stripes;
    for (std::int32_t y = 0; y < sh; ++y)
    {
        ItemStripe open;
        bool isOpen = false;
        // Stores the open run, if there is one, under its first cell. No two runs share a first
        // cell, so the insertion does not meet an existing key.
        const auto close = [&] {
            if (isOpen)
                stripes.try_emplace({open.x, open.y}, open);
            isOpen = false;
        };
        for (std::int32_t x = 0; x < sw; ++x)
        {
            // A cell is compared with the first colour of the run, not with its left neighbour, so
            // a slow gradient cannot drift on without end. With blue at 0, 20 and 40 and the rest
            // equal, the third cell starts a new run.
            const std::uint32_t cell = cells.at(x, y);
            if (!PictureCells::isOpaque(cell))
                close();
            else if (isOpen && similarItemColours(cell, open.color))
                ++open.length;
            else
            {
                close();
                open = ItemStripe{x, y, 1, cell};
                isOpen = true;
            }
        }
        // Ends the run with the row, so that it does not continue into the next one.
        close();
    }

    // Runs of the same length and similar colour straight below join into one rectangle.
    for (auto& [key, stripe] : stripes)
    {
        // Already absorbed by a run above. The map's order visits the upper run of a column before
        // the lower ones.
        if (stripe.length == 0)
            continue;
        std::int32_t height = 1;
        // Runs of length 5 at x = 2 in rows 0, 1 and 2 become the single rectangle (2, 0, 5, 3) in
        // the colour of the top run. The first row that does not match ends it.
        for (std::int32_t row = stripe.y + 1; row < sh; ++row)
        {
            const auto below = stripes.find({stripe.x, row});
            if (below == stripes.end() || below->second.length != stripe.length ||
                !similarItemColours(below->second.color, stripe.color))
                break;
            below->second.length = 0;
            ++height;
        }
        geometry.rectangles.push_back(PictureRect{stripe.x, stripe.y, stripe.length, height, stripe.color});
    }

    const std::int32_t lastX = sw - 1;
    const std::int32_t lastY = sh - 1;
    auto& edges = geometry.edges;
    // Each inner border is looked at once, from the cell on its left or above it. Edges run
    // clockwise around the opaque cell as the picture is seen: down its right side, left along the
    // bottom, up the left side and right along the top. writePictureQuads takes the normal and the
    // winding from that direction, so swapped corners would turn the face inwards.
    for (std::int32_t y = 0; y < sh; ++y)
        for (std::int32_t x = 0; x < sw; ++x)
        {
            const std::uint32_t cur = cells.at(x, y);
            const bool curOpaque = PictureCells::isOpaque(cur);
            if (x < lastX)
            {
                const std::uint32_t right = cells.at(x + 1, y);
                // Two opaque cells get no edge between them, however different their colours.
                if (curOpaque != PictureCells::isOpaque(right))
                    edges.push_back(curOpaque ? PictureEdge{x + 1, y, x + 1, y + 1, cur}
                                              : PictureEdge{x + 1, y + 1, x + 1, y, right});
            }
            if (y < lastY)
            {
                const std::uint32_t below = cells.at(x, y + 1);
                if (curOpaque != PictureCells::isOpaque(below))
                    edges.push_back(curOpaque ? PictureEdge{x + 1, y + 1, x, y + 1, cur}
                                              : PictureEdge{x, y + 1, x + 1, y + 1, below});
            }
            if (!curOpaque)
                continue;
            // The border tests are independent, since a picture one cell wide needs both its left
            // and its right edge from the same cell.
            if (x == 0)
                edges.push_back(PictureEdge{0, y + 1, 0, y, cur});
            if (x == lastX)
                edges.push_back(PictureEdge{x + 1, y, x + 1, y + 1, cur});
            if (y == 0)
                edges.push_back(PictureEdge{x, 0, x + 1, 0, cur});
            if (y == lastY)
                edges.push_back(PictureEdge{x + 1, y + 1, x, y + 1, cur});
        }
    return geometry;
}

// width and height have to be those of the cells the geometry was built from. complete turns true
// only at the end, so a result cut short can be told from a full one.
std::uint32_t writePictureQuads(const PictureGeometry& geometry, std::int32_t width, std::int32_t height,
                                ItemMeshVertex* quads, std::uint32_t capacity, bool& complete)
{
    complete = false;
    QuadWriter out(quads, capacity);
    if (width <= 0 || height <= 0)
        return 0;
    const float g = 1.0f / float(width);
    const float l = 1.0f / float(height);
    // Half the depth: 16 cells across make g 0.0625, and the slab reaches from z -0.03125 to
    // 0.03125.
    const float t = g / 2.0f;
    // Both faces carry the front normal, as the item light expects.
    constexpr float front[3] = {0.0f, 0.0f, 1.0f};
    for (const PictureRect& r : geometry.rectangles)
    {
        // Asks for both faces at once, so a rectangle is not left with only its front.
        if (!out.hasRoom(2))
            return out.count();
        // Row 0 is the top of the picture, so y is flipped. On 16 x 16 cells the rectangle (4, 0,
        // 8, 4) spans x -0.25 to 0.25 and y 0.75 to 1.
        const float x0 = float(r.x) * g - 0.5f;
        const float x1 = float(r.x + r.width) * g - 0.5f;
        const float yTop = 1.0f - float(r.y) * l;
        const float yBottom = 1.0f - float(r.y + r.height) * l;
        // The texture coordinates span the rectangle's first cell only.
        const float u0 = float(r.x) * g;
        const float u1 = float(r.x + 1) * g;
        const float v0 = float(r.y) * l;
        const float v1 = float(r.y + 1) * l;
        out.quad({{x0, yBottom, t, u0, v1}, {x1, yBottom, t, u1, v1}, {x1, yTop, t, u1, v0}, {x0, yTop, t, u0, v0}},
                 front, r.color);
        // The same corners in the opposite turn, so that this face winds towards negative z.
        out.quad(
            {{x0, yBottom, -t, u0, v1}, {x0, yTop, -t, u0, v0}, {x1, yTop, -t, u1, v0}, {x1, yBottom, -t, u1, v1}},
            front, r.color);
    }
    for (const PictureEdge& e : geometry.edges)
    {
        if (!out.hasRoom(1))
            return out.count();
        float normal[3] = {0.0f, 0.0f, 0.0f};
        // An upward edge is a left side and faces -x; an edge running left is a bottom side and
        // faces -y.
        if (e.x0 == e.x1)
            normal[0] = e.y1 < e.y0 ? -1.0f : 1.0f;
        else
            normal[1] = e.x1 < e.x0 ? -1.0f : 1.0f;
        // Begins at the edge's end point, which makes the quad wind outwards, in agreement with
        // the normal.
        const float ax = float(e.x1) * g - 0.5f;
        const float ay = 1.0f - float(e.y1) * l;
        const float bx = float(e.x0) * g - 0.5f;
        const float by = 1.0f - float(e.y0) * l;
        const float au = float(e.x1) * g;
        const float av = float(e.y1) * l;
        const float bu = float(e.x0) * g;
        const float bv = float(e.y0) * l;
        out.quad({{ax, ay, t, au, av}, {ax, ay, -t, au, av}, {bx, by, -t, bu, bv}, {bx, by, t, bu, bv}}, normal,
                 e.color);
    }
    complete = true;
    return out.count();
}
}
