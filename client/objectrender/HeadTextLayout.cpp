/*
 * Turns marked-up text into a list of positioned, coloured quads. renderHeadText finds the font,
 * the scale is derived from its height, and layoutMarkup splits the text at line breaks and runs
 * one HeadTextLine per line, all appending to the same list. A last pass moves the block up to its
 * base and packs the colours. When a picture fails to load, the quads are still delivered, but
 * text and font name are kept in the pending strings so that the layout can be repeated.
 */
#include "client/objectrender/HeadTextRenderer.h"

#include "client/objectrender/TextMarkup.h"
#include "client/objectrender/WorldGlyph.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/gui/GUIString.h"
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/log/Log.h"
#include "engine/texture/Texture.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cfloat>

namespace QUADRON
{
namespace
{
constexpr float HeadLineHeight = 0.32f;
constexpr float HeadPictureLineFactor = 1.1f;
constexpr float HeadOutlineOffset = 0.015f;
constexpr float HeadWeightUnit = 0.001f;
constexpr std::uint16_t GradientMark = ZEPH::RTC_GRADIENT_MARK;
const ZEPH::Color HeadOutlineColour(0.133f, 0.133f, 0.133f, 1.0f);
const ZEPH::Color HeadTextWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Marks "no colour carried over"; FLT_MAX lies far outside the range of a real channel.
const ZEPH::Color NoGradientColour(FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX);

bool isUnset(const ZEPH::Color& colour)
{
    return colour.r == FLT_MAX && colour.g == FLT_MAX && colour.b == FLT_MAX && colour.a == FLT_MAX;
}

void setAllColours(CharacterInfo& quad, const ZEPH::Color& colour)
{
    std::fill(std::begin(quad.colors), std::end(quad.colors), colour);
}

// One line's walk: its state starts afresh on every line.
class HeadTextLine
{
public:
    HeadTextLine(ZEPH::GUIFont& font, const HeadTextRenderer::PictureFinder& findPicture, float scale, float lineY,
                 float yOffset, CharacterInfoList& out)
        : m_font(font)
        , m_findPicture(findPicture)
        , m_fScale(scale)
        , m_fLineY(lineY)
        , m_fYOffset(yOffset)
        , m_out(out)
        , m_nFirst(out.size())
    {
    }

    // The height the line took (0 when it placed nothing); false in loaded when a picture did
    // not load.
    float lay(const ZEPH::GUIString& source, bool& loaded)
    {
        const ZEPH::GUIString line = ZEPH::GUIFont::ParseRichText(source, m_runs);
        // step answers the last index it consumed, and the loop's increment moves to the next
        // character.
        for (std::size_t i = 0; i < line.length(); ++i)
            i = step(line, i);
        // An empty line takes no height, so blank lines add no gap. Leaving before loaded is
        // updated loses nothing, as a picture that failed to load still places a quad.
        if (m_out.size() == m_nFirst)
            return 0.0f;
        // Starts at this line's first quad, since earlier lines are already centred and lowered.
        // Both shifts wait for the end because any character may still widen or heighten the line.
        for (std::size_t k = m_nFirst; k < m_out.size(); ++k)
        {
            m_out[k].x -= m_fPen * 0.5f;
            m_out[k].y -= m_fHeight;
        }
        loaded = loaded && m_bPicturesLoaded;
        return m_fHeight;
    }

private:
    // Handles the character at i and answers the index of the last one it took.
    std::size_t step(const ZEPH::GUIString& line, std::size_t i)
    {
        const std::uint16_t unit = line[i];
        const std::size_t length = line.length();
        // A tag opens only on '[', any one character and '='; any other '[' is drawn as text.
        if (unit == '[' && i + 2 < length && line[i + 2] == '=')
        {
            m_bInTag = true;
            return i;
        }
        if (unit == ']' && m_bInTag)
        {
            m_bInTag = false;
            return i;
        }
        // The last run is removed as soon as its final colour is used, often before the closing
        // mark arrives. m_bGradient lets that mark still be consumed instead of being looked up as
        // a glyph.
        if (unit == GradientMark && (!m_runs.empty() || m_bGradient))
        {
            m_bGradient = !m_bGradient;
            return i;
        }
        if (m_bInTag)
        {
            // Several settings can share one pair of brackets, as in "[B=1W=5]", because the tag
            // stays open until ']'. An unknown letter falls through to addGlyph, so "[X=1]" shows
            // "X=1".
            switch (unit)
            {
            case 'B':
                readDigit(line, i + 2, m_nOutline);
                return i + 2;
            case 'W':
                readDigit(line, i + 2, m_nWeight);
                return i + 2;
            case 'C':
                readColour(line, i + 2);
                // From 'C' at i, the '=' is at i + 1 and the eight digits fill i + 2 to i + 9. In
                // a line cut short this lies past the end, which simply ends the walk.
                return i + 9;
            case 'P':
                return placePicture(line, i + 2);
            default:
                break;
            }
        }
        addGlyph(unit);
        return i;
    }

    static void readDigit(const ZEPH::GUIString& line, std::size_t at, std::int32_t& value)
    {
        // "[B=" at the end of a line puts at equal to the length, hence the bound. Anything but a
        // digit keeps the value set before.
        if (at < line.length() && line[at] >= '0' && line[at] <= '9')
            value = line[at] - '0';
    }

    void readColour(const ZEPH::GUIString& line, std::size_t at)
    {
        using TextMarkup::argbChannel;
        const std::uint32_t argb = TextMarkup::readArgb(line, at, line.length());
        m_colour =
            ZEPH::Color(argbChannel(argb, 16), argbChannel(argb, 8), argbChannel(argb, 0), argbChannel(argb, 24));
    }

    // The corner colours of the next glyph: the gradient's step when one runs.
    void glyphColours(CharacterInfo& quad)
    {
        if (!m_bGradient)
            return setAllColours(quad, m_colour);
        // Gradient mode outlasting its runs gives opaque white, whatever colour the last C tag
        // set.
        if (m_runs.empty())
            return setAllColours(quad, HeadTextWhite);
        ZEPH::GradientRun& run = m_runs.front();
        // At the start of a run the first colour is taken as the left edge; later glyphs carry on
        // from the previous right edge. Colours A, B, C give the first glyph A to B and the second
        // B to C, so three colours cover two glyphs. A run of one colour paints a single glyph
        // evenly.
        if (isUnset(m_gradientColour) && !run.empty())
        {
            m_gradientColour = run.front();
            run.pop_front();
        }
        const ZEPH::Color next = run.empty() ? m_gradientColour : run.front();
        ZEPH::Color left = m_gradientColour;
        ZEPH::Color right = next;
        // Opacity follows the current text colour, not the run, so a gradient fades with the text
        // around it.
        left.a = m_colour.a;
        right.a = m_colour.a;
        quad.colors[0] = left;
        quad.colors[2] = left;
        quad.colors[1] = right;
        quad.colors[3] = right;
        m_gradientColour = next;
        if (!run.empty())
            run.pop_front();
        if (run.empty())
        {
            // Ends the use of run, which refers to the element removed here. Clearing the carried
            // colour makes the next run begin with its own first colour.
            m_runs.pop_front();
            m_gradientColour = NoGradientColour;
        }
    }

    void addGlyph(std::uint16_t unit)
    {
        WorldGlyph glyph;
        if (!glyph.find(m_font, unit, m_fScale))
            return;
        CharacterInfo quad;
        quad.width = glyph.width;
        quad.height = glyph.height;
        quad.x = m_fPen + glyph.offsetX;
        quad.y = m_fLineY - glyph.offsetY - quad.height + m_fYOffset;
        quad.uv[0] = glyph.uv.left;
        quad.uv[1] = glyph.uv.top;
        quad.uv[2] = glyph.uv.right;
        quad.uv[3] = glyph.uv.bottom;
        quad.texture = glyph.texture;
        // Called once per glyph, before any copies are made, because each call uses up a gradient
        // step.
        glyphColours(quad);
        // Outline copies come first, weight copies next and the glyph last, so the dark copies end
        // up underneath. With both set, one character adds nine quads. The copies do not move the
        // pen.
        if (m_nOutline != 0)
        {
            CharacterInfo copy = quad;
            setAllColours(copy, HeadOutlineColour);
            addCopies(copy, HeadOutlineOffset);
        }
        if (m_nWeight != 0)
            addCopies(quad, float(m_nWeight) * HeadWeightUnit);
        m_out.push_back(quad);
        // A line with text counts as at least 0.32 high whatever scale layoutMarkup was given.
        m_fHeight = std::max(m_fHeight, HeadLineHeight);
        m_fPen += glyph.advance;
    }

    // Four copies of the quad at (+d, +d), (-d, +d), (-d, -d), (+d, -d).
    void addCopies(const CharacterInfo& quad, float d)
    {
        static constexpr float Signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
        for (const auto& sign : Signs)
        {
            CharacterInfo copy = quad;
            copy.x += sign[0] * d;
            copy.y += sign[1] * d;
            m_out.push_back(copy);
        }
    }

    // The picture named from at to the next ']'; answers the index before that ']'. A tag the
    // line's end cuts off shows nothing: its name may be any part of what was meant.
    std::size_t placePicture(const ZEPH::GUIString& line, std::size_t at)
    {
        std::size_t close = at;
        while (close < line.length() && line[close] != ']')
            ++close;
        // Answering the length ends the walk over this line.
        if (close >= line.length())
            return line.length();
        const std::size_t nameStart = std::min<std::size_t>(at, line.length());
        const ZEPH::GUIString name = line.substr(nameStart, std::min<std::size_t>(close, line.length()) - nameStart);
        ZEPH::Texture* texture = m_findPicture ? m_findPicture(ZEPH::String(name.c_str())) : nullptr;
        if (texture == nullptr)
        {
            ZEPH_LOG_ERROR("Head text picture %s has no texture, not even debug.png", name.c_str());
            // Stops just before ']' so that step sees it and closes the tag. The missing picture
            // takes no width.
            return close - 1;
        }
        // The quad is placed even when loading fails, with the size the texture reports; the flag
        // makes the caller keep the text for another layout.
        if (!texture->isLoaded() && !texture->load())
            m_bPicturesLoaded = false;
        CharacterInfo quad;
        quad.x = m_fPen;
        quad.y = m_fLineY + m_fYOffset;
        quad.width = float(texture->getWidth()) * m_fScale;
        quad.height = float(texture->getHeight()) * m_fScale;
        setAllColours(quad, HeadTextWhite);
        quad.texture = texture;
        quad.isImage = true;
        m_out.push_back(quad);
        m_fPen += quad.width;
        m_fHeight = std::max(m_fHeight, HeadPictureLineFactor * quad.height);
        return close - 1;
    }

    ZEPH::GUIFont& m_font;
    const HeadTextRenderer::PictureFinder& m_findPicture;
    const float m_fScale;
    const float m_fLineY;
    const float m_fYOffset;
    CharacterInfoList& m_out;
    // An index stays right while the list grows, where a pointer or iterator might not.
    const std::size_t m_nFirst;
    ZEPH::GradientRunQueue m_runs;
    ZEPH::Color m_colour = HeadTextWhite;
    ZEPH::Color m_gradientColour = NoGradientColour;
    std::int32_t m_nOutline = 0;
    std::int32_t m_nWeight = 0;
    bool m_bInTag = false;
    bool m_bGradient = false;
    bool m_bPicturesLoaded = true;
    float m_fPen = 0.0f;
    float m_fHeight = 0.0f;
};

// The layout; false when a picture did not load.
bool layoutHeadText(const ZEPH::String& text, ZEPH::GUIFont& font, const HeadTextRenderer::PictureFinder& findPicture,
                    CharacterInfoList& out, float yOffset)
{
    out.clear();
    const float fontHeight = font.GetFontHeight();
    // Answers true with an empty list: no picture failed, so there is nothing to keep pending.
    if (!(fontHeight > 0.0f))
        return true;
    return HeadTextRenderer::layoutMarkup(text, font, HeadLineHeight / fontHeight, findPicture, out, yOffset);
}
}

bool HeadTextRenderer::layoutMarkup(const ZEPH::String& text, ZEPH::GUIFont& font, float scale,
                                    const PictureFinder& findPicture, CharacterInfoList& out, float yOffset)
{
    out.clear();
    float lineY = 0.0f;
    bool loaded = true;
    // Each line starts at the lineY reached so far, and its height is subtracted only after it is
    // laid.
    for (const ZEPH::String& line : ZEPH::StringUtil::Split(text, "\n"))
        lineY -= HeadTextLine(font, findPicture, scale, lineY, yOffset, out).lay(ZEPH::GUIString(line.c_str()), loaded);
    for (CharacterInfo& quad : out)
    {
        // lineY is now minus the total height. Two text lines of 0.32 leave it at -0.64, so
        // everything rises by 0.64: the last line's base lands at yOffset and the first one's 0.32
        // above it.
        quad.y -= lineY;
        for (int corner = 0; corner < 4; ++corner)
            quad.packedColors[corner] = quad.colors[corner].getAsABGR();
    }
    return loaded;
}

ZEPH::Texture* HeadTextRenderer::findAtlasPicture(const ZEPH::String& name)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    if (atlases == nullptr)
        return nullptr;
    if (ZEPH::Texture* texture = atlases->findTextureByName(name))
        return texture;
    static const ZEPH::String DebugPicture = "debug.png";
    return atlases->findOrAddSingleFileTexture(DebugPicture);
}

void HeadTextRenderer::renderHeadText(const ZEPH::String& text, ZEPH::String& pendingText, ZEPH::String& pendingFont,
                                      CharacterInfoList& out, const ZEPH::String& fontName, float yOffset)
{
    ZEPH::GUIFontManager* fonts = ZEPH::GUIFontManager::Instance();
    ZEPH::GUIFont* font = fonts != nullptr ? fonts->GetFont(ZEPH::GUIString(fontName.c_str())) : nullptr;
    // Here the pending strings stay as they were, unlike after a finished layout.
    if (font == nullptr)
    {
        ZEPH_LOG_ERROR("renderHeadText: no font to lay the head text out in");
        out.clear();
        return;
    }
    renderHeadText(text, pendingText, pendingFont, out, fontName, yOffset, *font, &HeadTextRenderer::findAtlasPicture);
}

void HeadTextRenderer::renderHeadText(const ZEPH::String& text, ZEPH::String& pendingText, ZEPH::String& pendingFont,
                                      CharacterInfoList& out, const ZEPH::String& fontName, float yOffset,
                                      ZEPH::GUIFont& font, const PictureFinder& findPicture)
{
    // text and fontName may be the pending strings themselves when a kept text is laid out again.
    // They are therefore cleared only after the layout has read them, and the copies below are
    // skipped for the same object.
    if (layoutHeadText(text, font, findPicture, out, yOffset))
    {
        pendingText.clear();
        pendingFont.clear();
        return;
    }
    if (&pendingText != &text)
        pendingText = text;
    if (&pendingFont != &fontName)
        pendingFont = fontName;
}
}
