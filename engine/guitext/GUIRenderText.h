#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIRichText.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// The text block of text-showing windows: a text with its markup, laid out into lines when a
// property changes and turned into glyph quads inside a rectangle only when the rectangle, the
// corner colours or a property changed; every frame the quads go again to the GUI's batches,
// through the window's action matrix. Does not own its font: every text block is known, so that
// all of them let go of their fonts when the font manager destroys its fonts. Main thread only.
class GUIRenderText
{
public:
    enum VertAlign : std::int32_t { VA_TOP = 0, VA_CENTRE = 1, VA_BOTTOM = 2 };
    enum HorzAlign : std::int32_t { HA_LEFT = 0, HA_CENTRE = 1, HA_RIGHT = 2 };

    GUIRenderText();
    GUIRenderText(const GUIRenderText& other);
    GUIRenderText& operator=(const GUIRenderText& other) = default;
    ~GUIRenderText();
    // Once the font manager has destroyed its fonts: every text block holds none, and the texts
    // queued for this frame go undrawn.
    static void ForgetFonts();

    // Each setter does nothing for the value already stored.
    void SetText(const GUIString& text);
    void SetFont(GUIFont* font);
    void SetWordWrap(bool wordWrap);
    void SetWidth(float width);
    void SetLineExtraSpace(float space);
    void SetTextColor(const Color& colour);
    void SetShadowColor(const Color& colour);
    void SetBorderColor(const Color& colour);
    void SetShadowed(bool shadowed);
    void SetBordered(bool bordered);
    void SetTextHorzAlign(std::int32_t alignment);
    void SetTextVertAlign(std::int32_t alignment);
    void SetBreakWord(bool breakAnywhere);
    // Changes neither the layout nor the quads until something else does.
    void SetTextScale(float scale) { m_fScale = scale; }
    // Added to every line's position.
    void SetRenderOffset(float x, float y);

    GUIFont* GetFont() const { return m_pFont; }
    const GUIString& GetText() const { return m_text; }
    bool IsWordWrap() const { return m_bWordWrap; }
    bool IsBreakWord() const { return m_bBreakWord; }
    bool IsShadowed() const { return m_bShadowed; }
    bool IsBordered() const { return m_bBordered; }
    const Color& GetTextColor() const { return m_textColour; }
    const Color& GetShadowColor() const { return m_shadowColour; }
    const Color& GetBorderColor() const { return m_borderColour; }
    float GetLineExtraSpace() const { return m_fLineExtraSpace; }
    std::int32_t GetTextHorzAlign() const { return m_horzAlign; }
    std::int32_t GetTextVertAlign() const { return m_vertAlign; }
    float GetTextScale() const { return m_fScale; }
    Vector2 GetRenderOffset() const { return Vector2(m_fRenderOffsetX, m_fRenderOffsetY); }
    const GUIFont::LineList& GetTextStringList() const { return m_lines; }
    const GUIFont::HeightList& GetLineHeights() const { return m_lineHeights; }
    const FontBufferList& GetGlyphBuffer() const { return m_glyphs; }
    bool IsDirty() const { return m_bDirty; }

    // One line's width at the text scale; 0 without a font.
    float GetTextExtent() const;
    // The height of the text: one line's without word wrap, else the lines' with the spaces
    // between them.
    float GetTextStringHigh() const;

    void LayoutWordWrapText();
    // Break between any two characters: when asked to, or for Chinese and Japanese.
    bool NeedBreakWord() const;

    // Draws the text in the rectangle for the window (null: none). Quads are rebuilt only when
    // the rectangle or corner colours differ from the last call's or a property changed.
    void DrawGUIText(const Rect& rect, GUIWindow* window, bool useCornerColours, const ColourRect& cornerColours,
                     const Vector4& rotation);
    // The same, cut to the clip instead of the window's clipped area (an edit box's inset).
    void DrawGUIText(const Rect& rect, const Rect& clip, GUIWindow* window, bool useCornerColours,
                     const ColourRect& cornerColours, const Vector4& rotation);
    // The quads through the window's action matrix; a page not yet on the GPU is left out.
    void SubmitBuffer(GUIWindow* window) const;

    // Glyph buffers made elsewhere, drawn as they are in the GUI pass.
    static void QueueTextBuffer(GUIFont* font, const FontBufferList& glyphs);
    static void DrawTextBuffer();

    // "^RRGGBB" becomes an opaque colour code and "#n" a line feed.
    static GUIString ConvertColourEscapes(const GUIString& text);

private:
    // Whether ConvertColourEscapes changes the text: whether it has a "^" or a "#".
    static bool hasColourEscapes(const GUIString& text);
    void recomputeTextWidth();
    // The width recomputeTextWidth asked for, measured now if it has not been.
    float measuredTextWidth();
    void relayout();
    void relayoutAndMeasure();
    // The rebuild of DrawGUIText: lines drawn into the glyph buffer, sorted by page.
    void buildGlyphs(const Rect& rect, const Rect& clip, GUIWindow* window, bool useCornerColours,
                     const ColourRect& cornerColours, const Vector4& rotation);
    // SubmitBuffer right after a rebuild, taking each quad's page from the buffer.
    void submitBuilt(GUIWindow* window) const;

    std::int32_t m_vertAlign = VA_TOP;
    std::int32_t m_horzAlign = HA_LEFT;
    bool m_bWordWrap = false;
    bool m_bBreakWord = false;
    GUIFont* m_pFont = nullptr;
    bool m_bShadowed = false;
    Color m_shadowColour{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_bBordered = false;
    Color m_borderColour{0.0f, 0.0f, 0.0f, 1.0f};
    GUIString m_text;
    // The text as given, so that setting it again changes nothing.
    GUIString m_sourceText;
    float m_fTextWidth = 0.0f;
    // Most text is left-aligned and never reads its width: it is measured when first read, at the
    // scale it was asked for at.
    bool m_bTextWidthPending = false;
    float m_fTextWidthScale = 1.0f;
    GUIFont::LineList m_lines;
    GUIFont::HeightList m_lineHeights;
    float m_fWidth = 0.0f;
    Color m_textColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fScale = 1.0f;
    bool m_bDirty = true;
    FontBufferList m_glyphs;
    Rect m_cachedRect;
    bool m_bCachedUseCornerColours = false;
    ColourRect m_cachedCornerColours{Color(1.0f, 1.0f, 1.0f, 1.0f)};
    float m_fRenderOffsetX = 0.0f;
    float m_fRenderOffsetY = 0.0f;
    float m_fLineExtraSpace = 0.0f;
    GradientRunQueue m_runs;
    // Links are registered while drawing and forgotten every frame: a text that has one is
    // drawn again every frame.
    bool m_bHasLinks = false;
};
}
