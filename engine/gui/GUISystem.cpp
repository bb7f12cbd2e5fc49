/*
 * Converts between screen pixels and the logic space that windows are laid out in, and keeps the
 * system's borrowed pointers valid as touches and windows go away. FitLogicSize derives a logic
 * size from the design size, and the position functions scale by the ratio of the stored screen
 * and logic sizes. Those that cross the letter box shift y by GetLetterBoxOffset, always in screen
 * pixels. Touch scopes form a stack linked through the system, which ForgetRoutedTouch walks.
 */
#include "engine/gui/GUISystem.h"

#include "engine/gui/TouchManager.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace ZEPH
{
void GUISystem::FitLogicSize(std::uint32_t width, std::uint32_t height, const Vector2& design,
                             std::uint32_t& logicWidth, std::uint32_t& logicHeight)
{
    // With the default 960 x 540 design this is 0.5625. The side that would fall short is pinned
    // to the design and the other grows: a 1024 x 768 screen gives 960 x 720, a 2340 x 1080 one
    // 1170 x 540.
    const float designRatio = design.y / design.x;
    if (width > height)
    {
        if (static_cast<float>(height) / static_cast<float>(width) > designRatio)
        {
            logicWidth = static_cast<std::uint32_t>(static_cast<std::int32_t>(design.x));
            logicHeight = logicWidth * height / width;
        }
        else if (height != 0)
        {
            logicHeight = static_cast<std::uint32_t>(static_cast<std::int32_t>(design.y));
            logicWidth = logicHeight * width / height;
        }
        return;
    }
    // An upright screen puts the longer design side along its height.
    if (height != 0 && static_cast<float>(width) / static_cast<float>(height) > designRatio)
    {
        logicHeight = static_cast<std::uint32_t>(static_cast<std::int32_t>(design.x));
        logicWidth = logicHeight * width / height;
    }
    else if (width != 0)
    {
        logicWidth = static_cast<std::uint32_t>(static_cast<std::int32_t>(design.y));
        logicHeight = logicWidth * height / width;
    }
}

void GUISystem::setStandardCoordinate(const Vector2& size)
{
    // NaN fails both comparisons, so it is refused too. The upper bound keeps the 32-bit products
    // in FitLogicSize from wrapping for screen sides below 262144.
    const auto fits = [](float side) { return side >= 1.0f && side <= MaxDesignSide; };
    if (!fits(size.x) || !fits(size.y))
    {
        ZEPH_LOG_ERROR("GUISystem setStandardCoordinate: design size %g x %g is not from 1 to %g a side",
                       static_cast<double>(size.x), static_cast<double>(size.y), static_cast<double>(MaxDesignSide));
        return;
    }
    // Only stored: the logic size keeps its old value until the next fit.
    m_standardCoordinate = size;
}

void GUISystem::AdaptSize(std::uint32_t width, std::uint32_t height, std::uint32_t& outWidth,
                          std::uint32_t& outHeight)
{
    if (width == 0 || height == 0)
        return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float scale = 1.0f;
    if (width >= 960 && height >= 640)
    {
        // The smaller factor brings both sides under their ceilings: 1920 x 1080 scales by 2/3 to
        // 1280 x 720. Below, the larger factor lifts both sides to their floors: 800 x 600 scales
        // by 1.2 to 960 x 720.
        if (width > 1280 || height > 800)
            scale = std::min(1280.0f / w, 800.0f / h);
    }
    else
        scale = std::max(960.0f / w, 640.0f / h);
    outWidth = static_cast<std::uint32_t>(w * scale);
    outHeight = static_cast<std::uint32_t>(h * scale);
}

std::int32_t GUISystem::GetLetterBoxOffset() const
{
    if (m_rootLink == nullptr || !m_rootLink->isFixedAspect())
        return 0;
    // Subtracted as signed numbers, since the window may be shorter than the screen area. A spare
    // of 80 gives 40, while -20 is returned whole.
    const std::int32_t spare =
        static_cast<std::int32_t>(m_rootLink->getRealHeight()) - static_cast<std::int32_t>(m_screenHeight);
    return spare > 0 ? spare / 2 : spare;
}

void GUISystem::AdaptPositionEx(const Vector2& screen, Vector2& logic) const
{
    if (m_screenWidth == 0 || m_screenHeight == 0)
        return;
    logic.x = screen.x / static_cast<float>(m_screenWidth) * static_cast<float>(m_logicWidth);
    logic.y = screen.y / static_cast<float>(m_screenHeight) * static_cast<float>(m_logicHeight);
}

Vector2 GUISystem::AdaptPosition(const Vector2& screen) const
{
    Vector2 logic(0.0f, 0.0f);
    // The offset is in pixels, so it comes off before scaling. With a 1920 x 1080 screen, 960 x
    // 540 logic and an offset of 40, y 580 becomes 540, then 270.
    AdaptPositionEx(Vector2(screen.x, screen.y - static_cast<float>(GetLetterBoxOffset())), logic);
    return logic;
}

void GUISystem::LogicPositinToScreenPosition(const Vector2& logic, Vector2& screen) const
{
    if (m_logicWidth == 0 || m_logicHeight == 0)
        return;
    screen.x = logic.x / static_cast<float>(m_logicWidth) * static_cast<float>(m_screenWidth);
    screen.y = logic.y / static_cast<float>(m_logicHeight) * static_cast<float>(m_screenHeight) +
               static_cast<float>(GetLetterBoxOffset());
}

Vector2 GUISystem::LogicPositionToScreenPosition(const Vector2& logic) const
{
    Vector2 screen(0.0f, 0.0f);
    LogicPositinToScreenPosition(logic, screen);
    return screen;
}

void GUISystem::LogicRectToScreenRect(const Rect& logic, Rect& screen) const
{
    if (m_rootLink != nullptr && m_rootLink->getEnableUIRenderStageBlend())
    {
        screen = logic;
        return;
    }
    // Seeded with the old edges because the conversion leaves its output alone while a logic side
    // is 0; the rectangle then keeps its values.
    Vector2 topLeft(screen.left, screen.top);
    Vector2 bottomRight(screen.right, screen.bottom);
    LogicPositinToScreenPosition(Vector2(logic.left, logic.top), topLeft);
    LogicPositinToScreenPosition(Vector2(logic.right, logic.bottom), bottomRight);
    screen = Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// The outer touch and scope are saved before the body replaces them, so nested scopes must end in
// reverse order of creation.
GUISystem::RoutedTouchScope::RoutedTouchScope(GUISystem& system, Touch* touch, std::int32_t phase)
    : m_system(system), m_outer(system.m_currentTouch), m_pOuterScope(system.m_pRoutedScope)
{
    m_system.m_currentTouch = CurrentTouch{touch, phase};
    m_system.m_pRoutedScope = this;
}

GUISystem::RoutedTouchScope::~RoutedTouchScope()
{
    m_system.m_currentTouch = m_outer;
    m_system.m_pRoutedScope = m_pOuterScope;
}

void GUISystem::ForgetRoutedTouch(const Touch* touch)
{
    if (m_currentTouch.touch == touch)
        m_currentTouch.touch = nullptr;
    // Each open scope holds its own copy of the touch it will restore; clearing just the current
    // one would let a destructor bring the dead pointer back. The phases stay.
    for (RoutedTouchScope* scope = m_pRoutedScope; scope != nullptr; scope = scope->m_pOuterScope)
        if (scope->m_outer.touch == touch)
            scope->m_outer.touch = nullptr;
}

void GUISystem::NotifyWindowDestroy(const GUIWindow* window)
{
    if (window == nullptr)
        return;
    // One window may hold several of these roles at once, so each is checked independently. The
    // pointer is only compared here, not dereferenced.
    if (m_rootWindow == window)
        m_rootWindow = nullptr;
    if (m_activeEditBox == window)
        m_activeEditBox = nullptr;
    if (m_draggingWindow == window)
        m_draggingWindow = nullptr;
    if (m_dragCapture == window)
        m_dragCapture = nullptr;
    if (TouchManager* touches = TouchManager::Instance())
        touches->onWindowDestroyed(window);
    forgetSceneRecordWindow(window);
}
}
