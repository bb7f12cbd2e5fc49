#pragma once

#include "engine/guiwidget/GUIProgressBar.h"

namespace ZEPH
{
// A progress bar the finger moves: by dragging the knob or, with quick slide, by touching
// anywhere on the bar. Its touches stay with it: no click, no sound, nothing passed to the parent.
class GUISlider : public GUIProgressBar
{
public:
    using GUIProgressBar::GUIProgressBar;
    ~GUISlider() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    bool IsQuickSlide() const { return m_bQuickSlide; }
    bool IsSliding() const { return m_bDragging; }

private:
    void FireTouch(const GUIString& name, const Vector2& position, std::uint64_t touchId);

    Vector2 m_lastTouch{0.0f, 0.0f};
    bool m_bDragging = false;
    bool m_bQuickSlide = false;
};
}
