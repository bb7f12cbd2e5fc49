/*
 * Draws an image as a nine-piece grid whose borders keep their size while the middle stretches,
 * over a rectangle or cut to a polygon. The public render methods first choose the texture area
 * and the grid, the image's own grid going before one passed in, and then reach drawNineGrid;
 * without a grid the library's plain image drawing is used. drawNineGrid works out the lines
 * between the pieces and passes each non-empty piece to drawRectPiece or, with a polygon, to
 * drawPolygonPiece, which uses triangulate. Buffers in text mode are taken out of it around the
 * append by TextModeOff.
 */
#include "client/gui/NineGridImage.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/GUIGeometryBuffer.h"

#include "engine/util/StringUtil.h"

#include <CEGUI/Texture.h>
#include <CEGUI/Vertex.h>
#include <CEGUI/XMLAttributes.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace GUI
{
namespace
{
const CEGUI::String StretchAttribute("stretch");
const CEGUI::String CutStretchAttribute("StaticImageCutStretch");

// All four numbers at zero mean that no grid or cut is given; one non-zero number, even a negative
// one, counts as set.
bool isSet(const ZEPH::Vector4& v)
{
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || v.w != 0.0f;
}

ZEPH::Vector4 readVector(const CEGUI::String& text)
{
    return ZEPH::StringUtil::ParseVec4(fromCegui(text));
}

// Images draw glyph-free geometry: a buffer in text mode is switched out of it for the append
// and back afterwards.
class TextModeOff
{
public:
    explicit TextModeOff(CEGUI::GeometryBuffer& buffer) : d_buffer(dynamic_cast<GUIGeometryBuffer*>(&buffer))
    {
        // The pointer is kept only if the mode was really switched, so the destructor restores
        // just what this object changed. A guard inside another one finds text mode off and does
        // nothing.
        if (d_buffer != nullptr && d_buffer->isTextMode())
            d_buffer->setTextMode(false);
        else
            d_buffer = nullptr;
    }
    ~TextModeOff()
    {
        if (d_buffer != nullptr)
            d_buffer->setTextMode(true);
    }
    TextModeOff(const TextModeOff&) = delete;
    TextModeOff& operator=(const TextModeOff&) = delete;

private:
    GUIGeometryBuffer* d_buffer;
};

// The cosine of the angle between two directions, which orders angles at a point; 0 when
// either has no length.
float cosineBetween(const CEGUI::Vector2f& a, const CEGUI::Vector2f& b)
{
    const float la = std::sqrt(a.d_x * a.d_x + a.d_y * a.d_y);
    const float lb = std::sqrt(b.d_x * b.d_x + b.d_y * b.d_y);
    if (la == 0.0f || lb == 0.0f)
        return 0.0f;
    return (a.d_x * b.d_x + a.d_y * b.d_y) / (la * lb);
}

float manhattan(const CEGUI::Vector2f& a, const CEGUI::Vector2f& b)
{
    return std::fabs(a.d_x - b.d_x) + std::fabs(a.d_y - b.d_y);
}

// Whether some point between P2 and P0 (going on from P2) lies inside the ear's angle at P0.
bool earHoldsAPoint(const std::vector<CEGUI::Vector2f>& p, std::size_t k)
{
    const std::size_t n = p.size();
    const CEGUI::Vector2f& p0 = p[k];
    const CEGUI::Vector2f& p1 = p[(k + 1) % n];
    const CEGUI::Vector2f& p2 = p[(k + 2) % n];
    const CEGUI::Vector2f toP2 = p2 - p0;
    const float earCosine = cosineBetween(p1 - p0, toP2);
    // The ear's own corners are steps 0 to 2, so the walk starts at 3 and ends at the point before
    // P0; a triangle has none to test.
    for (std::size_t step = 3; step < n; ++step)
    {
        const CEGUI::Vector2f& q = p[(k + step) % n];
        // The sign tells on which side of the line from P0 to P2 the point lies; for an ear that
        // triangulate accepts, P1 is on the positive side.
        const float side = (q.d_y - p0.d_y) * toP2.d_x - toP2.d_y * (q.d_x - p0.d_x);
        // With P0 (0,0), P1 (0,10) and P2 (10,0) the ear's cosine is 0. The point (5,5) has side
        // 50 and cosine 0.71, so it blocks the ear. Distance plays no part: (20,20) blocks it too.
        if (side >= 0.0f && cosineBetween(q - p0, toP2) > earCosine)
            return true;
    }
    return false;
}
}

NineGridImage::NineGridImage(const CEGUI::String& name) : CEGUI::BasicImage(name)
{
}

NineGridImage::NineGridImage(const CEGUI::XMLAttributes& attributes)
    : CEGUI::BasicImage(attributes)
    , d_stretch(readVector(attributes.getValueAsString(StretchAttribute, "")))
    , d_cutStretch(readVector(attributes.getValueAsString(CutStretchAttribute, "")))
{
}

CEGUI::Rectf NineGridImage::cutArea(const CEGUI::String& cut) const
{
    // A cut from the caller counts only if the image has none of its own and the text gives a
    // non-zero vector; otherwise the whole area is used.
    if (!isSet(d_cutStretch) && !cut.empty())
    {
        const ZEPH::Vector4 c = readVector(cut);
        if (isSet(c))
            return CEGUI::Rectf(c.x, c.y, d_area.getWidth() - c.z, d_area.getHeight() - c.w);
    }
    return d_area;
}

ZEPH::Vector4 NineGridImage::gridOf(const CEGUI::String& stretch) const
{
    if (!isSet(d_stretch) && !stretch.empty())
        return readVector(stretch);
    return d_stretch;
}

void NineGridImage::renderPolygonStretchCut(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                                            const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                            const CEGUI::ColourRect& colours, const CEGUI::String& stretch,
                                            const CEGUI::String& cut) const
{
    renderPolygonTexAreaStretch(buffer, polygon, destArea, clipArea, cutArea(cut), colours, stretch);
}

void NineGridImage::renderStretchCut(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea,
                                     const CEGUI::Rectf* clipArea, const CEGUI::ColourRect& colours,
                                     const CEGUI::String& stretch, const CEGUI::String& cut) const
{
    renderTexAreaStretch(buffer, destArea, clipArea, cutArea(cut), colours, stretch);
}

void NineGridImage::renderPolygonTexAreaStretch(CEGUI::GeometryBuffer& buffer,
                                                const std::vector<CEGUI::Vector2f>& polygon,
                                                const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                                const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours,
                                                const CEGUI::String& stretch) const
{
    const ZEPH::Vector4 grid = gridOf(stretch);
    // No grid here also means d_stretch is unset, so the call below ends in the library's plain
    // drawing and sets up its own text mode guard.
    if (!isSet(grid))
    {
        renderPolygonTexArea(buffer, polygon, destArea, clipArea, texArea, colours);
        return;
    }
    const TextModeOff textModeOff(buffer);
    drawNineGrid(buffer, &polygon, destArea, clipArea, texArea, colours, grid);
}

void NineGridImage::renderTexAreaStretch(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea,
                                         const CEGUI::Rectf* clipArea, const CEGUI::Rectf& texArea,
                                         const CEGUI::ColourRect& colours, const CEGUI::String& stretch) const
{
    const ZEPH::Vector4 grid = gridOf(stretch);
    if (!isSet(grid))
    {
        renderTexArea(buffer, destArea, clipArea, texArea, colours);
        return;
    }
    const TextModeOff textModeOff(buffer);
    drawNineGrid(buffer, nullptr, destArea, clipArea, texArea, colours, grid);
}

void NineGridImage::renderPolygonTexArea(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                                         const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                         const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours) const
{
    const TextModeOff textModeOff(buffer);
    if (isSet(d_stretch))
        drawNineGrid(buffer, &polygon, destArea, clipArea, texArea, colours, d_stretch);
    else
        CEGUI::BasicImage::renderPolygonTexArea(buffer, polygon, destArea, clipArea, texArea, colours);
}

void NineGridImage::renderTexArea(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& destArea,
                                  const CEGUI::Rectf* clipArea, const CEGUI::Rectf& texArea,
                                  const CEGUI::ColourRect& colours) const
{
    const TextModeOff textModeOff(buffer);
    if (isSet(d_stretch))
        drawNineGrid(buffer, nullptr, destArea, clipArea, texArea, colours, d_stretch);
    else
        CEGUI::BasicImage::renderTexArea(buffer, destArea, clipArea, texArea, colours);
}

void NineGridImage::drawNineGrid(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>* polygon,
                                 const CEGUI::Rectf& destArea, const CEGUI::Rectf* clipArea,
                                 const CEGUI::Rectf& texArea, const CEGUI::ColourRect& colours,
                                 const ZEPH::Vector4& grid) const
{
    // Clipped first, moved second: the grid lies over the visible part.
    CEGUI::Rectf layout = clipArea != nullptr ? destArea.getIntersection(*clipArea) : destArea;
    layout.offset(getRenderedOffset());
    const float width = layout.getWidth();
    const float height = layout.getHeight();
    // Clipped away entirely; returning here also keeps the divisions by width and height below
    // away from zero.
    if (width <= 0.0f || height <= 0.0f)
        return;

    // The grid's x, y, z and w are the left, top, right and bottom borders. Each is held between 0
    // and the whole side, so a negative border counts as none.
    float l = std::min(std::max(grid.x, 0.0f), width);
    float r = std::min(std::max(grid.z, 0.0f), width);
    float t = std::min(std::max(grid.y, 0.0f), height);
    float b = std::min(std::max(grid.w, 0.0f), height);
    if (l + r > width)
    {
        // Borders that do not fit shrink in proportion: 30 and 60 in a width of 45 are scaled by
        // 0.5 to 15 and 30, which leaves no middle.
        const float scale = width / (l + r);
        l *= scale;
        r *= scale;
    }
    if (t + b > height)
    {
        const float scale = height / (t + b);
        t *= scale;
        b *= scale;
    }

    const float left = layout.left(), top = layout.top(), right = layout.right(), bottom = layout.bottom();
    // Four lines bound three columns. The min and max keep rounding after the scaling from pushing
    // a line past the opposite edge.
    const float xs[4] = {left, std::min(left + l, right), std::max(right - r, left), right};
    const float ys[4] = {top, std::min(top + t, bottom), std::max(bottom - b, top), bottom};
    // The same border widths are used in texels, so a border is drawn one texel to one unit, and a
    // shrunk border shows less of the picture instead of squeezing it.
    const float us[4] = {texArea.left(), texArea.left() + l, texArea.right() - r, texArea.right()};
    const float vs[4] = {texArea.top(), texArea.top() + t, texArea.bottom() - b, texArea.bottom()};
    // The lines as fractions of the layout, for cutting up the colours: width 100 with borders 10
    // and 20 gives 0, 0.1, 0.8 and 1.
    const float fx[4] = {0.0f, std::max(l / width, 0.0f), std::min(1.0f - r / width, 1.0f), 1.0f};
    const float fy[4] = {0.0f, std::max(t / height, 0.0f), std::min(1.0f - b / height, 1.0f), 1.0f};

    std::vector<CEGUI::Vector2f> moved;
    if (polygon != nullptr)
    {
        // The polygon needs the same offset as the layout, or the two would no longer line up;
        // moving a copy leaves the caller's points untouched.
        moved = *polygon;
        for (CEGUI::Vector2f& point : moved)
            point += getRenderedOffset();
    }

    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // A border of 0 leaves an empty row or column, which is skipped; drawPolygonPiece
            // relies on this when it divides by the piece's size.
            if (xs[j + 1] - xs[j] <= 0.0f || ys[i + 1] - ys[i] <= 0.0f)
                continue;
            const CEGUI::Rectf piece(xs[j], ys[i], xs[j + 1], ys[i + 1]);
            const CEGUI::Rectf texRect(us[j], vs[i], us[j + 1], vs[i + 1]);
            const CEGUI::ColourRect pieceColours = colours.getSubRectangle(fx[j], fx[j + 1], fy[i], fy[i + 1]);
            if (polygon != nullptr)
                drawPolygonPiece(buffer, moved, piece, texRect, pieceColours);
            else
                drawRectPiece(buffer, piece, texRect, pieceColours);
        }
}

void NineGridImage::drawRectPiece(CEGUI::GeometryBuffer& buffer, const CEGUI::Rectf& piece,
                                  const CEGUI::Rectf& texRect, const CEGUI::ColourRect& colours) const
{
    if (d_texture == nullptr)
        return;
    const CEGUI::Vector2f& scale = d_texture->getTexelScaling();
    const float u0 = texRect.left() * scale.d_x, u1 = texRect.right() * scale.d_x;
    const float v0 = texRect.top() * scale.d_y, v1 = texRect.bottom() * scale.d_y;
    auto corner = [](CEGUI::Vertex& v, float x, float y, float u, float tv, const CEGUI::Colour& colour) {
        v.position = CEGUI::Vector3f(x, y, 0.0f);
        v.tex_coords = CEGUI::Vector2f(u, tv);
        v.colour_val = colour;
    };
    // Two triangles, 0-1-2 and 3-4-5, that share the diagonal from top left to bottom right and
    // run round the same way.
    CEGUI::Vertex quad[6];
    corner(quad[0], piece.left(), piece.top(), u0, v0, colours.d_top_left);
    corner(quad[1], piece.left(), piece.bottom(), u0, v1, colours.d_bottom_left);
    corner(quad[2], piece.right(), piece.bottom(), u1, v1, colours.d_bottom_right);
    corner(quad[3], piece.right(), piece.top(), u1, v0, colours.d_top_right);
    corner(quad[4], piece.left(), piece.top(), u0, v0, colours.d_top_left);
    corner(quad[5], piece.right(), piece.bottom(), u1, v1, colours.d_bottom_right);
    buffer.setActiveTexture(d_texture);
    buffer.appendGeometry(quad, 6);
}

void NineGridImage::drawPolygonPiece(CEGUI::GeometryBuffer& buffer, const std::vector<CEGUI::Vector2f>& polygon,
                                     const CEGUI::Rectf& piece, const CEGUI::Rectf& texRect,
                                     const CEGUI::ColourRect& colours) const
{
    if (d_texture == nullptr)
        return;
    std::vector<CEGUI::Vector2f> corners;
    // A polygon that bends inwards can meet the piece in several separate parts, and each is
    // triangulated by itself.
    for (const std::vector<CEGUI::Vector2f>& part : CEGUI::BasicImage::getPolygonRectIntersection(polygon, piece))
    {
        const std::vector<CEGUI::Vector2f> triangles = triangulate(part);
        corners.insert(corners.end(), triangles.begin(), triangles.end());
    }
    if (corners.size() < 3)
        return;

    const CEGUI::Vector2f& scale = d_texture->getTexelScaling();
    const float u0 = texRect.left() * scale.d_x, u1 = texRect.right() * scale.d_x;
    const float v0 = texRect.top() * scale.d_y, v1 = texRect.bottom() * scale.d_y;
    const float L = piece.left(), T = piece.top(), R = piece.right(), B = piece.bottom();
    const float w = R - L, h = B - T;
    std::vector<CEGUI::Vertex> vertices(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        const float x = corners[i].d_x, y = corners[i].d_y;
        // Weights for blending the corner colours: for T 0, B 10 and y 2.5, top is 0.75 and below
        // is 0.25. Each pair adds up to 1, and so do the four products.
        const float top = 1.0f - (y - T) / h, below = 1.0f - (B - y) / h;
        const float leftWeight = 1.0f - (x - L) / w, rightWeight = 1.0f - (R - x) / w;
        CEGUI::Vertex& v = vertices[i];
        v.position = CEGUI::Vector3f(x, y, 0.0f);
        v.colour_val = colours.d_top_left * (top * leftWeight) + colours.d_bottom_left * (below * leftWeight) +
                       colours.d_top_right * (top * rightWeight) + colours.d_bottom_right * (below * rightWeight);
        v.tex_coords = CEGUI::Vector2f(u0 + (x - L) / w * (u1 - u0), v0 + (y - T) / h * (v1 - v0));
    }
    buffer.setActiveTexture(d_texture);
    buffer.appendGeometry(piece, CEGUI::Rectf(u0, v0, u1, v1), colours, vertices.data(),
                          static_cast<CEGUI::uint>(vertices.size()));
}

std::vector<CEGUI::Vector2f> NineGridImage::triangulate(std::vector<CEGUI::Vector2f> p)
{
    std::vector<CEGUI::Vector2f> triangles;
    if (p.size() < 3)
        return triangles;
    // A polygon of n points gives n - 2 triangles: 5 points make 3 triangles, or 9 entries.
    triangles.reserve(3 * (p.size() - 2));
    // Each pass cuts off one ear and removes one point, so the loop ends at a triangle. p is a
    // copy and can be used up.
    while (p.size() >= 4)
    {
        const std::size_t n = p.size();
        float best = FLT_MAX;
        std::size_t bestStart = 0;
        for (std::size_t k = 0; k < n; ++k)
        {
            const CEGUI::Vector2f& p0 = p[k];
            const CEGUI::Vector2f& p1 = p[(k + 1) % n];
            const CEGUI::Vector2f& p2 = p[(k + 2) % n];
            // The third side measures its height from P1, not P2: the size rule as it stands.
            const float size = std::max({manhattan(p0, p1), manhattan(p1, p2),
                                         std::fabs(p2.d_x - p0.d_x) + std::fabs(p1.d_y - p0.d_y)});
            // Positive where the corner at P1 bulges outwards for the expected winding: (0,0),
            // (0,10), (10,0) gives 100, the reverse order -100. Three points in line give 0 and
            // are not taken as an ear.
            const float turn = (p2.d_x - p0.d_x) * (p1.d_y - p0.d_y) - (p1.d_x - p0.d_x) * (p2.d_y - p0.d_y);
            if (turn > 0.0f && size < best && !earHoldsAPoint(p, k))
            {
                best = size;
                bestStart = k;
            }
        }
        // When no corner qualifies, bestStart is still 0 and the first three points are cut off,
        // so the loop makes progress with any input.
        triangles.push_back(p[bestStart]);
        triangles.push_back(p[(bestStart + 1) % n]);
        triangles.push_back(p[(bestStart + 2) % n]);
        // Only the ear's tip goes; P0 and P2 become neighbours. n is still the size before the
        // removal.
        p.erase(p.begin() + std::ptrdiff_t((bestStart + 1) % n));
    }
    triangles.insert(triangles.end(), p.begin(), p.end());
    return triangles;
}
}
