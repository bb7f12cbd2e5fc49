// Drawing one line of text with its colour, shadow, border, gradient runs and hyperlinks.
#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIHyperlinkManager.h"

#include "engine/gui/GUISystem.h"

namespace ZEPH
{
namespace
{
bool isUnset(const Color& colour) { return colour.r == FLT_MAX; }
const Color UnsetColour{FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
}

void GUIFont::RenderText(const GUIString& text, const GUITextDrawArgs& args, const Color& colour)
{
    m_currentColour = colour;
    m_defaultColour = colour;
    m_bUseCornerColours = false;
    RenderTextImpl(text, args);
}

void GUIFont::RenderTextCornerColours(const GUIString& text, const GUITextDrawArgs& args, const ColourRect& corners)
{
    m_cornerColours = corners;
    m_bUseCornerColours = true;
    RenderTextImpl(text, args);
}

const std::uint16_t* GUIFont::drawPlainRun(const std::uint16_t* from, const std::uint16_t* end,
                                           const GUITextDrawArgs& args, const CalledGlyph& called)
{
    // Only glyphs the table answers (FindGlyph's inline path): a call in the loop would have
    // every value it keeps in registers saved and read back around it, for every glyph.
    const std::size_t tableSize = plainGlyphTableSize();
    if (tableSize == 0)
        return from;
    GUIFontGlyph* const* const table = m_glyphs.data();
    // What RenderTextImpl does with these units, its colour fixed until markup changes it. Held
    // in copies, which the glyphs stored cannot overwrite, so that they stay in registers.
    const ColourRect colours = m_bUseCornerColours ? m_cornerColours : ColourRect(m_currentColour);
    const Rect clip = *args.clip;
    const float scaleX = args.scale.x;
    const float gy = args.y + m_fBaseline;
    FontBufferList& output = *args.output;
    float pen = m_penPosition.x;
    const std::uint16_t* next = from;
    for (; next != end && !isControlUnit(*next); ++next)
    {
        const std::uint16_t unit = *next;
        const GUIFontGlyph* glyph = nullptr;
        if (!knownGlyph(unit, tableSize, table, called, glyph))
            break;
        if (glyph == nullptr)
            continue;
        const float gx = pen;
        pen = gx + glyph->GetAdvance() * scaleX;
        const GUIImage* image = glyph->GetImage();
        if (image == nullptr || image->GetWidth() <= 0.0f || image->GetHeight() <= 0.0f)
            continue;
        image->DrawUnscaledFontImage(unit, Rect(gx, gy, gx + image->GetWidth(), gy + image->GetHeight()), clip,
                                     colours, output);
    }
    m_penPosition.x = pen;
    return next;
}

void GUIFont::RenderTextImpl(const GUIString& text, const GUITextDrawArgs& args)
{
    const GUISystem* system = GUISystem::Instance();
    const GUIHyperlinkManager* links = GUIHyperlinkManager::Instance();
    if (system != nullptr)
        m_renderImage.SetImageName(system->GetUnderLineImageName());
    setFlag(RTF_DRAWING, true);
    m_fLineStartX = args.x;
    m_penPosition = Vector2(args.x, args.y);
    const bool clickedLink = links != nullptr && system != nullptr && links->IsClickedLink();
    const Rect* outerRect = args.window != nullptr ? &args.window->outerRect : nullptr;
    // Most text: into a list, clipped, neither scaled nor turned.
    const bool flatAndUnscaled = args.output != nullptr && args.clip != nullptr && args.scale.x == 1.0f &&
                                 args.scale.y == 1.0f && args.rotation.x == 0.0f && args.rotation.y == 0.0f &&
                                 args.rotation.z == 0.0f;

    // Plain glyphs in runs through the lean loop, the rest one unit at a time below.
    const bool plainRuns = flatAndUnscaled && !args.shadowed && !args.bordered && !clickedLink &&
                           (args.runs == nullptr || args.runs->empty());
    CalledGlyph called;
    const std::uint16_t* const end = text.end();
    for (const std::uint16_t* next = text.begin(); next != end; ++next)
    {
        if (plainRuns && !m_bInGradient)
        {
            next = drawPlainRun(next, end, args, called);
            if (next == end)
                break;
        }
        const std::uint16_t unit = *next;
        if (ProcessControlCode(unit, args.window))
            continue;
        // A mark is never drawn, also when it opens no run.
        if (unit == RTC_GRADIENT_MARK)
        {
            if ((args.runs != nullptr && !args.runs->empty()) || m_bInGradient)
                m_bInGradient = !m_bInGradient;
            continue;
        }
        const GUIFontGlyph* glyph = FindGlyph(unit);
        called = CalledGlyph{unit, glyph};
        if (glyph == nullptr)
            continue;
        const float gx = m_penPosition.x;
        const float gy = args.y + m_fBaseline;
        m_penPosition.x = gx + glyph->GetAdvance() * args.scale.x;
        // A glyph without an image or with an empty one (a space) shows nothing under any copy.
        const GUIImage* image = glyph->GetImage();
        if (image == nullptr || image->GetWidth() <= 0.0f || image->GetHeight() <= 0.0f)
            continue;
        const float w = image->GetWidth();
        const float h = image->GetHeight();
        // Inlined, as the glyph drawing it calls is.
        const auto draw = [&](const Rect& box, const ColourRect& colours) __attribute__((always_inline)) {
            if (flatAndUnscaled)
                image->DrawUnscaledFontImage(unit, box, *args.clip, colours, *args.output);
            else
                image->DrawFontImage(unit, box, args.clip, colours, args.output, args.scale, args.rotation, outerRect);
        };

        if (args.shadowed)
            draw(Rect(gx + 1.0f, gy + 1.0f, gx + 1.0f + w, gy + 1.0f + h), ColourRect(args.shadowColour));
        if (args.bordered)
        {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        draw(Rect(gx + float(dx), gy + float(dy), gx + float(dx) + w + 1.0f, gy + float(dy) + h + 1.0f),
                             ColourRect(args.borderColour));
        }
        const Color colour =
            clickedLink && links->GetClickArea().contains(gx, gy) ? system->GetHyperLinkClickColor() : m_currentColour;
        ColourRect corners = m_bUseCornerColours ? m_cornerColours : ColourRect(colour);
        if (m_bInGradient && args.runs != nullptr && !args.runs->empty())
        {
            GradientRun& run = args.runs->front();
            if (isUnset(m_previousGradientColour))
            {
                m_previousGradientColour = run.front();
                run.pop_front();
            }
            Color previous = m_previousGradientColour;
            Color next = run.empty() ? previous : run.front();
            previous.a = colour.a;
            next.a = colour.a;
            corners = ColourRect(previous, next, previous, next);
            m_previousGradientColour = next;
            if (!run.empty())
                run.pop_front();
            if (run.empty())
            {
                args.runs->pop_front();
                m_previousGradientColour = UnsetColour;
            }
        }
        draw(Rect(gx, gy, gx + w, gy + h), corners);
    }
    ResetParseState();
}
}
