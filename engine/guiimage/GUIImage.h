#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIString.h"
#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/guirender/GUIVertexDeclaration.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ScriptHandled.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace ZEPH
{
class GUIImageset;

// The insets of a stretched image, in pixels of both the screen and the image.
struct StretchOffset
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// One named rectangle of an imageset's texture. Made by GUIImageset::DefineImage, owned and
// deleted by its imageset; the uv is fixed from the texture size known at definition. Scripts
// hold it by handle: an imageset may undefine it under them.
class GUIImage : public AllocatedObject<CategorisedAllocPolicy>, public LUA_REGISTER::ScriptHandled<GUIImage>
{
public:
    GUIImage(GUIImageset* imageset, const GUIString& name, const Rect& uv, const Rect& area, const Vector2& offset)
        : m_pImageset(imageset)
        , m_name(name)
        , m_uv(uv)
        , m_area(area)
        , m_offset(offset)
    {
        deriveGlyphPlacing();
    }
    GUIImage(const GUIImage&) = delete;
    GUIImage& operator=(const GUIImage&) = delete;

    // The native bytes of an image of that name: itself and its name's units.
    static std::size_t heldBytes(const GUIString& name)
    {
        return sizeof(GUIImage) + name.length() * sizeof(GUIString::value_type);
    }
    // A script made this image, or defined it into a set: its charge goes with the image.
    void holdScriptCharge(LUA_REGISTER::NativeCharge charge) { m_scriptCharge = std::move(charge); }

    GUIImageset* GetImageset() const { return m_pImageset; }
    const GUIString& GetName() const { return m_name; }
    // Texture coordinates (left, top, right, bottom).
    const Rect& GetUV() const { return m_uv; }
    // Overwrites the texture coordinates only.
    void SetUV(const Rect& uv)
    {
        m_uv = uv;
        deriveGlyphPlacing();
    }
    // The rectangle in texture pixels.
    const Rect& GetArea() const { return m_area; }
    // Added to the destination when the image is drawn.
    const Vector2& GetOffset() const { return m_offset; }
    float GetWidth() const { return m_area.getWidth(); }
    float GetHeight() const { return m_area.getHeight(); }

    // Drawing into image-renderer quads. Angles are degrees in the order z, y, x; a null clip
    // clips nothing; pixel positions are rounded half away from zero.

    // The corners of rect, turned by rotation (x, y, z) about pivot.
    static void CaculateRotate(const Rect& rect, const Vector3& pivot, const Vector3& rotation, QuadCorners& corners);
    // One quad, appended only to an empty list. A clipped quad is not scaled.
    void DrawImage(ImageBufferList& quads, const Rect& destination, const ColourRect& colours, float angleZ,
                   float angleY, float angleX, const Rect* clip, const ColourRect& brightness, std::int32_t mirrorType,
                   const Vector2& scale) const;
    // One glyph quad, always appended: scaled and offset, then clipped. It turns by rotation
    // (x, y, z) about its own centre, or, with a window's unclipped outer rectangle and
    // rotation.w 0, about that rectangle's centre scaled as the glyph is. Without a list the
    // quad is drawn at once, in the font material for a glyph-atlas set.
    void DrawFontImage(std::int32_t codePoint, const Rect& destination, const Rect* clip, const ColourRect& colours,
                       FontBufferList* glyphs, const Vector2& scale, const Vector4& rotation,
                       const Rect* windowOuterRect) const;
    // DrawFontImage at scale 1, unturned, clipped and into a list, as text draws most glyphs:
    // the same quad, its corners rounded in vector lanes.
    void DrawUnscaledFontImage(std::int32_t codePoint, const Rect& destination, const Rect& clip,
                               const ColourRect& colours, FontBufferList& glyphs) const;
    // Nine patches (three by three), or three side by side (LR) or stacked (TB); the insets cut
    // both the destination and the image's area. Clipped-away patches are left out.
    void DrawStretchImage(ImageBufferList& quads, const Rect& destination, std::uint32_t colour, float angleZ,
                          float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                          std::uint32_t brightness, std::int32_t mirrorType) const;
    void DrawStretchImageLR(ImageBufferList& quads, const Rect& destination, std::uint32_t colour, float angleZ,
                            float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                            std::uint32_t brightness, std::int32_t mirrorType) const;
    void DrawStretchImageTB(ImageBufferList& quads, const Rect& destination, std::uint32_t colour, float angleZ,
                            float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                            std::uint32_t brightness, std::int32_t mirrorType) const;
    // The same quads written as four vertices each into a caller's array; a quad clipped away
    // is four zero vertices, so the array is always filled.
    void UpdateImageData(std::span<GUIVertexDeclaration, 4> vertices, const Rect& destination,
                         const ColourRect& colours, float angleZ, float angleY, float angleX, const Rect* clip,
                         const ColourRect& brightness, const Vector2& scale) const;
    void UpdateStretchImageData(std::span<GUIVertexDeclaration, 36> vertices, const Rect& destination,
                                std::uint32_t colour, float angleZ, float angleY, float angleX, const Rect* clip,
                                const StretchOffset& insets, std::uint32_t brightness) const;
    void UpdateStretchImageLRData(std::span<GUIVertexDeclaration, 12> vertices, const Rect& destination,
                                  std::uint32_t colour, float angleZ, float angleY, float angleX, const Rect* clip,
                                  const StretchOffset& insets, std::uint32_t brightness) const;
    void UpdateStretchImageTBData(std::span<GUIVertexDeclaration, 12> vertices, const Rect& destination,
                                  std::uint32_t colour, float angleZ, float angleY, float angleX, const Rect* clip,
                                  const StretchOffset& insets, std::uint32_t brightness) const;
    // An isometric block in the square of the destination: this image on the top face, the
    // side image (else this one) on the two shaded side faces, and the overlay image over
    // them. Appended only to an empty list; not rotated, no offset.
    void DrawHexagon(ImageBufferList& quads, const GUIImage* side, const GUIImage* overlay, const Rect& destination,
                     const Color& topColour, const Color& sideColour, const Color& overlayColour,
                     float heightFraction, std::int32_t unused, const Vector2& scale) const;

    // Takes over another image's rectangle, texture coordinates and offset.
    void Redefine(const GUIImage& other)
    {
        m_uv = other.m_uv;
        m_area = other.m_area;
        m_offset = other.m_offset;
        deriveGlyphPlacing();
    }

private:
    enum class StretchKind
    {
        NineGrid,
        LeftRight,
        TopBottom,
    };
    // DrawImage's placement: false when the clip leaves nothing.
    bool placeImage(const Rect& destination, float angleZ, float angleY, float angleX, const Rect* clip,
                    const Vector2& scale, QuadCorners& corners, Rect& uv) const;
    template <typename Sink>
    void stretch(StretchKind kind, const Rect& destination, float angleZ, float angleY, float angleX, const Rect* clip,
                 const StretchOffset& insets, Sink&& sink) const;
    void drawStretch(StretchKind kind, ImageBufferList& quads, const Rect& destination, std::uint32_t colour,
                     float angleZ, float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                     std::uint32_t brightness, std::int32_t mirrorType) const;
    void updateStretch(StretchKind kind, GUIVertexDeclaration* vertices, const Rect& destination, std::uint32_t colour,
                       float angleZ, float angleY, float angleX, const Rect* clip, const StretchOffset& insets,
                       std::uint32_t brightness) const;

    // What each glyph of this image drawn at scale 1 would work out again: the offset rounded,
    // and the texture coordinates per pixel of the image's own size.
    void deriveGlyphPlacing();
    // DrawFontImage past its inline unturned path: a turned glyph, or one drawn at once. The
    // rectangles come as values, so that the inline path keeps its own in registers.
    void drawTurnedOrAtOnce(std::int32_t codePoint, Rect placed, Rect area, Rect uv, const ColourRect& colours,
                            FontBufferList* glyphs, const Vector2& scale, const Vector4& rotation,
                            const Rect* windowOuterRect) const;

    GUIImageset* m_pImageset;
    GUIString m_name;
    Rect m_uv;
    Rect m_area;
    Vector2 m_offset;
    Vector2 m_roundedOffset;
    float m_fUPerPixel = 0.0f;
    float m_fVPerPixel = 0.0f;
    // The image's width and height, and the texture coordinates the clip works out for a glyph
    // of that size inside it.
    Vector2 m_ownSize;
    Rect m_ownSizeUV;
    LUA_REGISTER::NativeCharge m_scriptCharge;
};

// Inline: text draws thousands of glyphs a frame, and the call was a good part of each.
[[gnu::always_inline]] inline void GUIImage::DrawFontImage(std::int32_t codePoint, const Rect& destination,
                                                           const Rect* clip, const ColourRect& colours,
                                                           FontBufferList* glyphs, const Vector2& scale,
                                                           const Vector4& rotation, const Rect* windowOuterRect) const
{
    using GUIImageGeometry::round;
    // The derived values are the same quotients and roundings of the same operands, so they
    // stand in for them exactly.
    const bool unscaled = scale.x == 1.0f && scale.y == 1.0f;
    const Vector2 offset =
        unscaled ? m_roundedOffset : Vector2(round(m_offset.x * scale.x), round(m_offset.y * scale.y));
    const Rect scaled = GUIImageGeometry::scaledDestination(destination, scale);
    const Rect placed(scaled.left + offset.x, scaled.top + offset.y, scaled.right + offset.x, scaled.bottom + offset.y);
    Rect area = placed;
    Rect uv = m_uv;
    if (clip != nullptr)
    {
        const float width = placed.getWidth();
        const float height = placed.getHeight();
        const float uPerPixel = width == m_area.getWidth() ? m_fUPerPixel : m_uv.getWidth() / width;
        const float vPerPixel = height == m_area.getHeight() ? m_fVPerPixel : m_uv.getHeight() / height;
        if (!GUIImageGeometry::clipWithRatios(placed, m_uv, uPerPixel, vPerPixel, *clip, area, uv))
            return;
    }
    // Most glyphs are not turned, and only a turned one needs its pivot.
    if (glyphs != nullptr && rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f)
    {
        glyphs->emplace_back(GUIImageGeometry::UnturnedGlyph{area, uv, colours, codePoint, m_pImageset});
        return;
    }
    drawTurnedOrAtOnce(codePoint, placed, area, uv, colours, glyphs, scale, rotation, windowOuterRect);
}

[[gnu::always_inline]] inline void GUIImage::DrawUnscaledFontImage(std::int32_t codePoint, const Rect& destination,
                                                                   const Rect& clip, const ColourRect& colours,
                                                                   FontBufferList& glyphs) const
{
    using GUIImageGeometry::roundLanes;
    static_assert(sizeof(Rect) == 4 * sizeof(float));
    // scaledDestination's left and top, then its right and bottom from them, at scale 1; each
    // pair twice, so that no lane is left without a pixel.
    const __m128 leftTop =
        roundLanes(_mm_setr_ps(destination.left, destination.top, destination.left, destination.top));
    const float width = destination.getWidth();
    const float height = destination.getHeight();
    const __m128 rightBottom = roundLanes(_mm_add_ps(leftTop, _mm_setr_ps(width, height, width, height)));
    const __m128 offset = _mm_setr_ps(m_roundedOffset.x, m_roundedOffset.y, m_roundedOffset.x, m_roundedOffset.y);
    const __m128 placedLanes = _mm_add_ps(_mm_movelh_ps(leftTop, rightBottom), offset);
    Rect placed;
    _mm_storeu_ps(&placed.left, placedLanes);
    // At the image's own size and inside the clip, as most glyphs are, the clip keeps the quad
    // and its texture coordinates as they were worked out for the image. Width and height are
    // right - left and bottom - top, as Rect works them out.
    const __m128 clipLanes = _mm_loadu_ps(&clip.left);
    const __m128 size = _mm_sub_ps(_mm_movehl_ps(placedLanes, placedLanes), placedLanes);
    const __m128 ownSize = _mm_setr_ps(m_ownSize.x, m_ownSize.y, 0.0f, 0.0f);
    const int fits = (_mm_movemask_ps(_mm_cmpge_ps(placedLanes, clipLanes)) & 0x3) |
                     (_mm_movemask_ps(_mm_cmple_ps(placedLanes, clipLanes)) & 0xC) |
                     (_mm_movemask_ps(_mm_cmpeq_ps(size, ownSize)) & 0x3) << 4;
    if (fits == 0x3F) [[likely]]
    {
        glyphs.emplace_back(GUIImageGeometry::UnturnedGlyph{placed, m_ownSizeUV, colours, codePoint, m_pImageset});
        return;
    }
    const float placedWidth = placed.getWidth();
    const float placedHeight = placed.getHeight();
    const float uPerPixel = placedWidth == m_area.getWidth() ? m_fUPerPixel : m_uv.getWidth() / placedWidth;
    const float vPerPixel = placedHeight == m_area.getHeight() ? m_fVPerPixel : m_uv.getHeight() / placedHeight;
    Rect area;
    Rect uv;
    if (GUIImageGeometry::clipWithRatios(placed, m_uv, uPerPixel, vPerPixel, clip, area, uv))
        glyphs.emplace_back(GUIImageGeometry::UnturnedGlyph{area, uv, colours, codePoint, m_pImageset});
}
}
