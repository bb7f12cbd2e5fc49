#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guirender/GUIMaterialType.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using GUIImageGeometry::round;

Vector3 centreOf(const Rect& rect)
{
    return Vector3((rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f, 0.0f);
}

Rect offsetBy(const Rect& rect, float x, float y) { return Rect(rect.left + x, rect.top + y, rect.right + x, rect.bottom + y); }

Color scaled(const Color& colour, float factor)
{
    return Color(colour.r * factor, colour.g * factor, colour.b * factor, colour.a * factor);
}

// The split lines of a stretched image along one axis: the destination's and the texture's.
struct StretchLines
{
    float screen[4];
    float texture[4];
    int count;
};

StretchLines threeParts(float from, float to, float startInset, float endInset, float textureFrom,
                        float textureTo, float areaFrom, float areaTo, float inverseSize)
{
    return {{from, from + startInset, to - endInset, to},
            {textureFrom, (areaFrom + startInset) * inverseSize, (areaTo - endInset) * inverseSize, textureTo},
            3};
}

StretchLines whole(float from, float to, float textureFrom, float textureTo)
{
    return {{from, to}, {textureFrom, textureTo}, 1};
}
}

void GUIImage::CaculateRotate(const Rect& rect, const Vector3& pivot, const Vector3& rotation, QuadCorners& corners)
{
    GUIImageGeometry::rotate(rect, pivot, rotation, corners);
}

bool GUIImage::placeImage(const Rect& destination, float angleZ, float angleY, float angleX, const Rect* clip,
                          const Vector2& scale, QuadCorners& corners, Rect& uv) const
{
    Rect area = GUIImageGeometry::scaledDestination(destination, scale);
    uv = m_uv;
    if (clip != nullptr && !GUIImageGeometry::clip(destination, m_uv, *clip, area, uv))
        return false;
    area = offsetBy(area, round(m_offset.x * scale.x), round(m_offset.y * scale.y));
    CaculateRotate(area, centreOf(area), Vector3(angleX, angleY, angleZ), corners);
    return true;
}

void GUIImage::DrawImage(ImageBufferList& quads, const Rect& destination, const ColourRect& colours, float angleZ,
                         float angleY, float angleX, const Rect* clip, const ColourRect& brightness,
                         std::int32_t mirrorType, const Vector2& scale) const
{
    QuadCorners corners;
    Rect uv;
    if (!quads.empty() || !placeImage(destination, angleZ, angleY, angleX, clip, scale, corners, uv))
        return;
    quads.push_back(ImageBuffer{corners, uv, colours, m_pImageset, brightness, mirrorType});
}

void GUIImage::UpdateImageData(std::span<GUIVertexDeclaration, 4> vertices, const Rect& destination,
                               const ColourRect& colours, float angleZ, float angleY, float angleX, const Rect* clip,
                               const ColourRect& brightness, const Vector2& scale) const
{
    QuadCorners corners;
    Rect uv;
    if (placeImage(destination, angleZ, angleY, angleX, clip, scale, corners, uv))
        GUIVertexDeclaration::writeQuad(vertices.data(), corners.data(), uv, colours, brightness);
    else
        std::fill(vertices.begin(), vertices.end(), GUIVertexDeclaration());
}

void GUIImage::deriveGlyphPlacing()
{
    m_roundedOffset = Vector2(round(m_offset.x), round(m_offset.y));
    m_fUPerPixel = m_uv.getWidth() / m_area.getWidth();
    m_fVPerPixel = m_uv.getHeight() / m_area.getHeight();
    m_ownSize = Vector2(m_area.getWidth(), m_area.getHeight());
    // clipWithRatios' sums for a clip that cuts nothing off: the far edges one own width or
    // height on, the near ones zero.
    m_ownSizeUV = Rect(m_uv.left + 0.0f * m_fUPerPixel, m_uv.top + 0.0f * m_fVPerPixel,
                       m_uv.left + m_area.getWidth() * m_fUPerPixel, m_uv.top + m_area.getHeight() * m_fVPerPixel);
}

void GUIImage::drawTurnedOrAtOnce(std::int32_t codePoint, Rect placed, Rect area, Rect uv, const ColourRect& colours,
                                  FontBufferList* glyphs, const Vector2& scale, const Vector4& rotation,
                                  const Rect* windowOuterRect) const
{
    const Vector3 turn(rotation.x, rotation.y, rotation.z);
    QuadCorners corners = GUIImageGeometry::cornersOf(area);
    if (!(turn == Vector3::ZERO))
    {
        const Vector3 pivot = windowOuterRect != nullptr && rotation.w == 0.0f
                                  ? centreOf(GUIImageGeometry::scaledDestination(*windowOuterRect, scale))
                                  : centreOf(placed);
        CaculateRotate(area, pivot, turn, corners);
    }
    if (glyphs == nullptr)
    {
        m_pImageset->DrawQuad(corners, uv, colours,
                              m_pImageset->IsFreeTypeFontBuffer() ? GUIMaterial_Font : GUIMaterial_CullBack, nullptr,
                              ColourRect(Color(0.0f, 0.0f, 0.0f, 0.0f)), MWT_NONE);
        return;
    }
    glyphs->push_back(FontBuffer{corners, uv, colours, codePoint, m_pImageset});
}

namespace
{
// Calls sink(placed, turned, uv) for each patch in order: placed is the patch's offset rectangle
// (null for one clipped away), turned its corners when the image is turned (null when not, the
// corners being the rectangle's own), so that an unturned patch is built where it is stored
// rather than in corners copied after it.
template <typename Sink>
void forEachPatch(const StretchLines& columns, const StretchLines& rows, const Rect& destination, const Vector2& offset,
                  const Vector3& rotation, const Rect* clip, Sink&& sink)
{
    const Vector3 pivot = centreOf(destination);
    const bool turned = !(rotation == Vector3::ZERO);
    for (int row = 0; row < rows.count; ++row)
    {
        for (int column = 0; column < columns.count; ++column)
        {
            Rect area(columns.screen[column], rows.screen[row], columns.screen[column + 1], rows.screen[row + 1]);
            Rect uv(columns.texture[column], rows.texture[row], columns.texture[column + 1], rows.texture[row + 1]);
            if (clip != nullptr && !GUIImageGeometry::clip(area, uv, *clip, area, uv))
            {
                sink(nullptr, nullptr, uv);
                continue;
            }
            const Rect placed = offsetBy(area, offset.x, offset.y);
            if (!turned)
            {
                sink(&placed, nullptr, uv);
                continue;
            }
            QuadCorners corners;
            GUIImageGeometry::rotate(placed, pivot, rotation, corners);
            sink(&placed, &corners, uv);
        }
    }
}
}

template <typename Sink>
void GUIImage::stretch(StretchKind kind, const Rect& destination, float angleZ, float angleY, float angleX,
                       const Rect* clip, const StretchOffset& insets, Sink&& sink) const
{
    const Rect& d = destination;
    const StretchLines columns = kind == StretchKind::TopBottom
                                     ? whole(d.left, d.right, m_uv.left, m_uv.right)
                                     : threeParts(d.left, d.right, insets.left, insets.right, m_uv.left, m_uv.right,
                                                  m_area.left, m_area.right, m_pImageset->GetInvTextureWidth());
    const StretchLines rows = kind == StretchKind::LeftRight
                                  ? whole(d.top, d.bottom, m_uv.top, m_uv.bottom)
                                  : threeParts(d.top, d.bottom, insets.top, insets.bottom, m_uv.top, m_uv.bottom,
                                               m_area.top, m_area.bottom, m_pImageset->GetInvTextureHeight());
    forEachPatch(columns, rows, d, Vector2(round(m_offset.x), round(m_offset.y)), Vector3(angleX, angleY, angleZ),
                 clip, sink);
}

void GUIImage::drawStretch(StretchKind kind, ImageBufferList& quads, const Rect& destination, std::uint32_t colour,
                           float angleZ, float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                           std::uint32_t brightness, std::int32_t mirrorType) const
{
    const ColourRect colours = ColourRect::fromPacked(colour);
    const ColourRect brightnesses = ColourRect::fromPacked(brightness);
    stretch(kind, destination, angleZ, angleY, angleX, clip, insets,
            [&](const Rect* placed, const QuadCorners* turned, const Rect& uv) {
                if (placed == nullptr)
                    return;
                if (turned == nullptr)
                    quads.emplace_back(
                        GUIImageGeometry::UnturnedQuad{*placed, uv, colours, m_pImageset, brightnesses, mirrorType});
                else
                    quads.push_back(ImageBuffer{*turned, uv, colours, m_pImageset, brightnesses, mirrorType});
            });
}

void GUIImage::updateStretch(StretchKind kind, GUIVertexDeclaration* vertices, const Rect& destination,
                             std::uint32_t colour, float angleZ, float angleY, float angleX, const Rect* clip,
                             const StretchOffset& insets, std::uint32_t brightness) const
{
    const ColourRect colours = ColourRect::fromPacked(colour);
    const ColourRect brightnesses = ColourRect::fromPacked(brightness);
    stretch(kind, destination, angleZ, angleY, angleX, clip, insets,
            [&](const Rect* placed, const QuadCorners* turned, const Rect& uv) {
                if (placed == nullptr)
                    std::fill(vertices, vertices + 4, GUIVertexDeclaration());
                else
                {
                    const QuadCorners corners = turned != nullptr ? *turned : GUIImageGeometry::cornersOf(*placed);
                    GUIVertexDeclaration::writeQuad(vertices, corners.data(), uv, colours, brightnesses);
                }
                vertices += 4;
            });
}

void GUIImage::DrawStretchImage(ImageBufferList& quads, const Rect& destination, std::uint32_t colour, float angleZ,
                                float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                                std::uint32_t brightness, std::int32_t mirrorType) const
{
    drawStretch(StretchKind::NineGrid, quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                mirrorType);
}

void GUIImage::DrawStretchImageLR(ImageBufferList& quads, const Rect& destination, std::uint32_t colour,
                                  float angleZ, float angleY, float angleX, const Rect* clip,
                                  const StretchOffset& insets, std::uint32_t brightness, std::int32_t mirrorType) const
{
    drawStretch(StretchKind::LeftRight, quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                mirrorType);
}

void GUIImage::DrawStretchImageTB(ImageBufferList& quads, const Rect& destination, std::uint32_t colour,
                                  float angleZ, float angleY, float angleX, const Rect* clip,
                                  const StretchOffset& insets, std::uint32_t brightness, std::int32_t mirrorType) const
{
    drawStretch(StretchKind::TopBottom, quads, destination, colour, angleZ, angleY, angleX, clip, insets, brightness,
                mirrorType);
}

void GUIImage::UpdateStretchImageData(std::span<GUIVertexDeclaration, 36> vertices, const Rect& destination,
                                      std::uint32_t colour, float angleZ, float angleY, float angleX, const Rect* clip,
                                      const StretchOffset& insets, std::uint32_t brightness) const
{
    updateStretch(StretchKind::NineGrid, vertices.data(), destination, colour, angleZ, angleY, angleX, clip, insets,
                  brightness);
}

void GUIImage::UpdateStretchImageLRData(std::span<GUIVertexDeclaration, 12> vertices, const Rect& destination,
                                        std::uint32_t colour, float angleZ, float angleY, float angleX,
                                        const Rect* clip, const StretchOffset& insets, std::uint32_t brightness) const
{
    updateStretch(StretchKind::LeftRight, vertices.data(), destination, colour, angleZ, angleY, angleX, clip, insets,
                  brightness);
}

void GUIImage::UpdateStretchImageTBData(std::span<GUIVertexDeclaration, 12> vertices, const Rect& destination,
                                        std::uint32_t colour, float angleZ, float angleY, float angleX,
                                        const Rect* clip, const StretchOffset& insets, std::uint32_t brightness) const
{
    updateStretch(StretchKind::TopBottom, vertices.data(), destination, colour, angleZ, angleY, angleX, clip, insets,
                  brightness);
}

void GUIImage::DrawHexagon(ImageBufferList& quads, const GUIImage* side, const GUIImage* overlay,
                           const Rect& destination, const Color& topColour, const Color& sideColour,
                           const Color& overlayColour, float heightFraction, std::int32_t, const Vector2& scale) const
{
    // The block's proportions: half the width of a face's diagonal, and the heights of its
    // edges, as fractions of the square's side.
    constexpr float kHalfWidth = 0.44194174f;
    constexpr float kUpperEdge = 0.27063295f;
    constexpr float kCentre = 0.049662076f;
    constexpr float kTip = 0.4916038f;
    constexpr float kSideLift = 0.03125f;

    if (!quads.empty())
        return;
    Rect square = GUIImageGeometry::scaledDestination(destination, scale);
    square.makeSquare();
    const float width = square.getWidth();
    const float height = square.getHeight();
    const float cx = (square.left + square.right) * 0.5f;
    const float cy = square.top + width * 0.5f;
    const float lowered = (1.0f - heightFraction) * kTip * height;
    const float xl = cx - kHalfWidth * width;
    const float xr = cx + kHalfWidth * width;
    const float yA = cy - kUpperEdge * height + lowered;
    const float yB = cy - kCentre * height + lowered;
    const float yTop = cy - kTip * height + lowered;
    const float yLow = cy + kUpperEdge * height;
    const float yBottom = cy + kTip * height;

    Rect sideUV = m_uv;
    if (side != nullptr)
    {
        sideUV = side->m_uv;
        sideUV.top += kSideLift * (1.0f - heightFraction);
    }
    const QuadCorners topFace{Vector3(xl, yA, 0), Vector3(xr, yA, 0), Vector3(cx, yB, 0), Vector3(cx, yTop, 0)};
    const QuadCorners rightFace{Vector3(cx, yB, 0), Vector3(xr, yLow, 0), Vector3(cx, yBottom, 0), Vector3(xr, yA, 0)};
    const QuadCorners leftFace{Vector3(xl, yA, 0), Vector3(cx, yBottom, 0), Vector3(xl, yLow, 0), Vector3(cx, yB, 0)};
    auto add = [&](const QuadCorners& corners, const Rect& uv, const Color& colour) {
        ImageBuffer& quad = quads.emplace_back();
        quad.corners = corners;
        quad.uv = uv;
        quad.colours = ColourRect(colour);
        quad.imageset = m_pImageset;
    };
    add(topFace, m_uv, topColour);
    add(rightFace, sideUV, scaled(sideColour, 0.7f));
    add(leftFace, sideUV, scaled(sideColour, 0.5f));
    if (overlay != nullptr)
    {
        add(rightFace, overlay->m_uv, scaled(overlayColour, 0.7f));
        add(leftFace, overlay->m_uv, scaled(overlayColour, 0.5f));
    }
}
}
