/*
 * Turns UTF-8 message text with mark-up into a flat list of glyph quads. The text is decoded to
 * one unit a character, then cut at a fixed count, and a fresh line walker lays each piece, so
 * colour, outline and tag state do not carry over a cut. Each walker appends to the shared list
 * and adjusts just the records it added, and its height moves the base of the next line. A last
 * pass lifts the whole block once its total height is known.
 */
#include "client/objectrender/MessageCharacters.h"

#include "client/objectrender/TextMarkup.h"
#include "client/objectrender/WorldGlyph.h"

#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr float MessageLineHeight = 0.2f;
constexpr float SpaceAdvance = 0.03f;
constexpr float DigitOneExtra = 0.02f;
constexpr float MessageOutlineOffset = 0.015f;
constexpr std::uint32_t Black = 0xFF000000u;
constexpr std::uint32_t MessageOutlineColour = 0xFF222222u;
constexpr char16_t Replacement = u'\uFFFD';

// AARRGGBB as the records pack it, red lowest.
std::uint32_t packArgb(std::uint32_t argb)
{
    using TextMarkup::argbChannel;
    // Red and blue change places: 0xFFAA5500 comes out as 0xFF0055AA.
    return ZEPH::Color(argbChannel(argb, 16), argbChannel(argb, 8), argbChannel(argb, 0), argbChannel(argb, 24))
        .getAsABGR();
}

// The length of the well-formed sequence at bytes and its code point; 0 for a malformed one.
std::size_t decodeSequence(const unsigned char* bytes, std::size_t available, std::uint32_t& codePoint)
{
    const unsigned lead = bytes[0];
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to the malformed
    // case, as stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0Fu;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07u;
    }
    else
        return 0;
    if (available < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = codePoint << 6 | (bytes[i] & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The minimum rejects overlong forms that the lead byte lets through: E0 80 80 decodes to 0,
    // below 0x800.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

// One line's walk over its characters.
class MessageLine
{
public:
    MessageLine(ZEPH::GUIFont& font, float scale, float base, MessageCharacterList& out)
        : m_font(font)
        , m_fScale(scale)
        , m_fBase(base)
        , m_out(out)
        , m_nFirst(out.size())
    {
    }

    // The height the line took: 0 when it drew no glyph.
    float lay(std::u16string_view line)
    {
        // After a tag cut off by the line's end, step may answer an index past the end; the
        // comparison still stops the loop.
        for (std::size_t i = 0; i < line.size();)
            i = step(line, i);
        // Width and height are known only after the walk. Half the pen's travel, spaces included,
        // centres the line on x = 0; outline copies move along with their glyphs.
        for (std::size_t k = m_nFirst; k < m_out.size(); ++k)
        {
            m_out[k].x -= m_fPen * 0.5f;
            m_out[k].y -= m_fHeight;
        }
        return m_fHeight;
    }

private:
    // Handles the character at i and answers the index of the next one.
    std::size_t step(std::u16string_view line, std::size_t i)
    {
        const char16_t unit = line[i];
        if (unit == u' ')
        {
            m_fPen += SpaceAdvance;
            return i + 1;
        }
        if (unit == u'[' || unit == u']')
        {
            m_bInTag = unit == u'[';
            return i + 1;
        }
        if (m_bInTag && unit == u'B')
        {
            // From the B of "B=1" the digit is two on and the closing bracket three on. A
            // character that is no digit leaves the outline as it was.
            if (i + 2 < line.size() && line[i + 2] >= u'0' && line[i + 2] <= u'9')
                m_bOutline = line[i + 2] != u'0';
            return i + 3;
        }
        if (m_bInTag && unit == u'C')
        {
            m_nColour = packArgb(TextMarkup::readArgb(line, i + 2, line.size()));
            // The letter, the equals sign and eight digits make ten, so the walk resumes at the
            // closing bracket.
            return i + 10;
        }
        addGlyph(unit);
        return i + 1;
    }

    void addGlyph(char16_t unit)
    {
        WorldGlyph glyph;
        // A character for which no glyph is found leaves no gap: the pen and the line height stay
        // as they are.
        if (!glyph.find(m_font, std::uint16_t(unit), m_fScale))
            return;
        MessageCharacterInfo record;
        record.width = glyph.width;
        record.height = glyph.height;
        record.y = m_fBase - glyph.offsetY - record.height;
        record.textureLeft = glyph.uv.left;
        record.textureTop = glyph.uv.top;
        record.textureRight = glyph.uv.right;
        record.textureBottom = glyph.uv.bottom;
        record.texture = glyph.texture;
        if (m_bOutline)
        {
            constexpr float d = MessageOutlineOffset;
            static constexpr float Offsets[8][2] = {
                {d, 0.0f}, {-d, 0.0f}, {0.0f, d}, {0.0f, -d}, {d, d}, {-d, d}, {-d, -d}, {d, -d},
            };
            // The eight dark copies go in before the glyph, so it follows them in the list; an
            // outlined character takes nine records.
            for (const auto& offset : Offsets)
            {
                MessageCharacterInfo copy = record;
                copy.x = m_fPen + offset[0];
                copy.y = record.y + offset[1];
                copy.colour = MessageOutlineColour;
                m_out.push_back(copy);
            }
        }
        record.x = m_fPen;
        record.colour = m_nColour;
        m_out.push_back(record);
        // Set by glyphs alone, so a line of spaces or tags takes no height.
        m_fHeight = std::max(m_fHeight, MessageLineHeight);
        m_fPen += glyph.advance + (unit == u'1' ? DigitOneExtra : 0.0f);
    }

    ZEPH::GUIFont& m_font;
    const float m_fScale;
    const float m_fBase;
    MessageCharacterList& m_out;
    const std::size_t m_nFirst;
    std::uint32_t m_nColour = Black;
    bool m_bOutline = false;
    bool m_bInTag = false;
    float m_fPen = 0.0f;
    float m_fHeight = 0.0f;
};
}

std::u16string decodeMessageText(const ZEPH::String& text)
{
    std::u16string units;
    units.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t offset = 0; offset < text.size();)
    {
        std::uint32_t codePoint = 0;
        const std::size_t length = decodeSequence(bytes + offset, text.size() - offset, codePoint);
        if (length == 0)
        {
            // A malformed sequence: its lead byte and the continuation bytes after it.
            units.push_back(Replacement);
            // Stepping over the lead byte first guarantees progress. C3 41 yields one replacement
            // and then the A.
            ++offset;
            while (offset < text.size() && (bytes[offset] & 0xC0u) == 0x80u)
                ++offset;
            continue;
        }
        // One unit for each character keeps the line cut from splitting a surrogate pair.
        units.push_back(codePoint > 0xFFFF ? Replacement : char16_t(codePoint));
        offset += length;
    }
    return units;
}

void buildMessageCharacters(const ZEPH::String& text, MessageCharacterList& out, std::uint32_t lineLength,
                            const ZEPH::String& fontName)
{
    out.clear();
    if (text.empty())
        return;
    ZEPH::GUIFontManager* fonts = ZEPH::GUIFontManager::Instance();
    ZEPH::GUIFont* font = fonts != nullptr ? fonts->GetFont(ZEPH::GUIString(fontName.c_str())) : nullptr;
    if (font == nullptr)
    {
        ZEPH_LOG_ERROR("buildMessageCharacters: no font to lay the message out in");
        return;
    }
    buildMessageCharacters(text, out, lineLength, *font);
}

void buildMessageCharacters(const ZEPH::String& text, MessageCharacterList& out, std::uint32_t lineLength,
                            ZEPH::GUIFont& font)
{
    out.clear();
    const std::u16string units = decodeMessageText(text);
    const float fontHeight = font.GetFontHeight();
    // Written as a negation so that a NaN height is refused too, before the division below.
    if (units.empty() || !(fontHeight > 0.0f))
        return;
    const float scale = MessageLineHeight / fontHeight;
    const std::size_t step = lineLength == 0 ? units.size() : lineLength;
    float base = 0.0f;
    const std::u16string_view all(units);
    for (std::size_t start = 0; start < all.size(); start += step)
        base -= MessageLine(font, scale, base, out).lay(all.substr(start, step));
    // Base is now minus the total height. With two lines of 0.2 it is -0.4, and after each line's
    // own lowering the first nets a shift of 0.2 and the last 0.
    for (MessageCharacterInfo& record : out)
        record.y -= base;
}
}
