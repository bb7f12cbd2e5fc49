// Widths and heights of one-line texts.
#include "engine/guifont/GUIFont.h"

#include "engine/util/StringUtil.h"

#include <algorithm>

namespace ZEPH
{
float GUIFont::GetTextExtent(const GUIString& text, float scale)
{
    float running = 0.0f;
    float farthest = 0.0f;
    m_penPosition.x = 0.0f;
    const auto measure = [&](const GUIFontGlyph& glyph) {
        const float rightEdge = glyph.GetRenderedAdvance() * scale + running;
        running += glyph.GetAdvance() * scale;
        farthest = std::max(farthest, rightEdge);
    };
    CalledGlyph called;
    const std::uint16_t* const end = text.end();
    for (const std::uint16_t* next = text.begin(); next != end; ++next)
    {
        // Plain units whose glyph is known, without a call: around one the sums would be kept in
        // memory, and every unit would wait for the last one's to be read back.
        const std::size_t tableSize = plainGlyphTableSize();
        GUIFontGlyph* const* const table = m_glyphs.data();
        for (; next != end && tableSize != 0 && !isControlUnit(*next); ++next)
        {
            const GUIFontGlyph* glyph = nullptr;
            if (!knownGlyph(*next, tableSize, table, called, glyph))
                break;
            if (glyph != nullptr)
                measure(*glyph);
        }
        if (next == end)
            break;
        const std::uint16_t unit = *next;
        if (ProcessControlCode(unit, nullptr) || unit == RTC_GRADIENT_MARK)
            continue;
        const GUIFontGlyph* glyph = FindGlyph(unit);
        called = CalledGlyph{unit, glyph};
        if (glyph != nullptr)
            measure(*glyph);
    }
    ResetParseState();
    // The pen has moved by the emoticons only.
    return std::max(running, farthest) + m_penPosition.x;
}

float GUIFont::GetStringWidth(const GUIString& text)
{
    const GUIString plain(StringUtil::StripRichText(String(text.c_str())).c_str());
    float width = 0.0f;
    for (const std::uint16_t unit : plain)
    {
        if (ProcessControlCode(unit, nullptr) || unit == RTC_GRADIENT_MARK)
            continue;
        if (const GUIFontGlyph* glyph = FindGlyph(unit))
            width += glyph->GetAdvance();
    }
    // Reset as every other measure is: a colour read left open would eat the next text.
    ResetParseState();
    return width;
}

float GUIFont::GetTextHigh(const GUIString& text, float scale)
{
    for (const std::uint16_t unit : text)
        ProcessControlCode(unit, nullptr);
    const float height = std::max(m_fLineSpacing + m_fLineExtraSpace, m_fTallestEmoticon) * scale;
    ResetParseState();
    return height;
}
}
