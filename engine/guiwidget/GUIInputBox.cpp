/*
 * Keeps a scrolling log of text lines and draws them over a background image. ADDText measures the
 * new text, pushes the older lines up and puts the new one below them; it needs the measurements
 * of Init and runs it when they are not there. Dragging shifts the stored y of the lines, and a
 * release, or a finger leaving the content area, starts a slide that DrawSelf advances one step a
 * draw. One text renderer serves both measuring and drawing, so its text is set anew before each
 * use.
 */
#include "engine/guiwidget/GUIInputBox.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// The table answers names and types, while the value is handled in SetPropertyById and
// GetProperty, so a new property needs both.
constexpr Row kInputBoxRows[] = {{"InputBoxBackImage", KindImage}};
constexpr float ContentTopInset = 20.0f;
constexpr float ContentBottomInset = 30.0f;
constexpr float LineLeftInset = 30.0f;
constexpr float RendererWidthInset = 80.0f;
const ColourRect kWhite(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

GUIInputBox::GUIInputBox(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    m_renderText.SetFont(GetFont());
    m_renderText.SetWordWrap(true);
}

void GUIInputBox::Init()
{
    m_content = GetUnclippedOuterRect();
    m_content.top += ContentTopInset;
    m_content.bottom -= ContentBottomInset;
    const GUIFont* font = GetFont();
    m_lineHeight = font != nullptr ? font->GetLineSpacing() : 0.0f;
    m_lastHeight = Math::TruncToInt(m_lineHeight);
    m_contentWidth = m_content.right - m_content.left;
    // A box 300 high keeps 300 - 20 - 30 = 250 of content, and a line spacing of 24 then gives 250
    // / 24, cut to 10 visible lines.
    m_contentHeight = m_content.bottom - m_content.top;
    // Without a font no line fits. A script may size the box anywhere, not-a-number included.
    m_visibleLines = m_lineHeight > 0.0f ? Math::TruncToInt(m_contentHeight / m_lineHeight) : 0;
    m_charactersPerLine = m_lineHeight > 0.0f ? Math::TruncToInt(m_contentWidth / m_lineHeight - 1.0f) : 0;
    m_renderText.SetFont(GetFont());
    // Lines start 30 in from the left, so wrapping at 80 less than the content width leaves 50
    // free at the right.
    m_renderText.SetWidth(m_contentWidth - RendererWidthInset);
    m_bInitialised = true;
}

void GUIInputBox::OnFontChanged()
{
    m_renderText.SetFont(GetFont());
    // The next ADDText runs Init again, which measures the window's area anew along with the font.
    m_bInitialised = false;
}

void GUIInputBox::ADDText(const GUIString& text)
{
    if (!m_bInitialised)
        Init();
    if (text.empty())
        return;
    m_renderText.SetText(text);
    m_renderText.LayoutWordWrapText();
    const float height = m_renderText.GetTextStringHigh();
    auto line = std::make_unique<InputBoxType>();
    line->text = text;
    if (m_lines.empty())
    {
        line->x = m_content.left + LineLeftInset;
        line->y = m_content.bottom - m_lineHeight;
    }
    else
    {
        // The older lines rise by the new text's height, and the new top is the previous line's
        // top plus that line's height. With the bottom at 500 and a spacing of 20, the first line
        // sits at 480; a second text 40 high moves it to 440 and lands at 440 + 20 = 460, ending
        // at 500.
        moveLines(-std::trunc(height));
        const InputBoxType& newest = *m_lines.back();
        line->x = newest.x;
        line->y = static_cast<float>(m_lastHeight) + newest.y;
    }
    // Stored after the placement above, which still needs the previous line's height.
    m_lastHeight = Math::TruncToInt(height);
    m_lines.push_back(std::move(line));
    if (m_lines.size() > MaxLines)
        m_lines.erase(m_lines.begin());
}

void GUIInputBox::moveLines(float down)
{
    for (const auto& line : m_lines)
        line->y += down;
}

// A gap of 30 gives a step of 30 / 15 = 2 a draw. A false answer leaves the old step in place.
bool GUIInputBox::computeSlideStep()
{
    if (m_lines.empty())
        return false;
    const float newestY = m_lines.back()->y;
    const float oldestY = m_lines.front()->y;
    if (m_content.bottom > newestY)
        m_slideStep = (m_content.bottom - newestY) / SlideFrames;
    else if (oldestY > m_content.top)
        m_slideStep = (oldestY - m_content.top) / SlideFrames;
    else
        return false;
    return true;
}

void GUIInputBox::slideOnce()
{
    // When the lines all fit there is nothing to slide, and the bounce ends at once.
    if (!m_lines.empty() && overflows())
    {
        const float newestY = m_lines.back()->y;
        const float oldestY = m_lines.front()->y;
        // The last step shrinks to what is left, so the lines stop on their edge.
        if (m_content.bottom > newestY)
        {
            moveLines(std::min(m_slideStep, m_content.bottom - newestY));
            return;
        }
        if (oldestY > m_content.top)
        {
            moveLines(-std::min(m_slideStep, oldestY - m_content.top));
            return;
        }
    }
    m_bBouncing = false;
}

void GUIInputBox::DrawSelf()
{
    const Rect& area = GetUnclippedOuterRect();
    m_backImage.DrawColoured(this, area, packWithAlpha(GetDrawColor(), GetAlpha()), GetRotate(), GetRotateY(),
                             GetRotateX(), nullptr, 0, 0);
    for (const auto& line : m_lines)
    {
        // Judged by the line's top alone: a line starting above the content is skipped whole, not
        // drawn in part.
        if (line->y < m_content.top || line->y > m_content.bottom)
            continue;
        m_renderText.SetText(line->text);
        m_renderText.DrawGUIText(Rect(line->x, line->y, m_content.right, m_content.bottom), this, true, kWhite,
                                 Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    }
    if (m_bBouncing)
        slideOnce();
}

bool GUIInputBox::TouchDown(const Vector2& position, std::uint64_t touchId)
{
    // The base handler may free this window, so no member is touched afterwards unless the watch
    // says it still stands.
    const TouchEventWatch watch(this);
    const bool handled = GUIWindow::TouchDown(position, touchId);
    if (!watch.windowStands())
        return handled;
    m_lastFingerY = position.y;
    m_bBouncing = false;
    return handled;
}

bool GUIInputBox::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    if (!m_bDragging)
        return true;
    if (m_content.contains(position.x, position.y))
    {
        if (overflows())
        {
            // A finger going from 300 to 290 gives a distance of 10 and moves the lines by -10, so
            // they follow it up.
            m_dragDistance = m_lastFingerY - position.y;
            moveLines(-m_dragDistance);
        }
        // Kept up to date even when nothing scrolls, so lines added during the touch do not make
        // the next move jump.
        m_lastFingerY = position.y;
        return true;
    }
    if (m_lines.empty())
        return false;
    computeSlideStep();
    m_bBouncing = true;
    m_dragDistance = 0.0f;
    m_lastFingerY = 0.0f;
    return false;
}

// The bounce is switched on even if no step was needed; slideOnce then clears it at the next draw.
bool GUIInputBox::TouchUp(const Vector2& /*position*/, std::uint64_t /*touchId*/)
{
    computeSlideStep();
    m_bBouncing = true;
    m_dragDistance = 0.0f;
    m_lastFingerY = 0.0f;
    return true;
}

void GUIInputBox::OnVisibilityChanged()
{
    GUIWindow::OnVisibilityChanged();
    m_backImage.SetActive(IsEffectivelyVisible());
}

bool GUIInputBox::SetPropertyById(std::int32_t id, const GUIString& value)
{
    if (id != P::InputBoxBackImage)
        return GUIWindow::SetPropertyById(id, value);
    SetNormalImage(value);
    return true;
}

bool GUIInputBox::GetProperty(const GUIString& name, GUIString& value) const
{
    if (GUIWindow::GetProperty(name, value))
        return true;
    if (idOf(name) != P::InputBoxBackImage)
        return false;
    value = m_backImage.GetImageName();
    return true;
}

void GUIInputBox::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kInputBoxRows);
}

bool GUIInputBox::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kInputBoxRows, name, code);
}
}
