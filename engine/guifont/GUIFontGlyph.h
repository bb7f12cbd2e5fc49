#pragma once

#include "engine/guiimage/GUIImage.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"

namespace ZEPH
{
// One character of a font: its image (an atlas page's or an imageset's, never owned) and how far
// it moves the pen. Pixmap glyphs say they have no bitmap.
struct GUIFontGlyph : public AllocatedObject<CategorisedAllocPolicy>
{
    GUIFontGlyph(GUIImage* image, float advance, bool hasBitmap)
        : m_pImage(image)
        , m_fAdvance(advance)
        , m_bHasBitmap(hasBitmap)
    {
    }

    GUIImage* GetImage() const { return m_pImage; }
    float GetAdvance() const { return m_fAdvance; }
    bool HasBitmap() const { return m_bHasBitmap; }
    float GetWidth() const { return m_pImage != nullptr ? m_pImage->GetWidth() : 0.0f; }
    float GetHeight() const { return m_pImage != nullptr ? m_pImage->GetHeight() : 0.0f; }
    Vector2 GetSize() const { return Vector2(GetWidth(), GetHeight()); }
    float GetRenderedAdvance() const { return m_pImage != nullptr ? GetWidth() + m_pImage->GetOffset().x : 0.0f; }

    GUIImage* m_pImage;
    float m_fAdvance;
    bool m_bHasBitmap;
};
}
