#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;
class ScriptModule;
struct Touch;

// The engine GUI's system object, made by the engine root. Holds the script module that
// receives scripted event subscriptions (only scripts set it), the design resolution that
// layouts are written for, the window size they are shown at and the GUI's language.
class GUISystem : public Singleton<GUISystem>
{
public:
    GUISystem() = default;
    GUISystem(const GUISystem&) = delete;
    GUISystem& operator=(const GUISystem&) = delete;

    void SetScriptModule(ScriptModule* module) { m_scriptModule = module; }
    ScriptModule* GetScriptModule() const { return m_scriptModule; }

    // The design resolution ("logic" positions); ignored when either side is not positive.
    void SetStandardCoordinate(float width, float height)
    {
        if (width > 0.0f && height > 0.0f)
        {
            m_fStandardWidth = width;
            m_fStandardHeight = height;
        }
    }
    float GetStandardWidth() const { return m_fStandardWidth; }
    float GetStandardHeight() const { return m_fStandardHeight; }
    // Layouts keep the design resolution's aspect instead of stretching to the window.
    void SetKeepStandardAspect(bool keep) { m_bKeepStandardAspect = keep; }
    bool IsKeepStandardAspect() const { return m_bKeepStandardAspect; }

    // The window size the GUI is shown at; ignored when either side is not positive.
    void NotifyScreenSizeChanged(float width, float height)
    {
        if (width > 0.0f && height > 0.0f)
        {
            m_fScreenWidth = width;
            m_fScreenHeight = height;
        }
    }
    float GetScreenWidth() const { return m_fScreenWidth; }
    float GetScreenHeight() const { return m_fScreenHeight; }
    // A design-resolution position in window pixels.
    void LogicPositinToScreenPosition(float logicX, float logicY, float& screenX, float& screenY) const
    {
        screenX = logicX * m_fScreenWidth / m_fStandardWidth;
        screenY = logicY * m_fScreenHeight / m_fStandardHeight;
    }

    // A design-resolution rectangle in window pixels.
    Rect LogicRectToScreenRect(const Rect& logic) const
    {
        Rect screen;
        LogicPositinToScreenPosition(logic.left, logic.top, screen.left, screen.top);
        LogicPositinToScreenPosition(logic.right, logic.bottom, screen.right, screen.bottom);
        return screen;
    }

    // A window-pixel position in the design resolution.
    Vector2 AdaptPosition(const Vector2& screen) const
    {
        return Vector2(screen.x * m_fStandardWidth / m_fScreenWidth, screen.y * m_fStandardHeight / m_fScreenHeight);
    }

    void SetCurrentLanguage(const String& language) { m_strLanguage = language; }
    const String& GetCurrentLanguage() const { return m_strLanguage; }

    // Touch routing: the four handlers the input layer calls with a touch and its phase, and the
    // window under a logic point (engine/guisystem/GUISystemTouch.cpp); the state they share.
    static constexpr std::int32_t TouchPhaseDown = 1;
    static constexpr std::int32_t TouchPhaseUp = 2;
    static constexpr std::int32_t TouchPhaseMove = 3;
    static constexpr std::int32_t TouchPhaseCancel = 4;
    struct CurrentTouch
    {
        Touch* touch = nullptr;
        std::int32_t phase = 0;
    };
    void handleTouchDown(Touch* touch, std::int32_t phase);
    void handleTouchMove(Touch* touch, std::int32_t phase);
    void handleTouchUp(Touch* touch, std::int32_t phase);
    void handleTouchCancel(Touch* touch, std::int32_t phase);
    GUIWindow* GetTargetGUIWindow(const Vector2& logicPoint) const;
    // Valid only inside a touch handler.
    const CurrentTouch& GetCurrentTouch() const { return m_currentTouch; }
    // The touch being routed for the scope's life, however the scope is left. A handler that a
    // script calls from inside another hands the outer touch back when it ends.
    class RoutedTouchScope
    {
    public:
        RoutedTouchScope(GUISystem& system, Touch* touch, std::int32_t phase)
            : m_system(system)
            , m_outer(system.m_currentTouch)
        {
            m_system.m_currentTouch = CurrentTouch{touch, phase};
        }
        ~RoutedTouchScope() { m_system.m_currentTouch = m_outer; }
        RoutedTouchScope(const RoutedTouchScope&) = delete;
        RoutedTouchScope& operator=(const RoutedTouchScope&) = delete;

    private:
        GUISystem& m_system;
        CurrentTouch m_outer;
    };
    // False while another window holds the capture.
    bool SetDragCapture(GUIWindow* window)
    {
        if (m_dragCapture != nullptr && m_dragCapture != window)
            return false;
        m_dragCapture = window;
        return true;
    }
    void ClearDragCapture() { m_dragCapture = nullptr; }
    GUIWindow* GetDragCapture() const { return m_dragCapture; }
    float getHitTestOffset() const { return m_hitTestOffset; }
    void setHitTestOffset(float offset) { m_hitTestOffset = offset; }
    // Rich text: the hyperlink underline image, a clicked link's colour and who hears a link touched.
    using HyperlinkCallback = void (*)(const GUIString& linkData, const Vector2& point, GUIWindow* window);
    void SetHyperlinkCallback(HyperlinkCallback callback) { m_hyperlinkCallback = callback; }
    HyperlinkCallback GetHyperlinkCallback() const { return m_hyperlinkCallback; }
    void SetUnderLineImageName(const GUIString& name) { m_underLineImageName = name; }
    const GUIString& GetUnderLineImageName() const { return m_underLineImageName; }
    void SetHyperLinkClickColor(const Color& colour) { m_hyperlinkClickColor = colour; }
    const Color& GetHyperLinkClickColor() const { return m_hyperlinkClickColor; }

private:
    ScriptModule* m_scriptModule = nullptr;
    float m_fStandardWidth = 1280.0f;
    float m_fStandardHeight = 720.0f;
    bool m_bKeepStandardAspect = false;
    float m_fScreenWidth = 1280.0f;
    float m_fScreenHeight = 720.0f;
    String m_strLanguage;
    // Touch routing.
    CurrentTouch m_currentTouch;
    GUIWindow* m_dragCapture = nullptr;
    float m_hitTestOffset = 0.0f;
    // Rich text.
    HyperlinkCallback m_hyperlinkCallback = nullptr;
    GUIString m_underLineImageName;
    Color m_hyperlinkClickColor{1.0f, 1.0f, 0.0f, 1.0f};
};
}
