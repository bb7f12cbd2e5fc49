#pragma once

#include "engine/guiwidget/GUIButton.h"

namespace ZEPH
{
// A button that toggles on every touch up and shows its pushed image while checked; no press
// animation.
class GUICheckBox : public GUIButton
{
public:
    using GUIButton::GUIButton;
    ~GUICheckBox() override = default;

    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    // Fires "CheckStateChanged" only for a change.
    void SetChecked(bool checked);
    void SetCheckedNoEvent(bool checked);
    bool GetChecked() const { return m_bChecked; }

private:
    void FireCheckStateChanged();

    bool m_bChecked = false;
};
}
