#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFontGlyph.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <cfloat>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// A font of the GUI, owned by the font manager and found by name: metrics in pixels, a glyph
// table indexed by code unit, and the state the rich-text interpreter keeps while it draws.
class GUIFont : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum FontType : std::int32_t
    {
        FT_FREETYPE = 0,
        FT_PIXMAP = 1,
    };

    GUIFont(const GUIString& name, const GUIString& fileName, FontType type);
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;
    virtual ~GUIFont();

    // The glyph to draw for the code unit, or null.
    virtual GUIFontGlyph* GetGlyphData(std::uint16_t codeUnit) = 0;

    const GUIString& GetName() const { return m_name; }
    const GUIString& GetFileName() const { return m_fileName; }
    float GetBaseline() const { return m_fBaseline; }
    float GetDescender() const { return m_fDescender; }
    float GetFontHeight() const { return m_fBaseline - m_fDescender; }
    float GetLineSpacing() const { return m_fLineSpacing; }
    float GetLineExtraSpace() const { return m_fLineExtraSpace; }
    void SetLineExtraSpace(float space) { m_fLineExtraSpace = space; }
    std::int32_t GetFontType() const { return m_nFontType; }
    std::uint16_t GetHighestCodeUnit() const { return m_nHighestCodeUnit; }
    // Whether a glyph was made for the unit already (FreeType glyphs are made on first use).
    bool IsCodepointAvailable(std::uint32_t codeUnit) const
    {
        return codeUnit < m_glyphs.size() && m_glyphs[codeUnit] != nullptr;
    }
    GUIRenderImage& GetRenderImage() { return m_renderImage; }

protected:
    // Frees every glyph record and sizes the table to highest + 1 empty entries.
    void resetGlyphTable(std::uint16_t highest);

    GUIString m_name;
    GUIString m_fileName;
    float m_fBaseline = 0.0f;
    float m_fDescender = 0.0f;
    float m_fLineSpacing = 0.0f;
    float m_fLineExtraSpace = 0.0f;
    std::uint16_t m_nHighestCodeUnit = 0;
    std::vector<GUIFontGlyph*, SA<GUIFontGlyph*>> m_glyphs;

public:
    // The rich-text interpreter's state while one text is drawn.
    Color m_currentColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_defaultColour{1.0f, 1.0f, 1.0f, 1.0f};
    ColourRect m_cornerColours;
    bool m_bUseCornerColours = false;
    GUIString m_colourDigits;
    GUIString m_linkData;
    GUIString m_emoticonId;
    Rect m_linkRect;
    Vector2 m_penPosition;
    std::uint32_t m_nRichTextFlags = 0;

protected:
    std::int32_t m_nFontType;
    // Draws link underlines and emoticons.
    GUIRenderImage m_renderImage;

public:
    bool m_bInGradient = false;
    Color m_previousGradientColour{FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
};
}
