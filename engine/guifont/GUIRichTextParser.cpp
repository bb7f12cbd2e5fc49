// The rich-text interpreter of every font, and the parsing of gradient notation into runs.
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIHyperlinkManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIColourPacker.h"
#include "engine/log/Log.h"
#include "engine/util/StringUtil.h"

#include <cstdlib>
#include <cstring>
#include <emmintrin.h>

namespace ZEPH
{
namespace
{
// The units as ASCII text; a unit beyond ASCII ends it, as it ends any hexadecimal number.
String asciiOf(const GUIString& units)
{
    String text;
    for (const std::uint16_t unit : units)
    {
        if (unit == 0 || unit >= 0x80)
            break;
        text.push_back(char(unit));
    }
    return text;
}

// Calls visit with each piece of the text between separators, empty pieces included.
template <typename Visit>
void forEachPiece(const String& text, char separator, Visit&& visit)
{
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(separator, start);
        if (end == String::npos)
            end = text.size();
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The leading hexadecimal number of the text, as the C library's "%X" reads it; false for none.
bool readHex(const String& text, std::uint32_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(begin, &end, 16);
    if (end == begin)
        return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}
}

bool GUIFont::processMarkup(std::uint16_t unit, const GUITextWindow* window)
{
    switch (unit)
    {
    case RTC_COLOUR:
        setFlag(RTF_READING_COLOUR, true);
        m_colourDigits.clear();
        return true;
    case RTC_LINK_START:
        setFlag(RTF_IN_LINK, true);
        if (window != nullptr)
        {
            m_linkRect.left = m_penPosition.x;
            m_linkRect.top = m_penPosition.y;
        }
        return true;
    case RTC_LINK_END:
        setFlag(RTF_IN_LINK, false);
        // A "{" left open must not swallow the next link's text.
        setFlag(RTF_READING_LINK_DATA, false);
        if (window != nullptr)
            finishLink(*window);
        m_linkData.clear();
        return true;
    case RTC_COLOUR_RESET:
        m_currentColour = m_defaultColour;
        return true;
    case RTC_EMOTICON_START:
        setFlag(RTF_READING_EMOTICON, true);
        m_emoticonId.clear();
        return true;
    case RTC_EMOTICON_END:
        // Emoticons play GUI animations, which the engine has none of yet: no id is found, and
        // the emoticon takes no room.
        setFlag(RTF_READING_EMOTICON, false);
        m_emoticonId.clear();
        return true;
    default:
        break;
    }
    if (hasFlag(RTF_READING_COLOUR))
    {
        m_colourDigits.push_back(unit);
        if (m_colourDigits.length() == 8)
        {
            std::uint32_t value = 0;
            if (readHex(asciiOf(m_colourDigits), value))
                m_currentColour = Color(float(value >> 16 & 255u) / 255.0f, float(value >> 8 & 255u) / 255.0f,
                                        float(value & 255u) / 255.0f, float(value >> 24) / 255.0f);
            m_colourDigits.clear();
            setFlag(RTF_READING_COLOUR, false);
        }
        return true;
    }
    if (hasFlag(RTF_IN_LINK))
    {
        if (unit == '{' || unit == '}')
        {
            // A fresh "{" starts the data again: a wrapped link's next line repeats its data.
            if (unit == '{')
            {
                m_linkData.clear();
                setFlag(RTF_LINK_DATA_CUT, false);
            }
            setFlag(RTF_READING_LINK_DATA, unit == '{');
            return true;
        }
        if (hasFlag(RTF_READING_LINK_DATA))
        {
            // Every wrapped line of a link repeats its data: unbounded data would make the
            // lines grow with the square of the text.
            if (m_linkData.length() < MaxLinkData)
                m_linkData.push_back(unit);
            else if (!hasFlag(RTF_LINK_DATA_CUT))
            {
                setFlag(RTF_LINK_DATA_CUT, true);
                ZEPH_LOG_ERROR("GUIFont: hyperlink data longer than %d units is cut", int(MaxLinkData));
            }
            return true;
        }
    }
    if (hasFlag(RTF_READING_EMOTICON))
    {
        m_emoticonId.push_back(unit);
        return true;
    }
    return false;
}

bool GUIFont::IsMarkup(std::uint16_t unit) const
{
    if ((unit >= RTC_COLOUR && unit <= RTC_EMOTICON_END) || hasFlag(RTF_READING_COLOUR) ||
        hasFlag(RTF_READING_EMOTICON))
        return true;
    return hasFlag(RTF_IN_LINK) && (unit == '{' || unit == '}' || hasFlag(RTF_READING_LINK_DATA));
}

void GUIFont::finishLink(const GUITextWindow& window)
{
    m_linkRect.right = m_penPosition.x;
    m_linkRect.bottom = m_linkRect.top + GetFontHeight();
    GUIHyperlinkManager* links = GUIHyperlinkManager::Instance();
    if (links != nullptr)
        links->AddHyperLink(m_linkRect, m_linkData, window.window);
    Color colour = m_currentColour;
    const GUISystem* system = GUISystem::Instance();
    if (links != nullptr && system != nullptr && links->IsClickedLink() &&
        links->GetClickArea().contains(m_linkRect.left + 1.0f, m_linkRect.top + 1.0f))
        colour = system->GetHyperLinkClickColor();
    m_renderImage.DrawColoured(window.imageWindow,
                               Rect(m_linkRect.left, m_linkRect.bottom - 1.0f, m_linkRect.right, m_linkRect.bottom),
                               packGUIColour(colour), 0.0f, 0.0f, 0.0f, nullptr, MWT_NONE, 0u);
}

void GUIFont::ResetParseState()
{
    m_nRichTextFlags = 0;
    m_colourDigits.clear();
    m_linkData.clear();
    m_emoticonId.clear();
    m_fTallestEmoticon = 0.0f;
    m_defaultColour = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

bool HasEitherUnit(const std::uint16_t* units, std::size_t count, std::uint16_t a, std::uint16_t b)
{
    const __m128i wantedA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantedB = _mm_set1_epi16(static_cast<short>(b));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(eight, wantedA), _mm_cmpeq_epi16(eight, wantedB))) != 0)
            return true;
    }
    for (; i < count; ++i)
        if (units[i] == a || units[i] == b)
            return true;
    return false;
}

bool GUIFont::HasGradientNotation(const GUIString& text)
{
    // Most texts have no "&" at all.
    if (!HasEitherUnit(text.data(), text.length(), '&', '&'))
        return false;
    bool notation = false;
    for (std::size_t i = 0; i + 2 < text.length() && !notation; ++i)
        notation = text[i] == '&' && text[i + 1] == '$' && text[i + 2] == '[';
    return notation;
}

GUIString GUIFont::ParseRichText(const GUIString& text, GradientRunQueue& runs)
{
    // Looked for in the units first: most texts have no notation and need no conversion.
    if (!HasGradientNotation(text))
        return text;
    const String utf8(text.c_str());
    runs.clear();
    GUIString result;
    forEachPiece(utf8, '&', [&](const String& piece) {
        if (piece.empty() || piece[0] != '$')
        {
            result.append(piece.c_str());
            return;
        }
        const std::size_t close = piece.find(']');
        if (close == String::npos)
            return;
        // "$[colours]$text$": the text lies between the "$" after "]" and the last "$".
        const String colours = close > 2 ? piece.substr(2, close - 2) : String();
        const std::size_t first = close + 2;
        const GUIString runText(first < piece.size() ? piece.substr(first, piece.size() - first - 1).c_str() : "");
        const std::size_t before = runs.size();
        BuildGradientRun(runText.length(), ParseColourList(colours), runs);
        // Marks only around a text that has its run: marks without one would take the colours
        // of the runs after it.
        if (runs.size() == before)
        {
            result.append(runText);
            return;
        }
        result.push_back(RTC_GRADIENT_MARK);
        result.append(runText);
        result.push_back(RTC_GRADIENT_MARK);
    });
    return result;
}

ColourList GUIFont::ParseColourList(const String& text)
{
    ColourList colours;
    forEachPiece(text, '-', [&](const String& part) {
        std::uint32_t value = 0;
        readHex(part, value);
        colours.emplace_back(float(value >> 24) / 255.0f, float(value >> 16 & 255u) / 255.0f,
                             float(value >> 8 & 255u) / 255.0f, float(value & 255u) / 255.0f);
    });
    return colours;
}

void GUIFont::BuildGradientRun(std::size_t count, const ColourList& colours, GradientRunQueue& runs)
{
    const std::size_t k = colours.size();
    if (k == 0 || k > count + 1)
        return;
    GradientRun run;
    if (k == 1)
    {
        run.assign(count + 1, colours[0]);
        runs.push_back(std::move(run));
        return;
    }
    const std::size_t steps = count / (k - 1);
    std::size_t extra = count % (k - 1);
    for (std::size_t i = 1; i < k; ++i)
    {
        const std::size_t s = extra > 0 ? steps + 1 : steps;
        if (extra > 0)
            --extra;
        const Color& from = colours[i - 1];
        const Color& to = colours[i];
        for (std::size_t j = 0; j < s; ++j)
        {
            const float t = float(j) / float(s);
            run.emplace_back(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                             from.a + (to.a - from.a) * t);
        }
    }
    run.push_back(colours[k - 1]);
    runs.push_back(std::move(run));
}
}
