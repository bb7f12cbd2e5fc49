// Breaking a text into lines that fit a width, in word or break-anywhere mode.
#include "engine/guifont/GUIFont.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
bool isBreakingSpace(std::uint16_t unit)
{
    return unit == ' ' || unit == '\t' || unit == '\v' || unit == '\f' || unit == '\r';
}

// Whether a raw gradient notation "&$[" starts at index.
bool startsNotation(const GUIString& text, std::size_t index)
{
    return text[index] == '&' && index + 2 < text.length() && text[index + 1] == '$' && text[index + 2] == '[';
}

void appendColourCode(GUIString& line, const Color& colour)
{
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%08X", colour.getAsARGB());
    line.push_back(RTC_COLOUR);
    line.append(digits);
}
}

const GUIFont::LineList& GUIFont::SplitStringToMultiLine(float maxWidth, const Color& colour, const GUIString& text,
                                                          LineList& lines, HeightList& heights, bool breakAnywhere)
{
    m_currentColour = colour;
    lines.clear();
    heights.clear();
    const float plainHeight = m_fLineSpacing + m_fLineExtraSpace;

    GUIString line;
    float lineWidth = 0.0f;
    bool lineHasContent = false;
    bool lineHasEmoticon = false;
    float lineTallest = 0.0f;
    GUIString word;
    float wordWidth = 0.0f;
    GUIString held; // an emoticon's start and id until its end
    enum class Stretch { None, Marked, Raw } stretchKind = Stretch::None;
    GUIString stretch;
    float stretchWidth = 0.0f;
    bool rawHead = false;
    bool rawBracketSeen = false;

    const auto pushLine = [&] {
        lines.push_back(line);
        heights.push_back(lineHasEmoticon ? std::max(plainHeight, lineTallest) : plainHeight);
    };
    const auto endLine = [&] {
        const bool inLink = hasFlag(RTF_IN_LINK);
        if (inLink)
            line.push_back(RTC_LINK_END);
        pushLine();
        line.clear();
        lineWidth = 0.0f;
        lineHasContent = false;
        lineHasEmoticon = false;
        lineTallest = 0.0f;
        if (inLink)
        {
            line.push_back(RTC_LINK_START);
            line.push_back('{');
            line.append(m_linkData);
            line.push_back('}');
        }
        appendColourCode(line, m_currentColour);
    };
    // A line that holds nothing wide yet is not ended: an item wider than the whole width
    // stands alone on its line instead of after an empty one.
    const auto makeRoom = [&](float width) {
        if (lineWidth > 0.0f && maxWidth < lineWidth + width)
            endLine();
    };
    const auto place = [&](const GUIString& units, float width) {
        makeRoom(width);
        line.append(units);
        lineWidth += width;
        lineHasContent = true;
    };
    const auto flushWord = [&] {
        if (word.empty())
            return;
        place(word, wordWidth);
        word.clear();
        wordWidth = 0.0f;
    };
    const auto closeStretch = [&] {
        place(stretch, stretchWidth);
        stretch.clear();
        stretchWidth = 0.0f;
        stretchKind = Stretch::None;
    };

    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const std::uint16_t unit = text[i];
        if (stretchKind == Stretch::None && startsNotation(text, i))
        {
            flushWord();
            stretchKind = Stretch::Raw;
            rawHead = true;
            rawBracketSeen = false;
            stretch.push_back(unit);
            continue;
        }
        if (stretchKind != Stretch::None)
        {
            // A stretch is placed whole; its marks and its notation up to the run text take no room.
            stretch.push_back(unit);
            if (ProcessControlCode(unit, nullptr))
                continue;
            if ((stretchKind == Stretch::Marked && unit == RTC_GRADIENT_MARK) ||
                (stretchKind == Stretch::Raw && unit == '&'))
            {
                closeStretch();
                continue;
            }
            if (stretchKind == Stretch::Raw && rawHead)
            {
                rawBracketSeen = rawBracketSeen || unit == ']';
                rawHead = !(rawBracketSeen && unit == '$');
                continue;
            }
            if (unit == RTC_GRADIENT_MARK || unit == '$' || unit == '&')
                continue;
            if (const GUIFontGlyph* glyph = GetGlyphData(unit))
                stretchWidth += glyph->GetAdvance();
            continue;
        }
        // Markup keeps its place in the text: the word gathered so far goes before it, and a
        // line ended for that word continues the state from before the markup.
        if (!hasFlag(RTF_READING_EMOTICON) && IsMarkup(unit))
            flushWord();
        if (unit == RTC_EMOTICON_END)
        {
            // The emoticon's room is what the interpreter measures for it just now.
            const float penBefore = m_penPosition.x;
            const float tallestBefore = m_fTallestEmoticon;
            m_fTallestEmoticon = 0.0f;
            ProcessControlCode(unit, nullptr);
            const float width = m_penPosition.x - penBefore;
            const float height = m_fTallestEmoticon;
            m_fTallestEmoticon = std::max(tallestBefore, height);
            held.push_back(unit);
            makeRoom(width);
            lineTallest = std::max(lineTallest, height + m_fLineExtraSpace);
            lineHasEmoticon = true;
            line.append(held);
            lineWidth += width;
            lineHasContent = true;
            held.clear();
            continue;
        }
        if (ProcessControlCode(unit, nullptr))
        {
            if (hasFlag(RTF_READING_EMOTICON))
            {
                held.push_back(unit);
                continue;
            }
            line.push_back(unit);
            lineHasContent = true;
            continue;
        }
        if (unit == RTC_GRADIENT_MARK)
        {
            flushWord();
            stretchKind = Stretch::Marked;
            stretch.push_back(unit);
            continue;
        }
        if (unit == '\n')
        {
            flushWord();
            endLine();
            continue;
        }
        const GUIFontGlyph* glyph = GetGlyphData(unit);
        if (glyph == nullptr)
            continue;
        const float advance = glyph->GetAdvance();
        if (breakAnywhere)
        {
            makeRoom(advance);
            line.push_back(unit);
            lineWidth += advance;
            lineHasContent = true;
        }
        else if (isBreakingSpace(unit))
        {
            flushWord();
            word.push_back(unit);
            wordWidth = advance;
        }
        else
        {
            word.push_back(unit);
            wordWidth += advance;
        }
    }
    // A stretch never closed is placed as it is.
    if (stretchKind != Stretch::None)
        closeStretch();
    flushWord();
    if (lineHasContent)
        pushLine();
    ResetParseState();
    return lines;
}
}
