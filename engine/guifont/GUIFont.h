#pragma once

#include "engine/gui/ColourRect.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFontGlyph.h"
#include "engine/guifont/GUIRichText.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/script/ScriptHandled.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// A font of the GUI, owned by the font manager and found by name: metrics in pixels, a glyph
// table indexed by code unit, and the state the rich-text interpreter keeps while it draws.
// Scripts hold it by handle: the manager destroys every font at once.
class GUIFont : public AllocatedObject<CategorisedAllocPolicy>, public LUA_REGISTER::ScriptHandled<GUIFont>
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
    // GetGlyphData, answered inline for a glyph already made with a bitmap by a kind of font that
    // answers those from its table as they are: text asks for every character it measures and draws.
    GUIFontGlyph* FindGlyph(std::uint16_t codeUnit)
    {
        if (m_bTableAnswersDrawnGlyphs && codeUnit <= m_nHighestCodeUnit && codeUnit < m_glyphs.size())
        {
            GUIFontGlyph* glyph = m_glyphs[codeUnit];
            if (glyph != nullptr && glyph->HasBitmap())
                return glyph;
        }
        return GetGlyphData(codeUnit);
    }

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
    // A font a script had its manager make, charged to the script's state until the manager
    // destroys it.
    LUA_REGISTER::NativeCharge& ScriptMadeCharge() { return m_scriptMadeCharge; }

    // Measuring, line breaking and drawing of one-line texts with their markup; each leaves the
    // interpreter reset.
    using LineList = std::vector<GUIString, SA<GUIString>>;
    using HeightList = std::vector<float, SA<float>>;
    // The pen's advance or the farthest glyph image edge, whichever is more, plus emoticons.
    float GetTextExtent(const GUIString& text, float scale);
    // The plain advances, gradient notation removed; no emoticons, not scaled.
    float GetStringWidth(const GUIString& text);
    float GetTextHigh(const GUIString& text, float scale);
    // Lines no wider than maxWidth (unscaled), each starting with the colour and link it
    // continues, broken at whitespace or, with breakAnywhere, between any two characters.
    const LineList& SplitStringToMultiLine(float maxWidth, const Color& colour, const GUIString& text, LineList& lines,
                                           HeightList& heights, bool breakAnywhere = false);
    void RenderText(const GUIString& text, const GUITextDrawArgs& args, const Color& colour);
    void RenderTextCornerColours(const GUIString& text, const GUITextDrawArgs& args, const ColourRect& corners);

    // The rich-text interpreter. True when the unit is markup, neither measured nor drawn; links
    // are registered and underlined only when a window is given.
    bool ProcessControlCode(std::uint16_t unit, const GUITextWindow* window)
    {
        // Plain text outside any markup, the common case, answered inline: every measured and
        // drawn character asks.
        if ((m_nRichTextFlags & (RTF_READING_COLOUR | RTF_IN_LINK | RTF_READING_EMOTICON)) == 0 &&
            (unit < RTC_COLOUR || unit > RTC_EMOTICON_END))
            return false;
        return processMarkup(unit, window);
    }
    // Longer hyperlink data is cut.
    static constexpr std::size_t MaxLinkData = 1024;
    // Whether ProcessControlCode would take the unit as markup, without interpreting it.
    bool IsMarkup(std::uint16_t unit) const;
    void ResetParseState();
    // Gradient notation "&$[colours]$text$&" becomes the text between two gradient marks and a
    // run in runs; a text without "&$[" is kept as it is.
    static GUIString ParseRichText(const GUIString& text, GradientRunQueue& runs);
    // Whether ParseRichText changes the text: whether it has "&$[".
    static bool HasGradientNotation(const GUIString& text);
    // Colours RRGGBBAA separated by "-"; a part that is no number reads as 0.
    static ColourList ParseColourList(const String& text);
    // Appends a run of count + 1 colours through the colours, none for no colours or more than
    // count + 1.
    static void BuildGradientRun(std::size_t count, const ColourList& colours, GradientRunQueue& runs);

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
    // Set by a kind whose GetGlyphData answers a made glyph with a bitmap with its table entry.
    bool m_bTableAnswersDrawnGlyphs = false;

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
    float m_fLineStartX = 0.0f;
    float m_fTallestEmoticon = 0.0f;

protected:
    enum RichTextFlag : std::uint32_t
    {
        RTF_READING_COLOUR = 1u << 0,
        RTF_IN_LINK = 1u << 1,
        RTF_READING_LINK_DATA = 1u << 2,
        RTF_READING_EMOTICON = 1u << 3,
        RTF_DRAWING = 1u << 4,
        RTF_LINK_DATA_CUT = 1u << 5,
    };
    bool hasFlag(RichTextFlag flag) const { return (m_nRichTextFlags & flag) != 0; }
    void setFlag(RichTextFlag flag, bool on)
    {
        m_nRichTextFlags = on ? m_nRichTextFlags | flag : m_nRichTextFlags & ~flag;
    }
    // ProcessControlCode past its plain-text answer.
    bool processMarkup(std::uint16_t unit, const GUITextWindow* window);
    // Draws the line with the interpreter's colour or corner colours, set by the two callers.
    void RenderTextImpl(const GUIString& text, const GUITextDrawArgs& args);
    // The units below it have the glyph FindGlyph answers inline in the table, while no markup is
    // being read: 0 when only a call answers.
    std::size_t plainGlyphTableSize() const
    {
        if (!m_bTableAnswersDrawnGlyphs ||
            (m_nRichTextFlags & (RTF_READING_COLOUR | RTF_IN_LINK | RTF_READING_EMOTICON)) != 0)
            return 0;
        return std::min<std::size_t>(std::size_t(m_nHighestCodeUnit) + 1, m_glyphs.size());
    }
    // A unit of markup or a gradient mark, neither measured nor drawn as a glyph.
    static constexpr bool isControlUnit(std::uint16_t unit) { return unit >= RTC_COLOUR && unit <= RTC_GRADIENT_MARK; }
    // A unit FindGlyph answered through a call while one line is measured or drawn, with the
    // answer: nothing changes it before the line is done, so the loops without calls take it
    // again (a space, mostly, whose glyph has no bitmap).
    struct CalledGlyph
    {
        std::uint32_t unit = 0x10000;
        const GUIFontGlyph* glyph = nullptr;
    };
    // The glyph FindGlyph answers for a plain unit, from the table below tableSize or the one
    // remembered: false when only a call answers.
    static bool knownGlyph(std::uint16_t unit, std::size_t tableSize, GUIFontGlyph* const* table,
                           const CalledGlyph& called, const GUIFontGlyph*& glyph)
    {
        glyph = unit < tableSize ? table[unit] : nullptr;
        if (glyph != nullptr && glyph->HasBitmap())
            return true;
        glyph = called.glyph;
        return unit == called.unit;
    }
    // RenderTextImpl's units from from on while they are glyphs the table answers outside
    // markup, for a line into a list, clipped, unscaled, unturned, without shadow, border,
    // gradient or clicked link: answers the first unit it left (end at the end).
    const std::uint16_t* drawPlainRun(const std::uint16_t* from, const std::uint16_t* end, const GUITextDrawArgs& args,
                                      const CalledGlyph& called);
    // At a link's end: registers the link and draws its underline.
    void finishLink(const GUITextWindow& window);

    std::int32_t m_nFontType;
    // Draws link underlines and emoticons.
    GUIRenderImage m_renderImage;
    LUA_REGISTER::NativeCharge m_scriptMadeCharge;

public:
    bool m_bInGradient = false;
    Color m_previousGradientColour{FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
};
}
