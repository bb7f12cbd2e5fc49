#pragma once

#include "engine/guiimage/GUIImage.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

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

    // An image of an imageset that may undefine it while the glyph lives (a pixmap font's, or
    // one a script chose): the glyph keeps the image's handle too, and DropUndefinedImage lets
    // go of the image once that handle stops resolving.
    void SetTrackedImage(GUIImage* image)
    {
        m_pImage = image;
        m_nImageHandle = image != nullptr ? image->ScriptHandle() : LUA_REGISTER::InvalidScriptHandle;
    }
    void DropUndefinedImage()
    {
        if (m_nImageHandle != LUA_REGISTER::InvalidScriptHandle && GUIImage::ResolveScriptHandle(m_nImageHandle) == nullptr)
        {
            m_pImage = nullptr;
            m_nImageHandle = LUA_REGISTER::InvalidScriptHandle;
        }
    }

    GUIImage* m_pImage;
    float m_fAdvance;
    bool m_bHasBitmap;
    // The handle of m_pImage when it is tracked, else InvalidScriptHandle.
    std::uint32_t m_nImageHandle = LUA_REGISTER::InvalidScriptHandle;
};
}
