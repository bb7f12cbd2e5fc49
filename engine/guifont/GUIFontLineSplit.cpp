// Breaking a text into lines that fit a width, in word or break-anywhere mode.
#include "engine/guifont/GUIFont.h"

#include <algorithm>
#include <array>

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

GUIString colourCode(const Color& colour)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::uint32_t argb = colour.getAsARGB();
    GUIString code;
    code.push_back(RTC_COLOUR);
    for (int shift = 28; shift >= 0; shift -= 4)
        code.push_back(std::uint16_t(Digits[(argb >> shift) & 15u]));
    return code;
}

// The advances of the glyphs of one text, those of ASCII kept for the call: a paragraph asks
// for the same few again and again. A unit without a glyph answers None.
class AdvanceCache
{
public:
    static constexpr float None = -1.0f;

    explicit AdvanceCache(GUIFont& font) : m_font(font) { m_ascii.fill(Unknown); }
    float operator()(std::uint16_t unit)
    {
        if (unit >= m_ascii.size())
            return fetch(unit);
        float& advance = m_ascii[unit];
        if (advance == Unknown)
            advance = fetch(unit);
        return advance;
    }
    // The advance of a unit that goes on the word being gathered, or a negative number for one
    // that ends the run of plain word characters (whitespace, a line feed, "&", no glyph, not
    // ASCII, not asked for yet). Calls nothing, so that the run's sums stay in registers.
    float inWord(std::uint16_t unit) const
    {
        if (unit >= m_ascii.size() || unit == '&' || unit == '\n' || isBreakingSpace(unit))
            return None;
        return m_ascii[unit];
    }

private:
    static constexpr float Unknown = -2.0f;
    float fetch(std::uint16_t unit)
    {
        const GUIFontGlyph* glyph = m_font.FindGlyph(unit);
        return glyph != nullptr ? glyph->GetAdvance() : None;
    }

    GUIFont& m_font;
    std::array<float, 128> m_ascii;
};
}

const GUIFont::LineList& GUIFont::SplitStringToMultiLine(float maxWidth, const Color& colour, const GUIString& text,
                                                          LineList& lines, HeightList& heights, bool breakAnywhere)
{
    m_currentColour = colour;
    lines.clear();
    heights.clear();
    const float plainHeight = m_fLineSpacing + m_fLineExtraSpace;
    AdvanceCache advanceOf(*this);

    GUIString line;
    line.grow(64);
    float lineWidth = 0.0f;
    bool lineHasContent = false;
    bool lineHasEmoticon = false;
    float lineTallest = 0.0f;
    // The word gathered in word mode: a run of the text, since markup places it before itself.
    std::size_t wordStart = 0;
    std::size_t wordLength = 0;
    float wordWidth = 0.0f;
    GUIString held; // an emoticon's start and id until its end
    enum class Stretch { None, Marked, Raw } stretchKind = Stretch::None;
    GUIString stretch;
    float stretchWidth = 0.0f;
    bool rawHead = false;
    bool rawBracketSeen = false;

    // Strings grow exactly as asked: each line starts with the room the longest line took.
    std::size_t lineRoom = 64;
    const auto pushLine = [&] {
        heights.push_back(lineHasEmoticon ? std::max(plainHeight, lineTallest) : plainHeight);
        lineRoom = std::max(lineRoom, line.length() + 16);
        lines.push_back(std::move(line));
        line.clear();
        line.grow(lineRoom);
    };
    Color codedColour = m_currentColour;
    GUIString continuation = colourCode(codedColour);
    const auto endLine = [&] {
        const bool inLink = hasFlag(RTF_IN_LINK);
        if (inLink)
            line.push_back(RTC_LINK_END);
        pushLine();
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
        // Made again only when the colour changed: most texts keep one.
        if (m_currentColour != codedColour)
        {
            codedColour = m_currentColour;
            continuation = colourCode(codedColour);
        }
        line.append(continuation);
    };
    // A line that holds nothing wide yet is not ended: an item wider than the whole width
    // stands alone on its line instead of after an empty one.
    const auto makeRoom = [&](float width) {
        if (lineWidth > 0.0f && maxWidth < lineWidth + width)
            endLine();
    };
    const auto flushWord = [&] {
        if (wordLength == 0)
            return;
        makeRoom(wordWidth);
        line.append(text, wordStart, wordLength);
        lineWidth += wordWidth;
        lineHasContent = true;
        wordLength = 0;
        wordWidth = 0.0f;
    };
    const auto closeStretch = [&] {
        makeRoom(stretchWidth);
        line.append(stretch);
        lineWidth += stretchWidth;
        lineHasContent = true;
        stretch.clear();
        stretchWidth = 0.0f;
        stretchKind = Stretch::None;
    };
    // A character: whitespace ends the word and starts the next; a unit without a glyph takes
    // no room.
    const auto placeCharacter = [&](std::size_t index, std::uint16_t unit) {
        float advance = advanceOf(unit);
        const bool hasGlyph = advance != AdvanceCache::None;
        advance = hasGlyph ? advance : 0.0f;
        if (breakAnywhere)
        {
            makeRoom(advance);
            line.push_back(unit);
            lineWidth += advance;
            lineHasContent = true;
            return;
        }
        if (hasGlyph && isBreakingSpace(unit))
            flushWord();
        if (wordLength == 0)
            wordStart = index;
        ++wordLength;
        wordWidth += advance;
    };

    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::uint16_t unit = text[i];
        // Plain text outside any markup, the common case.
        if (m_nRichTextFlags == 0 && stretchKind == Stretch::None && unit < RTC_COLOUR && unit != '&' &&
            unit != '\n')
        {
            placeCharacter(i, unit);
            // The rest of the word in one run, its sums kept out of memory: the hottest path.
            if (breakAnywhere || wordLength == 0)
                continue;
            float width = wordWidth;
            std::size_t next = i + 1;
            for (; next < length; ++next)
            {
                const float advance = advanceOf.inWord(text[next]);
                if (advance < 0.0f)
                    break;
                width += advance;
            }
            wordLength += next - i - 1;
            wordWidth = width;
            i = next - 1;
            continue;
        }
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
            stretchWidth += std::max(advanceOf(unit), 0.0f);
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
        placeCharacter(i, unit);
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
