/*
 * Holds the property and layout side of a text block: setters store a value, split the text into
 * lines again where the change calls for it, and mark the glyph quads dirty for the next draw to
 * rebuild. Markup is converted once, when the text is set, so layout and measuring work on the
 * converted text. The width of an unwrapped text is only requested here and measured when first
 * read.
 */
#include "engine/guitext/GUIRenderText.h"

#include "engine/gui/GUISystem.h"
#include "engine/log/Log.h"

namespace ZEPH
{
namespace
{
bool isUpperHexDigit(std::uint16_t unit) { return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'F'); }

// Stores the value; true when it differs from the one stored.
template <typename T>
bool changed(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}

void GUIRenderText::SetText(const GUIString& text)
{
    // Compared with what was given: the stored text is the parsed one.
    if (text == m_sourceText)
        return;
    m_sourceText = text;
    // Only the gradient branch below fills the runs, so those of the previous text must go first.
    m_runs.clear();
    // A text neither conversion changes, as most are, is copied into the stored text's own
    // storage: a conversion makes a new string.
    if (GUIFont::HasGradientNotation(text))
        m_text = ConvertColourEscapes(GUIFont::ParseRichText(text, m_runs));
    else if (hasColourEscapes(text))
        m_text = ConvertColourEscapes(text);
    else
        m_text = text;
    m_bHasLinks = HasEitherUnit(m_text.data(), m_text.length(), RTC_LINK_START, RTC_LINK_START);
    relayoutAndMeasure();
}

bool GUIRenderText::hasColourEscapes(const GUIString& text)
{
    return HasEitherUnit(text.data(), text.length(), '^', '#');
}

GUIString GUIRenderText::ConvertColourEscapes(const GUIString& text)
{
    if (!hasColourEscapes(text))
        return text;
    GUIString result;
    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::uint16_t unit = text[i];
        // Six units must follow the caret: "^FF0000" has length 7, so at i = 0 the test 6 < 7
        // passes. Lower-case digits do not count, and such a caret stays as text.
        if (unit == '^' && i + 6 < length)
        {
            bool digits = true;
            for (std::size_t d = 1; d <= 6 && digits; ++d)
                digits = isUpperHexDigit(text[i + d]);
            if (digits)
            {
                result.push_back(RTC_COLOUR);
                result.append("FF");
                result.append(text, i + 1, 6);
                // Skips the six digits; the loop's own step passes the caret.
                i += 6;
                continue;
            }
        }
        if (unit == '#' && i + 1 < length && text[i + 1] == 'n')
        {
            result.push_back('\n');
            ++i;
            continue;
        }
        result.push_back(unit);
    }
    return result;
}

void GUIRenderText::SetFont(GUIFont* font)
{
    if (changed(m_pFont, font))
        relayoutAndMeasure();
}

void GUIRenderText::SetWordWrap(bool wordWrap)
{
    if (changed(m_bWordWrap, wordWrap))
        relayoutAndMeasure();
}

// The wrap width has no effect on the extent of an unwrapped line, so nothing is measured again.
void GUIRenderText::SetWidth(float width)
{
    if (changed(m_fWidth, width))
        relayout();
}

void GUIRenderText::SetLineExtraSpace(float space)
{
    if (changed(m_fLineExtraSpace, space))
        relayout();
}

// The colour is an input to the line splitting, so wrapped text is split again.
void GUIRenderText::SetTextColor(const Color& colour)
{
    if (changed(m_textColour, colour))
        relayout();
}

void GUIRenderText::SetShadowColor(const Color& colour)
{
    if (changed(m_shadowColour, colour))
        relayout();
}

void GUIRenderText::SetBorderColor(const Color& colour)
{
    if (changed(m_borderColour, colour))
        relayout();
}

// In these setters changed() stands left of the || so that the value is stored even when the block
// is already dirty. None of the four properties affects line breaks, so a rebuild of the quads is
// enough.
void GUIRenderText::SetShadowed(bool shadowed) { m_bDirty = changed(m_bShadowed, shadowed) || m_bDirty; }
void GUIRenderText::SetBordered(bool bordered) { m_bDirty = changed(m_bBordered, bordered) || m_bDirty; }
void GUIRenderText::SetTextHorzAlign(std::int32_t alignment) { m_bDirty = changed(m_horzAlign, alignment) || m_bDirty; }
void GUIRenderText::SetTextVertAlign(std::int32_t alignment) { m_bDirty = changed(m_vertAlign, alignment) || m_bDirty; }

void GUIRenderText::SetBreakWord(bool breakAnywhere)
{
    // The value is stored with word wrap off too, and takes effect once wrapping is turned on.
    if (changed(m_bBreakWord, breakAnywhere) && m_bWordWrap)
        relayout();
}

void GUIRenderText::SetRenderOffset(float x, float y)
{
    // Each offset is stored before any || can cut the evaluation short.
    const bool movedX = changed(m_fRenderOffsetX, x);
    m_bDirty = changed(m_fRenderOffsetY, y) || movedX || m_bDirty;
}

float GUIRenderText::GetTextExtent() const
{
    return m_pFont != nullptr ? m_pFont->GetTextExtent(m_text, m_fScale) : 0.0f;
}

float GUIRenderText::GetTextStringHigh() const
{
    if (m_pFont == nullptr)
        return 0.0f;
    if (!m_bWordWrap)
        return m_pFont->GetTextHigh(m_text, 1.0f);
    float height = 0.0f;
    for (const float lineHeight : m_lineHeights)
        height += m_fLineExtraSpace + lineHeight;
    // The loop adds one space per line, one more than lies between them: two lines of 20 with a
    // space of 4 sum to 48 and give 44.
    return height - m_fLineExtraSpace;
}

// A width of 200 at scale 2 splits at 100 font units. Without wrap or font the old lines stay as
// they are.
void GUIRenderText::LayoutWordWrapText()
{
    if (!m_bWordWrap || m_pFont == nullptr)
        return;
    // Widths compare unscaled.
    m_pFont->SplitStringToMultiLine(m_fWidth / m_fScale, m_textColour, m_text, m_lines, m_lineHeights,
                                    NeedBreakWord());
    m_bDirty = true;
}

bool GUIRenderText::NeedBreakWord() const
{
    if (m_bBreakWord)
        return true;
    const GUISystem* system = GUISystem::Instance();
    const String language = system != nullptr ? system->GetCurrentLanguage() : String();
    // Only the first two letters count, so "zh" with any suffix matches. A shorter code falls
    // through to breaking anywhere.
    if (language.size() >= 2)
        return language.compare(0, 2, "zh") == 0 || language.compare(0, 2, "ja") == 0;
    // Shared by all text blocks, so the error is logged once rather than at every layout.
    static bool s_bLogged = false;
    if (!s_bLogged)
    {
        s_bLogged = true;
        ZEPH_LOG_ERROR("GUIRenderText::NeedBreakWord() got invalid language code: %s", language.c_str());
    }
    return true;
}

void GUIRenderText::recomputeTextWidth()
{
    if (!m_bWordWrap && m_pFont != nullptr)
    {
        m_bTextWidthPending = true;
        // The scale is kept with the request, as SetTextScale may change it before the width is
        // read.
        m_fTextWidthScale = m_fScale;
    }
}

float GUIRenderText::measuredTextWidth()
{
    if (m_bTextWidthPending)
    {
        // The font is not checked here: a draw without one returns before it asks for the width.
        m_fTextWidth = m_pFont->GetTextExtent(m_text, m_fTextWidthScale);
        m_bTextWidthPending = false;
    }
    return m_fTextWidth;
}

void GUIRenderText::relayout()
{
    LayoutWordWrapText();
    // Set here as well because the layout returns early for unwrapped text, whose quads must still
    // be rebuilt.
    m_bDirty = true;
}

void GUIRenderText::relayoutAndMeasure()
{
    LayoutWordWrapText();
    recomputeTextWidth();
    m_bDirty = true;
}
}
