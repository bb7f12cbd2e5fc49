#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"

#include <memory>
#include <vector>

namespace ZEPH
{
// The chat log, not an input field: the lines scripts add, newest at the bottom, at most 50,
// dragged by the finger and slid back to their edge when it lets go.
class GUIInputBox : public GUIWindow
{
public:
    struct InputBoxType
    {
        GUIString text;
        float x = 0.0f;
        // The line's top.
        float y = 0.0f;
    };
    static constexpr std::size_t MaxLines = 50;
    // A release slides the lines to their edge in this many frames.
    static constexpr float SlideFrames = 15.0f;

    GUIInputBox(const GUIWindowType& type, const GUIString& name);
    ~GUIInputBox() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    void OnVisibilityChanged() override;
    // The lines take the window's font; it is measured again at the next line.
    void OnFontChanged() override;

    // Measures the content area once: later size changes keep it.
    void Init();
    void ADDText(const GUIString& text);
    void ClearList() { m_lines.clear(); }
    void SetNormalImage(const GUIString& name) { m_backImage.SetImageName(name); }
    void SetMoveAble(bool on) { m_bDragging = on; }
    std::int32_t GetHeight() const { return m_lastHeight; }
    float GetWidth() const { return m_lineHeight; }

    const std::vector<std::unique_ptr<InputBoxType>>& GetLines() const { return m_lines; }
    const Rect& GetContentRect() const { return m_content; }
    std::int32_t GetVisibleLines() const { return m_visibleLines; }
    bool IsInitialised() const { return m_bInitialised; }
    bool IsBouncing() const { return m_bBouncing; }

private:
    void moveLines(float down);
    // The step that brings the lines to their edge in SlideFrames frames; false when they are on it.
    bool computeSlideStep();
    void slideOnce();
    bool overflows() const { return static_cast<std::int32_t>(m_lines.size()) > m_visibleLines; }

    std::vector<std::unique_ptr<InputBoxType>> m_lines;
    GUIRenderImage m_backImage;
    Rect m_content;
    float m_lineHeight = 0.0f;
    std::int32_t m_lastHeight = 0;
    float m_contentWidth = 0.0f;
    float m_contentHeight = 0.0f;
    std::int32_t m_visibleLines = 0;
    std::int32_t m_charactersPerLine = 0;
    bool m_bInitialised = false;
    bool m_bBouncing = false;
    bool m_bDragging = true;
    float m_slideStep = 0.0f;
    float m_dragDistance = 0.0f;
    float m_lastFingerY = 0.0f;
    GUIRenderText m_renderText;
};
}
