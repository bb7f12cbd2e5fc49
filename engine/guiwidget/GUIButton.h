#pragma once

#include "engine/guiimage/GUIRenderHexagon.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// The push button: a normal and a pushed image (or a hexagon block) under a caption, growing by
// 5 % over 100 ms while pressed and shrinking back over 100 ms on release. Its touches stay with
// it: no "WindowTouchUp", nothing passed to the parent.
class GUIButton : public GUIWindow
{
public:
    enum PressState : std::int32_t { PressIdle = 0, PressPressing = 1, PressReleasing = 2, PressHeld = 3 };

    GUIButton(const GUIWindowType& type, const GUIString& name);
    ~GUIButton() override = default;

    void OnSized() override;
    void OnTextChanged() override;
    void OnFontChanged() override;
    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;
    void OnVisibilityChanged() override;

    // Also names the pushed image while that has no name.
    void SetNormalImage(const GUIString& name);
    void SetPushedImage(const GUIString& name) { m_pushedImage.SetImageName(name); }
    void SetHexagonImage(const GUIString& main, const GUIString& side);
    void SetHexagonRenderHeight(float height) { m_hexagon.SetHeightFraction(height); }
    // The caption's colour and the window's text colour.
    void SetTextColor(const Color& colour);
    const Color& GetTextColor() const { return m_renderText.GetTextColor(); }
    void SetTextScale(float scale) { m_fTextScale = scale; }
    float GetTextScale() const { return m_fTextScale; }
    // The pushed image's name while pressed, else the normal image's.
    GUIString GetImageName() const;
    void SetTextHorzAlign(std::int32_t alignment) { m_renderText.SetTextHorzAlign(alignment); }
    void SetTextVertAlign(std::int32_t alignment) { m_renderText.SetTextVertAlign(alignment); }

    bool IsPressed() const { return m_bPressed; }
    std::int32_t GetPressState() const { return m_pressState; }
    const GUIRenderText& GetRenderText() const { return m_renderText; }
    const GUIRenderImage& GetNormalImage() const { return m_normalImage; }
    const GUIRenderImage& GetPushedImage() const { return m_pushedImage; }

protected:
    // The pushed image shows while pressed: the check box and the radio button keep it with
    // their state.
    void SetPressed(bool pressed) { m_bPressed = pressed; }
    void PlayTouchSound();

private:
    void SetHexagonTopImage(const GUIString& name);

    // What every frame reads first, then the caption and the normal image: a frame over many
    // buttons reads the lines of the hexagon only for those that have one.
    Color m_pushBrightness{0.25f, 0.25f, 0.25f, 0.0f};
    float m_fTextScale = 1.0f;
    std::uint32_t m_pressTime = 0;
    std::int32_t m_pressState = PressIdle;
    std::int32_t m_mirroredWrapping = 0;
    bool m_bPressed = false;
    bool m_bPushBrightnessEnable = false;
    // Whether the hexagon has its main image, kept beside the flags.
    bool m_bHexagon = false;
    GUIRenderText m_renderText;
    GUIRenderImage m_normalImage;
    GUIRenderImage m_pushedImage;
    GUIRenderHexagon m_hexagon;
};
}
