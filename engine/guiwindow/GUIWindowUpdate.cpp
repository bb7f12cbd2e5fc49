// A window's frame update: its own state, the action over its subtree, its children and the
// rolling-number text.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/effect/EffectSystem.h"
#include "engine/guiwindow/GUIWindowFramePrefetch.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kMaxJumpSteps = 40;
constexpr std::int32_t kDefaultJumpSteps = 20;
constexpr std::int32_t kDefaultJumpInterval = 50;

bool isNumberUnit(GUIString::value_type unit) { return (unit >= '0' && unit <= '9') || unit == '-' || unit == '.'; }

// The number characters of the text, in order, as one ASCII string.
std::string numberUnits(const GUIString& text)
{
    std::string units;
    for (GUIString::value_type unit : text)
        if (isNumberUnit(unit))
            units.push_back(char(unit));
    return units;
}

// The number the text shows, a hundredth as one when it is a percentage, truncated and held
// inside the int range.
std::int32_t shownNumber(const GUIString& text, bool percent)
{
    double value = std::strtod(numberUnits(text).c_str(), nullptr);
    if (percent)
        value *= 100.0;
    return Math::TruncToInt(value);
}

// Where the number characters stand together in the text; -1 when they do not, or there are none.
std::int32_t numberPosition(const GUIString& text)
{
    const std::string number = numberUnits(text);
    if (number.empty())
        return -1;
    const auto found = std::search(text.begin(), text.end(), number.begin(), number.end(),
                                   [](GUIString::value_type unit, char c) { return unit == GUIString::value_type(c); });
    return found == text.end() ? -1 : std::int32_t(found - text.begin());
}
}

bool GUIWindow::IsSkippedInFrameSlow()
{
    if (m_font == nullptr && FindFontAgain() == nullptr)
        return true;
    if (GetInScroll() == nullptr)
        return false;
    const Rect hit = GetHitTestRect();
    return hit.getWidth() == 0.0f || hit.getHeight() == 0.0f;
}

void GUIWindow::Update(std::uint32_t elapsed)
{
    ZEPH_PROFILE_NAMED("ZEPH::GUIWindow::Update");
    if (IsSkippedInFrame())
        return;
    UpdateSelf(elapsed);
    // Both do nothing unless their flag is set, as in most windows of a frame.
    if (m_bPlayingAction)
        UpdateAction(elapsed);
    // By index: an update may destroy children, which leave the list at once.
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        GUIWindowFramePrefetch::prefetchAhead<GUIWindowFramePrefetch::UpdateLines>(m_children, i);
        m_children[i]->Update(elapsed);
    }
    if (m_bJumping)
        UpdateJump(elapsed);
}

void GUIWindow::UpdateSelf(std::uint32_t elapsed)
{
    if (m_effect)
    {
        UpdateEffectNode();
        m_effect->frameMove(std::int32_t(std::min<std::uint32_t>(elapsed, std::numeric_limits<std::int32_t>::max())));
        m_bDirty = true;
    }
    if (m_bTextChangePending)
    {
        const GUIWindowManager* manager = GUIWindowManager::Instance();
        if (manager == nullptr || !manager->IsLoadingLayout())
        {
            m_bTextChangePending = false;
            OnTextChanged();
        }
    }
}

void GUIWindow::SetTextWithJump(const GUIString& text, bool percent, std::int16_t steps, std::int16_t interval)
{
    // A negative interval would never be used up.
    m_jumpInterval = interval > 0 ? interval : kDefaultJumpInterval;
    m_bJumping = true;
    m_bJumpPercent = percent;
    if (text.sameUnits(m_text))
        return;
    // A count that comes to nothing (from negative arguments) takes one step.
    const std::int32_t wanted = (steps != 0 ? steps : kDefaultJumpSteps) + m_jumpSteps;
    m_jumpSteps = std::max(1, std::min(kMaxJumpSteps, wanted));
    m_jumpTarget = shownNumber(text, percent);
    const std::int32_t current = shownNumber(m_text, percent);
    m_jumpStep = Math::ClampToInt((std::int64_t(m_jumpTarget) - current) / m_jumpSteps);
    m_jumpValue = Math::ClampToInt(std::int64_t(current) + m_jumpStep);
    m_jumpInsertPos = numberPosition(text);
    ReplaceHeldText(m_jumpText, text);
    RefreshJumpText();
}

void GUIWindow::UpdateJump(std::uint32_t elapsed)
{
    if (!m_bJumping)
        return;
    if (m_jumpElapsed < m_jumpInterval)
    {
        m_jumpElapsed = Math::ClampToInt(std::int64_t(m_jumpElapsed) + elapsed);
        return;
    }
    const std::int32_t intervals = m_jumpElapsed / m_jumpInterval;
    m_jumpElapsed %= m_jumpInterval;
    m_jumpSteps -= std::min(intervals, m_jumpSteps);
    m_jumpValue = Math::ClampToInt(std::int64_t(m_jumpValue) + std::int64_t(m_jumpStep) * intervals);
    if (m_jumpSteps > 0)
    {
        RefreshJumpText();
        return;
    }
    if (m_jumpValue != m_jumpTarget)
    {
        m_jumpValue = m_jumpTarget;
        // Ended first: the text change's handlers may free the window.
        m_bJumping = false;
        RefreshJumpText();
    }
}

void GUIWindow::RefreshJumpText()
{
    GUIString shown;
    for (GUIString::value_type unit : m_jumpText)
        if (!isNumberUnit(unit))
            shown.push_back(unit);
    if (m_jumpInsertPos >= 0)
    {
        char number[32];
        if (m_bJumpPercent)
            std::snprintf(number, sizeof number, "%.2f", double(m_jumpValue) / 100.0);
        else
            std::snprintf(number, sizeof number, "%d", m_jumpValue);
        GUIString withNumber = shown.substr(0, std::size_t(m_jumpInsertPos));
        withNumber.append(number);
        if (std::size_t(m_jumpInsertPos) < shown.size())
            withNumber.append(shown, std::size_t(m_jumpInsertPos));
        shown = withNumber;
    }
    ReplaceHeldText(m_text, shown);
    m_bDirty = true;
    // Last: the change's handlers may free the window.
    OnTextChanged();
}
}
